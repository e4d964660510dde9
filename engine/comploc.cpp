// The Compare Locations run.
#include "engine/comploc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <ostream>

#include "engine/climate.h"
#include "engine/species.h"
#include "engine/speciesstore.h"
#include "engine/vdscenarioset.h"
#include "foundation/numbertext.h"

// Computes the annual results of one or two species at the locations of a selection and builds
// their weekly series later, on request. StartResults fixes the filled slots and the run's
// settings, then ProcessLocation appends a row of RESULT_COUNT floats to each filled slot. A
// weekly request rebuilds the location's climate under those settings and is answered only if the
// annual values come out identical. Setting a species resets the run, so it comes before Run.
// WriteBatchResults stands apart: it computes and prints without storing rows.
CompLoc::CompLoc(VDScenarioSet* scenarios, SpeciesStore* store) : MultiLoc(scenarios), store(store)
{
}

CompLoc::~CompLoc() = default;

int CompLoc::SetSpecies(int slot, const std::string& name)
{
    if (slot < 0 || slot > 1)
        return RUN_BADINDEX;
    // The weekly results built on request refer to the species: they go first.
    Reset();
    // Emptied before the lookup, so an unknown name leaves no former species behind. The other
    // slot keeps its species, and StartResults clears its old rows when the next run begins.
    species[slot].reset();
    results[slot].clear();
    hasResults[slot] = false;
    if (name.empty())
        return RUN_OK;
    const Species* found = store ? store->FindByName(LQRSstring(name)) : nullptr;
    if (!found)
        return RUN_EMPTY;
    species[slot] = std::make_unique<Species>(*found);
    return RUN_OK;
}

int CompLoc::GetSpeciesName(int slot, std::string& out) const
{
    if (slot < 0 || slot > 1 || !species[slot])
        return RUN_BADINDEX;
    out = species[slot]->GetName();
    return RUN_OK;
}

int CompLoc::HasPDD(int slot, bool* out) const
{
    if (slot < 0 || slot > 1 || !species[slot])
        return RUN_BADINDEX;
    *out = std::fabs(species[slot]->GetParam(PDD)) > 0.01f;
    return RUN_OK;
}

int CompLoc::Run(int stepPercent, int* percentDone)
{
    return RunLocations(stepPercent, percentDone);
}

void CompLoc::Reset() {
    MultiLoc::Reset();
    weekly.clear();
    runSettings.reset();
}

// Fixes in hasResults which slots take part; ProcessLocation and Result go by it from then on.
// Room for the whole run is reserved at once: 1000 locations of 17 values need 17000 floats a
// slot.
void CompLoc::StartResults(int count)
{
    weekly.clear();
    runSettings = ClimateSettings::Current(scenario);
    for (int slot = 0; slot < 2; ++slot) {
        results[slot].clear();
        hasResults[slot] = species[slot] != nullptr;
        if (hasResults[slot]) results[slot].reserve(static_cast<std::size_t>(count) * RESULT_COUNT);
    }
}

void CompLoc::ProcessLocation(LocUniClim& location)
{
    for (int slot = 0; slot < 2; ++slot) {
        if (!hasResults[slot]) continue;
        LargeVector<float>& values = results[slot];
        values.resize(values.size() + RESULT_COUNT);
        // The row was added by the resize, so it starts RESULT_COUNT before the end: for the third
        // location the size is 51 and the row begins at 34. The address is taken after the resize
        // because growing may move the storage.
        EcoIndex::ComputeValues(*species[slot], *location.GetClimate(), values.data() + values.size() - RESULT_COUNT);
    }
}

// Row loc begins at loc * RESULT_COUNT. The number of stored rows is checked besides the processed
// count because only it bounds the read: WriteBatchResults, for one, raises done without storing a
// row.
const float* CompLoc::Result(int loc, int slot) const {
    // Results of a run before the last reset are kept until the next run starts, but they no
    // longer belong to a processed location.
    if (slot < 0 || slot > 1 || !hasResults[slot] || loc < 0 || loc >= GetNumProcessed() ||
        static_cast<std::size_t>(loc) >= results[slot].size() / RESULT_COUNT)
        return nullptr;
    return results[slot].data() + static_cast<std::size_t>(loc) * RESULT_COUNT;
}

