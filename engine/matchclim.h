// MatchClim: the Match Climates run, up to five target locations matched against every location
// of a selection; with one target the finished run orders its locations by composite match.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/climatesettings.h"
#include "engine/matchindex.h"
#include "engine/multiloc.h"

class MetDatabase;

class MatchClim : public MultiLoc {
public:
    static constexpr int kMaxTargets = 5;

    explicit MatchClim(VDScenarioSet* scenarios);
    ~MatchClim() override;

    // The targets' own scenario, applied when the targets are built (so set it first).
    int SetTargetScenario(const std::string& name);
    int ClearTargetScenario();
    int SetTargetScenarioValue(int key, float value);
    int GetTargetScenarioValue(int key, float* out);

    // Replaces the targets by the base's locations of those keys (n 0..5); resets the run.
    // RUN_OK; RUN_BADINDEX for n outside 0..5.
    int SetTargets(int n, const std::int32_t ids[]);
    int SetEnvironment(float equatorLatitude, const float factor[5], const float weight[5],
                       const bool month[12], int monthShift);

    int Run(int stepPercent, int* percentDone) override;
    void Reset() override;

    int GetNumTargets() const { return numTargets; }
    int GetTargetName(int t, std::string& out) const;
    int GetTargetState(int t, std::string& out) const;
    int GetTargetCountry(int t, std::string& out) const;
    int GetTargetContinent(int t, std::string& out) const;
    int GetTargetLatitude(int t, float* out) const;
    int GetTargetLongitude(int t, float* out) const;
    // 12 monthly or 52 weekly values of series 0..7 of a target (target scenario applied).
    int GetTargetMetData(int t, int series, const float** out, bool monthly) const;

    // Match value id 0..5 of target t and location loc (in match order with one target).
    int GetMatchValue(int t, int loc, int id, float* out) const;
    // The six match values (id order) of every target for location loc at once, out[t] for
    // target t, as the run holds them (valid until the next run or reset): RUN_OK, or
    // RUN_BADINDEX where GetMatchValue answers it for a target.
    int GetMatchValues(int loc, const float* out[kMaxTargets]) const;
    // A matched location's values read afresh from the base, with the run's scenario and, once
    // the run has begun, the option values it matched with.
    int GetMetData(int loc, int series, const float** out, bool monthly);

    int GetLocationName(int i, std::string& out) const override;
    int GetLocationState(int i, std::string& out) const override;
    int GetLocationCountry(int i, std::string& out) const override;
    int GetLocationContinent(int i, std::string& out) const override;
    int GetLocationLatitude(int i, float* out) const override;
    int GetLocationLongitude(int i, float* out) const override;
    int GetLocationElevation(int i, float* out) const override;
    int GetLocationTexts(int i, LocationTexts& out) const override;

private:
    void StartResults(int count) override;
    // Matches the record's monthly values (with the run's scenario) against every target; no
    // weekly series is built.
    void ProcessRecord(const LocationData& record) override;
    // The matches of a record whose values need its climate: a scenario, or values to mend.
    void AddMatchesOfClimate(const LocationData& record, const float rain[12]);
    // Appends the matches of one location's monthly series (in matching order) to each target's.
    void AddMatches(float latitude, const float* const months[5]);
    void FinishRun() override;
    void SortByMatch();
    // The processing index of accessor index i, or -1 when i is not a processed location.
    int Mapped(int i) const;
    const LocUniClim* Target(int t) const;

    std::unique_ptr<MatchEnvironment> environment;
    std::vector<MatchIndex> results[kMaxTargets];
    int numTargets = 0;
    std::unique_ptr<LocUniClim> target[kMaxTargets];
    // The monthly series of each target that the matching reads (of its climate above).
    const float* targetMonths[kMaxTargets][5] = {};
    // What the targets were built from: their keys, the base and the settings.
    std::int32_t targetIds[kMaxTargets] = {};
    std::shared_ptr<const MetDatabase> targetsBase;
    ClimateSettings targetSettings;
    ClimVar* targetScenario = nullptr;
    // The scenario and options the locations were matched with, once the run has begun.
    std::optional<ClimateSettings> runSettings;
    std::vector<std::pair<int, float>> sortOrder;  // present after a finished one-target run
    bool sorted = false;
};
