// Reading WMO and DWD station normals, deriving 9 am and 3 pm humidity, and naming helpers.
#include "tools/metdata/climatesources.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <tuple>

namespace climate {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};

// The result is a view into the argument, so the text must outlive it. A field of nothing but
// blanks gives an empty view, which parseNumber turns into NaN.
std::string_view trim(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return {};
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(start, end - start + 1);
}

// A number in C-locale notation filling the whole (trimmed) field; NaN otherwise.
double parseNumber(std::string_view field) {
    field = trim(field);
    if (field.empty()) return kNaN;
    // std::from_chars takes a minus sign but no plus sign, so "+5.3" would come out as NaN if the
    // plus stayed.
    if (field.front() == '+') field.remove_prefix(1);
    double value = kNaN;
    const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
    // Digits followed by anything else count as no number: "12a" stops the conversion at the "a",
    // before the end of the field, and gives NaN rather than 12.
    if (result.ec != std::errc() || result.ptr != field.data() + field.size()) return kNaN;
    return value;
}

// Columns first..last (1-based, inclusive) of a fixed-column line; shorter lines give what is there.
std::string_view columns(std::string_view line, std::size_t first, std::size_t last) {
    // substr throws when its start lies beyond the end of the line, which this test prevents. A
    // field that the line cuts short comes back shortened, because substr clamps the length.
    if (line.size() < first) return {};
    return line.substr(first - 1, last - first + 1);
}

// Takes off line ends but leaves trailing blanks, because the fixed-column readers compare the
// length of the line with the columns they need.
std::string_view withoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return line;
}

}  // namespace

// A field is a failed fill when its month failed a test and it holds nothing but nines with at
// most one point, three nines or more. "999.9" and "99.9" qualify, "99.0" and "-999.9" do not.
bool isFailedFill(std::string_view field, char testFailure) {
    // The test code decides first: a value such as 99.9 that passed its tests is an ordinary
    // reading and must stay.
    if (!failedATest(testFailure)) return false;
    field = trim(field);
    int nines = 0, points = 0;
    for (char c : field) {
        if (c == '9') {
            ++nines;
        } else if (c == '.' && points == 0) {
            ++points;
        } else {
            return false;
        }
    }
    return nines >= 3;
}

// Turns a field into a value or NaN. The caller chooses by traceAsZero whether the second group of
// codes below counts as 0 or as missing; the first group is missing either way.
double parseWmoValue(std::string_view field, bool traceAsZero, char testFailure) {
    const double value = parseNumber(field);
    if (std::isnan(value) || isFailedFill(field, testFailure)) return kNaN;
    // Comparing doubles with == works here because the parsed text and the literal of the same
    // decimal number round to the same double.
    if (value == -9999.9 || value == -99999 || value == -9999) return kNaN;
    if (value == -9797.9 || value == -97979 || value == 88888.8 || value == 8888888) {
        return traceAsZero ? 0.0 : kNaN;
    }
    return value;
}

// Returns false before touching the record when the line is too short or its first eight columns
// are blank, so the record then still holds what it held before.
bool parseWmoNormalsLine(std::string_view line, WmoNormalsRecord* record) {
    line = withoutLineEnd(line);
    // December sets the least length: its value starts at 38 + 8 * 11 = 126 and ends at 132, and
    // its test code stands in column 133. A shorter line would make the index line[first + 6] run
    // past the end.
    if (line.size() < 133 || trim(columns(line, 1, 8)).empty()) return false;
    record->stationKey = std::string(columns(line, 1, 17));
    record->years = std::string(columns(line, 18, 25));
    record->code = std::string(columns(line, 27, 30));
    record->qualifier = std::string(trim(columns(line, 31, 36)));
    // Rain (element 06) takes trace as 0; other elements have no trace.
    const bool rain = record->code.compare(0, 2, "06") == 0;
    // The text is built by appending, so a record used again for the next line would otherwise
    // carry over the months of the line before.
    record->failedFills.clear();
    for (std::size_t m = 0; m < 12; ++m) {
        // A month takes eight columns, seven for the value and one for the test code: January has
        // 38 to 44 and 45, February 46 to 52 and 53. As line[] counts from 0, line[first + 6] is
        // the column after the value.
        const std::size_t first = 38 + 8 * m;
        const std::string_view field = columns(line, first, first + 6);
        const char testFailure = line[first + 6];  // the column after the value
        record->testFailures[m] = testFailure;
        record->values[m] = parseWmoValue(field, rain, testFailure);
        // parseWmoValue gives NaN for a missing month and for a failed fill alike, so the fill is
        // tested again here to list just the failed ones, with the field as it was written.
        if (isFailedFill(field, testFailure)) {
            if (!record->failedFills.empty()) record->failedFills += ", ";
            record->failedFills +=
                std::string(kMonthNames[m]) + " " + std::string(trim(field)) + " \"" + testFailure + "\"";
        }
    }
    return true;
}

// Latitude is two digits of degrees, two of minutes and a hemisphere letter; longitude has three
// digits of degrees. "4530N" and "00715E" give 45.5 and 7.25, and S and W make the value negative.
// *lat and *lon are written only when both fields hold.
bool parseWmoPosition(std::string_view latitude, std::string_view longitude, double* lat, double* lon) {
    if (latitude.size() != 5 || longitude.size() != 6) return false;
    const auto digits = [](std::string_view text) {
        if (text.empty()) return -1;
        int value = 0;
        for (char c : text) {
            // A blank inside the number stands for a zero, so " 730N" reads as 07 degrees 30
            // minutes, which is 7.5.
            if (c == ' ') c = '0';
            if (c < '0' || c > '9') return -1;
            value = value * 10 + (c - '0');
        }
        return value;
    };
    if (trim(latitude).empty() || trim(longitude).empty()) return false;
    const int latDegrees = digits(latitude.substr(0, 2)), latMinutes = digits(latitude.substr(2, 2));
    const int lonDegrees = digits(longitude.substr(0, 3)), lonMinutes = digits(longitude.substr(3, 2));
    const char latHemisphere = latitude[4], lonHemisphere = longitude[5];
    // digits() returns -1 for a character that is neither digit nor blank, so the tests for less
    // than 0 also catch unreadable fields.
    if (latDegrees < 0 || latDegrees > 90 || latMinutes < 0 || latMinutes > 59) return false;
    if (lonDegrees < 0 || lonDegrees > 180 || lonMinutes < 0 || lonMinutes > 59) return false;
    if ((latHemisphere != 'N' && latHemisphere != 'S') || (lonHemisphere != 'E' && lonHemisphere != 'W')) {
        return false;
    }
    *lat = (latDegrees + latMinutes / 60.0) * (latHemisphere == 'S' ? -1 : 1);
    *lon = (lonDegrees + lonMinutes / 60.0) * (lonHemisphere == 'W' ? -1 : 1);
    return true;
}

