// The runs over a location selection of the met-data base.
#include "engine/multiloc.h"

#include <cstring>
#include <exception>
#include <utility>

#include "engine/climate.h"
#include "foundation/filesizes.h"
#include "foundation/lqrsstring.h"
#include "foundation/paths.h"
#include "foundation/regularfile.h"
#include "metdata/metdatabase.h"

// Runs over the locations of a selection in slices, and builds location climates on request
// between slices. SetSelection opens the selection and its iterator; a non-null iterator is what
// marks a selection as open. RunLocations walks that iterator, hands each record to ProcessRecord
// and stores a pointer to it, which the location getters then read by index. LocationClimate
// serves single climates from a list kept until Reset and moves the same iterator when it has to
// build one.
MultiLoc::MultiLoc(VDScenarioSet* scenarios) : RunBase(scenarios) {}

MultiLoc::~MultiLoc() = default;

void MultiLoc::Reset()
{
    RunBase::Reset();
    // The stored pointers go before the base that holds their records is released. The selection
    // and its iterator stay open, so the same selection can be run again.
    locations.clear();
    recordsBase.reset();
    climates.clear();
}

int MultiLoc::SetSelection(const std::string& file)
{
    // Done even when the same selection stays open: processed locations and kept climates are
    // indexed by position in the selection, so they must not outlive a change of it.
    Reset();
    selectionProblem.clear();
    const bool builtIn = LQRSstring(file).EqualsNoCase(kBuiltInSelectionName);
    std::string found;
    std::optional<FileIdentity> identity;
    if (!builtIn) {
        // The file is looked up as the met-data library looks it up (stored names may use
        // backslashes and another case).
        try {
            found = FindStoredFile(file);
        } catch (const std::exception&) {
        }
        // Taken before the file is read: if the file changes in between, the stored identity is
        // the older one and the next call compares the bytes again.
        identity = IdentityOfRegularFile(found);
    }
    // The selection that is open came from this file as it still is, or from the same bytes,
    // over the same base: its locations are the same, so it is not read and looked up again.
    const bool open = iterator && selection.isBuiltIn() == builtIn && selectionFile == found &&
                      iterator->getBase() == currentMetDatabase();
    // The built-in selection has no file to compare. For a file the identity must exist, since two
    // empty optionals would compare equal.
    if (open && (builtIn || (identity && identity == selectionIdentity))) return RUN_OK;
    std::string contents;
    if (!builtIn) {
        // A file without a first line is not a selection.
        const FileOpenStatus status =
            found.empty() ? FileOpenStatus::Missing
                          : ReadRegularFile(found, contents, filesizes::kSelectionFileMaxBytes, &selectionProblem);
        if (status != FileOpenStatus::Opened || contents.empty()) {
            if (status == FileOpenStatus::Missing) selectionProblem = "the file does not exist";
            else if (status == FileOpenStatus::Opened)
                selectionProblem = "it is empty, without the title line a selection begins with";
            else if (selectionProblem.empty()) selectionProblem = "it cannot be read";
            CloseSelection();
            return RUN_NOTFOUND;
        }
        // The file has another identity but the same bytes, for example after being saved again
        // unchanged. Storing the new identity lets the next call return before reading the file.
        if (open && contents == selectionContents) {
            selectionIdentity = identity;
            return RUN_OK;
        }
    }
    // The iterator was made over the selection member, so it is dropped before that member is read
    // anew. Every failure from here on leaves no selection open.
    CloseSelection();
    if (!(builtIn ? selection.read(file.c_str()) : selection.readContents(contents))) {
        selectionProblem = "it cannot be read";
        return RUN_NOTFOUND;
    }
    // Held locally until it proves to have locations, so an empty selection never becomes the open
    // one.
    auto opened = std::make_unique<TLocationIterator>(&selection);
    if (opened->getNumLocations() == 0)
        return RUN_EMPTY;
    iterator = std::move(opened);
    // The title as the library read it ("Norvik" for the built-in selection), at most 99 bytes.
    selectionTitle = selection.getTitle().substr(0, 99);
    selectionFile = std::move(found);
    selectionContents = std::move(contents);
    selectionIdentity = identity;
    return RUN_OK;
}

// Leaves selectionProblem alone, because SetSelection sets the reason before it calls this.
void MultiLoc::CloseSelection() {
    iterator.reset();
    selectionTitle.clear();
    selectionFile.clear();
    selectionContents.clear();
    selectionIdentity.reset();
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

const LocationData* MultiLoc::ProcessedLocation(int i) const {
    return i >= 0 && i < static_cast<int>(locations.size()) ? locations[i] : nullptr;
}

namespace {

// A text field of a record up to its NUL, never past the field.
template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
    // A text that fills the whole field has no NUL; strnlen then gives N and the view covers
    // exactly the field.
    return std::string_view(field, strnlen(field, N));
}

// One field of a processed location: RUN_BADINDEX when there is none.
template <typename T, typename Field>
int CopyRecordField(const LocationData* record, Field field, T* out) {
    if (!record) return RUN_BADINDEX;
    *out = field(*record);
    return RUN_OK;
}

}  // namespace

