// The Match Climates run.
#include "engine/matchclim.h"

#include <algorithm>
#include <cmath>

#include "engine/climate.h"
#include "metdata/metdatabase.h"

// Builds up to five targets from met-data records, then compares each record handed to
// ProcessRecord with every target and appends one MatchIndex per target. The target scenario has
// to be set before SetTargets, and SetEnvironment has to come before Run. StartResults empties the
// lists, ProcessRecord fills them in step, and FinishRun orders them when there is a single
// target. Results stay in processing order throughout; a separate index list holds the match
// order, and the location accessors translate through Mapped so that names, positions and match
// values of one row belong together.
MatchClim::MatchClim(VDScenarioSet* scenarios) : MultiLoc(scenarios) {}

MatchClim::~MatchClim()
{
    // This object owns the raw pointer; deleting it is harmless while no target scenario is set.
    delete targetScenario;
}

int MatchClim::SetTargetScenario(const std::string& name)
{
    // Targets already built keep their climate; the change reaches them at the next SetTargets,
    // where the differing settings force a rebuild.
    return SetScenarioIn(scenarios, targetScenario, name);
}

int MatchClim::ClearTargetScenario()
{
    return ClearScenarioIn(targetScenario);
}

int MatchClim::SetTargetScenarioValue(int key, float value)
{
    return SetScenarioValueIn(targetScenario, key, value);
}

int MatchClim::GetTargetScenarioValue(int key, float* out)
{
    return GetScenarioValueIn(targetScenario, key, out);
}

// Targets and environment survive a reset, so the same match can be run again. Dropping
// runSettings makes GetMetData stop using the settings of the former run.
void MatchClim::Reset()
{
    MultiLoc::Reset();
    sortOrder.clear();
    sorted = false;
    runSettings.reset();
}

int MatchClim::SetTargets(int n, const std::int32_t ids[])
{
    // Rejected before anything is touched: a bad count leaves the former targets and their results
    // in place.
    if (n < 0 || n > kMaxTargets)
        return RUN_BADINDEX;
    Reset();
    numTargets = n;
    MetDatabase* base = getMetDatabase();
    // Holding the shared pointer, later in targetsBase, keeps that base alive, so a new base can't
    // turn up at the same address and pass for the old one in the comparison below.
    std::shared_ptr<const MetDatabase> current = currentMetDatabase();
    ClimateSettings settings = ClimateSettings::Current(targetScenario);
    // Runs over all five slots, not just n, so that slots no longer used are released. Afterwards
    // target[t] is set exactly for t below numTargets, which StartResults and AddMatches rely on.
    for (int t = 0; t < kMaxTargets; ++t) {
        results[t].clear();
        if (t >= n) {
            target[t].reset();
            std::fill_n(targetMonths[t], 5, nullptr);
            continue;
        }
        // A target built from the same record with the same settings is that target again.
        if (target[t] && targetIds[t] == ids[t] && targetsBase == current && targetSettings == settings) continue;
        LocationData record;
        if (base)
            base->getLocation(ids[t], &record);
        target[t] = std::make_unique<LocUniClim>(record);
        targetIds[t] = ids[t];
        // Applied before the monthly pointers are taken, so the matching reads the changed
        // climate. Those pointers belong to the climate of target[t] and must be renewed or
        // cleared whenever that target is replaced.
        if (targetScenario)
            target[t]->ApplyScenario(*targetScenario);
        const Climate& a = *target[t]->GetClimate();
        const int kinds[5] = {CLIM_MINTEMP, CLIM_MAXTEMP, CLIM_RAINFALL, CLIM_RH9, CLIM_RH15};
        for (int s = 0; s < 5; ++s) targetMonths[t][s] = a.Monthly(kinds[s]);
    }
    // Stored only after the loop, because every slot is tested against the old base and settings.
    // Storing them earlier would let targets built from other data pass as current.
    targetsBase = std::move(current);
    targetSettings = std::move(settings);
    return RUN_OK;
}

int MatchClim::SetEnvironment(float equatorLatitude, const float factor[5], const float weight[5],
                              const bool month[12], int monthShift)
{
    // The arrays are copied into the new environment. Match values already held were computed with
    // the former one and don't change until the next run.
    environment = std::make_unique<MatchEnvironment>(equatorLatitude, factor, weight, month,
                                                     monthShift);
    return RUN_OK;
}