// A line that is too short or has a region outside 1 to 7 is refused before the station is
// touched. A position or elevation that cannot be read does not refuse the line; it leaves that
// field without a value.
bool parseWmoStationLine(std::string_view line, WmoStation* station) {
    line = withoutLineEnd(line);
    // Column 158 ends the printed name, the last field a line must have. The country name from 159
    // on may be cut short or absent, and columns() then gives what there is, down to an empty
    // name.
    if (line.size() < 158) return false;
    const char region = line[0];
    if (region < '1' || region > '7') return false;
    station->key = std::string(columns(line, 1, 17));
    station->region = region - '0';
    station->countryCode = std::string(columns(line, 2, 3));
    station->wmoNumber = std::string(columns(line, 4, 8));
    // A number whose last three digits are 000, such as "72000", is marked as no real station
    // number.
    station->pseudoNumber = station->wmoNumber.size() == 5 && station->wmoNumber.compare(2, 3, "000") == 0;
    // The two positions have the same layout at different columns: five for the latitude, then six
    // for the longitude. From 19 that is 19 to 23 and 24 to 29, from 36 it is 36 to 40 and 41 to
    // 46.
    const auto position = [&](std::size_t first) -> std::optional<GeoPoint> {
        GeoPoint p;
        if (!parseWmoPosition(columns(line, first, first + 4), columns(line, first + 5, first + 10), &p.latitude,
                              &p.longitude)) {
            return std::nullopt;
        }
        return p;
    };
    station->memberPosition = position(19);
    station->publicationPosition = position(36);
    const auto elevation = [&](std::size_t first, std::size_t last) -> std::optional<double> {
        const double value = parseNumber(columns(line, first, last));
        // An elevation outside these bounds is treated like an empty field, so that a later choice
        // between sources sees no value instead of an impossible one.
        if (!(value > -1000 && value < 9000)) return std::nullopt;  // false for NaN
        return value;
    };
    station->memberElevation = elevation(30, 35);
    station->publicationElevation = elevation(47, 50);
    station->memberName = std::string(trim(columns(line, 57, 90)));
    station->publicationName = std::string(trim(columns(line, 91, 136)));
    station->printedName = std::string(trim(columns(line, 137, 158)));
    station->countryName = std::string(trim(columns(line, 159, 208)));
    return true;
}

double parseCsvNumber(const std::string& field) { return parseNumber(field); }

// Months are filled one row at a time, so a month without a row must read as missing, not as 0
// degrees or 0 mm.
DwdNormals::DwdNormals() {
    tmin.fill(kNaN);
    tmax.fill(kNaN);
    tmean.fill(kNaN);
    rain.fill(kNaN);
    vapourPressure.fill(kNaN);
}

// One row holds one month of one station: id, period, month, then minimum, maximum, mean, rain and
// vapour pressure. An empty or unreadable value is stored as NaN and the row still counts as
// added.
bool addDwdNormalsRow(std::string_view line, std::map<std::string, DwdNormals>* normals) {
    const std::vector<std::string> f = splitCsv(line);
    if (f.size() != 8 || f[0].size() != 5) return false;
    const double month = parseNumber(f[2]);
    // The range test is written negated so that a month that is no number (NaN) fails it too; the
    // comparison with floor refuses a month such as 2.5.
    if (!(month >= 1 && month <= 12) || month != std::floor(month)) return false;
    DwdNormals& station = (*normals)[f[0]];
    // The first row of a station fixes its period, and rows of another period are refused below.
    // The order of the rows therefore decides which period stands, and normals of two periods
    // never mix in one station.
    if (station.period.empty()) station.period = f[1];
    if (station.period != f[1]) return false;  // one period a station
    const std::size_t m = static_cast<std::size_t>(month) - 1;
    station.tmin[m] = parseNumber(f[3]);
    station.tmax[m] = parseNumber(f[4]);
    station.tmean[m] = parseNumber(f[5]);
    station.rain[m] = parseNumber(f[6]);
    station.vapourPressure[m] = parseNumber(f[7]);
    return true;
}

// True only for a flag on a rain normal that rests on the comparison with the WMO normal. *month
// counts from 0, so month 3 in the row gives 2. Both outputs stay as they were when the result is
// false.
bool dwdRainFlaggedAgainstWmo(std::string_view line, std::string* wmoId, int* month) {
    // file,wmo_id,year_or_period,month,field,value,reference,issue
    const std::vector<std::string> f = splitCsv(line);
    if (f.size() != 8 || f[0] != "normals" || f[1].size() != 5 || f[4] != "rain_mm") return false;
    static const char* const kAgainstWmo[] = {
        "more than 10x the WMO 1961-1990 normal (possibly 0.1 mm units)",
        "more than 4x and 300 mm above the WMO 1961-1990 normal",
        "less than 0.1x the WMO 1961-1990 normal",
    };
    // The issue is compared as a whole text, so these strings must equal those in the flags file
    // to the letter. With a different wording the function returns false for that row.
    if (std::none_of(std::begin(kAgainstWmo), std::end(kAgainstWmo),
                     [&](const char* issue) { return f[7] == issue; })) {
        return false;
    }
    const double m = parseNumber(f[3]);
    if (!(m >= 1 && m <= 12) || m != std::floor(m)) return false;
    *wmoId = f[1];
    *month = static_cast<int>(m) - 1;
    return true;
}

