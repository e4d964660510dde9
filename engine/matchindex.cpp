// Climate matching of two long-term monthly climates.
#include "engine/matchindex.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/climate.h"
#include "engine/locbase.h"

namespace {

// Turns the monthly climates of two places into five partial match values and a composite.
// MatchEnvironment holds the parameters and does the arithmetic in its second Compare; the first
// only fetches the monthly series and passes them on. A MatchIndex runs that comparison once, on
// construction, and afterwards just holds the six numbers.
const char* const kMatchTitles[7] = {"Total",        "Max Temp",     "Min Temp", "Rain Total",
                                     "Rain Pattern", "Rel Humidity", "MAX"};

}  // namespace

const char* GetMatchTitle(int id)
{
    // One more title than there are results: id 6 is valid here but not as an index into
    // MatchIndex values.
    return id >= 0 && id < 7 ? kMatchTitles[id] : "";
}

MatchEnvironment::MatchEnvironment(float equatorLatitude, const float factorIn[5],
                                   const float weightIn[5], const bool monthIn[12],
                                   int monthShift)
    : monthCount(0), equatorLatitude(equatorLatitude), monthShift(monthShift)
{
    std::copy(factorIn, factorIn + 5, factor);
    std::copy(weightIn, weightIn + 5, weight);
    std::copy(monthIn, monthIn + 12, month);
    // monthCount must agree with the mask, as it is the divisor of every mean in Compare.
    for (bool m : month)
        monthCount += m ? 1 : 0;
    // An empty month mask would divide every mean by zero: compare all twelve months instead.
    if (monthCount == 0) {
        std::fill(month, month + 12, true);
        monthCount = 12;
    }
}

void MatchEnvironment::Compare(const LocUniClim& target, const LocUniClim& location, float out[6])
{
    const Climate& a = *target.GetClimate();
    const Climate& b = *location.GetClimate();
    // The position in the array is the CLIM_ id. The 9 am humidity only fills its place; the
    // comparison doesn't read it.
    const float* const av[5] = {a.Monthly(CLIM_MINTEMP), a.Monthly(CLIM_MAXTEMP),
                                a.Monthly(CLIM_RAINFALL), a.Monthly(CLIM_RH9),
                                a.Monthly(CLIM_RH15)};
    const float* const bv[5] = {b.Monthly(CLIM_MINTEMP), b.Monthly(CLIM_MAXTEMP),
                                b.Monthly(CLIM_RAINFALL), b.Monthly(CLIM_RH9),
                                b.Monthly(CLIM_RH15)};
    Compare(target.GetLatitude(), av, location.GetLatitude(), bv, out);
}

void MatchEnvironment::Compare(float targetLatitude, const float* const a[5],
                               float locationLatitude, const float* const b[5], float out[6])
{
    const float E = equatorLatitude;
    // Both tests are strict, so a place on or within the margin is opposite to none. With a margin
    // of 10, latitudes 35 and -20 are opposite and January is paired with July; 35 and -5 are not.
    const bool opposite = (targetLatitude > E && locationLatitude < -E) ||
                          (targetLatitude < -E && locationLatitude > E);
    int paired[12];
    for (int m = 0; m < 12; ++m) {
        // As -1 is taken by the seasonal pairing, a fixed shift of one month back has to be given
        // as 11. An offset of -14 pairs month 0 with month 10.
        if (monthShift == -1) {
            paired[m] = opposite ? (m + 6) % 12 : m;
        } else {
            // Wrapped into 0..11 for any offset, also below -12 (a single +12 would index
            // before the first month).
            paired[m] = ((monthShift + m) % 12 + 12) % 12;
        }
    }
    const float count = static_cast<float>(monthCount);

    // Mean absolute difference of a series over the selected months, the location's months paired.
    auto meanDifference = [&](int series) {
        float sum = 0.0f;
        for (int m = 0; m < 12; ++m)
            if (month[m])
                sum += std::fabs(a[series][m] - b[series][paired[m]]);
        return sum / count;
    };

    // Equal series give 1, and with a positive factor the value falls towards 0 as they part:
    // factor 0.1 and a mean difference of 5 give about 0.61.
    out[MATCH_MAXTEMP] = std::exp(-factor[0] * meanDifference(CLIM_MAXTEMP));
    out[MATCH_MINTEMP] = std::exp(-factor[0] * meanDifference(CLIM_MINTEMP));

    // Rainfall totals over the same calendar months, without pairing.
    float Sa = 0.0f;
    float Sb = 0.0f;
    for (int m = 0; m < 12; ++m) {
        if (month[m]) {
            Sa += a[CLIM_RAINFALL][m];
            Sb += b[CLIM_RAINFALL][m];
        }
    }
    // The added 1 keeps the divisor from being zero when both totals are 0. Totals 800 and 600
    // with factor[2] 0.001 give 200 / 2.4, about 83.3.
    const float d = std::fabs(Sa - Sb) / ((Sa + Sb) * factor[2] + 1.0f);
    out[MATCH_RAINTOTAL] = std::exp(-factor[1] * d);
    // Scales the location's rain to the target's total, so that the pattern compares only its
    // spread over the months. A location total below 1 counts as 1 to avoid dividing by zero. The
    // ratio is a member, so each call writes to the environment, and one environment can serve
    // only one comparison at a time.
    rainRatio = Sa / (Sb < 1.0f ? 1.0f : Sb);

    float pattern = 0.0f;
    for (int m = 0; m < 12; ++m)
        if (month[m])
            pattern += std::fabs(b[CLIM_RAINFALL][paired[m]] * rainRatio - a[CLIM_RAINFALL][m]);
    out[MATCH_RAINPATTERN] = std::exp(-factor[3] * (pattern / count));

    out[MATCH_HUMIDITY] = std::exp(-factor[4] * meanDifference(CLIM_RH15));

    // Composite: the first weight goes with the minimum-temperature match, the second with the
    // maximum-temperature match.
    const float* w = weight;
    // Without any weight the part is 1, which leaves the product below unchanged.
    const float T = w[0] + w[1] > 0.0f
                        ? (out[MATCH_MINTEMP] * w[0] + out[MATCH_MAXTEMP] * w[1]) / (w[0] + w[1])
                        : 1.0f;
    const float Tw = std::pow(T, std::max(w[0], w[1]));
    const float R = w[2] + w[3] > 0.0f
                        ? (out[MATCH_RAINTOTAL] * w[2] + out[MATCH_HUMIDITY] * w[3]) / (w[2] + w[3])
                        : 1.0f;
    const float Rw = std::pow(R, std::max(w[2], w[3]));
    const float P = std::pow(out[MATCH_RAINPATTERN], w[4]);
    // The sum of the three exponents used above. Dividing by it makes the composite independent of
    // the overall size of the weights: with all weights 1 and parts of 0.8 each, the product 0.512
    // is raised to 1.5 / 3, giving about 0.72.
    const float W = std::max(w[0], w[1]) + std::max(w[2], w[3]) + w[4];
    out[MATCH_COMPOSITE] = W > 0.0f ? std::pow(Tw * Rw * P, 1.5f / W) : 0.0f;
}

MatchIndex::MatchIndex(MatchEnvironment& environment, const LocUniClim& target,
                       const LocUniClim& location)
{
    environment.Compare(target, location, value);
}

MatchIndex::MatchIndex(MatchEnvironment& environment, float targetLatitude,
                       const float* const target[5], float locationLatitude,
                       const float* const location[5])
{
    // Only the six numbers are kept, so the series may go away once the constructor returns.
    environment.Compare(targetLatitude, target, locationLatitude, location, value);
}