int MatchClim::Run(int stepPercent, int* percentDone)
{
    // AddMatches dereferences the environment unchecked, so a run must not begin without one.
    if (!environment)
        return RUN_NOENVIRONMENT;
    return RunLocations(stepPercent, percentDone);
}

void MatchClim::StartResults(int count)
{
    // Taken once at the start, so that GetMetData can later rebuild a location under the same
    // conditions even if the options have changed since.
    runSettings = ClimateSettings::Current(scenario);
    sortOrder.clear();
    sorted = false;
    for (int t = 0; t < kMaxTargets; ++t) {
        results[t].clear();
        if (target[t])
            results[t].reserve(count);
    }
}

void MatchClim::ProcessRecord(const LocationData& record) {
    float rain[12];
    for (int m = 0; m < 12; ++m)
        rain[m] = static_cast<float>(record.rainfall[m]);
    // Without a scenario the record's own values are the climate's, unless some must be mended.
    const float* const months[5] = {record.minTemperature, record.maxTemperature, rain, record.humidity9am,
                                    record.humidity3pm};
    // The short way builds no climate object at all; the record's arrays are compared directly.
    // Both ways pass the series in the order minimum, maximum, rainfall, 9 am and 3 pm humidity,
    // the same as targetMonths, because Compare indexes them by the CLIM_ ids.
    if (!scenario && MonthlyClimate::HoldsAsGiven(months[0], months[1], months[2], months[3], months[4]))
        AddMatches(record.latitude, months);
    else AddMatchesOfClimate(record, rain);
}

void MatchClim::AddMatchesOfClimate(const LocationData& record, const float rain[12]) {
    // Lives only for this call. That is enough, as AddMatches computes its results at once and
    // MatchIndex keeps no pointer to the months.
    MonthlyClimate climate(record.latitude, record.minTemperature, record.maxTemperature, rain, record.humidity9am,
                           record.humidity3pm);
    if (scenario)
        climate.ApplyScenario(*scenario);
    const float* const months[5] = {climate.Monthly(CLIM_MINTEMP), climate.Monthly(CLIM_MAXTEMP),
                                    climate.Monthly(CLIM_RAINFALL), climate.Monthly(CLIM_RH9),
                                    climate.Monthly(CLIM_RH15)};
    AddMatches(record.latitude, months);
}

void MatchClim::AddMatches(float latitude, const float* const months[5]) {
    // Each target gets exactly one entry per record, so index i means the same location in every
    // results list.
    for (int t = 0; t < kMaxTargets; ++t) {
        if (target[t])
            results[t].emplace_back(*environment, target[t]->GetLatitude(), targetMonths[t], latitude, months);
    }
}

void MatchClim::FinishRun()
{
    // With several targets each would give its own order, so the locations then stay in processing
    // order.
    if (numTargets == 1)
        SortByMatch();
}

// Sorts pairs of processing index and composite, leaving results untouched. Composites 0.4, 0.9,
// 0.9 give the order 1, 2, 0, so Mapped(0) is 1.
void MatchClim::SortByMatch()
{
    sortOrder.clear();
    const std::vector<MatchIndex>& r = results[0];
    sortOrder.reserve(r.size());
    for (int i = 0; i < static_cast<int>(r.size()); ++i)
        sortOrder.emplace_back(i, r[i].GetValue(MATCH_COMPOSITE));
    // Best match first; equal composites keep their processing order. A composite that is no
    // number (matching parameters below 0 can give one) is no match: it goes after every other,
    // which also keeps the order a strict one.
    std::stable_sort(sortOrder.begin(), sortOrder.end(), [](const auto& a, const auto& b) {
        // For 0.3 against a NaN the first test is false and the second true, so 0.3 goes first;
        // two NaNs compare as equal.
        return a.second > b.second || (std::isnan(b.second) && !std::isnan(a.second));
    });
    sorted = true;
}

int MatchClim::Mapped(int i) const
{
    if (i < 0 || i >= GetNumProcessed())
        return -1;
    // Until the sort is done, or with several targets, the index passes through unchanged.
    if (numTargets == 1 && sorted && i < static_cast<int>(sortOrder.size()))
        return sortOrder[i].first;
    return i;
}

const LocUniClim* MatchClim::Target(int t) const
{
    return t >= 0 && t < numTargets ? target[t].get() : nullptr;
}