namespace {

// Adds the value of field column of a monthly.csv row, unless flagged lists its "wmo_id,year,month".
bool addDwdMonthlyField(std::string_view line, std::size_t column, const std::set<std::string>* flagged,
                        MonthlyValues* out) {
    const std::vector<std::string> f = splitCsv(line);
    // This test comes before f[column] is read, so any column from 0 to 7 is within the row.
    if (f.size() != 8 || f[0].size() != 5) return false;
    const double month = parseNumber(f[2]);
    const double value = parseNumber(f[column]);
    if (!(month >= 1 && month <= 12) || std::isnan(value)) return false;
    // The key is put together from the text of the fields, not from numbers: a list with "2010,3"
    // would not match a row with "2010,03".
    if (flagged != nullptr && flagged->count(f[0] + "," + f[1] + "," + f[2]) != 0) return false;
    (*out)[f[0]][static_cast<std::size_t>(month) - 1].push_back(value);
    return true;
}

}  // namespace

// Rain is taken without a list of flagged months, unlike the vapour pressure and the temperatures
// below, so all readable rain values enter the medians.
bool addDwdMonthlyRain(std::string_view line, MonthlyValues* rain) {
    return addDwdMonthlyField(line, 6, nullptr, rain);
}

bool addDwdMonthlyVapourPressure(std::string_view line, const std::set<std::string>& flagged,
                                 MonthlyValues* vapourPressure) {
    return addDwdMonthlyField(line, 7, &flagged, vapourPressure);
}

bool addDwdMonthlyMinimum(std::string_view line, const std::set<std::string>& flagged, MonthlyValues* tmin) {
    return addDwdMonthlyField(line, 3, &flagged, tmin);
}

bool addDwdMonthlyMaximum(std::string_view line, const std::set<std::string>& flagged, MonthlyValues* tmax) {
    return addDwdMonthlyField(line, 4, &flagged, tmax);
}

// An even count takes the mean of the two middle values: 10, 20, 40 and 50 give 30. A month with
// fewer than leastValues values gives NaN, so one lone report cannot stand for a month unless the
// caller allows it.
Months medianByMonth(const std::array<std::vector<double>, 12>& observed, std::size_t leastValues) {
    Months medians;
    for (std::size_t m = 0; m < 12; ++m) {
        std::vector<double> values = observed[m];
        // The test for empty matters when leastValues is 0: without it n / 2 - 1 would wrap around
        // and index outside the vector.
        if (values.empty() || values.size() < leastValues) {
            medians[m] = kNaN;
            continue;
        }
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        medians[m] = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    }
    return medians;
}

// Two tests: a month may not lie far above its median, and the year's total must lie between a
// quarter of the observed total and four times it. A month that is too low shows only in the
// annual total.
bool rainAgreesWithObservations(const Months& normals, const Months& medians) {
    double normalTotal = 0, observedTotal = 0;
    for (std::size_t m = 0; m < 12; ++m) {
        if (std::isnan(medians[m])) continue;
        // The 100 mm on top keep dry months from failing on small amounts: a median of 5 mm allows
        // a normal of 120 mm, where the factor alone would allow 20 mm.
        if (normals[m] > 4.0 * medians[m] + 100.0) return false;
        normalTotal += normals[m];
        observedTotal += medians[m];
    }
    // The annual comparison needs every month, and says little in a desert.
    if (!isComplete(medians) || observedTotal < 50.0) return true;
    // With an observed total of 600 mm, a normal total from 150 to 2400 mm agrees.
    return normalTotal <= 4.0 * observedTotal && normalTotal >= observedTotal / 4.0;
}

// A station without a usable position or elevation is still accepted; hasPosition and hasElevation
// tell what may be used, and the latitude and longitude can be NaN when hasPosition is false.
bool parseDwdStationLine(std::string_view line, DwdStation* station) {
    const std::vector<std::string> f = splitCsv(line);
    if (f.size() != 6 || f[0].size() != 5 || f[0] == "wmo_id") return false;
    station->wmoId = f[0];
    station->name = std::string(trim(f[1]));
    station->country = std::string(trim(f[5]));
    station->latitude = parseNumber(f[2]);
    station->longitude = parseNumber(f[3]);
    station->hasPosition = !std::isnan(station->latitude) && !std::isnan(station->longitude) &&
                           std::fabs(station->latitude) <= 90 && std::fabs(station->longitude) <= 180;
    station->elevation = parseNumber(f[4]);
    station->hasElevation = !std::isnan(station->elevation) && station->elevation > -1000 &&
                            station->elevation < 9000;
    // The 0 is a filler that keeps NaN out of later arithmetic. Only hasElevation tells it from a
    // station at sea level.
    if (!station->hasElevation) station->elevation = 0;
    return true;
}

