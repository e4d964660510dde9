// Multi-year location: the whole years of a weather data file as linked climates.
#include "engine/locmulticlim.h"

void LocMultiClim::Clear() {
    climates.clear();
    numYears = 0;
}

int LocMultiClim::Read(const std::string& fileName, const LQRSstring& locationName, float latitude,
                       const int startCol[DATCOL_COUNT], const int width[DATCOL_COUNT], int timeBase,
                       int units, int moistureInput, int headerLines, int tabWidth, int& badLine) {
    Clear();
    DatFileReader reader(fileName, startCol, width, timeBase, units, moistureInput, headerLines, tabWidth);
    if (reader.Failed()) {
        badLine = 0;
        return READ_FAILED;
    }
    LocBase::operator=(LocBase(locationName, "", "", "", latitude, 0.0f, 0.0f, 0));

    // The monthly values of every whole year, from its own twelve months only.
    std::vector<MonthlyClimate> single;
    for (;;) {
        // A year that was completed is kept even when its last record ends the file.
        if (!reader.ReadYear()) {
            if (reader.AtEnd()) break;  // a year cut short by the end of the file is dropped
            badLine = reader.GetLineCount();
            return READ_FAILED;
        }
        if (single.empty()) firstYear = reader.GetLastYear();
        const float* v[DATVAL_COUNT];
        for (int i = 0; i < DATVAL_COUNT; ++i) v[i] = reader.GetValues(i);
        if (moistureInput == 0)
            single.emplace_back(latitude, v[DATVAL_MINTEMP], v[DATVAL_MAXTEMP], v[DATVAL_RAINFALL], v[DATVAL_RH9],
                                v[DATVAL_RH15]);
        else
            single.emplace_back(latitude, v[DATVAL_MINTEMP], v[DATVAL_MAXTEMP], v[DATVAL_RAINFALL],
                                v[DATVAL_EVAPORATION]);
    }
    if (single.size() < 2) return READ_TOOSHORT;

    // Linked in year order: each year continues from the linked year before it, so the soil
    // moisture runs on through all years; the next year lends only its January.
    climates.reserve(single.size());
    for (size_t i = 0; i < single.size(); ++i) {
        const Climate* previous = i > 0 ? climates[i - 1].get() : nullptr;
        const MonthlyClimate* next = i + 1 < single.size() ? &single[i + 1] : nullptr;
        climates.push_back(std::make_unique<Climate>(single[i], previous, next));
    }
    numYears = static_cast<int>(climates.size());

    if (reader.HasOutOfRange()) {
        badLine = reader.GetFirstBadLine();
        return READ_OUTOFRANGE;
    }
    badLine = 0;
    return READ_OK;
}

void LocMultiClim::ApplyScenario(const ClimVar& scenario) {
    for (auto& climate : climates) climate->ApplyScenario(scenario);
}
