// Day-degrees and the weekly temperature, moisture, light, diapause and growth indices.
#include "engine/weeklypattern.h"

#include <algorithm>
#include <cmath>

#include "engine/climate.h"
#include "engine/species.h"

namespace {

constexpr double kOneOverPi = 0.3183098861837907;
constexpr double kPi = 3.141592653589793;
constexpr double kOneOverWeeks = 0.019230769230769232;  // 1/52

}  // namespace

Index::~Index() = default;

WeeklyPattern::~WeeklyPattern() = default;

void WeeklyPattern::Fill(float v) {
    for (float& x : week) x = v;
}

void WeeklyPattern::SetAnnualMean() {
    float sum = 0.0f;
    for (float x : week) sum += x;
    annual = static_cast<float>(sum * kOneOverWeeks);
}

// ---------------------------------------------------------------------------------------------

double DayDegree::DailyDegrees(float minTemp, float maxTemp, float threshold) {
    const double mean = (static_cast<double>(maxTemp) + minTemp) * 0.5;
    if (minTemp >= threshold) return mean - threshold;
    if (maxTemp <= threshold) return 0.0;
    // Single sine over the day: the part of the curve above the threshold.
    const double amplitude = (static_cast<double>(maxTemp) - minTemp) * 0.5;
    const double offset = threshold - mean;
    // |offset| < amplitude here; the clamp only guards rounding at the ends.
    const double r = std::clamp(offset / amplitude, -1.0, 1.0);
    return (std::asin(r) * offset - kPi * offset * 0.5 + std::sqrt(1.0 - r * r) * amplitude) *
           kOneOverPi;
}

DayDegree::DayDegree(const Climate& climate, const Species&, float threshold) {
    const float* tmin = climate.Weekly(CLIM_MINTEMP);
    const float* tmax = climate.Weekly(CLIM_MAXTEMP);
    float sum = 0.0f;
    for (int w = 0; w < WEEKS; ++w) {
        week[w] = static_cast<float>(DailyDegrees(tmin[w], tmax[w], threshold) * 7.0);
        sum += week[w];
    }
    annual = sum;
}

// ---------------------------------------------------------------------------------------------

TempIndex::TempIndex(const Climate& climate, const Species& species,
                     const DayDegree& dayDegreesDV0) {
    const float dv0 = species.GetParam(DV0);
    const float dv1 = species.GetParam(DV1);
    const float dv2 = species.GetParam(DV2);
    const float dv3 = species.GetParam(DV3);
    const float lowerSpan = dv1 - dv0;
    const float* tmax = climate.Weekly(CLIM_MAXTEMP);
    for (int w = 0; w < WEEKS; ++w) {
        const float dd = static_cast<float>(dayDegreesDV0.GetWeek(w) * (1.0 / 7.0));
        float lower;
        if (dd > lowerSpan) lower = 1.0f;
        // DV1 at or below DV0 leaves no span to grow through: a week without day-degrees
        // above DV0 then gives 0 (the limit as DV1 comes down to DV0).
        else if (lowerSpan > 0.0f) lower = dd / lowerSpan;
        else lower = 0.0f;

        float upper;
        if (tmax[w] >= dv3) upper = 0.0f;
        else if (tmax[w] > dv2) upper = (dv3 - tmax[w]) / (dv3 - dv2);
        else upper = 1.0f;

        week[w] = lower * upper;
    }
    SetAnnualMean();
}

// ---------------------------------------------------------------------------------------------

MoistIndex::MoistIndex(const Climate& climate, const Species& species) {
    const float sm0 = species.GetParam(SM0);
    const float sm1 = species.GetParam(SM1);
    const float sm2 = species.GetParam(SM2);
    const float sm3 = species.GetParam(SM3);
    const float* soil = climate.Weekly(CLIM_SOILMOISTURE);
    // Every division below has a positive divisor: s lies strictly inside (SM0, SM1) or
    // (SM2, SM3) when it is reached.
    for (int w = 0; w < WEEKS; ++w) {
        const float s = soil[w];
        float v;
        if (s <= sm0 || s >= sm3) v = 0.0f;
        else if (s < sm1) v = (s - sm0) / (sm1 - sm0);
        else if (s <= sm2) v = 1.0f;
        else v = (sm3 - s) / (sm3 - sm2);
        week[w] = v;
    }
    SetAnnualMean();
}

// ---------------------------------------------------------------------------------------------