namespace {

// A whole number filling the text; false otherwise.
bool wholeNumber(std::string_view text, std::int32_t* value) {
    // A minus sign passes; a plus sign, a blank or a decimal point does not, since the conversion
    // must reach the end of the text. A number too large for 32 bits fails as well.
    if (text.empty()) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), *value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

// Reading stops at the first faulty row. The table is cleared at the start but then keeps the rows
// read before the fault, so it is complete only when the result is true.
bool readStatedElevations(std::string_view markdown, std::map<std::int32_t, StatedElevation>* table,
                          std::string* error) {
    table->clear();
    std::vector<MarkdownRow> rows;
    if (!readMarkdownTable(markdown, kStatedElevationsHeader, &rows, error)) return false;
    for (const MarkdownRow& row : rows) {
        // Writes the message with the row's line and returns false, so that a check can leave the
        // function with a single return statement.
        const auto fail = [&](const std::string& what) {
            *error = "line " + std::to_string(row.line) + ": " + what;
            return false;
        };
        const std::vector<std::string>& cells = row.cells;
        if (cells.size() != 5) return fail("a row of " + std::to_string(cells.size()) + " cells where the table has 5");
        std::int32_t key = 0;
        if (!wholeNumber(cells[0], &key)) return fail("the key \"" + cells[0] + "\" is no whole number");
        StatedElevation stated;
        const std::string_view metres = cells[3];
        // The length is tested first because metres.size() - 2 would wrap around for a shorter
        // cell. "1384 m" passes the suffix test and leaves "1384" for wholeNumber.
        if (metres.size() < 3 || metres.substr(metres.size() - 2) != " m" ||
            !wholeNumber(metres.substr(0, metres.size() - 2), &stated.metres)) {
            return fail("the elevation \"" + cells[3] + "\" is no whole number of metres (such as \"1384 m\")");
        }
        stated.station = cells[1];
        stated.country = cells[2];
        stated.reference = cells[4];
        if (stated.station.empty() || stated.reference.empty()) return fail("the station or the reference is empty");
        // emplace leaves an existing entry alone and reports it, so a second row for a key is an
        // error and does not silently replace the first.
        if (!table->emplace(key, stated).second) return fail("the key " + std::to_string(key) + " is given twice");
    }
    return true;
}

// The Magnus formula over water, in hPa for a temperature in deg C: 6.1 at 0 degrees, 12.3 at 10
// and 23.4 at 20.
double saturationVapourPressure(double temperature) {
    return 6.1078 * std::exp(17.27 * temperature / (temperature + 237.3));
}

// Takes the vapour pressure as constant through the day and lets only the temperature change: 9 am
// lies a of the daily range above the minimum, 3 pm b of it below the maximum. With 10 and 20
// degrees, 12 hPa, a = 0.5 and b = 0, the temperatures are 15 and 20 and the humidities about 70
// and 51 %.
HumidityPair deriveHumidity(double tmin, double tmax, double vapourPressure, double a, double b) {
    const double range = tmax - tmin;
    const double at9am = 100.0 * vapourPressure / saturationVapourPressure(tmin + a * range);
    const double at3pm = 100.0 * vapourPressure / saturationVapourPressure(tmax - b * range);
    // The cap covers a vapour pressure above saturation. tmin and tmax must be present:
    // std::min(100.0, NaN) returns 100, so a missing temperature would come out as 100 % and not
    // as missing.
    return {std::min(100.0, at9am), std::min(100.0, at3pm)};
}

// Averages the saturation pressures of the two temperatures, not the temperatures. As the curve
// bends upwards this gives more than saturation at the mean temperature: for 10 and 20 degrees
// 17.8 hPa against 17.1 at 15. A mean humidity of 60 % then gives 10.7 hPa.
double vapourPressureFromMeanHumidity(double meanHumidity, double tmin, double tmax) {
    return meanHumidity / 100.0 * (saturationVapourPressure(tmax) + saturationVapourPressure(tmin)) / 2.0;
}

// The order of the codes is the order of preference. A series is taken whole or not at all, so
// months of different elements are never mixed; when none is complete the result is all NaN, which
// the callers test for with isComplete.
Months firstComplete(const WmoElements& elements, std::initializer_list<const char*> codes) {
    for (const char* code : codes) {
        const auto found = elements.find(code);
        if (found != elements.end() && isComplete(found->second)) return found->second;
    }
    Months none;
    none.fill(kNaN);
    return none;
}

namespace {

// Derived humidities are kept to a tenth of a percent.
double roundTenth(double value) { return std::round(value * 10.0) / 10.0; }

bool inPercentRange(const Months& values) {
    for (double v : values) {
        // Written negated so that NaN counts as out of range.
        if (!(v >= 0 && v <= 100)) return false;
    }
    return true;
}

// Derives the humidities from a vapour pressure given to the nearest step hPa; *allowance9am and
// *allowance3pm get the points that half a step moves each month's humidity (none with step 0).
void derive(const Months& vapourPressure, const Months& tmin, const Months& tmax, double a, double b,
            StationHumidity* humidity, double step = 0, Months* allowance9am = nullptr,
            Months* allowance3pm = nullptr) {
    for (std::size_t m = 0; m < 12; ++m) {
        const HumidityPair pair = deriveHumidity(tmin[m], tmax[m], vapourPressure[m], a, b);
        humidity->at9am[m] = roundTenth(pair.at9am);
        humidity->at3pm[m] = roundTenth(pair.at3pm);
        // The two allowances go together: whoever passes the first must pass the second, which is
        // written without a test of its own. The colder the month, the larger they are: half a
        // step of 1 hPa is about 2.9 points at 15 degrees and 8.2 at 0.
        if (allowance9am != nullptr) {
            const double range = tmax[m] - tmin[m];
            (*allowance9am)[m] = 100.0 * step / 2 / saturationVapourPressure(tmin[m] + a * range);
            (*allowance3pm)[m] = 100.0 * step / 2 / saturationVapourPressure(tmax[m] - b * range);
        }
    }
}

// Whether neither series zig-zags; where one does, *why (when still empty) tells where, after what.
bool smoothHumidity(const StationHumidity& humidity, const Months& allowance9am, const Months& allowance3pm,
                    const char* what, std::string* why) {
    for (const auto& [series, allowance, hour] :
         {std::tuple{&humidity.at9am, &allowance9am, "9 am"}, std::tuple{&humidity.at3pm, &allowance3pm, "3 pm"}}) {
        const int m = zigZagMonth(*series, *allowance);
        if (m < 0) continue;
        // Keeps the first reason when several measures of a station are tried in turn, since the
        // same text is handed on from one to the next.
        if (why->empty()) {
            char text[160];
            std::snprintf(text, sizeof text, "%s: %s humidity of %s %.0f %% (%.0f and %.0f beside it)", what, hour,
                          kMonthNames[m], (*series)[static_cast<std::size_t>(m)],
                          (*series)[static_cast<std::size_t>((m + 11) % 12)],
                          (*series)[static_cast<std::size_t>((m + 1) % 12)]);
            *why = text;
        }
        return false;
    }
    return true;
}

// The step a vapour pressure series is given to: 1 hPa when every value is whole, else 0.1.
double stepOf(const Months& vapourPressure) {
    // One value with a fraction is enough to show a series given in tenths, as whole hPa cannot
    // produce it.
    for (double v : vapourPressure) {
        if (v != std::round(v)) return 0.1;
    }
    return 1.0;
}

// All zeros: for series without a rounding step to allow for, the bare limit of zigZagMonth
// applies.
const Months kNoAllowance{};

// A derived set whose 3 pm humidity averages below this over the year is taken for a source in
// wrong units: even the driest stations of the data keep about twice as much.
constexpr double kLowestMean3pm = 8.0;

// Looks at the mean of the year, so a few very dry months do not count against a station. A vapour
// pressure ten times too small turns a mean of 50 % into 5 % and falls below the limit.
bool believable(const StationHumidity& humidity) {
    double sum = 0;
    for (double v : humidity.at3pm) sum += v;
    return sum / 12.0 >= kLowestMean3pm;
}

}  // namespace

// Compares a month with the mean of the months beside it, going round the year so that December
// and February stand beside January. With a factor of 2 and a mean of 20, values from 10 to 40
// pass. Zero, negative and missing values fail, so the test does not suit temperatures in deg C.
bool isSmoothRatio(const Months& values, double factor) {
    for (std::size_t m = 0; m < 12; ++m) {
        const double around = (values[(m + 11) % 12] + values[(m + 1) % 12]) / 2.0;
        if (!(values[m] > 0 && around > 0)) return false;
        if (values[m] < around / factor || values[m] > around * factor) return false;
    }
    return true;
}

// Uses a difference where isSmoothRatio uses a factor, as temperatures pass through zero. A steady
// rise such as 0, 10, 20 passes with any limit, because the middle month equals the mean of its
// neighbours. A missing month fails.
bool isSmoothTemperature(const Months& values, double largestStep) {
    for (std::size_t m = 0; m < 12; ++m) {
        const double around = (values[(m + 11) % 12] + values[(m + 1) % 12]) / 2.0;
        if (!(std::fabs(values[m] - around) <= largestStep)) return false;
    }
    return true;
}

// Finds two months, adjacent or not, that agree exactly in all the series given, and returns the
// later one with the earlier in *copyOf. Agreement in one series alone is no repeat, and missing
// values never match, since NaN equals nothing. *copyOf is not written when the result is -1.
int repeatedMonth(std::initializer_list<const Months*> series, int* copyOf) {
    for (int m = 1; m < 12; ++m) {
        for (int earlier = 0; earlier < m; ++earlier) {
            bool equal = true;
            for (const Months* values : series) {
                equal = equal && (*values)[static_cast<std::size_t>(m)] == (*values)[static_cast<std::size_t>(earlier)];
            }
            if (equal) {
                *copyOf = earlier;
                return m;
            }
        }
    }
    return -1;
}

// Measures how far a month stands above the higher or below the lower of its neighbours. Between
// 10 and 14 degrees a month of 25 stands 11 above; with a largest step of 10 it is a spike, while
// 24 just passes. The first such month from January is returned.
int temperatureSpikeMonth(const Months& values, double largestStep) {
    // Counted in whole tenths, a step exactly at the limit passes; in plain doubles a rounding
    // error in the difference could push it over.
    const double limit = std::round(largestStep * 10.0);
    for (std::size_t m = 0; m < 12; ++m) {
        const double before = values[(m + 11) % 12], after = values[(m + 1) % 12];
        // A gap leaves the month and both its neighbours untested instead of failing them.
        // checkAgainstReports relies on this when it sets months with too few reports to NaN.
        if (std::isnan(values[m]) || std::isnan(before) || std::isnan(after)) continue;
        const double above = std::round((values[m] - std::max(before, after)) * 10.0);
        const double below = std::round((std::min(before, after) - values[m]) * 10.0);
        if (above > limit || below > limit) return static_cast<int>(m);
    }
    return -1;
}

const char* monthName(int m) { return m >= 0 && m < 12 ? kMonthNames[m] : ""; }

// Looks for one month where the mean row does not fit the minimum and maximum. The offset of the
// mean from the middle of the two is nearly the same all year, so the month that departs most from
// the usual offset is singled out, and the neighbouring months then tell which of its three values
// is misread.
MeanRowFinding checkMeanRow(const Months& tmin, const Months& tmax, const Months& tmean) {
    MeanRowFinding finding;
    if (!isComplete(tmin) || !isComplete(tmax) || !isComplete(tmean)) return finding;
    // In fortieths of a degree, whole numbers for values given to the tenth: the offsets are
    // compared and the mended value rounded exactly.
    const auto fortieths = [](double v) { return std::round(v * 40.0); };
    // With values in tenths the fortieths are multiples of 4, the halved offsets multiples of 2,
    // and the mean of two of them below still whole. In tenths both halvings could leave
    // fractions.
    std::array<double, 12> offsets{}, sorted{};
    for (std::size_t m = 0; m < 12; ++m) {
        offsets[m] = 2 * fortieths(tmean[m]) - fortieths(tmax[m]) - fortieths(tmin[m]);  // in 80ths
        offsets[m] /= 2;
    }
    sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    // The median of the twelve offsets, which a single wrong month cannot pull towards itself as
    // it would a mean.
    const double usual = (sorted[5] + sorted[6]) / 2;
    std::size_t month = 0;
    for (std::size_t m = 1; m < 12; ++m) {
        // Of two equal departures the earlier month is kept.
        if (std::fabs(offsets[m] - usual) > std::fabs(offsets[month] - usual)) month = m;
    }
    double others = 0;
    for (std::size_t m = 0; m < 12; ++m) {
        if (m != month) others = std::max(others, std::fabs(offsets[m] - usual));
    }
    const double departure = std::fabs(offsets[month] - usual);
    // The departure must be large and also stand out from the next largest. The second condition
    // spares stations whose offset swings with the seasons, where no single month is to blame.
    if (!(departure > fortieths(kLargestMeanRowDeparture) && departure >= kMeanRowDepartureFactor * others)) {
        return finding;
    }
    finding.month = static_cast<int>(month);
    finding.usualOffset = usual / 40;
    finding.offset = offsets[month] / 40;
    finding.steady = others <= fortieths(kSteadyMeanRowOffset);
    // What the usual offset and the other two give for each of the three, in fortieths.
    const double mean = fortieths(tmean[month]), high = fortieths(tmax[month]), low = fortieths(tmin[month]);
    // Solves offset = mean - (high + low) / 2 for each value in turn, taking the other two as
    // right. With low 5, high 15, mean 15 and a usual offset of 0 the candidates are 15 for the
    // low, 25 for the high and 10 for the mean.
    const std::array<double, 3> given = {2 * (mean - usual) - high, 2 * (mean - usual) - low, usual + (high + low) / 2};
    const std::array<const Months*, 3> series = {&tmin, &tmax, &tmean};
    std::array<double, 3> spread{};
    // An unusually warm or cold month bends all three series alike, so the right correction is the
    // one after which the three bends agree best. If the neighbours average 5, 15 and 10 in the
    // example, correcting the mean leaves a spread of 0, correcting either of the others one of
    // 10.
    for (std::size_t which = 0; which < 3; ++which) {
        double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
        for (std::size_t k = 0; k < 3; ++k) {
            const Months& v = *series[k];
            const double at = k == which ? given[which] / 40 : v[month];
            const double bend = at - (v[(month + 11) % 12] + v[(month + 1) % 12]) / 2;
            lowest = std::min(lowest, bend);
            highest = std::max(highest, bend);
        }
        spread[which] = highest - lowest;
    }
    std::array<std::size_t, 3> order = {0, 1, 2};
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return spread[a] < spread[b]; });
    // The best candidate must leave at most half the spread of the second best. Otherwise the
    // month is reported as unclear and no mended value is given.
    if (!(2 * spread[order[0]] <= spread[order[1]])) {
        finding.misread = MeanRowFinding::Misread::Unclear;
        return finding;
    }
    // Must keep the order of given and series above, because order holds indices into all three.
    static constexpr MeanRowFinding::Misread kWhich[3] = {
        MeanRowFinding::Misread::Minimum, MeanRowFinding::Misread::Maximum, MeanRowFinding::Misread::Mean};
    finding.misread = kWhich[order[0]];
    // To the tenth, halves away from zero: given is a whole number of fortieths, a quarter of a tenth.
    finding.mended = std::round(given[order[0]] / 4) / 10;
    return finding;
}