int CompLoc::GetIndexValue(int loc, int slot, int resultId, float* out) const
{
    const float* values = Result(loc, slot);
    if (!values || resultId < 0 || resultId >= RESULT_COUNT) return RUN_BADINDEX;
    *out = values[resultId];
    return RUN_OK;
}

// Callers must first have a non-null Result(loc, slot): the species, the processed location and
// the stored row are used here without a check. A climate still kept under the run's settings is
// preferred; otherwise a temporary one is built and lives until the return.
std::unique_ptr<EcoIndex> CompLoc::RebuiltResult(int loc, int slot) {
    if (!runSettings) return nullptr;
    const LocUniClim* location = KeptClimate(loc, *runSettings);
    std::unique_ptr<LocUniClim> rebuilt;
    if (!location) {
        rebuilt = BuildClimate(loc, *runSettings);
        location = rebuilt.get();
    }
    // The series handed out must be those that gave the stored results: not those of another
    // location now at that index, nor of a record or species that has changed since the run.
    const LocBase processed(*ProcessedLocation(loc));
    if (!location || !(*location == processed) || location->GetCode() != processed.GetCode()) return nullptr;
    auto result = std::make_unique<EcoIndex>(*species[slot], *location->GetClimate(), false);
    // Compares bits, not numbers: a difference in the last place refuses the rebuild, while a
    // stored NaN still matches the same NaN, which == would not allow.
    if (std::memcmp(result->GetValues(), Result(loc, slot), sizeof(float) * RESULT_COUNT) != 0) return nullptr;
    return result;
}

// A failed rebuild is not remembered, so a later request tries again. Adding to the map moves no
// earlier entry, so series already handed out stay valid until the map is cleared.
int CompLoc::WeeklyResult(int loc, int slot, const EcoIndex** out) {
    if (!Result(loc, slot)) return RUN_BADINDEX;
    const auto key = std::make_pair(loc, slot);
    auto found = weekly.find(key);
    if (found == weekly.end()) {
        std::unique_ptr<EcoIndex> result = RebuiltResult(loc, slot);
        if (!result) return RUN_NOTFOUND;
        found = weekly.emplace(key, std::move(result)).first;
    }
    *out = found->second.get();
    return RUN_OK;
}

int CompLoc::GetWeeklyIndex(int loc, int slot, int resultId, const float** out)
{
    // EI has to be tested first: its id, 15, lies beyond the 14 components and would otherwise
    // answer RUN_BADINDEX. It gives RUN_EMPTY even for a location that was not processed.
    if (resultId == RESULT_EI)
        return RUN_EMPTY;
    if (!Result(loc, slot) || resultId < 0 || resultId >= COMPONENT_COUNT) return RUN_BADINDEX;
    const EcoIndex* result = nullptr;
    const int code = WeeklyResult(loc, slot, &result);
    if (code != RUN_OK) return code;
    *out = result->GetComponent(resultId)->Weekly();
    return RUN_OK;
}

int CompLoc::GetWeeklyIndices(int loc, int slot, const float* out[COMPONENT_COUNT])
{
    const EcoIndex* result = nullptr;
    const int code = WeeklyResult(loc, slot, &result);
    if (code != RUN_OK) return code;
    for (int id = 0; id < COMPONENT_COUNT; ++id) out[id] = result->GetComponent(id)->Weekly();
    return RUN_OK;
}

int CompLoc::CopyWeeklyIndices(int loc, int slot, float out[COMPONENT_COUNT][WeeklyPattern::WEEKS]) {
    if (!Result(loc, slot)) return RUN_BADINDEX;
    std::unique_ptr<EcoIndex> rebuilt;
    const EcoIndex* result = nullptr;
    // A kept result is reused, but one rebuilt here dies at the return, so walking every location
    // does not fill the map. That is why values are copied out instead of addresses being handed
    // back.
    if (const auto found = weekly.find({loc, slot}); found != weekly.end()) {
        result = found->second.get();
    } else {
        rebuilt = RebuiltResult(loc, slot);
        if (!rebuilt) return RUN_NOTFOUND;
        result = rebuilt.get();
    }
    for (int id = 0; id < COMPONENT_COUNT; ++id)
        std::copy_n(result->GetComponent(id)->Weekly(), WeeklyPattern::WEEKS, out[id]);
    return RUN_OK;
}

