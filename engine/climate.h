// Climate: the eight weekly met-data series of one location-year; ClimVar: the values of one
// greenhouse scenario (temperature and rainfall changes, irrigation) and their keys.
#pragma once

#include <functional>
#include <string>

#include "engine/metdata.h"
#include "foundation/lqrsstring.h"

// Series index of a climate, in its fixed order.
enum ClimSeries : int {
    CLIM_MINTEMP = 0,       // minimum temperature, degrees C
    CLIM_MAXTEMP = 1,       // maximum temperature, degrees C
    CLIM_RAINFALL = 2,      // mm per month / mm per week
    CLIM_RH9 = 3,           // relative humidity at 9 am, %
    CLIM_RH15 = 4,          // relative humidity at 3 pm, %
    CLIM_DAYLENGTH = 5,     // hours
    CLIM_EVAPORATION = 6,   // mm per week
    CLIM_SOILMOISTURE = 7,  // ratio of stored water to capacity
    CLIM_SERIES_COUNT = 8
};

// Index of a scenario value, in the order of the scenario file.
enum ScenarioKey : int {
    EQULAT = 0,     // equatorial margin latitude, degrees
    WINMININC,      // winter minimum temperature increment, degrees C
    WINMINLAT,      // ... per degree of latitude
    SUMMININC,
    SUMMINLAT,
    EQUMININC,
    WINMAXINC,      // 6
    WINMAXLAT,
    SUMMAXINC,
    SUMMAXLAT,
    EQUMAXINC,
    WINRAININC,     // 11, winter rainfall change, %
    WINRAINLAT,
    SUMRAININC,
    SUMRAINLAT,
    EQURAININC,
    WINIRRI,        // 16, winter irrigation, mm per week
    SUMIRRI,        // 17, summer irrigation, mm per week
    PROTECTED,      // 18, protection flag of a stored scenario (not used by the climate)
    SCENARIO_KEY_COUNT  // 19
};

// Upper-case name of scenario key 0..18 ("EQULAT" ... "PROTECTED"); "" outside.
const char* GetScenarioKeyName(int key);
// Key of a name, ignoring letter case; -1 when it is not a key name.
int FindScenarioKey(const std::string& keyName);

class ClimVar {
public:
    // Empty name, all 19 values 0.
    ClimVar();
    explicit ClimVar(const LQRSstring& scenarioName);

    // Index 0..18, not checked.
    float Get(int key) const { return value[key]; }
    void Set(int key, float v) { value[key] = v; }
    // All 19 values compare equal to 0.
    bool IsZero() const;

    LQRSstring GetName() const { return name; }
    void SetName(const LQRSstring& scenarioName) { name = scenarioName; }

private:
    LQRSstring name;
    float value[SCENARIO_KEY_COUNT];
};

class MonthlyClimate;

class Climate {
public:
    // From long-term monthly values (12 each). When all twelve rh15 values are at most 1e-5
    // the 3 pm humidity counts as missing and becomes rh9 x the options' RH3to9Ratio.
    Climate(float latitude, const float minTemp[12], const float maxTemp[12],
            const float rain[12], const float rh9[12], const float rh15[12]);
    // With measured monthly evaporation totals; the two humidity series are empty (all 0).
    Climate(float latitude, const float minTemp[12], const float maxTemp[12],
            const float rain[12], const float evaporation[12]);
    // One year of a multi-year record: base's monthly values with previousYear's December and
    // nextYear's January as neighbours (either may be null); soil moisture continues from
    // previousYear's final store, or spins up when there is none.
    Climate(const Climate& base, const Climate* previousYear, const Climate* nextYear);
    // The same from a year's monthly values alone (see MonthlyClimate).
    Climate(const MonthlyClimate& base, const Climate* previousYear, const MonthlyClimate* nextYear);
    ~Climate();

    Climate(const Climate&) = delete;
    Climate& operator=(const Climate&) = delete;

    // 52 weekly values of series 0..7 (not checked).
    const float* Weekly(int series) const;
    // 12 monthly values of series 0..7 (not checked); all 0 for the computed series
    // (day length, computed evaporation, soil moisture) and the empty humidity series.
    const float* Monthly(int series) const;
    // One weekly value; series 0..7 and week 0..51, not checked.
    float Value(int series, int week) const;

    // The series object itself (for its kind-specific fields).
    const MetData* Series(int series) const { return series_[series]; }
    // Overrides one weekly value of series 0..7 (constructed weeks in tests and tools); the
    // series computed from it are not recomputed.
    void SetWeeklyValue(int series, int week, float v) { series_[series]->SetWeekly(week, v); }

    float GetLatitude() const { return latitude; }
    bool HasMeasuredEvaporation() const { return measuredEvaporation; }

    // Changes the climate by a scenario: maximum and minimum temperature, rainfall with
    // irrigation, then recomputes humidity, day length, evaporation and soil moisture.
    // A second scenario adds to the first.
    void ApplyScenario(const ClimVar& scenario);

    // Identity only: for containers that hold climates.
    bool operator==(const Climate& other) const { return this == &other; }
    bool operator<(const Climate& other) const { return std::less<const Climate*>()(this, &other); }

private:
    // Builds a linked year from its own monthly values (by series; null for the computed ones),
    // the year before and the series of the year after (either may be null).
    void BuildLinked(const float* const base[CLIM_SERIES_COUNT], const Climate* previousYear,
                     const MetData* const nextYear[CLIM_SERIES_COUNT]);
    void LinkSeries();

    float latitude = 0.0f;
    bool measuredEvaporation = false;
    // The series, held in place and built in this order (each computed series reads the ones
    // before it).
    MaxTemp maxTemp;
    MinTemp minTemp;
    Rainfall rainfall;
    RelHumidity rh9;
    RelHumidity rh15;
    Daylength dayLength;
    Evaporation evaporation;
    SoilMoisture soilMoisture;
    MetData* series_[CLIM_SERIES_COUNT] = {};
};

// The monthly values of one location-year as a climate takes them (a value that is not a number
// as 0, a 3 pm humidity that was not measured derived from the 9 am one), without any weekly
// series: what climate matching reads, and a year of a weather file before it is linked.
class MonthlyClimate {
public:
    // As the Climate constructors of the same arguments.
    MonthlyClimate(float latitude, const float minTemp[12], const float maxTemp[12], const float rain[12],
                   const float rh9[12], const float rh15[12]);
    MonthlyClimate(float latitude, const float minTemp[12], const float maxTemp[12], const float rain[12],
                   const float evaporation[12]);

    // Whether the first constructor would hold these five series unchanged (every value finite,
    // the 3 pm humidity measured), so that a reader may take them where they are.
    static bool HoldsAsGiven(const float minTemp[12], const float maxTemp[12], const float rain[12],
                             const float rh9[12], const float rh15[12]);

    // 12 values of series 0..7 (not checked): those Climate::Monthly gives for the same year.
    const float* Monthly(int series) const { return values[series]; }
    float GetLatitude() const { return latitude; }
    bool HasMeasuredEvaporation() const { return measuredEvaporation; }

    // The monthly part of Climate::ApplyScenario: temperatures, and rainfall with irrigation.
    void ApplyScenario(const ClimVar& scenario);

private:
    float latitude = 0.0f;
    bool measuredEvaporation = false;
    // The constructors fill every series (those they do not take, with 0).
    float values[CLIM_SERIES_COUNT][12];
};