// years counts the reports of the sparser of the two series: 9 minima and 7 maxima of a month give
// 7. checkAgainstReports uses it to decide which months have enough reports to be compared.
ReportedTemperatures reportedTemperatures(const std::array<std::vector<double>, 12>& tmin,
                                          const std::array<std::vector<double>, 12>& tmax) {
    ReportedTemperatures reports;
    reports.tmin = medianByMonth(tmin, kLeastReportsForRange);
    reports.tmax = medianByMonth(tmax, kLeastReportsForRange);
    for (std::size_t m = 0; m < 12; ++m) reports.years[m] = std::min(tmin[m].size(), tmax[m].size());
    return reports;
}

// Gives at most one finding, the yearly range before a single month and the minimum before the
// maximum. Incomplete normals give the default finding, the same as when nothing is found.
ReportsFinding checkAgainstReports(const Months& tmin, const Months& tmax, const ReportedTemperatures& reports) {
    ReportsFinding finding;
    if (!isComplete(tmin) || !isComplete(tmax)) return finding;
    if (isComplete(reports.tmin) && isComplete(reports.tmax)) {
        for (std::size_t m = 0; m < 12; ++m) {
            // Adding twelfths gives the mean daily range over the year, for the normals and for
            // the reports.
            finding.normalsRange += (tmax[m] - tmin[m]) / 12;
            finding.reportsRange += (reports.tmax[m] - reports.tmin[m]) / 12;
        }
        // Only normals with a wider range than the reports are a finding; a narrower range passes.
        if (finding.normalsRange - finding.reportsRange > kLargestRangeExcess) {
            finding.kind = ReportsFinding::Kind::Range;
            return finding;
        }
    }
    for (const bool maximum : {false, true}) {
        const Months &normals = maximum ? tmax : tmin, &reported = maximum ? reports.tmax : reports.tmin;
        Months departure;
        for (std::size_t m = 0; m < 12; ++m) {
            // Comparing departures rather than temperatures takes the seasons out: normals 3
            // degrees above the reports in all months give no spike, one month standing far off
            // its neighbours does.
            departure[m] = reports.years[m] >= kLeastObservedYears ? normals[m] - reported[m] : kNaN;
        }
        // The rule of a month against its own neighbouring months, on the departures.
        const int month = temperatureSpikeMonth(departure, kLargestReportsDepartureStep);
        if (month >= 0) {
            finding.kind = ReportsFinding::Kind::Month;
            finding.month = month;
            finding.maximum = maximum;
            finding.departure = departure;
            return finding;
        }
    }
    return finding;
}

