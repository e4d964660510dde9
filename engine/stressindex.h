// Weekly stress indices of the species model: cold and heat stress, dry and wet stress, and the
// four temperature-moisture interaction stresses.
#pragma once

#include "engine/weeklypattern.h"

// max(0, (x - threshold) x rate x sign), the product in single precision.
float StressTerm(float x, float threshold, float rate, int sign);

// Annual accumulated stresses of cold, heat, dry and wet stress are capped at this value.
constexpr float STRESS_CAP = 9.99f;

// Cold stress (sign -1: TTCS, THCS, DTCS, DHCS) or heat stress (sign +1: TTHS, THHS, DTHS, DHHS).
class TempStress : public WeeklyPattern {
public:
    // dayDegrees: above DV0 for cold stress, above DV3 for heat stress. previousYear: the same
    // stress of the preceding year, or null.
    TempStress(const Climate& climate, const DayDegree& dayDegrees, const Species& species,
               int sign, const TempStress* previousYear);
    // The same with the preceding year's final run length given as a value.
    TempStress(const Climate& climate, const DayDegree& dayDegrees, const Species& species,
               int sign, CarriedCount previousRun);
    // Consecutive stressed weeks up to the end of the year.
    int GetRunLength() const { return runLength; }

private:
    int runLength = 0;
};

// Dry stress (sign -1: SMDS, HDS) or wet stress (sign +1: SMWS, HWS).
class MoistStress : public WeeklyPattern {
public:
    MoistStress(const Climate& climate, const Species& species, int sign,
                const MoistStress* previousYear);
    MoistStress(const Climate& climate, const Species& species, int sign,
                CarriedCount previousRun);
    int GetRunLength() const { return runLength; }
    // The run length came from the preceding year.
    bool IsCarried() const { return carried != 0; }

private:
    int runLength = 0;
    int carried = 0;
};

// Cold-dry (-1, -1), cold-wet (-1, +1), hot-dry (+1, -1) and hot-wet (+1, +1) stress.
class InteractStress : public WeeklyPattern {
public:
    InteractStress(const Climate& climate, const DayDegree& dayDegreesDV0,
                   const Species& species, int temperatureSign, int moistureSign);
};