int MultiLoc::GetLocationName(int i, std::string& out) const
{
    return CopyRecordField(
        ProcessedLocation(i), [](const LocationData& r) { return FieldText(r.name); }, &out);
}

int MultiLoc::GetLocationState(int i, std::string& out) const
{
    return CopyRecordField(
        ProcessedLocation(i), [](const LocationData& r) { return FieldText(r.state); }, &out);
}

int MultiLoc::GetLocationCountry(int i, std::string& out) const
{
    return CopyRecordField(
        ProcessedLocation(i), [](const LocationData& r) { return FieldText(r.country); }, &out);
}

int MultiLoc::GetLocationContinent(int i, std::string& out) const
{
    return CopyRecordField(
        ProcessedLocation(i), [](const LocationData& r) { return FieldText(r.continent); }, &out);
}

int MultiLoc::GetLocationTexts(int i, LocationTexts& out) const {
    const LocationData* record = ProcessedLocation(i);
    if (!record) return RUN_BADINDEX;
    // The views point into the base's record, not into copies; recordsBase keeps that record alive
    // until Reset.
    out = {.name = FieldText(record->name),
           .state = FieldText(record->state),
           .country = FieldText(record->country),
           .continent = FieldText(record->continent)};
    return RUN_OK;
}

int MultiLoc::GetLocationLatitude(int i, float* out) const
{
    return CopyRecordField(
        ProcessedLocation(i), [](const LocationData& r) { return r.latitude; }, out);
}

int MultiLoc::GetLocationLongitude(int i, float* out) const
{
    return CopyRecordField(
        ProcessedLocation(i), [](const LocationData& r) { return r.longitude; }, out);
}

int MultiLoc::GetLocationElevation(int i, float* out) const
{
    return CopyRecordField(
        ProcessedLocation(i), [](const LocationData& r) { return static_cast<float>(r.elevation); }, out);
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
        // Shares ownership of the base, so the record pointers collected below stay valid even if
        // another base becomes current.
        recordsBase = iterator->getBase();
        StartResults(count);
    }
    // Each slice positions the iterator itself, so met-data requests between slices cannot
    // move the run onto another location.
    for (int k = 0; k < slice && done < count; ++k) {
        // An iterator that ends before its count ends the run with what it delivered.
        if (!iterator->at(done)) {
            // Only done jumps to the count. If 10 locations were expected and the iterator ends at
            // index 7, done becomes 10 while GetNumProcessed() stays 7, so loops over results must
            // use the latter.
            done = count;
            break;
        }
        const LocationData& record = iterator->getLocationData();
        ProcessRecord(record);
        // Added after processing: while location 3 is being processed, GetNumProcessed() is still
        // 3 and ProcessedLocation(3) is null.
        locations.push_back(&record);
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
    // Lives only for this call, so an override of ProcessLocation must copy what it needs and keep
    // no pointer to it.
    LocUniClim location(record);
    if (scenario) location.ApplyScenario(*scenario);
    ProcessLocation(location);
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
    // The list owns the climate through a pointer, so *out stays valid when the vector grows;
    // Reset ends its life.
    climates.push_back({loc, settings, std::move(location)});
    return RUN_OK;
}

LocUniClim* MultiLoc::KeptClimate(int loc, const ClimateSettings& settings) const {
    // One location can be kept several times, such as with and without the scenario, so both index
    // and settings must match.
    for (const Kept& kept : climates)
        if (kept.loc == loc && kept.settings == settings) return kept.location.get();
    return nullptr;
}

std::unique_ptr<LocUniClim> MultiLoc::BuildClimate(int loc, const ClimateSettings& settings) {
    // Moves the iterator shared with RunLocations, which positions it again for each location.
    if (!iterator || !iterator->at(loc)) return nullptr;
    // Named so that it lasts until the function returns, covering both the construction and the
    // scenario step.
    const InstalledClimateSettings installed(settings);
    auto location = std::make_unique<LocUniClim>(iterator->getLocationData());
    if (settings.scenario) location->ApplyScenario(*settings.scenario);
    return location;
}

int MultiLoc::SeriesOf(const LocUniClim& location, int series, bool monthly, const float** out)
{
    if (series < 0 || series >= CLIM_SERIES_COUNT)
        return RUN_BADINDEX;
    // Hands on a pointer without copying values; the caller takes 12 or 52 of them according to
    // monthly.
    const Climate* climate = location.GetClimate();
    *out = monthly ? climate->Monthly(series) : climate->Weekly(series);
    return RUN_OK;
}