// A month that lies between its neighbours can never be found, however steep the change; only a
// peak or a dip counts. Humidity 80 between 50 and 60 stands 20 above the higher of them, and this
// is compared with the reach.
int zigZagMonth(const Months& humidity, const Months& allowance) {
    for (std::size_t m = 0; m < 12; ++m) {
        const std::size_t before = (m + 11) % 12, after = (m + 1) % 12;
        // Rounding can push the month and its neighbour in opposite directions, so both allowances
        // add to the limit; of the two neighbours the larger one is taken.
        const double reach = kLargestHumidityZigZag + allowance[m] + std::max(allowance[before], allowance[after]);
        const double above = humidity[m] - std::max(humidity[before], humidity[after]);
        const double below = std::min(humidity[before], humidity[after]) - humidity[m];
        if (above > reach || below > reach) return static_cast<int>(m);
    }
    return -1;
}

// On failure *humidity keeps its values, and at most gains the reason in passedOver. tmin and tmax
// must be complete, as deriveHumidity does not report missing temperatures.
bool humidityFromVapourPressure(const Months& vapourPressure, const Months& tmin, const Months& tmax,
                                StationHumidity* humidity, double step) {
    if (!isComplete(vapourPressure) || !isSmoothRatio(vapourPressure, kLargestHumidityRatio)) return false;
    StationHumidity derived;
    Months allowance9am{}, allowance3pm{};
    // The caller can state the step because the values may hide it: the median of whole hPa
    // reports can be 12.5, from which stepOf would conclude 0.1 and allow too little for rounding.
    derive(vapourPressure, tmin, tmax, kVapourPressureA, kVapourPressureB, &derived,
           step == kStepOfTheValues ? stepOf(vapourPressure) : step, &allowance9am, &allowance3pm);
    if (!believable(derived) ||
        !smoothHumidity(derived, allowance9am, allowance3pm, humidityOriginText(HumidityOrigin::VapourPressure),
                        &humidity->passedOver)) {
        return false;
    }
    derived.origin = HumidityOrigin::VapourPressure;
    // Carried over before the whole structure is replaced; otherwise the note on a measure passed
    // over earlier would be lost.
    derived.passedOver = humidity->passedOver;
    *humidity = derived;
    return true;
}

