// ClimateSettings: the scenario and option values a location climate is built with.
#include "engine/climatesettings.h"

#include <cstring>

#include "foundation/globaloptions.h"

namespace {

// Gathers the scenario and the three option values a climate is built with, compares two such
// sets, and puts a set into the global options for the lifetime of an object. Floats are compared
// by their bits, so a value that is not a number equals its own copy, while 0.0 and -0.0 differ.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void CopyOptions(const TGlobalOptions& from, ClimateSettings& to) {
    to.maxSoilMoistureStorage = from.MaxSoilMoistureStorage;
    to.evapotranspirationCoefficient = from.EvapotransporationCoefficient;
    to.rh3to9Ratio = from.RH3to9Ratio;
}

void PutOptions(const ClimateSettings& from, TGlobalOptions& to) {
    to.MaxSoilMoistureStorage = from.maxSoilMoistureStorage;
    to.EvapotransporationCoefficient = from.evapotranspirationCoefficient;
    to.RH3to9Ratio = from.rh3to9Ratio;
}

}  // namespace

ClimateSettings ClimateSettings::Current(const ClimVar* scenario) {
    ClimateSettings settings;
    // A null scenario leaves the field empty, which operator== tells apart from a scenario of all
    // zeros.
    if (scenario) settings.scenario = *scenario;
    if (const TGlobalOptions* options = GetOptions()) CopyOptions(*options, settings);
    return settings;
}

bool ClimateSettings::operator==(const ClimateSettings& other) const {
    if (scenario.has_value() != other.scenario.has_value()) return false;
    // The scenario's name is not compared, only its values.
    for (int key = 0; scenario && key < SCENARIO_KEY_COUNT; ++key)
        if (!SameBits(scenario->Get(key), other.scenario->Get(key))) return false;
    return SameBits(maxSoilMoistureStorage, other.maxSoilMoistureStorage) &&
           SameBits(evapotranspirationCoefficient, other.evapotranspirationCoefficient) &&
           SameBits(rh3to9Ratio, other.rh3to9Ratio);
}

InstalledClimateSettings::InstalledClimateSettings(const ClimateSettings& settings)
    : saved(ClimateSettings::Current(nullptr)) {
    if (TGlobalOptions* options = GetOptions()) PutOptions(settings, *options);
}

// Nested objects must end in reverse order, or an older set is left installed.
InstalledClimateSettings::~InstalledClimateSettings() {
    if (TGlobalOptions* options = GetOptions()) PutOptions(saved, *options);
}
