// Met-data series: one climate variable of one location-year as 12 monthly and 52 weekly values,
// with its kinds (temperatures, rainfall, humidity, day length, evaporation, soil moisture).
#pragma once

class Climate;
class ClimVar;

class MetData {
public:
    static constexpr int MONTHS = 12;
    static constexpr int WEEKS = 52;

    // A series with no values (all 0); the computed kinds start from it.
    MetData();
    // Copies the twelve values (a non-finite value is taken as 0). previousYear and nextYear are
    // the same kind's series of the neighbouring years, or null: prevDec is previousYear's
    // December, else this December; nextJan is nextYear's January, else this January.
    // Computes nothing.
    MetData(const float monthlyValues[12], const MetData* previousYear, const MetData* nextYear);
    virtual ~MetData();

    // Derives the weekly values; the base interpolates the monthly values to weeks.
    virtual void CalcWeekly();

    const float* Monthly() const { return monthly; }
    const float* Weekly() const { return weekly; }
    float WeeklyValue(int week) const { return weekly[week]; }
    void SetWeekly(int week, float v) { weekly[week] = v; }
    float PrevDec() const { return prevDec; }
    float NextJan() const { return nextJan; }

protected:
    // Linear interpolation between the mid-month knots (preceding December to following
    // January) at day 7w + 4 of each week w.
    void Interpolate();
    // Scales the weekly values so that they add up to the annual total of the monthly values.
    void ConserveMonthlyTotal();

    float monthly[MONTHS] = {};
    float weekly[WEEKS] = {};
    float prevDec = 0.0f;
    float nextJan = 0.0f;
};

// Applies the temperature part of a scenario to monthly values; shared by both temperatures.
class TemperatureSeries : public MetData {
public:
    using MetData::MetData;

protected:
    void ApplyTemperatureScenario(const ClimVar& scenario, float latitude, int winterIncKey,
                                  int winterLatKey, int summerIncKey, int summerLatKey,
                                  int equatorialIncKey);
};

class MinTemp : public TemperatureSeries {
public:
    MinTemp() = default;
    MinTemp(const float monthlyValues[12], const MetData* previousYear, const MetData* nextYear);
    // Adds the scenario's minimum-temperature increments by season and latitude (degrees).
    void ApplyScenario(const ClimVar& scenario, float latitude);
    // The same change on twelve monthly values alone, as a series' months take it.
    static void ApplyScenarioToMonths(const ClimVar& scenario, float latitude, float monthlyValues[12]);
};

class MaxTemp : public TemperatureSeries {
public:
    MaxTemp() = default;
    MaxTemp(const float monthlyValues[12], const MetData* previousYear, const MetData* nextYear);
    // Adds the scenario's maximum-temperature increments by season and latitude (degrees).
    void ApplyScenario(const ClimVar& scenario, float latitude);
    // The same change on twelve monthly values alone, as a series' months take it.
    static void ApplyScenarioToMonths(const ClimVar& scenario, float latitude, float monthlyValues[12]);
};

class Rainfall : public MetData {
public:
    Rainfall() = default;
    Rainfall(const float monthlyValues[12], const MetData* previousYear, const MetData* nextYear);
    // Interpolation, then the weekly amounts are made to add up to the monthly total.
    void CalcWeekly() override;
    // Multiplies by the scenario's rainfall factors (signed latitude in degrees), recomputes
    // the weeks, then adds the weekly irrigation.
    void ApplyScenario(const ClimVar& scenario, float latitude);
    // The months' part of that on twelve monthly values alone: the factors, then the monthly
    // equivalent of the irrigation.
    static void ApplyScenarioToMonths(const ClimVar& scenario, float latitude, float monthlyValues[12]);
};

class RelHumidity : public MetData {
public:
    // An empty series (all 0), not computed: the humidity of a climate with measured evaporation.
    RelHumidity();
    RelHumidity(const float monthlyValues[12], const MetData* previousYear,
                const MetData* nextYear);
    // An empty series stays empty.
    void CalcWeekly() override;

private:
    bool empty = false;
};

class Daylength : public MetData {
public:
    Daylength() = default;
    // latitude in degrees.
    explicit Daylength(float latitudeDegrees);
    void CalcWeekly() override;
    // Astronomical day length in hours on a day of the year (latitude in radians).
    static float DayLengthOnDay(float day, float latitudeRadians);
    float GetLatitudeRadians() const { return latitude; }

private:
    float latitude = 0.0f;  // radians
};

class Evaporation : public MetData {
public:
    Evaporation() = default;
    // Computed each week from the climate's temperatures, humidity and day length.
    explicit Evaporation(const Climate* owner);
    // Measured monthly totals; interpolated and made to keep their total.
    Evaporation(const float monthlyValues[12], const MetData* previousYear,
                const MetData* nextYear);
    void CalcWeekly() override;
    bool IsMeasured() const { return climate == nullptr; }
    // Evaporation in mm per day from one week's values.
    static float DailyEvaporation(float minTemp, float maxTemp, float rh9, float rh15,
                                  float dayLength);

private:
    const Climate* climate = nullptr;
};

class SoilMoisture : public MetData {
public:
    SoilMoisture() = default;
    // Bucket model over the climate's weekly rainfall and evaporation. previousYear is the
    // soil-moisture series of the preceding year: its final store starts this year; without
    // one the year spins up once from half capacity.
    SoilMoisture(const Climate* owner, const SoilMoisture* previousYear);
    // Recomputes from the year-start store found by the first computation.
    void CalcWeekly() override;

    float GetStore() const { return store; }
    float GetStartStore() const { return startStore; }
    bool HasStart() const { return haveStart; }

private:
    // One pass over the 52 weeks from the current store.
    void RunYear();
    // One week at that capacity (mm) and coefficient: returns the week's ratio of water (before evapotranspiration) to capacity.
    float WeekBalance(float rain, float evaporation, float capacity, float coefficient);

    float store = 0.0f;
    float startStore = 0.0f;
    bool haveStart = false;
    const Climate* climate = nullptr;
};