// Tries the measures in a fixed order: measured at both hours, vapour pressure, mean humidity, dew
// point, and last the mean of the highest and lowest humidity. The first that passes its checks is
// taken. When none does the result is false, and passedOver may still say where the first zig-zag
// was.
bool wmoHumidity(const WmoElements& elements, const Months& tmin, const Months& tmax,
                 StationHumidity* humidity) {
    const Months at9am = firstComplete(elements, {"1179"});
    const Months at3pm = firstComplete(elements, {"1185"});
    // Both hours must be complete and plausible; a station with just one of them goes on to the
    // next measure, so a measured hour is never paired with a derived one.
    if (isComplete(at9am) && isComplete(at3pm) && inPercentRange(at9am) && inPercentRange(at3pm) &&
        isSmoothRatio(at9am, kLargestHumidityRatio) && isSmoothRatio(at3pm, kLargestHumidityRatio)) {
        StationHumidity measured;
        measured.at9am = at9am;
        measured.at3pm = at3pm;
        if (smoothHumidity(measured, kNoAllowance, kNoAllowance, humidityOriginText(HumidityOrigin::Measured),
                           &humidity->passedOver)) {
            humidity->origin = HumidityOrigin::Measured;
            humidity->at9am = at9am;
            humidity->at3pm = at3pm;
            return true;
        }
    }
    if (humidityFromVapourPressure(firstComplete(elements, {"1401", "1469"}), tmin, tmax, humidity)) {
        return true;
    }
    // Turns a mean humidity into a vapour pressure and that into the two hours, with its own pair
    // of constants. It serves the mean humidity and the mean of the extremes, which differ only in
    // the origin recorded.
    const auto fromMean = [&](const Months& mean, HumidityOrigin origin) {
        if (!isComplete(mean) || !inPercentRange(mean) || !isSmoothRatio(mean, kLargestHumidityRatio)) return false;
        Months e;
        for (std::size_t m = 0; m < 12; ++m) e[m] = vapourPressureFromMeanHumidity(mean[m], tmin[m], tmax[m]);
        StationHumidity derived;
        derive(e, tmin, tmax, kMeanHumidityA, kMeanHumidityB, &derived);
        if (!believable(derived) ||
            !smoothHumidity(derived, kNoAllowance, kNoAllowance, humidityOriginText(origin), &humidity->passedOver)) {
            return false;
        }
        derived.origin = origin;
        derived.passedOver = humidity->passedOver;
        *humidity = derived;
        return true;
    };
    if (fromMean(firstComplete(elements, {"1101", "1194", "1169"}), HumidityOrigin::MeanHumidity)) return true;
    const Months dewPoint = firstComplete(elements, {"0501", "0594"});
    if (isComplete(dewPoint)) {
        Months e;
        // By definition the air is saturated at its dew point, so the saturation pressure there is
        // the actual vapour pressure: a dew point of 10 degrees gives about 12.3 hPa.
        for (std::size_t m = 0; m < 12; ++m) e[m] = saturationVapourPressure(dewPoint[m]);
        StationHumidity derived;
        // The ratio test is made on the pressures, because dew points can be zero or negative and
        // would fail it.
        if (isSmoothRatio(e, kLargestHumidityRatio)) {
            derive(e, tmin, tmax, kVapourPressureA, kVapourPressureB, &derived);
            if (believable(derived) &&
                smoothHumidity(derived, kNoAllowance, kNoAllowance, humidityOriginText(HumidityOrigin::DewPoint),
                               &humidity->passedOver)) {
                derived.origin = HumidityOrigin::DewPoint;
                derived.passedOver = humidity->passedOver;
                *humidity = derived;
                return true;
            }
        }
    }
    const Months maximum = firstComplete(elements, {"1109"});
    const Months minimum = firstComplete(elements, {"1110"});
    if (isComplete(maximum) && isComplete(minimum)) {
        Months mean;
        // A highest of 90 % and a lowest of 50 % are taken as a mean of 70 %.
        for (std::size_t m = 0; m < 12; ++m) mean[m] = (maximum[m] + minimum[m]) / 2.0;
        return fromMean(mean, HumidityOrigin::MaxMinHumidity);
    }
    return false;
}

// Capitalises the first letter of a word and lowers the rest, then puts small words back in lower
// case: "PORT OF SPAIN" becomes "Port of Spain". The text keeps its length, so the positions noted
// in out stay valid when a word is replaced.
std::string titleCase(const std::string& text) {
    static const char* const kSmallWords[] = {"of", "and", "the", "de", "du", "des", "la", "le", "et", "da", "do", "del"};
    std::string out;
    out.reserve(text.size());
    std::size_t wordStart = std::string::npos;
    const auto finishWord = [&](std::size_t end) {
        // A word at the very start keeps its capital even when it is a small word: "LA PAZ"
        // becomes "La Paz".
        if (wordStart == std::string::npos || wordStart == 0) return;
        const std::string word = out.substr(wordStart, end - wordStart);
        std::string lower = word;
        for (char& c : lower) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        for (const char* small : kSmallWords) {
            // Only a small word after a blank is lowered; after a hyphen, as in "RIO-DE", it keeps
            // its capital.
            if (lower == small && out[wordStart - 1] == ' ') {
                out.replace(wordStart, word.size(), lower);
                return;
            }
        }
    };
    bool afterLetter = false;
    for (char c : text) {
        const bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
        // Bytes from 0x80 on belong to UTF-8 letters outside ASCII. They are copied unchanged but
        // count as letters, so that the letter after them does not start a new word.
        const bool letter = upper || lower || (static_cast<unsigned char>(c) >= 0x80);
        if (letter && !afterLetter) wordStart = out.size();
        if (!letter && c != '\'' && afterLetter) {
            finishWord(out.size());
            wordStart = std::string::npos;
        }
        if (upper && afterLetter) c = static_cast<char>(c - 'A' + 'a');
        if (lower && !afterLetter) c = static_cast<char>(c - 'a' + 'A');
        out += c;
        // An apostrophe inside a word continues it, so "JOHN'S" becomes "John's" and not "John'S".
        afterLetter = letter || (c == '\'' && afterLetter);
    }
    // The loop closes a word only at the character after it, so a word that ends the text is
    // closed here.
    if (afterLetter) finishWord(out.size());
    return out;
}

