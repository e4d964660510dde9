// Reading the station normals that the default met-data base is built from: the WMO 1961-1990
// normals (fixed-column records) and the normals of DWD CLIMAT reports (CSV extracts), the
// humidity derivation, and the naming helpers (title case, states, continents).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "metdata/locationdata.h"
#include "tools/common/countryoutlines.h"
#include "tools/common/csv.h"
#include "tools/common/markdowntable.h"

namespace climate {

using Months = std::array<double, 12>;  // NaN where missing

inline bool isComplete(const Months& values) {
    for (double v : values) {
        if (std::isnan(v)) return false;
    }
    return true;
}

// ---- WMO 1961-1990 normals ----

// The test failure code beside a monthly value of a normals record (allnorms.txt, Section 16 and
// Table 16B): "A" (or blank) where the value failed none of the quality tests, another letter for
// the tests it failed ("I" absolute limits, "E" internal consistency, "C" the World Weather Records,
// "G", "K", "M", "O" several). The file's documentation says that it does not tell an error.
inline bool failedATest(char testFailure) { return testFailure != 'A' && testFailure != ' '; }
// The codes beside a record's twelve monthly values.
using TestFailures = std::array<char, 12>;

// One value field of a normals record with the test failure code beside it: a number, or NaN for
// the missing-value codes and for a fill that the file marks as failed (isFailedFill); the trace
// and "above 0 but below the smallest unit" codes read as 0 when traceAsZero, else NaN.
double parseWmoValue(std::string_view field, bool traceAsZero, char testFailure = 'A');
// A value of nines alone (999.9, 9999), three or more, beside a code saying that it failed a
// quality test (any code but "A" or blank): no value, but the fill of one (Cisa's 999.9 mm of
// rain, "E"). Another value that failed a test is read as it is: the file's documentation says
// that the code does not tell an error.
bool isFailedFill(std::string_view field, char testFailure);

struct WmoNormalsRecord {
    std::string stationKey;  // columns 1-17
    std::string years;       // the first and last year of its period, columns 18-25, e.g. "19611990"
    std::string code;        // element and statistic, columns 27-30, e.g. "0201"
    std::string qualifier;   // columns 31-36, trimmed
    Months values{};
    TestFailures testFailures{};  // the code beside each month's value
    // The months a failed fill left missing, each with its field and code, e.g.
    // "November 999.9 \"E\", December 999.9 \"E\""; empty when none.
    std::string failedFills;
};

// Parses one line of allnorms.dat (a CR before the line end is allowed). False for a line too
// short to hold the twelve values or without a station key.
bool parseWmoNormalsLine(std::string_view line, WmoNormalsRecord* record);

struct WmoStation {
    std::string key;  // columns 1-17
    int region = 0;   // 1 Africa .. 7 Antarctica
    std::string countryCode;
    std::string wmoNumber;  // five digits
    bool pseudoNumber = false;  // "000" in the last three digits
    std::optional<GeoPoint> memberPosition;       // given by the Member
    std::optional<GeoPoint> publicationPosition;  // from WMO Publication No. 9
    bool hasPosition() const { return memberPosition || publicationPosition; }
    // The elevation each field gives with its position (m).
    std::optional<double> memberElevation, publicationElevation;
    std::string memberName, publicationName, printedName, countryName;
};

// "dd mm H" / "ddd mm H" positions of stnmeta.dat; false when blank or malformed.
bool parseWmoPosition(std::string_view latitude, std::string_view longitude, double* lat, double* lon);

// Parses one line of stnmeta.dat: both positions, each with its elevation.
bool parseWmoStationLine(std::string_view line, WmoStation* station);

// The normals of one station by element/statistic code.
using WmoElements = std::map<std::string, Months>;

// ---- DWD CLIMAT normals ----

// A CSV number; NaN when empty or not a number.
double parseCsvNumber(const std::string& field);

struct DwdNormals {
    std::string period;
    Months tmin, tmax, tmean, rain, vapourPressure;
    DwdNormals();
};

struct DwdStation {
    std::string wmoId, name, country;
    bool hasPosition = false;
    double latitude = 0, longitude = 0;
    bool hasElevation = false;
    double elevation = 0;
};

// Parses a row of normals.csv (wmo_id,period,month,tmin_c,tmax_c,tmean_c,rain_mm,
// vapour_pressure_hpa) into the station's normals; false for a header or malformed row.
bool addDwdNormalsRow(std::string_view line, std::map<std::string, DwdNormals>* normals);
// A row of quality_flags.csv that lists a month of a station's rain normals as suspect only for its
// comparison with the station's own WMO 1961-1990 normal of that month: "more than 10x the WMO
// 1961-1990 normal (possibly 0.1 mm units)", "more than 4x and 300 mm above the WMO 1961-1990
// normal" or "less than 0.1x the WMO 1961-1990 normal" (the extract's issues; those against the
// normal of another station or against the reports are others). Sets *wmoId and *month (0 to 11).
bool dwdRainFlaggedAgainstWmo(std::string_view line, std::string* wmoId, int* month);
// The values of one field of monthly.csv by station and calendar month.
using MonthlyValues = std::map<std::string, std::array<std::vector<double>, 12>>;
// Collects a row of monthly.csv (wmo_id,year,month,tmin_c,tmax_c,tmean_c,rain_mm,
// vapour_pressure_hpa): the month's rain, by station and calendar month.
bool addDwdMonthlyRain(std::string_view line, MonthlyValues* rain);
// The same for the month's vapour pressure, unless the quality flags list it as suspect:
// flagged holds "wmo_id,year,month" of the flagged vapour pressures.
bool addDwdMonthlyVapourPressure(std::string_view line, const std::set<std::string>& flagged,
                                 MonthlyValues* vapourPressure);
// The same for the month's mean daily minimum and maximum temperature, unless the quality flags
// list that value as suspect: flagged holds "wmo_id,year,month" of the flagged values of that field.
bool addDwdMonthlyMinimum(std::string_view line, const std::set<std::string>& flagged, MonthlyValues* tmin);
bool addDwdMonthlyMaximum(std::string_view line, const std::set<std::string>& flagged, MonthlyValues* tmax);
// The median of each calendar month's values; NaN for a month with fewer than leastValues.
Months medianByMonth(const std::array<std::vector<double>, 12>& observed, std::size_t leastValues);
// The median of each calendar month's observed rain; NaN for a month with fewer than 2 values.
inline Months medianRain(const std::array<std::vector<double>, 12>& observed) { return medianByMonth(observed, 2); }
// A station's observed vapour pressure stands for a humidity measure where each calendar month
// has this many years of reports.
inline constexpr std::size_t kLeastObservedYears = 5;
// Rain normals that agree with the station's own observations: no month above 4 times its
// observed median plus 100 mm (normals in 0.1 mm, or a garbled month), and, where every month
// has observations, the annual total within a factor of 4 of the medians' total (the medians
// of a dry climate's skewed rain add up to well below its mean). Months without observations
// are not compared.
bool rainAgreesWithObservations(const Months& normals, const Months& medians);

// Parses a row of stations.csv (wmo_id,name,latitude,longitude,elevation_m,country).
bool parseDwdStationLine(std::string_view line, DwdStation* station);

// ---- elevations that no source gives ----

// A row of the table of stated elevations (data/SOURCES.md): the elevation of a station whose
// sources give none, and the reference it is taken from.
struct StatedElevation {
    std::string station, country;  // as the base names them
    std::int32_t metres = 0;
    std::string reference;
};

// The header row of that table, the one the build reads among the document's tables.
inline constexpr std::string_view kStatedElevationsHeader = "| key | station | country | elevation | reference |";

// Reads the table of stated elevations from a Markdown document (readMarkdownTable, headed
// kStatedElevationsHeader), each row "| key | station | country | 1384 m | reference |". False
// with *error ("line 12: ...") where readMarkdownTable fails or a row does not fit: other than
// five cells, a key that is no whole number, an elevation that is no whole number of metres
// ("1384 m"), an empty station or reference, a key given twice.
bool readStatedElevations(std::string_view markdown, std::map<std::int32_t, StatedElevation>* table,
                          std::string* error);

// A station's own monthly reports of 2003-2021 of mean daily minimum and maximum temperature (not
// flagged): each calendar month's medians (NaN for a month without kLeastReportsForRange reports of
// each) and its years, the fewer of its minima and maxima.
struct ReportedTemperatures {
    Months tmin, tmax;
    std::array<std::size_t, 12> years{};
};
ReportedTemperatures reportedTemperatures(const std::array<std::vector<double>, 12>& tmin,
                                          const std::array<std::vector<double>, 12>& tmax);
// Two reports of a month give its range, as two give the rain's median (medianRain).
inline constexpr std::size_t kLeastReportsForRange = 2;

// What a station's own reports of 2003-2021 say of its DWD CLIMAT normals' minimum and maximum.
// The normals are means of the daily values over their period, as the reports are means over the
// month: a mean daily range (maximum less minimum, over the twelve months) wider than the
// reports' by more than kLargestRangeExcess belongs to normals of another kind (means of the
// months' extremes); the range of right normals differs from the reports' by what the decades
// and the station's moves make. And a month whose departure from the reports (its normal less
// the median of its reports) stands more than kLargestReportsDepartureStep above the departures
// of both months beside it or below both (December and January are neighbours; each of the three
// with kLeastObservedYears years of reports) is a misread value: warmer or colder decades shift a
// station's departures over seasons, not a month alone.
struct ReportsFinding {
    enum class Kind { None, Range, Month };
    Kind kind = Kind::None;
    double normalsRange = 0, reportsRange = 0;  // with Range: the means over the year
    int month = -1;                             // with Month: 0 to 11
    bool maximum = false;                       // with Month: the maximum's, else the minimum's
    Months departure{};                         // with Month: the normals less the reports' medians
};
ReportsFinding checkAgainstReports(const Months& tmin, const Months& tmax, const ReportedTemperatures& reports);
// The ranges of the data's right DWD CLIMAT normals (not flagged) lie from 2.8 deg C narrower than
// their reports' (Erzurum) to 3.7 wider (Banyuwangi); the next lie 5.0 (Ponza) to 9.3 (Colotlan)
// wider, normals of another kind (Colotlan's, of the months' extremes).
inline constexpr double kLargestRangeExcess = 4.0;
// The right months of the data stand up to 4.3 deg C from their departures beside them (Matlapa's
// February minimum, Karesuando's December; the Arctic winters of Isachsen and Estevan 4.0), the
// misread ones from 5.3 (Mostar's November maximum) to 9.2 (Lagos de Moreno's June maximum).
inline constexpr double kLargestReportsDepartureStep = 5.0;

// ---- humidity ----

// Saturation vapour pressure over water, hPa, T in deg C.
double saturationVapourPressure(double temperature);

struct HumidityPair {
    double at9am, at3pm;
};

// The documented derivation: the day's vapour pressure e taken as constant, the 9 am
// temperature at tmin + a DTR and the 3 pm temperature at tmax - b DTR; capped at 100 %.
HumidityPair deriveHumidity(double tmin, double tmax, double vapourPressure, double a, double b);
inline constexpr double kVapourPressureA = 0.50, kVapourPressureB = 0.20;
inline constexpr double kMeanHumidityA = 0.55, kMeanHumidityB = 0.10;
// e from a mean relative humidity: RH/100 (es(tmax) + es(tmin)) / 2.
double vapourPressureFromMeanHumidity(double meanHumidity, double tmin, double tmax);

// The 9 am and 3 pm humidities of a station and how they were obtained, from the best source
// it has: measured 09 h and 15 h normals, then vapour pressure, mean humidity, dew point, the
// mean of daily maximum and minimum humidity. A source with a garbled month, whose derived 3 pm
// humidity averages below 8 % (wrong units), or whose humidity zig-zags (zigZagMonth), is passed
// over. False when none is left; *passedOver then, or when a later source was taken, names the
// first that was passed over for a zig-zag.
struct StationHumidity {
    HumidityOrigin origin = HumidityOrigin::Unknown;
    Months at9am{}, at3pm{};
    std::string passedOver;  // e.g. "vapour pressure: 9 am humidity of December 37 % (64 and 50 beside it)"
};
bool wmoHumidity(const WmoElements& elements, const Months& tmin, const Months& tmax,
                 StationHumidity* humidity);
// step: the hPa the vapour pressures are given to, whose half the zig-zag allows for (0: none);
// kStepOfTheValues takes it from the values (1 where every one is whole, else 0.1).
inline constexpr double kStepOfTheValues = -1;
bool humidityFromVapourPressure(const Months& vapourPressure, const Months& tmin,
                                const Months& tmax, StationHumidity* humidity, double step = kStepOfTheValues);

// A humidity series zig-zags where a month lies more than kLargestHumidityZigZag points above
// both its neighbours or below both (Dec and Jan are neighbours), beyond what the rounding of
// the values it comes from can make: allowance[m] is the points that rounding can move month
// m's humidity. Returns the first such month, or -1.
int zigZagMonth(const Months& humidity, const Months& allowance);
inline constexpr double kLargestHumidityZigZag = 15.0;

// Checks against garbled months (a decimal point lost or misplaced in one month): every month
// within a factor of the mean of its two neighbours (positive series: vapour pressure,
// humidity), or within a step of it (temperatures).
bool isSmoothRatio(const Months& values, double factor);
bool isSmoothTemperature(const Months& values, double largestStep);
inline constexpr double kLargestHumidityRatio = 3.0;
inline constexpr double kLargestTemperatureStep = 12.0;

// ---- quality control of a station's months ----

// The first month equal to an earlier month of the station in every one of the series (minimum,
// maximum, rain and both humidities: a month copied from another), or -1; *copyOf gets the
// earlier month.
int repeatedMonth(std::initializer_list<const Months*> series, int* copyOf);
// The first month whose value lies more than largestStep above both of its neighbours or below
// both (December and January are neighbours), compared to the tenth of a degree, or -1. A month
// that is NaN, or beside one, is compared with none.
int temperatureSpikeMonth(const Months& values, double largestStep);
// A real season moves over several months: the largest such step of the data's right series is
// 4.0 deg C (Eureka's July maximum, a high-Arctic summer of a few weeks; Sioux Lookout's and
// Sachs Harbour's 3.9).
inline constexpr double kLargestTemperatureSpike = 4.0;
// The name of a month, "January" to "December" (m 0 to 11).
const char* monthName(int m);

// What a station's monthly means (the WMO normals' element 01, the DWD normals' mean) say of its
// minimum and maximum. Each month's offset, the mean less (maximum + minimum) / 2, lies near the
// station's usual offset, the median of its twelve: however a station's mean is taken (from the
// extremes, from fixed hours), its offset moves with the season over several months. A month whose
// offset departs from the usual by more than kLargestMeanRowDeparture, and by at least
// kMeanRowDepartureFactor times as much as that of every other month, holds a misread value: the
// minimum, the maximum or the mean itself. Which one is told by the shape of the three series at
// that month: each is set in turn to what the other two and the usual offset give, and the one
// after which the three bend alike at the month (the spread of their values less the mean of the
// months beside it is least, at most half the next) is the misread one; where none is, the rule
// cannot tell. What the mean and the other give for a misread minimum or maximum stands for it
// where the station's offset is steady: every other month's within kSteadyMeanRowOffset of the usual.
struct MeanRowFinding {
    enum class Misread { None, Minimum, Maximum, Mean, Unclear };
    Misread misread = Misread::None;
    int month = -1;          // 0 to 11; -1 where no month departs
    double usualOffset = 0;  // the median of the twelve offsets
    double offset = 0;       // the month's
    double mended = 0;       // for a misread minimum or maximum, what the mean and the other give, to the tenth
    bool steady = false;     // the other months' offsets within kSteadyMeanRowOffset of the usual
};
MeanRowFinding checkMeanRow(const Months& tmin, const Months& tmax, const Months& tmean);
// The offsets of right series stay within 1.0 deg C of their usual but where they move with the
// season over several months (Patrai's summer, 1.50 in July and 1.35 in August), which the factor
// leaves alone; beyond it, a month departing twice as far as every other of its station holds a
// misread value of 2 deg C or more in every case of the data.
inline constexpr double kLargestMeanRowDeparture = 1.0;
inline constexpr double kMeanRowDepartureFactor = 2.0;
// What the offsets of 96 % of the base's stations stay within in all their months but the one that
// departs most: within it, the usual offset gives the month's.
inline constexpr double kSteadyMeanRowOffset = 1.0;

// The first complete series among the codes, in order; NaNs when none is complete.
Months firstComplete(const WmoElements& elements, std::initializer_list<const char*> codes);

// ---- names ----

// "BIRMINGHAM/WSFO" -> "Birmingham/Wsfo": a letter after a letter or apostrophe is lower case,
// every other letter upper case; small joining words (of, and, the ...) stay lower case.
std::string titleCase(const std::string& text);

// A state or province named by a two-letter code at the end of a US or Canadian station name
// ("SELMA, AL", "Bettles AK", "GOLDEN , BC"), or by an Australian suffix ("Alice Springs/NT").
// Returns the state's full name and sets *nameWithout to the name without it; empty when none.
std::string splitState(const std::string& name, const std::string& countryKind,
                       std::string* nameWithout);

// The continent name of a WMO region code 1-7; empty for another code.
std::string continentOfRegion(int region);
// The WMO region of a station number by its block when no station of the WMO set tells it.
int regionOfBlock(int block);

}  // namespace climate
