// ClimateSettings: what a location climate built from a base record depends on besides the
// record (the scenario applied to it and the option values it reads), so that a run can build a
// location's climate again exactly as it built it while running.
#pragma once

#include <optional>

#include "engine/climate.h"

struct ClimateSettings {
    std::optional<ClimVar> scenario;
    float maxSoilMoistureStorage = 0.0f;
    float evapotranspirationCoefficient = 0.0f;
    float rh3to9Ratio = 0.0f;

    // The settings of now: a copy of the scenario (null for none) and the current options.
    static ClimateSettings Current(const ClimVar* scenario);

    // Equal when every value has the same bits (the scenario names do not matter).
    bool operator==(const ClimateSettings& other) const;
};

// Puts the option values of settings into the options for as long as it lives and restores the
// values it replaced when it goes.
class InstalledClimateSettings {
public:
    explicit InstalledClimateSettings(const ClimateSettings& settings);
    ~InstalledClimateSettings();
    InstalledClimateSettings(const InstalledClimateSettings&) = delete;
    InstalledClimateSettings& operator=(const InstalledClimateSettings&) = delete;

private:
    ClimateSettings saved;
};
