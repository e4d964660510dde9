// The runs over a location selection of the met-data base.
#include "engine/multiloc.h"

#include <exception>
#include <utility>

#include "engine/climate.h"
#include "foundation/lqrsstring.h"
#include "foundation/paths.h"
#include "foundation/regularfile.h"

MultiLoc::MultiLoc(VDScenarioSet* scenarios) : RunBase(scenarios) {}

MultiLoc::~MultiLoc() = default;

void MultiLoc::Reset()
{
    RunBase::Reset();
    locations.clear();
    climates.clear();
}

int MultiLoc::SetSelection(const std::string& file)
{
    Reset();
    iterator.reset();
    selectionTitle.clear();

    if (!LQRSstring(file).EqualsNoCase(kBuiltInSelectionName)) {
        // The file is looked up as the met-data library looks it up (stored names may use
        // backslashes and another case); a file without a first line is not a selection.
        std::string found;
        try {
            found = FindStoredFile(file);
        } catch (const std::exception&) {
        }
        RegularFileStream in(found);
        std::string firstLine;
        if (found.empty() || !in || !std::getline(in, firstLine))
            return RUN_NOTFOUND;
    }
    if (!selection.read(file.c_str()))
        return RUN_NOTFOUND;
    auto opened = std::make_unique<TLocationIterator>(&selection);
    if (opened->getNumLocations() == 0)
        return RUN_EMPTY;
    iterator = std::move(opened);
    // The title as the library read it ("Norvik" for the built-in selection), at most 99 bytes.
    selectionTitle = selection.getTitle().substr(0, 99);
    return RUN_OK;
}

int MultiLoc::GetSelectionTitle(std::string& out) const
{
    if (!iterator)
        return RUN_NOTFOUND;
    out = selectionTitle;
    return RUN_OK;
}

int MultiLoc::GetNumLocations() const
{
    return iterator ? static_cast<int>(iterator->getNumLocations()) : 0;
}

const LocBase* MultiLoc::ProcessedLocation(int i) const
{
    return i >= 0 && i < static_cast<int>(locations.size()) ? &locations[i] : nullptr;
}

int MultiLoc::GetLocationName(int i, std::string& out) const
{
    return CopyField(ProcessedLocation(i), &LocBase::GetName, &out);
}

int MultiLoc::GetLocationState(int i, std::string& out) const
{
    return CopyField(ProcessedLocation(i), &LocBase::GetState, &out);
}

int MultiLoc::GetLocationCountry(int i, std::string& out) const
{
    return CopyField(ProcessedLocation(i), &LocBase::GetCountry, &out);
}

int MultiLoc::GetLocationContinent(int i, std::string& out) const
{
    return CopyField(ProcessedLocation(i), &LocBase::GetContinent, &out);
}

int MultiLoc::GetLocationLatitude(int i, float* out) const
{
    return CopyField(ProcessedLocation(i), &LocBase::GetLatitude, out);
}

int MultiLoc::GetLocationLongitude(int i, float* out) const
{
    return CopyField(ProcessedLocation(i), &LocBase::GetLongitude, out);
}

int MultiLoc::GetLocationElevation(int i, float* out) const
{
    return CopyField(ProcessedLocation(i), &LocBase::GetElevation, out);
}

int MultiLoc::RunLocations(int stepPercent, int* percentDone)
{
    const int count = GetNumLocations();
    int slice = 0;
    const int planned = PlanSlice(count, stepPercent, percentDone, &slice, true);
    if (planned != RUN_OK)
        return planned;
    if (done == 0) {
        locations.clear();
        locations.reserve(count);
        StartResults(count);
    }
    // Each slice positions the iterator itself, so met-data requests between slices cannot
    // move the run onto another location.
    for (int k = 0; k < slice && done < count; ++k) {
        // An iterator that ends before its count ends the run with what it delivered.
        if (!iterator->at(done)) {
            done = count;
            break;
        }
        ProcessRecord(iterator->getLocationData());
        ++done;
    }
    *percentDone = PercentDone(done, count);
    if (*percentDone < 100)
        return RUN_OK;
    FinishRun();
    return RUN_DONE;
}

void MultiLoc::ProcessRecord(const LocationData& record)
{
    LocUniClim location(record);
    if (scenario) location.ApplyScenario(*scenario);
    ProcessLocation(location);
    // The location goes right after, so its description moves into the run instead of copying.
    locations.push_back(std::move(static_cast<LocBase&>(location)));
}

int MultiLoc::LocationClimate(int loc, bool withScenario, LocUniClim** out) {
    return LocationClimate(loc, ClimateSettings::Current(withScenario ? scenario : nullptr), out);
}

int MultiLoc::LocationClimate(int loc, const ClimateSettings& settings, LocUniClim** out) {
    if (loc < 0 || loc >= GetNumLocations()) return RUN_BADINDEX;
    if (LocUniClim* kept = KeptClimate(loc, settings)) {
        *out = kept;
        return RUN_OK;
    }
    std::unique_ptr<LocUniClim> location = BuildClimate(loc, settings);
    if (!location) return RUN_NOTFOUND;
    *out = location.get();
    climates.push_back({loc, settings, std::move(location)});
    return RUN_OK;
}

LocUniClim* MultiLoc::KeptClimate(int loc, const ClimateSettings& settings) const {
    for (const Kept& kept : climates)
        if (kept.loc == loc && kept.settings == settings) return kept.location.get();
    return nullptr;
}

std::unique_ptr<LocUniClim> MultiLoc::BuildClimate(int loc, const ClimateSettings& settings) {
    if (!iterator || !iterator->at(loc)) return nullptr;
    const InstalledClimateSettings installed(settings);
    auto location = std::make_unique<LocUniClim>(iterator->getLocationData());
    if (settings.scenario) location->ApplyScenario(*settings.scenario);
    return location;
}

int MultiLoc::SeriesOf(const LocUniClim& location, int series, bool monthly, const float** out)
{
    if (series < 0 || series >= CLIM_SERIES_COUNT)
        return RUN_BADINDEX;
    const Climate* climate = location.GetClimate();
    *out = monthly ? climate->Monthly(series) : climate->Weekly(series);
    return RUN_OK;
}
