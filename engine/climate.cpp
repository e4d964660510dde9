// Climate of one location-year built from monthly values, and the scenario values ClimVar.
#include "engine/climate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/globaloptions.h"

namespace {

// Turns the monthly values of one location-year into its weekly series, for a year standing alone
// or for one linked to its neighbours through BuildLinked. The given series are built first, then
// day length, evaporation and soil moisture, since the computed ones are handed the whole climate
// and read what is already in it. MonthlyClimate makes the same substitutions on plain arrays, so
// a linked year can start from either form. A scenario alters temperatures and rainfall, after
// which the series that depend on them are calculated again.
const char* const kScenarioKeyNames[SCENARIO_KEY_COUNT] = {
    "EQULAT",     "WINMININC",  "WINMINLAT",  "SUMMININC",  "SUMMINLAT",
    "EQUMININC",  "WINMAXINC",  "WINMAXLAT",  "SUMMAXINC",  "SUMMAXLAT",
    "EQUMAXINC",  "WINRAININC", "WINRAINLAT", "SUMRAININC", "SUMRAINLAT",
    "EQURAININC", "WINIRRI",    "SUMIRRI",    "PROTECTED"};

// A latitude that is not a number is taken as the equator.
float FiniteLatitude(float latitude) { return std::isfinite(latitude) ? latitude : 0.0f; }

// Twelve monthly values as a series takes them: a value that is not finite as 0.
void TakeFinite(const float* from, float* to) {
    for (int m = 0; m < 12; ++m) to[m] = std::isfinite(from[m]) ? from[m] : 0.0f;
}

}  // namespace

const char* GetScenarioKeyName(int key) {
    // Both ends are checked: 18 gives "PROTECTED", while -1 and 19 give "".
    return key >= 0 && key < SCENARIO_KEY_COUNT ? kScenarioKeyNames[key] : "";
}