namespace {

struct StateCode {
    const char* code;
    const char* name;
};

// The codes must have two letters here and in the Canadian table, as splitState looks up the last
// two characters of the name.
constexpr StateCode kUsStates[] = {
    {"AK", "Alaska"}, {"AL", "Alabama"}, {"AR", "Arkansas"}, {"AZ", "Arizona"}, {"CA", "California"},
    {"CO", "Colorado"}, {"CT", "Connecticut"}, {"DC", "District of Columbia"}, {"DE", "Delaware"},
    {"FL", "Florida"}, {"GA", "Georgia"}, {"HI", "Hawaii"}, {"IA", "Iowa"}, {"ID", "Idaho"},
    {"IL", "Illinois"}, {"IN", "Indiana"}, {"KS", "Kansas"}, {"KY", "Kentucky"}, {"LA", "Louisiana"},
    {"MA", "Massachusetts"}, {"MD", "Maryland"}, {"ME", "Maine"}, {"MI", "Michigan"}, {"MN", "Minnesota"},
    {"MO", "Missouri"}, {"MS", "Mississippi"}, {"MT", "Montana"}, {"NC", "North Carolina"},
    {"ND", "North Dakota"}, {"NE", "Nebraska"}, {"NH", "New Hampshire"}, {"NJ", "New Jersey"},
    {"NM", "New Mexico"}, {"NV", "Nevada"}, {"NY", "New York"}, {"OH", "Ohio"}, {"OK", "Oklahoma"},
    {"OR", "Oregon"}, {"PA", "Pennsylvania"}, {"PR", "Puerto Rico"}, {"RI", "Rhode Island"},
    {"SC", "South Carolina"}, {"SD", "South Dakota"}, {"TN", "Tennessee"}, {"TX", "Texas"}, {"UT", "Utah"},
    {"VA", "Virginia"}, {"VT", "Vermont"}, {"WA", "Washington"}, {"WI", "Wisconsin"},
    {"WV", "West Virginia"}, {"WY", "Wyoming"},
};

// Some provinces stand under two codes, such as PQ and QC. The table is searched by code alone, so
// a name may appear twice.
constexpr StateCode kCanadianProvinces[] = {
    {"AB", "Alberta"}, {"BC", "British Columbia"}, {"MB", "Manitoba"}, {"NB", "New Brunswick"},
    {"NF", "Newfoundland"}, {"NL", "Newfoundland"}, {"NS", "Nova Scotia"}, {"NT", "Northwest Territories"},
    {"NU", "Nunavut"}, {"ON", "Ontario"}, {"PE", "Prince Edward Island"}, {"PQ", "Quebec"},
    {"QC", "Quebec"}, {"SK", "Saskatchewan"}, {"YT", "Yukon"}, {"YK", "Yukon"},
};

// WA and NT mean something else in the tables above, which is why splitState picks the table by
// country before it looks up a code.
constexpr StateCode kAustralianStates[] = {
    {"ACT", "Australian Capital Territory"}, {"NSW", "New South Wales"}, {"NT", "Northern Territory"},
    {"QLD", "Queensland"}, {"SA", "South Australia"}, {"TAS", "Tasmania"}, {"VIC", "Victoria"},
    {"WA", "Western Australia"},
};

// Compares exactly, so a code in lower case is not found; the result is then nullptr.
template <std::size_t N>
const char* lookUp(const StateCode (&table)[N], std::string_view code) {
    for (const StateCode& entry : table) {
        if (code == entry.code) return entry.name;
    }
    return nullptr;
}

}  // namespace

// Returns the full name of the state, or an empty string with the whole trimmed name in
// *nameWithout when no known code is found.
std::string splitState(const std::string& name, const std::string& countryKind, std::string* nameWithout) {
    // text is a view into name, so nameWithout must not point to name itself: the assignment below
    // would change the text being read.
    std::string_view text = trim(name);
    *nameWithout = std::string(text);
    if (countryKind == "AU") {
        // Australian codes have two or three letters, so the last slash marks where the code
        // begins: "PERTH/WA" gives "PERTH" and Western Australia. An unknown code leaves the name
        // whole.
        const std::size_t slash = text.rfind('/');
        if (slash == std::string_view::npos) return std::string();
        const char* state = lookUp(kAustralianStates, text.substr(slash + 1));
        if (state == nullptr) return std::string();
        *nameWithout = std::string(trim(text.substr(0, slash)));
        return state;
    }
    // Four characters are the least that hold a name, a separator and a code; the test also keeps
    // the indices below within the text.
    if (text.size() < 4) return std::string();
    const std::string_view code = text.substr(text.size() - 2);
    const char before = text[text.size() - 3];
    // Without a separator the last two letters belong to the name: "ALBANY" must not lose its "NY"
    // to New York.
    if (before != ' ' && before != ',') return std::string();
    const char* state = countryKind == "US" ? lookUp(kUsStates, code)
                        : countryKind == "CN" ? lookUp(kCanadianProvinces, code)
                                              : nullptr;
    if (state == nullptr) return std::string();
    // "DENVER, CO" first becomes "DENVER,", and the loop then takes off the commas and blanks left
    // at the end.
    std::string_view rest = trim(text.substr(0, text.size() - 2));
    while (!rest.empty() && (rest.back() == ',' || rest.back() == ' ')) rest = trim(rest.substr(0, rest.size() - 1));
    *nameWithout = std::string(rest);
    return state;
}

// A region outside 1 to 7 gives an empty string, which includes the 0 that regionOfBlock returns
// for a block it does not know.
std::string continentOfRegion(int region) {
    switch (region) {
        case 1: return "Africa";
        case 2: return "Asia";
        case 3: return "South America";
        case 4: return "North America";
        case 5: return "South-West Pacific";
        case 6: return "Europe";
        case 7: return "Antarctica";
        default: return std::string();
    }
}

// Gives a region in the numbering of continentOfRegion from the first two digits of a WMO number,
// the block.
int regionOfBlock(int block) {
    if (block >= 1 && block <= 19) return 6;
    // These blocks lie inside the range 20 to 59 tested next, so they must come first: 26 gives
    // region 6, while 25 falls through to region 2.
    if (block == 22 || block == 26 || block == 27 || block == 33 || block == 34 || block == 37) return 6;
    if (block >= 20 && block <= 59) return 2;
    if (block >= 60 && block <= 69) return 1;
    if (block >= 70 && block <= 79) return 4;
    if (block >= 80 && block <= 88) return 3;
    if (block == 89) return 7;
    if (block >= 90 && block <= 98) return 5;
    return 0;
}

}  // namespace climate
