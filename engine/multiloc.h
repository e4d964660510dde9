// MultiLoc: the base of the runs over a location selection of the met-data base (Compare
// Locations, Match Climates): the selection, its iterator, the processed locations and the
// location climates kept for met-data requests.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/climatesettings.h"
#include "engine/locbase.h"
#include "engine/runbase.h"
#include "foundation/largeblockallocator.h"
#include "foundation/regularfile.h"
#include "metdata/locationselection.h"

class MetDatabase;

class MultiLoc : public RunBase {
public:
    explicit MultiLoc(VDScenarioSet* scenarios);
    ~MultiLoc() override;

    void Reset() override;

    // Opens the selection of a file, or the built-in selection "norvik": RUN_OK; RUN_NOTFOUND
    // when the file cannot be read; RUN_EMPTY when the base holds none of its locations. After
    // a failure no selection is open.
    int SetSelection(const std::string& file);
    // Why the last SetSelection could not read its file ("it is larger than 128 MB, more than a
    // file of its kind holds"); empty after a selection was opened or found empty.
    const std::string& GetSelectionProblem() const { return selectionProblem; }
    // RUN_OK with the selection's title; RUN_NOTFOUND when no selection is open.
    int GetSelectionTitle(std::string& out) const;
    // Locations of the open selection; 0 when none is open.
    virtual int GetNumLocations() const;

    // Fields of the i-th processed location: RUN_OK, or RUN_BADINDEX outside the processed range.
    virtual int GetLocationName(int i, std::string& out) const;
    virtual int GetLocationState(int i, std::string& out) const;
    virtual int GetLocationCountry(int i, std::string& out) const;
    virtual int GetLocationContinent(int i, std::string& out) const;
    virtual int GetLocationLatitude(int i, float* out) const;
    virtual int GetLocationLongitude(int i, float* out) const;
    virtual int GetLocationElevation(int i, float* out) const;
    // The four texts of the i-th processed location at once, as the base holds them (valid while
    // the run keeps its results), for callers that walk every location: RUN_OK, or RUN_BADINDEX
    // (with out left as it was) outside the processed range.
    struct LocationTexts {
        std::string_view name, state, country, continent;
    };
    virtual int GetLocationTexts(int i, LocationTexts& out) const;

    // Number of locations processed since the last reset.
    int GetNumProcessed() const { return static_cast<int>(locations.size()); }

protected:
    // The slice loop shared by the location runs: plans the slice, at the first call after a
    // reset calls StartResults, then hands each location's record to ProcessRecord and counts
    // it as processed; FinishRun is called once the run reaches 100 percent.
    int RunLocations(int stepPercent, int* percentDone);
    virtual void StartResults(int count) = 0;
    // Builds the location's climate (with the run's scenario) and hands it to ProcessLocation
    // (the location is not yet counted as processed while ProcessLocation runs).
    virtual void ProcessRecord(const LocationData& record);
    virtual void ProcessLocation(LocUniClim& /*location*/) {}
    virtual void FinishRun() {}

    // The climate of selection location loc (0 .. GetNumLocations() - 1) from the base, with
    // the run's scenario when withScenario; kept until the next reset, and the kept one again
    // while the scenario and the options it was built with stay the same.
    // RUN_BADINDEX, RUN_NOTFOUND, or RUN_OK with *out.
    int LocationClimate(int loc, bool withScenario, LocUniClim** out);
    // The same with the scenario and option values of those settings.
    int LocationClimate(int loc, const ClimateSettings& settings, LocUniClim** out);
    // A kept climate of selection location loc built with these settings; null when none is.
    LocUniClim* KeptClimate(int loc, const ClimateSettings& settings) const;
    // The climate of selection location loc read afresh from the base and built with these
    // settings, not kept; null when the iterator cannot reach the location.
    std::unique_ptr<LocUniClim> BuildClimate(int loc, const ClimateSettings& settings);
    // A series of a kept climate: 12 monthly or 52 weekly values of series 0..7.
    static int SeriesOf(const LocUniClim& location, int series, bool monthly, const float** out);

    // The base record of the i-th processed location; null outside the processed range.
    const LocationData* ProcessedLocation(int i) const;

    // Copies one field of a location: RUN_BADINDEX when there is no location.
    template <typename T, typename Field>
    static int CopyField(const LocBase* location, Field field, T* out)
    {
        if (!location)
            return RUN_BADINDEX;
        *out = (location->*field)();
        return RUN_OK;
    }

    std::string selectionTitle;
    std::string selectionProblem;
    // The file the open selection was read from, its bytes and its identity when read (none of
    // them for the built-in selection).
    std::string selectionFile;
    std::string selectionContents;
    std::optional<FileIdentity> selectionIdentity;
    TLocationSelection selection;
    std::unique_ptr<TLocationIterator> iterator;
    // The processed locations' records, and the base that holds them.
    LargeVector<const LocationData*> locations;
    std::shared_ptr<const MetDatabase> recordsBase;

private:
    void CloseSelection();

    struct Kept {
        int loc;
        ClimateSettings settings;
        std::unique_ptr<LocUniClim> location;
    };
    std::vector<Kept> climates;
};
