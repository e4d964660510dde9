// Weekly index series of the species model: the Index and WeeklyPattern bases, day-degrees and
// the temperature, moisture, diapause, light and growth indices.
#pragma once

class Climate;
class Species;

// A count that a year hands on to the next (diapause days, a stressed spell): present when
// there is a preceding year.
struct CarriedCount {
    bool present = false;
    int value = 0;
};

class Index {
public:
    Index() = default;
    virtual ~Index();
    float Annual() const { return annual; }

protected:
    float annual = 0.0f;
};

class WeeklyPattern : public Index {
public:
    static constexpr int WEEKS = 52;

    WeeklyPattern() = default;
    ~WeeklyPattern() override;

    void Fill(float v);
    void SetWeek(int i, float v) { week[i] = v; }
    float GetWeek(int i) const { return week[i]; }
    const float* Weekly() const { return week; }

protected:
    // Sets annual to the mean of the 52 weekly values.
    void SetAnnualMean();

    float week[WEEKS] = {};
};

// Day-degrees per week above a threshold (single-sine method); annual = their total.
class DayDegree : public WeeklyPattern {
public:
    // The species is not used; it is taken for the common form of all indices.
    DayDegree(const Climate& climate, const Species& species, float threshold);
    // Daily day-degrees above threshold for one day's minimum and maximum temperature.
    static double DailyDegrees(float minTemp, float maxTemp, float threshold);
};

// Temperature index from the day-degrees above DV0 (DV1) and the maximum temperature (DV2, DV3).
class TempIndex : public WeeklyPattern {
public:
    TempIndex(const Climate& climate, const Species& species, const DayDegree& dayDegreesDV0);
};

// Moisture index from the soil moisture (SM0 to SM3).
class MoistIndex : public WeeklyPattern {
public:
    MoistIndex(const Climate& climate, const Species& species);
};

// Light index from the day length (LT0, LT1).
class LightIndex : public WeeklyPattern {
public:
    LightIndex(const Climate& climate, const Species& species);
};

// Diapause index: 1 outside diapause, 0 in it (DPD0, DPT0, DPT1, DPD, DPSW).
class DiapIndex : public WeeklyPattern {
public:
    // previousYear: the same species' diapause index of the preceding year, or null.
    DiapIndex(const Climate& climate, const Species& species, const DiapIndex* previousYear);
    // The same with the preceding year's diapause days given as a value.
    DiapIndex(const Climate& climate, const Species& species, CarriedCount previousDays);

    // Days accumulated in the current diapause; 0 outside one; negative after a diapause that
    // ended short of its requirement.
    int GetDiapauseDays() const { return diapauseDays; }
    // A diapause began during the computed year (or its spin-up).
    bool HasEntered() const { return entered != 0; }

private:
    int diapauseDays = 0;
    int entered = 0;
};

// Growth index: moisture x diapause x temperature x light, week by week.
class GrowthIndex : public WeeklyPattern {
public:
    GrowthIndex(const TempIndex& temperature, const MoistIndex& moisture,
                const DiapIndex& diapause, const LightIndex& light);
};
