// Met-data series: weekly interpolation, total conservation, day length, evaporation, the soil
// moisture bucket model and the scenario arithmetic of temperatures and rainfall.
#include "engine/metdata.h"

#include <cfloat>
#include <cmath>

#include "engine/climate.h"
#include "foundation/globaloptions.h"

namespace {

// Mid-month days of a 365-day year, with the preceding December at -15 and the following
// January at 380.
constexpr int kKnotDay[14] = {-15, 15, 46, 74, 105, 135, 166, 196, 227, 258, 288, 319, 349, 380};

// 365/52 in single precision: the length of one model week in days.
constexpr float kWeekDays = 7.019230842590332f;

// The smallest soil moisture capacity the model divides by (the smallest accepted species
// capacity); a capacity of 0 or below would make the water ratio undefined.
constexpr float kMinCapacity = 0.0001f;

bool IsWinterMonth(int month) { return month <= 2 || month >= 9; }   // Jan-Mar, Oct-Dec
bool IsWinterWeek(int week) { return week <= 12 || week >= 39; }     // weeks 0-12, 39-51

// Saturation vapour pressure (hPa) at T degrees C. For |T| growing without bound it falls to 0,
// which is also the value taken for a non-finite T.
double SaturationPressure(double t) {
    if (!std::isfinite(t)) return 0.0;
    return 6.11 * std::exp(0.0716 * t - 0.000226 * t * t);
}

// The solar declination term of the day-length formula for one day: sin(declination).
float SinDeclination(float day) {
    const float a = static_cast<float>(0.01720197 * day - 0.0643445);
    const float obliquity = static_cast<float>(0.40948326 - 6.218e-09 * day);
    const float lambda = static_cast<float>(a + 0.03356 * std::sin(static_cast<double>(a)) +
                                            4.929836 + 8.21499e-07 * day);
    return static_cast<float>(std::sin(static_cast<double>(obliquity)) *
                              std::sin(static_cast<double>(lambda)));
}

// Day length in hours from sin(latitude), cos(latitude) and sin(declination).
float DayLengthFrom(double sinLat, double cosLat, float sinDecl) {
    // cos(latitude) is never negative on -90..90 degrees; the float value of +-90 degrees lies
    // just beyond pi/2 and would give a tiny negative cosine that flips polar day into night.
    cosLat = std::fabs(cosLat);
    const double sd = sinDecl;
    const float x = static_cast<float>((-0.014544 - sinLat * sd) / (cosLat * std::sqrt(1.0 - sd * sd)));
    if (x <= -1.0f) return 24.0f;
    if (x >= 1.0f) return 0.0f;
    if (std::isnan(x)) return 12.0f;  // only for a non-finite latitude: an equinox day
    return static_cast<float>(std::acos(static_cast<double>(x)) * 7.6394375);
}

// sin(declination) of the 52 mid-week days; the same for every latitude.
struct DeclinationTable {
    float sinDecl[MetData::WEEKS];
    DeclinationTable() {
        float day = kWeekDays * 0.5f;
        for (int w = 0; w < MetData::WEEKS; ++w) {
            sinDecl[w] = SinDeclination(day);
            day += kWeekDays;
        }
    }
};

const DeclinationTable& Declinations() {
    static const DeclinationTable table;
    return table;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// MetData

MetData::MetData() = default;

MetData::MetData(const float monthlyValues[12], const MetData* previousYear,
                 const MetData* nextYear) {
    for (int m = 0; m < MONTHS; ++m) {
        const float v = monthlyValues[m];
        monthly[m] = std::isfinite(v) ? v : 0.0f;
    }
    prevDec = previousYear ? previousYear->monthly[11] : monthly[11];
    nextJan = nextYear ? nextYear->monthly[0] : monthly[0];
}

MetData::~MetData() = default;

void MetData::CalcWeekly() { Interpolate(); }

void MetData::Interpolate() {
    float knot[14];
    knot[0] = prevDec;
    for (int m = 0; m < MONTHS; ++m) knot[m + 1] = monthly[m];
    knot[13] = nextJan;

    // Weeks are 7 days apart and knots at least 28, so the upper knot moves at most one step a
    // week; a week on a knot day stays in the interval that ends there.
    int j = 0;
    for (int w = 0; w < WEEKS; ++w) {
        const int t = 7 * w + 4;
        if (t > kKnotDay[j]) ++j;
        const float f = static_cast<float>(t - kKnotDay[j - 1]) /
                        static_cast<float>(kKnotDay[j] - kKnotDay[j - 1]);
        weekly[w] = knot[j - 1] + (knot[j] - knot[j - 1]) * f;
    }
}

void MetData::ConserveMonthlyTotal() {
    float monthTotal = 0.0f;
    for (int m = 0; m < MONTHS; ++m) monthTotal += monthly[m];
    float weekTotal = 0.0f;
    for (int w = 0; w < WEEKS; ++w) weekTotal += weekly[w];
    float factor = weekTotal != 0.0f ? monthTotal / weekTotal : 0.0f;
    // Monthly values of mixed sign can make the weekly total nearly cancel: no finite factor
    // then exists, and the weeks are set to 0 as for an all-zero year.
    if (!std::isfinite(factor)) factor = 0.0f;
    for (int w = 0; w < WEEKS; ++w) weekly[w] *= factor;
}

// ---------------------------------------------------------------------------------------------
// Temperatures

namespace {

// The temperature part of a scenario on twelve monthly values and their two neighbours.
void ShiftTemperatures(const ClimVar& scenario, float latitude, int winterIncKey, int winterLatKey,
                       int summerIncKey, int summerLatKey, int equatorialIncKey, float monthly[12],
                       float& prevDec, float& nextJan) {
    // Whole degrees of latitude, truncated towards zero (35.9 and -35.9 give 35).
    const float absLat = std::fabs(latitude);
    const int wholeDegrees = absLat < 1.0e9f ? static_cast<int>(absLat) : 1000000000;
    const float margin = scenario.Get(EQULAT);

    if (margin >= static_cast<float>(wholeDegrees)) {
        const float inc = scenario.Get(equatorialIncKey);
        for (int m = 0; m < MetData::MONTHS; ++m) monthly[m] += inc;
        prevDec += inc;
        nextJan += inc;
    } else {
        const float beyond = static_cast<float>(wholeDegrees) - margin;
        const float winter = scenario.Get(winterIncKey) + beyond * scenario.Get(winterLatKey);
        const float summer = scenario.Get(summerIncKey) + beyond * scenario.Get(summerLatKey);
        if (latitude > 0.0f || latitude < 0.0f) {
            // The southern hemisphere has its winter in the middle of the calendar year.
            const float janSide = latitude > 0.0f ? winter : summer;
            const float julySide = latitude > 0.0f ? summer : winter;
            for (int m = 0; m < MetData::MONTHS; ++m) monthly[m] += IsWinterMonth(m) ? janSide : julySide;
            prevDec += janSide;
            nextJan += janSide;
        }
    }
}

}  // namespace

void TemperatureSeries::ApplyTemperatureScenario(const ClimVar& scenario, float latitude,
                                                 int winterIncKey, int winterLatKey,
                                                 int summerIncKey, int summerLatKey,
                                                 int equatorialIncKey) {
    ShiftTemperatures(scenario, latitude, winterIncKey, winterLatKey, summerIncKey, summerLatKey,
                      equatorialIncKey, monthly, prevDec, nextJan);
    CalcWeekly();
}

MinTemp::MinTemp(const float monthlyValues[12], const MetData* previousYear,
                 const MetData* nextYear)
    : TemperatureSeries(monthlyValues, previousYear, nextYear) {
    CalcWeekly();
}

void MinTemp::ApplyScenario(const ClimVar& scenario, float latitude) {
    ApplyTemperatureScenario(scenario, latitude, WINMININC, WINMINLAT, SUMMININC, SUMMINLAT,
                             EQUMININC);
}

void MinTemp::ApplyScenarioToMonths(const ClimVar& scenario, float latitude, float monthlyValues[12]) {
    float prevDec = 0.0f, nextJan = 0.0f;
    ShiftTemperatures(scenario, latitude, WINMININC, WINMINLAT, SUMMININC, SUMMINLAT, EQUMININC,
                      monthlyValues, prevDec, nextJan);
}

MaxTemp::MaxTemp(const float monthlyValues[12], const MetData* previousYear,
                 const MetData* nextYear)
    : TemperatureSeries(monthlyValues, previousYear, nextYear) {
    CalcWeekly();
}

void MaxTemp::ApplyScenario(const ClimVar& scenario, float latitude) {
    ApplyTemperatureScenario(scenario, latitude, WINMAXINC, WINMAXLAT, SUMMAXINC, SUMMAXLAT,
                             EQUMAXINC);
}

void MaxTemp::ApplyScenarioToMonths(const ClimVar& scenario, float latitude, float monthlyValues[12]) {
    float prevDec = 0.0f, nextJan = 0.0f;
    ShiftTemperatures(scenario, latitude, WINMAXINC, WINMAXLAT, SUMMAXINC, SUMMAXLAT, EQUMAXINC,
                      monthlyValues, prevDec, nextJan);
}

// ---------------------------------------------------------------------------------------------
// Rainfall

Rainfall::Rainfall(const float monthlyValues[12], const MetData* previousYear,
                   const MetData* nextYear)
    : MetData(monthlyValues, previousYear, nextYear) {
    CalcWeekly();
}

void Rainfall::CalcWeekly() {
    Interpolate();
    ConserveMonthlyTotal();
}

namespace {

// The rainfall factors of a scenario on twelve monthly values and their two neighbours. The
// factors use the signed latitude: south of the equator the per-degree change counts with the
// opposite sign.
void ScaleRainfall(const ClimVar& scenario, float latitude, float monthly[12], float& prevDec, float& nextJan) {
    const double lat = latitude;
    const float winter = static_cast<float>(
        1.0 + 0.01 * (scenario.Get(WINRAININC) + scenario.Get(WINRAINLAT) * lat));
    const float summer = static_cast<float>(
        1.0 + 0.01 * (scenario.Get(SUMRAININC) + scenario.Get(SUMRAINLAT) * lat));
    const float equatorial = static_cast<float>(1.0 + 0.01 * scenario.Get(EQURAININC));
    const float margin = scenario.Get(EQULAT);

    float janSide, julySide;
    if (latitude > margin) {
        janSide = winter;
        julySide = summer;
    } else if (latitude < -margin) {
        janSide = summer;
        julySide = winter;
    } else {
        janSide = julySide = equatorial;
    }
    for (int m = 0; m < MetData::MONTHS; ++m) monthly[m] *= IsWinterMonth(m) ? janSide : julySide;
    prevDec *= janSide;
    nextJan *= janSide;
}

// The weekly irrigation of a scenario in the January and July halves of the year; false when
// there is none.
bool IrrigationOf(const ClimVar& scenario, float latitude, float& janIrrigation, float& julyIrrigation) {
    const float winterIrrigation = scenario.Get(WINIRRI);
    const float summerIrrigation = scenario.Get(SUMIRRI);
    if (winterIrrigation == 0.0f && summerIrrigation == 0.0f) return false;
    const bool north = latitude > 0.0f;  // the equator counts as south
    janIrrigation = north ? winterIrrigation : summerIrrigation;
    julyIrrigation = north ? summerIrrigation : winterIrrigation;
    return true;
}

// The monthly equivalent of the weekly irrigation added to the months.
void IrrigateMonths(float janIrrigation, float julyIrrigation, float monthly[12]) {
    const double weeksPerMonth = (1.0 / 7.0) * 365.0 * (1.0 / 12.0);
    const float janMonthly = static_cast<float>(janIrrigation * weeksPerMonth);
    const float julyMonthly = static_cast<float>(julyIrrigation * weeksPerMonth);
    for (int m = 0; m < MetData::MONTHS; ++m) monthly[m] += IsWinterMonth(m) ? janMonthly : julyMonthly;
}

}  // namespace

void Rainfall::ApplyScenario(const ClimVar& scenario, float latitude) {
    ScaleRainfall(scenario, latitude, monthly, prevDec, nextJan);
    CalcWeekly();

    // Irrigation is added to the finished weekly amounts (and its monthly equivalent to the
    // months); the weeks are not interpolated again.
    float janIrrigation = 0.0f, julyIrrigation = 0.0f;
    if (!IrrigationOf(scenario, latitude, janIrrigation, julyIrrigation)) return;
    for (int w = 0; w < WEEKS; ++w) weekly[w] += IsWinterWeek(w) ? janIrrigation : julyIrrigation;
    IrrigateMonths(janIrrigation, julyIrrigation, monthly);
}

void Rainfall::ApplyScenarioToMonths(const ClimVar& scenario, float latitude, float monthlyValues[12]) {
    float prevDec = 0.0f, nextJan = 0.0f;
    ScaleRainfall(scenario, latitude, monthlyValues, prevDec, nextJan);
    float janIrrigation = 0.0f, julyIrrigation = 0.0f;
    if (IrrigationOf(scenario, latitude, janIrrigation, julyIrrigation))
        IrrigateMonths(janIrrigation, julyIrrigation, monthlyValues);
}

// ---------------------------------------------------------------------------------------------
// Relative humidity

RelHumidity::RelHumidity() : empty(true) {}

RelHumidity::RelHumidity(const float monthlyValues[12], const MetData* previousYear,
                         const MetData* nextYear)
    : MetData(monthlyValues, previousYear, nextYear) {
    CalcWeekly();
}

void RelHumidity::CalcWeekly() {
    if (!empty) Interpolate();
}

// ---------------------------------------------------------------------------------------------
// Day length

Daylength::Daylength(float latitudeDegrees)
    : latitude(static_cast<float>(latitudeDegrees * 3.141592653589793 * (1.0 / 180.0))) {
    CalcWeekly();
}

float Daylength::DayLengthOnDay(float day, float latitudeRadians) {
    const double phi = latitudeRadians;
    return DayLengthFrom(std::sin(phi), std::cos(phi), SinDeclination(day));
}

void Daylength::CalcWeekly() {
    // The declination depends on the day only; it is computed once for all climates.
    const DeclinationTable& table = Declinations();
    const double phi = latitude;
    const double sinLat = std::sin(phi);
    const double cosLat = std::cos(phi);
    for (int w = 0; w < WEEKS; ++w) weekly[w] = DayLengthFrom(sinLat, cosLat, table.sinDecl[w]);
}

// ---------------------------------------------------------------------------------------------
// Evaporation

Evaporation::Evaporation(const Climate* owner) : climate(owner) { CalcWeekly(); }

Evaporation::Evaporation(const float monthlyValues[12], const MetData* previousYear,
                         const MetData* nextYear)
    : MetData(monthlyValues, previousYear, nextYear), climate(nullptr) {
    CalcWeekly();
}

float Evaporation::DailyEvaporation(float minTemp, float maxTemp, float rh9, float rh15,
                                    float dayLength) {
    double daytimePressure;
    if (dayLength > 0.0f) {
        double t1 = 0.9 * maxTemp * (1.0 + std::log10(dayLength * (1.0 / 12.0)));
        // A single-precision step; a value beyond the float range keeps its size (its vapour
        // pressure is 0 either way).
        if (std::fabs(t1) <= FLT_MAX) t1 = static_cast<float>(t1);
        daytimePressure = SaturationPressure(t1);
    } else {
        // No daylight: the logarithm is undefined. As the day length falls to 0 the daytime
        // temperature runs off to +-infinity and its vapour pressure to 0, which is taken here
        // (a maximum temperature of exactly 0 keeps the temperature 0 all the way).
        daytimePressure = maxTemp == 0.0f ? SaturationPressure(0.0) : 0.0;
    }
    const double meanTemp = (maxTemp + minTemp) * 0.5;
    const double actualPressure =
        (rh9 + 2.0 * rh15) * (1.0 / 3.0) * SaturationPressure(meanTemp) * 0.01;
    return static_cast<float>((daytimePressure - actualPressure) * 0.247 + 0.84);
}

void Evaporation::CalcWeekly() {
    if (!climate) {
        Interpolate();
        ConserveMonthlyTotal();
        return;
    }
    const float* tmin = climate->Weekly(CLIM_MINTEMP);
    const float* tmax = climate->Weekly(CLIM_MAXTEMP);
    const float* rh9 = climate->Weekly(CLIM_RH9);
    const float* rh15 = climate->Weekly(CLIM_RH15);
    const float* light = climate->Weekly(CLIM_DAYLENGTH);
    for (int w = 0; w < WEEKS; ++w)
        weekly[w] = DailyEvaporation(tmin[w], tmax[w], rh9[w], rh15[w], light[w]) * kWeekDays;
}

// ---------------------------------------------------------------------------------------------
// Soil moisture

SoilMoisture::SoilMoisture(const Climate* owner, const SoilMoisture* previousYear)
    : climate(owner) {
    if (previousYear) {
        startStore = previousYear->store;
        haveStart = true;
    }
    CalcWeekly();
}

void SoilMoisture::CalcWeekly() {
    if (haveStart) {
        store = startStore;
        RunYear();
        return;
    }
    // Without a preceding year the year is run once to find its own starting store.
    float capacity = GetOptions()->MaxSoilMoistureStorage;
    if (!(capacity >= kMinCapacity)) capacity = kMinCapacity;
    store = capacity * 0.5f;
    RunYear();
    startStore = store;
    haveStart = true;
    RunYear();
}

void SoilMoisture::RunYear() {
    // The capacity and coefficient are those of the options at computation time: a run may
    // have put a species' own values there. Nothing can change them during one pass.
    const TGlobalOptions* options = GetOptions();
    float capacity = options->MaxSoilMoistureStorage;
    if (!(capacity >= kMinCapacity)) capacity = kMinCapacity;
    const float coefficient = options->EvapotransporationCoefficient;

    const float* rain = climate->Weekly(CLIM_RAINFALL);
    const float* evaporation = climate->Weekly(CLIM_EVAPORATION);
    for (int w = 0; w < WEEKS; ++w)
        weekly[w] = WeekBalance(rain[w], evaporation[w], capacity, coefficient);
}

float SoilMoisture::WeekBalance(float rain, float evaporation, float capacity,
                                float coefficient) {
    const float ratio = (store + rain) / capacity;
    float wetness;
    if (ratio > 1.0f) {
        wetness = 1.0f;
    } else if (ratio > 0.005f) {
        const float dryness = 1.0f - ratio;
        wetness = 1.0f - dryness * dryness;
    } else {
        wetness = 0.0f;
    }
    const float evapotranspiration = coefficient * wetness * evaporation;
    float next = store + rain - evapotranspiration;
    if (!(next > 0.0f)) next = 0.0f;
    if (next > capacity) next = capacity;
    store = next;
    return ratio;
}
