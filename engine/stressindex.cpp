// Cold, heat, dry, wet and interaction stresses: weekly stress rates and annual accumulation,
// with stressed spells carried over the end of the year.
#include "engine/stressindex.h"

#include "engine/climate.h"
#include "engine/species.h"

namespace {

// A week counts as stressed by temperature above this rate.
constexpr float kTempStressFloor = 0.0001f;

// Length of the stressed spell that runs into week 0 from the end of the same year.
template <typename Stressed>
int SpellBeforeWeekZero(Stressed stressed) {
    // A year stressed in every week ends the backward count at WEEKS, because the loop also stops
    // below week 0.
    int length = 0;
    if (!stressed(0)) return 0;
    for (int w = WeeklyPattern::WEEKS - 1; w >= 0 && stressed(w); --w) ++length;
    return length;
}

}  // namespace

// The sign turns the distance from the threshold so that the stressed side is positive: x 5,
// threshold 10, rate 0.01 and sign -1 give -5 x 0.01 x -1 = 0.05. A term that is not a number
// fails the comparison and also gives 0.
float StressTerm(float x, float threshold, float rate, int sign) {
    const float term = (x - threshold) * rate * static_cast<float>(sign);
    return term > 0.0f ? term : 0.0f;
}

TempStress::TempStress(const Climate& climate, const DayDegree& dayDegrees,
                       const Species& species, int sign, const TempStress* previousYear)
    : TempStress(climate, dayDegrees, species, sign,
                 previousYear ? CarriedCount{true, previousYear->runLength} : CarriedCount{}) {}

TempStress::TempStress(const Climate& climate, const DayDegree& dayDegrees,
                       const Species& species, int sign, CarriedCount previousRun) {
    // Set before the return below, so a species without this stress still hands the carried length
    // on unchanged.
    if (previousRun.present) runLength = previousRun.value;
    if (!species.HasTempStress(sign) && !species.HasDegreeDayStress(sign)) return;

    const bool cold = sign == -1;
    const float tempThreshold = species.GetParam(cold ? TTCS : TTHS);
    const float tempRate = species.GetParam(cold ? THCS : THHS);
    const float degreeThreshold = species.GetParam(cold ? DTCS : DTHS);
    const float degreeRate = species.GetParam(cold ? DHCS : DHHS);
    const float* temp = climate.Weekly(cold ? CLIM_MINTEMP : CLIM_MAXTEMP);

    // Both terms are clamped at 0 before they are added, so one cannot offset the other. The whole
    // year is computed first because the spell search below starts from its last weeks.
    float rate[WEEKS];
    for (int w = 0; w < WEEKS; ++w)
        rate[w] = StressTerm(temp[w], tempThreshold, tempRate, sign) +
                  StressTerm(dayDegrees.GetWeek(w), degreeThreshold, degreeRate, sign);

    // Without a preceding year, this year's own end stands in for it: with the last three weeks
    // and week 0 stressed, the count starts at 3 and week 0 weighs 4. A carried length of 0 is
    // kept as it is.
    if (!previousRun.present)
        runLength = SpellBeforeWeekZero([&](int w) { return rate[w] > kTempStressFloor; });

    float acc = 0.0f;
    for (int w = 0; w < WEEKS; ++w) {
        if (rate[w] > kTempStressFloor) {
            ++runLength;
            // Each week weighs as much as its place in the spell: three weeks at 0.01 from a count
            // of 0 add 0.01 + 0.02 + 0.03 = 0.06.
            acc += static_cast<float>(runLength) * rate[w];
        } else {
            runLength = 0;
        }
        // The weekly value leaves out the spell weight, and a rate at or below the floor still
        // shows here although it ends the spell.
        const float v = rate[w] * 100.0f;
        week[w] = v > 0.0f ? v : 0.0f;
    }
    annual = acc > STRESS_CAP ? STRESS_CAP : acc;
}

MoistStress::MoistStress(const Climate& climate, const Species& species, int sign,
                         const MoistStress* previousYear)
    : MoistStress(climate, species, sign,
                  previousYear ? CarriedCount{true, previousYear->runLength} : CarriedCount{}) {}

MoistStress::MoistStress(const Climate& climate, const Species& species, int sign,
                         CarriedCount previousRun) {
    if (previousRun.present) {
        // Set even when the carried length is 0, since it also decides below whether the year's
        // own end is searched.
        carried = 1;
        runLength = previousRun.value;
    }
    if (!species.HasMoistStress(sign)) return;

    const bool dry = sign == -1;
    const float threshold = species.GetParam(dry ? SMDS : SMWS);
    const float rate = species.GetParam(dry ? HDS : HWS);
    const float* soil = climate.Weekly(CLIM_SOILMOISTURE);

    // The rate is left out, so a spell depends on the soil moisture alone and grows even at a rate
    // of 0.
    float excess[WEEKS];
    for (int w = 0; w < WEEKS; ++w) excess[w] = (soil[w] - threshold) * static_cast<float>(sign);

    if (!carried) runLength = SpellBeforeWeekZero([&](int w) { return excess[w] > 0.0f; });

    float acc = 0.0f;
    for (int w = 0; w < WEEKS; ++w) {
        if (excess[w] > 0.0f) {
            ++runLength;
            acc += static_cast<float>(runLength) * excess[w] * rate;
        } else {
            runLength = 0;
        }
        const float v = excess[w] * rate * 100.0f;
        week[w] = v > 0.0f ? v : 0.0f;
    }
    annual = acc > STRESS_CAP ? STRESS_CAP : acc;
}

InteractStress::InteractStress(const Climate& climate, const DayDegree& dayDegreesDV0,
                               const Species& species, int temperatureSign, int moistureSign) {
    if (!species.HasInteractStress(temperatureSign, moistureSign)) return;

    const bool cold = temperatureSign == -1;
    int tempKey, moistKey, rateKey;
    if (cold) {
        const bool dry = moistureSign == -1;
        tempKey = dry ? DTCD : DTCW;
        moistKey = dry ? MTCD : MTCW;
        rateKey = dry ? PCD : PCW;
    } else {
        const bool dry = moistureSign == -1;
        tempKey = dry ? TTHD : TTHW;
        moistKey = dry ? MTHD : MTHW;
        rateKey = dry ? PHD : PHW;
    }
    const float tempThreshold = species.GetParam(tempKey);
    const float moistThreshold = species.GetParam(moistKey);
    const float rate = species.GetParam(rateKey);
    // Cold interactions read the weekly day-degrees above DV0, hot ones the maximum temperature.
    const float* temp = cold ? dayDegreesDV0.Weekly() : climate.Weekly(CLIM_MAXTEMP);
    const float* soil = climate.Weekly(CLIM_SOILMOISTURE);
    const float tSign = static_cast<float>(temperatureSign);
    const float mSign = static_cast<float>(moistureSign);

    float acc = 0.0f;
    for (int w = 0; w < WEEKS; ++w) {
        const float a = (temp[w] - tempThreshold) * tSign;
        const float b = (soil[w] - moistThreshold) * mSign;
        // Both sides are tested separately because two negative distances would multiply to a
        // positive stress: -2 x -0.1 = 0.2.
        if (a > 0.0f && b > 0.0f) {
            const float joint = a * b * rate;
            acc += joint;
            const float v = joint * 100.0f;
            week[w] = v > 0.0f ? v : 0.0f;
        } else {
            week[w] = 0.0f;
        }
    }
    // A plain sum of the weeks, with no spell weight and no STRESS_CAP.
    annual = acc;
}