int MatchClim::GetTargetName(int t, std::string& out) const
{
    return CopyField(static_cast<const LocBase*>(Target(t)), &LocBase::GetName, &out);
}

int MatchClim::GetTargetState(int t, std::string& out) const
{
    return CopyField(static_cast<const LocBase*>(Target(t)), &LocBase::GetState, &out);
}

int MatchClim::GetTargetCountry(int t, std::string& out) const
{
    return CopyField(static_cast<const LocBase*>(Target(t)), &LocBase::GetCountry, &out);
}

int MatchClim::GetTargetContinent(int t, std::string& out) const
{
    return CopyField(static_cast<const LocBase*>(Target(t)), &LocBase::GetContinent, &out);
}

int MatchClim::GetTargetLatitude(int t, float* out) const
{
    return CopyField(static_cast<const LocBase*>(Target(t)), &LocBase::GetLatitude, out);
}

int MatchClim::GetTargetLongitude(int t, float* out) const
{
    return CopyField(static_cast<const LocBase*>(Target(t)), &LocBase::GetLongitude, out);
}

int MatchClim::GetTargetMetData(int t, int series, const float** out, bool monthly) const
{
    const LocUniClim* l = Target(t);
    if (!l)
        return RUN_BADINDEX;
    return SeriesOf(*l, series, monthly, out);
}

int MatchClim::GetMatchValue(int t, int loc, int id, float* out) const
{
    const int i = Mapped(loc);
    // The list's own size is tested as well as the processed count, since the two are kept
    // separately.
    if (t < 0 || t >= numTargets || i < 0 || i >= static_cast<int>(results[t].size()) || id < 0 ||
        id >= MATCH_RESULT_COUNT)
        return RUN_BADINDEX;
    *out = results[t][i].GetValue(id);
    return RUN_OK;
}

int MatchClim::GetMatchValues(int loc, const float* out[kMaxTargets]) const {
    const int i = Mapped(loc);
    if (i < 0) return RUN_BADINDEX;
    // Entries of out from numTargets on are left alone, and a failure at a later target leaves the
    // earlier entries already written.
    for (int t = 0; t < numTargets; ++t) {
        if (i >= static_cast<int>(results[t].size())) return RUN_BADINDEX;
        out[t] = results[t][static_cast<std::size_t>(i)].Values();
    }
    return RUN_OK;
}

int MatchClim::GetMetData(int loc, int series, const float** out, bool monthly)
{
    // The bound is the whole selection, not the processed part. With 40 of 100 locations
    // processed, index 70 is still accepted and used unmapped.
    if (loc < 0 || loc >= GetNumLocations())
        return RUN_BADINDEX;
    // Before a finished one-target run the index is the selection's own.
    const int i = loc < GetNumProcessed() ? Mapped(loc) : loc;
    LocUniClim* location = nullptr;
    // With the run's scenario, so that the climate shown beside a target is the one matched.
    const int code = runSettings ? LocationClimate(i, *runSettings, &location) : LocationClimate(i, true, &location);
    if (code != RUN_OK)
        return code;
    return SeriesOf(*location, series, monthly, out);
}

// This and the following location accessors must all map the index; one that did not would show
// another location's data beside the match values of the row.
int MatchClim::GetLocationName(int i, std::string& out) const
{
    return MultiLoc::GetLocationName(Mapped(i), out);
}

int MatchClim::GetLocationState(int i, std::string& out) const
{
    return MultiLoc::GetLocationState(Mapped(i), out);
}

int MatchClim::GetLocationCountry(int i, std::string& out) const
{
    return MultiLoc::GetLocationCountry(Mapped(i), out);
}

int MatchClim::GetLocationContinent(int i, std::string& out) const
{
    return MultiLoc::GetLocationContinent(Mapped(i), out);
}

int MatchClim::GetLocationTexts(int i, LocationTexts& out) const { return MultiLoc::GetLocationTexts(Mapped(i), out); }

int MatchClim::GetLocationLatitude(int i, float* out) const
{
    return MultiLoc::GetLocationLatitude(Mapped(i), out);
}

int MatchClim::GetLocationLongitude(int i, float* out) const
{
    return MultiLoc::GetLocationLongitude(Mapped(i), out);
}

int MatchClim::GetLocationElevation(int i, float* out) const
{
    return MultiLoc::GetLocationElevation(Mapped(i), out);
}