int FindScenarioKey(const std::string& keyName) {
    // The position in the table is the key, so "summininc" gives 3; the table must therefore keep
    // the order of ScenarioKey.
    const LQRSstring name(keyName);
    for (int key = 0; key < SCENARIO_KEY_COUNT; ++key)
        if (name.EqualsNoCase(kScenarioKeyNames[key])) return key;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// ClimVar

ClimVar::ClimVar() {
    for (float& v : value) v = 0.0f;
}

ClimVar::ClimVar(const LQRSstring& scenarioName) : ClimVar() { name = scenarioName; }

bool ClimVar::IsZero() const {
    // A value of -0.0f passes as zero; one that is not a number compares unequal to 0 and makes
    // the answer false.
    for (float v : value)
        if (v != 0.0f) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Climate

void Climate::LinkSeries() {
    // The pointers aim at this object's own members, so they stay right when a member is assigned
    // a new series later. A copied pointer table would still aim at the source object.
    series_[CLIM_MINTEMP] = &minTemp;
    series_[CLIM_MAXTEMP] = &maxTemp;
    series_[CLIM_RAINFALL] = &rainfall;
    series_[CLIM_RH9] = &rh9;
    series_[CLIM_RH15] = &rh15;
    series_[CLIM_DAYLENGTH] = &dayLength;
    series_[CLIM_EVAPORATION] = &evaporation;
    series_[CLIM_SOILMOISTURE] = &soilMoisture;
}

Climate::Climate(float lat, const float minTempValues[12], const float maxTempValues[12],
                 const float rainValues[12], const float rh9Values[12],
                 const float rh15Values[12])
    : latitude(FiniteLatitude(lat)), measuredEvaporation(false) {
    // Linked before anything is built, so that lookups by index already work when the computed
    // series are handed this climate.
    LinkSeries();
    maxTemp = MaxTemp(maxTempValues, nullptr, nullptr);
    minTemp = MinTemp(minTempValues, nullptr, nullptr);
    rainfall = Rainfall(rainValues, nullptr, nullptr);
    rh9 = RelHumidity(rh9Values, nullptr, nullptr);

    // A 3 pm humidity at or below 1e-5 in every month was not measured (never dry air): it is
    // derived from the 9 am humidity.
    bool missing = true;
    // The negated test lets a month that is not a number count as measured. One such month, or one
    // month of 40 among eleven zeros, keeps the given values for the whole year.
    for (int m = 0; m < 12; ++m)
        if (!(rh15Values[m] <= 1e-5f)) missing = false;
    if (missing) {
        const float ratio = GetOptions()->RH3to9Ratio;
        float derived[12];
        // Scales the months rh9 holds: 70 % with a ratio of 0.5 becomes 35 %. rh9 must be built
        // before this point.
        for (int m = 0; m < 12; ++m) derived[m] = rh9.Monthly()[m] * ratio;
        rh15 = RelHumidity(derived, nullptr, nullptr);
    } else {
        rh15 = RelHumidity(rh15Values, nullptr, nullptr);
    }

    dayLength = Daylength(latitude);
    // Needs temperatures, humidity and day length in place; soil moisture follows because it in
    // turn needs evaporation.
    evaporation = Evaporation(this);
    soilMoisture = SoilMoisture(this, nullptr);
}

Climate::Climate(float lat, const float minTempValues[12], const float maxTempValues[12],
                 const float rainValues[12], const float evaporationValues[12])
    : latitude(FiniteLatitude(lat)), measuredEvaporation(true) {
    LinkSeries();
    maxTemp = MaxTemp(maxTempValues, nullptr, nullptr);
    minTemp = MinTemp(minTempValues, nullptr, nullptr);
    rainfall = Rainfall(rainValues, nullptr, nullptr);
    // rh9 and rh15 stay empty (all 0): nothing reads them when evaporation is measured.
    dayLength = Daylength(latitude);
    evaporation = Evaporation(evaporationValues, nullptr, nullptr);
    soilMoisture = SoilMoisture(this, nullptr);
}

// Shared by both linked constructors, which must have set latitude and measuredEvaporation
// beforehand: the flag decides which base months are read and how evaporation is made.
void Climate::BuildLinked(const float* const base[CLIM_SERIES_COUNT], const Climate* previousYear,
                          const MetData* const nextYear[CLIM_SERIES_COUNT]) {
    LinkSeries();
    const Climate* prev = previousYear;
    // These two turn a missing year into null neighbours. The year before is a full Climate, while
    // the year after is only a table of series, so it need not have been built as a climate.
    auto before = [prev](int series) -> const MetData* { return prev ? prev->series_[series] : nullptr; };
    auto after = [nextYear](int series) -> const MetData* { return nextYear ? nextYear[series] : nullptr; };
    maxTemp = MaxTemp(base[CLIM_MAXTEMP], before(CLIM_MAXTEMP), after(CLIM_MAXTEMP));
    minTemp = MinTemp(base[CLIM_MINTEMP], before(CLIM_MINTEMP), after(CLIM_MINTEMP));
    rainfall = Rainfall(base[CLIM_RAINFALL], before(CLIM_RAINFALL), after(CLIM_RAINFALL));
    // With measured evaporation the humidity members stay as default-constructed and their base
    // months are ignored.
    if (!measuredEvaporation) {
        rh9 = RelHumidity(base[CLIM_RH9], before(CLIM_RH9), after(CLIM_RH9));
        rh15 = RelHumidity(base[CLIM_RH15], before(CLIM_RH15), after(CLIM_RH15));
    }
    dayLength = Daylength(latitude);
    if (measuredEvaporation)
        evaporation = Evaporation(base[CLIM_EVAPORATION], before(CLIM_EVAPORATION), after(CLIM_EVAPORATION));
    else
        evaporation = Evaporation(this);
    // Continues from the previous year's finished soil moisture, so the years of a record have to
    // be built in time order.
    soilMoisture = SoilMoisture(this, prev ? &prev->soilMoisture : nullptr);
}

namespace {

// The series whose monthly values a linked year is built from.
constexpr int kBaseSeries[] = {CLIM_MINTEMP, CLIM_MAXTEMP, CLIM_RAINFALL, CLIM_RH9, CLIM_RH15, CLIM_EVAPORATION};

// Works for Climate and MonthlyClimate alike, as both offer Monthly(series). The pointers borrow
// the year's own arrays, so the year must outlive their use.
template <typename Year>
void BaseMonths(const Year& year, const float* out[CLIM_SERIES_COUNT]) {
    for (int series = 0; series < CLIM_SERIES_COUNT; ++series) out[series] = nullptr;
    for (int series : kBaseSeries) out[series] = year.Monthly(series);
}

}  // namespace

// Only base's monthly values are taken; its weekly values are built anew with the neighbours, so a
// week overridden in base does not carry over.
Climate::Climate(const Climate& base, const Climate* previousYear, const Climate* nextYear)
    : latitude(base.latitude), measuredEvaporation(base.measuredEvaporation) {
    const float* months[CLIM_SERIES_COUNT];
    BaseMonths(base, months);
    BuildLinked(months, previousYear, nextYear ? nextYear->series_ : nullptr);
}

Climate::Climate(const MonthlyClimate& base, const Climate* previousYear, const MonthlyClimate* nextYear)
    : latitude(base.GetLatitude()), measuredEvaporation(base.HasMeasuredEvaporation()) {
    const float* months[CLIM_SERIES_COUNT];
    BaseMonths(base, months);
    // The year after lends only its Januaries: plain series of its months, nothing computed.
    MetData next[CLIM_SERIES_COUNT];
    // Day length and soil moisture stay null here, which is enough because BuildLinked does not
    // ask for them in the year after.
    const MetData* nextSeries[CLIM_SERIES_COUNT] = {};
    if (nextYear)
        for (int series : kBaseSeries) {
            // The series live in the local array next, which lasts until the constructor ends and
            // so outlives the BuildLinked call that reads them.
            next[series] = MetData(nextYear->Monthly(series), nullptr, nullptr);
            nextSeries[series] = &next[series];
        }
    BuildLinked(months, previousYear, nextYear ? nextSeries : nullptr);
}

MonthlyClimate::MonthlyClimate(float lat, const float minTemp[12], const float maxTemp[12], const float rain[12],
                               const float rh9[12], const float rh15[12])
    : latitude(FiniteLatitude(lat)), measuredEvaporation(false) {
    for (int series : {CLIM_DAYLENGTH, CLIM_EVAPORATION, CLIM_SOILMOISTURE}) std::fill_n(values[series], 12, 0.0f);
    TakeFinite(minTemp, values[CLIM_MINTEMP]);
    TakeFinite(maxTemp, values[CLIM_MAXTEMP]);
    TakeFinite(rain, values[CLIM_RAINFALL]);
    TakeFinite(rh9, values[CLIM_RH9]);
    bool missing = true;
    // Tests the raw input, before TakeFinite: a month that is not a number counts as measured and
    // is then stored as 0.
    for (int m = 0; m < 12; ++m)
        if (!(rh15[m] <= 1e-5f)) missing = false;
    if (missing) {
        const float ratio = GetOptions()->RH3to9Ratio;
        float derived[12];
        // Uses the cleaned 9 am values, so a month of rh9 that was not finite gives 0 times the
        // ratio.
        for (int m = 0; m < 12; ++m) derived[m] = values[CLIM_RH9][m] * ratio;
        TakeFinite(derived, values[CLIM_RH15]);
    } else {
        TakeFinite(rh15, values[CLIM_RH15]);
    }
}

MonthlyClimate::MonthlyClimate(float lat, const float minTemp[12], const float maxTemp[12], const float rain[12],
                               const float evaporationValues[12])
    : latitude(FiniteLatitude(lat)), measuredEvaporation(true) {
    for (int series : {CLIM_RH9, CLIM_RH15, CLIM_DAYLENGTH, CLIM_SOILMOISTURE}) std::fill_n(values[series], 12, 0.0f);
    TakeFinite(minTemp, values[CLIM_MINTEMP]);
    TakeFinite(maxTemp, values[CLIM_MAXTEMP]);
    TakeFinite(rain, values[CLIM_RAINFALL]);
    TakeFinite(evaporationValues, values[CLIM_EVAPORATION]);
}

// Lets a caller skip the copy. Twelve zeros for rh15 give false, because the constructor would
// replace them with derived values; a single month of 0.5 among finite values gives true.
bool MonthlyClimate::HoldsAsGiven(const float minTemp[12], const float maxTemp[12], const float rain[12],
                                  const float rh9[12], const float rh15[12]) {
    // Every month is looked at, without a branch: twelve months go in a few vector steps.
    int finite = 1;
    int measured = 0;
    for (int m = 0; m < 12; ++m) {
        finite &= std::isfinite(minTemp[m]);
        finite &= std::isfinite(maxTemp[m]);
        finite &= std::isfinite(rain[m]);
        finite &= std::isfinite(rh9[m]);
        finite &= std::isfinite(rh15[m]);
        // Also set by a value that is not a number, but finite is then 0 and the answer is still
        // false.
        measured |= !(rh15[m] <= 1e-5f);
    }
    return finite && measured;
}

// Changes the stored months in place; humidity and evaporation months stay as they were.
void MonthlyClimate::ApplyScenario(const ClimVar& scenario) {
    MaxTemp::ApplyScenarioToMonths(scenario, latitude, values[CLIM_MAXTEMP]);
    MinTemp::ApplyScenarioToMonths(scenario, latitude, values[CLIM_MINTEMP]);
    Rainfall::ApplyScenarioToMonths(scenario, latitude, values[CLIM_RAINFALL]);
}

Climate::~Climate() = default;

const float* Climate::Weekly(int series) const { return series_[series]->Weekly(); }

const float* Climate::Monthly(int series) const { return series_[series]->Monthly(); }

float Climate::Value(int series, int week) const { return series_[series]->WeeklyValue(week); }

// The three changed series come first, since the recalculation below reads them.
void Climate::ApplyScenario(const ClimVar& scenario) {
    maxTemp.ApplyScenario(scenario, latitude);
    minTemp.ApplyScenario(scenario, latitude);
    rainfall.ApplyScenario(scenario, latitude);
    // Humidity, day length and measured evaporation do not depend on what a scenario changes,
    // so their weekly values stand; computed evaporation follows the new temperatures and soil
    // moisture the new rainfall and evaporation.
    if (!measuredEvaporation) evaporation.CalcWeekly();
    soilMoisture.CalcWeekly();
}