LightIndex::LightIndex(const Climate& climate, const Species& species) {
    const float lt0 = species.GetParam(LT0);
    const float lt1 = species.GetParam(LT1);
    if (lt0 < 1e-5f || lt1 < 1e-5f || lt1 >= lt0) {
        Fill(1.0f);
        annual = 1.0f;
        return;
    }
    const float* light = climate.Weekly(CLIM_DAYLENGTH);
    for (int w = 0; w < WEEKS; ++w) {
        const float h = light[w];
        float v = 1.0f;
        if (h < lt0) {
            v = 1.0f - (lt0 - h) / (lt0 - lt1);
            if (v < 0.0f) v = 0.0f;
        }
        week[w] = v;
    }
    SetAnnualMean();
}

// ---------------------------------------------------------------------------------------------

GrowthIndex::GrowthIndex(const TempIndex& temperature, const MoistIndex& moisture,
                         const DiapIndex& diapause, const LightIndex& light) {
    for (int w = 0; w < WEEKS; ++w)
        week[w] = moisture.GetWeek(w) * diapause.GetWeek(w) * temperature.GetWeek(w) *
                  light.GetWeek(w);
    SetAnnualMean();
}

// ---------------------------------------------------------------------------------------------

namespace {

// The state of a diapause computation and the parameters it runs on.
struct DiapauseRun {
    const float* tmin;
    const float* tmax;
    const float* light;
    bool southern;
    bool winterDiapause;
    float inducingDayLength;  // DPD0
    float inducingTemp;       // DPT0
    float endingTemp;         // DPT1
    float requiredDays;       // DPD
    bool inDiapause = false;
    int days = 0;
    bool entered = false;

    // Day length grows in weeks 0-24 and 51 in the north, in weeks 25-50 in the south.
    bool Lengthening(int w) const {
        const bool northLengthening = w <= 24 || w == 51;
        return southern ? !northLengthening : northLengthening;
    }

    void Step(int w) {
        const bool lengthening = Lengthening(w);
        if (winterDiapause) {
            if (!inDiapause && light[w] < inducingDayLength && tmin[w] < inducingTemp &&
                !lengthening) {
                inDiapause = true;
                entered = true;
            }
            if (inDiapause && tmin[w] > endingTemp && lengthening) End();
            if (inDiapause && tmin[w] < inducingTemp) days += 7;
        } else {
            if (!inDiapause && light[w] > inducingDayLength && tmax[w] > inducingTemp &&
                lengthening) {
                inDiapause = true;
                entered = true;
            }
            if (inDiapause && tmax[w] < endingTemp && !lengthening) End();
            if (inDiapause && tmax[w] > inducingTemp) days += 7;
        }
    }

    // A diapause ends: short of its requirement it has failed (and the species stays in it).
    void End() {
        if (static_cast<float>(days) < requiredDays) {
            days = -1;
        } else {
            inDiapause = false;
            days = 0;
        }
    }
};

}  // namespace

DiapIndex::DiapIndex(const Climate& climate, const Species& species,
                     const DiapIndex* previousYear)
    : DiapIndex(climate, species,
                previousYear ? CarriedCount{true, previousYear->diapauseDays} : CarriedCount{}) {}

DiapIndex::DiapIndex(const Climate& climate, const Species& species, CarriedCount previousDays) {
    const float dpd0 = species.GetParam(DPD0);
    if (dpd0 < 0.0001f) {
        Fill(1.0f);
        annual = 1.0f;
        return;
    }
    DiapauseRun run{climate.Weekly(CLIM_MINTEMP),
                    climate.Weekly(CLIM_MAXTEMP),
                    climate.Weekly(CLIM_DAYLENGTH),
                    climate.GetLatitude() < 0.0f,
                    species.GetParam(DPSW) < 0.5f,
                    dpd0,
                    species.GetParam(DPT0),
                    species.GetParam(DPT1),
                    species.GetParam(DPD)};

    if (previousDays.present) {
        // Continue the diapause of the preceding year; an entry counts only in this year.
        run.days = previousDays.value;
        run.inDiapause = run.days > 0;
    } else {
        // Run the year once to find the state in which it starts.
        for (int w = 0; w < WEEKS; ++w) run.Step(w);
    }

    float sum = 0.0f;
    for (int w = 0; w < WEEKS && run.days >= 0; ++w) {
        run.Step(w);
        week[w] = run.inDiapause ? 0.0f : 1.0f;
        sum += week[w];
    }
    diapauseDays = run.days;
    entered = run.entered ? 1 : 0;

    if (run.days < 0 || (run.requiredDays > 0.0f && !run.entered)) {
        // The diapause failed, or a species that needs one did not begin it.
        Fill(0.0f);
        annual = 0.0f;
    } else {
        annual = static_cast<float>(sum * kOneOverWeeks);
    }
}