int CompLoc::GetMetData(int loc, int series, const float** out, bool monthly)
{
    LocUniClim* location = nullptr;
    // Once a run has begun, the climate is requested under the run's settings, so the series match
    // its results even if the options have changed since.
    const int code =
        runSettings ? LocationClimate(loc, *runSettings, &location) : LocationClimate(loc, true, &location);
    if (code != RUN_OK)
        return code;
    return SeriesOf(*location, series, monthly, out);
}

int CompLoc::Init(std::string& speciesName, std::string& scenarioName)
{
    speciesName.clear();
    scenarioName.clear();
    SetSelection("norvik");
    if (scenarios && !scenarios->IsEmpty()) {
        ClimVar first;
        if (!scenarios->First(&first))
            return RUN_NOTFOUND;
        ClearScenario();
        scenario = new ClimVar(first);
        scenarioName = first.GetName();
    }
    const Species* firstSpecies = store ? store->FirstSpecies() : nullptr;
    if (!firstSpecies)
        return RUN_EMPTY;
    speciesName = firstSpecies->GetName();
    return SetSpecies(0, speciesName);
}

namespace {

// One half added, then truncated toward zero. A result that is not finite or lies beyond int
// (an extreme scenario) saturates instead of reaching an undefined conversion.
int RoundHalfUp(float value) { return TruncateToInt(static_cast<double>(value + 0.5f)); }

float OneDecimal(float value)
{
    return std::trunc(value * 10.0f + 0.5f) * 0.1f;
}

}  // namespace

int CompLoc::WriteBatchResults(std::ostream& out, std::ostream& progress, bool quiet,
                               bool noProgress, bool barStyle, bool commaSeparated)
{
    const int count = GetNumLocations();
    if (!iterator || count == 0 || !species[0])
        return RUN_EMPTY;
    progress << "\nRunning " << count << " locations.";
    if (!noProgress)
        progress << (barStyle ? "\n|-------------------|\n|" : "\n    ");
    // The fifteen quantities after the location number, in output order.
    static const int kColumns[15] = {RESULT_DD,  RESULT_EI,  RESULT_GI,  RESULT_TI,  RESULT_MI,
                                     RESULT_DI,  RESULT_LI,  RESULT_CS,  RESULT_HS,  RESULT_DS,
                                     RESULT_WS,  RESULT_CDS, RESULT_CWS, RESULT_HDS, RESULT_HWS};
    int lastPercent = 0;
    int marks = 0;
    for (int i = 0; i < count; ++i) {
        if (!iterator->at(i))
            break;
        LocUniClim location(iterator->getLocationData());
        if (scenario)
            location.ApplyScenario(*scenario);
        float result[RESULT_COUNT];
        EcoIndex::ComputeValues(*species[0], *location.GetClimate(), result);
        if (commaSeparated) {
            out << (i + 1);
            for (int c = 0; c < 15; ++c) {
                // Only the first column, RESULT_DD, is printed unscaled; the others are multiplied
                // by 100, so 0.256 is written as 25.6.
                const float v = result[kColumns[c]] * (c == 0 ? 1.0f : 100.0f);
                out << "," << OneDecimal(v);
            }
            out << "\n";
        } else {
            out << std::left << std::setw(9) << (i + 1) << std::setw(6) << RoundHalfUp(result[RESULT_DD]);
            for (int c = 1; c < 15; ++c) out << std::setw(4) << RoundHalfUp(result[kColumns[c]] * 100.0f);
            out << "\n";
        }
        const int percent = i * 100 / count;
        if (!quiet && !noProgress && percent > lastPercent) {
            lastPercent = percent;
            if (barStyle) {
                // The marks catch up with the location: with 4 locations, the second adds five at
                // once. Since i stays below count, at most 19 are written before the closing bar.
                for (; marks < i * 20 / count; ++marks)
                    progress << "*";
            } else {
                progress << "\b\b\b" << std::right << std::setw(2) << percent << "%";
            }
            progress.flush();
        }
        if (done < count)
            ++done;
    }
    if (!quiet && !noProgress) {
        progress << (barStyle ? "|" : "\b\b\b\b100%");
        progress.flush();
    }
    return RUN_DONE;
}
