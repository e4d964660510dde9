// LocBase: a location as results name it (four names, position, elevation, base code);
// LocUniClim: a location with the climate of its long-term monthly means.
#pragma once

#include <cstdint>

#include "foundation/lqrsstring.h"

struct LocationData;
class Climate;
class ClimVar;

class LocBase {
public:
    LocBase() = default;
    LocBase(const LQRSstring& name, const LQRSstring& state, const LQRSstring& country,
            const LQRSstring& continent, float latitude, float longitude, float elevation,
            std::int32_t code);
    // The names, position, elevation and code of one met-data base record.
    explicit LocBase(const LocationData& record);

    const LQRSstring& GetName() const { return name; }
    const LQRSstring& GetState() const { return state; }
    const LQRSstring& GetCountry() const { return country; }
    const LQRSstring& GetContinent() const { return continent; }
    float GetLatitude() const { return latitude; }
    float GetLongitude() const { return longitude; }
    float GetElevation() const { return elevation; }
    std::int32_t GetCode() const { return code; }

    // Equal when all four names are equal.
    bool operator==(const LocBase& other) const;

private:
    LQRSstring name;
    LQRSstring state;
    LQRSstring country;
    LQRSstring continent;
    float latitude = 0.0f;
    float longitude = 0.0f;
    float elevation = 0.0f;
    std::int32_t code = 0;
};

class LocUniClim : public LocBase {
public:
    // Takes ownership of the climate.
    LocUniClim(const LQRSstring& name, const LQRSstring& state, const LQRSstring& country,
               const LQRSstring& continent, float latitude, float longitude, float elevation,
               std::int32_t code, Climate* climate);
    // From one met-data base record: names, position, elevation, code and the monthly climate.
    explicit LocUniClim(const LocationData& record);
    ~LocUniClim();

    LocUniClim(const LocUniClim&) = delete;
    LocUniClim& operator=(const LocUniClim&) = delete;

    void ApplyScenario(const ClimVar& scenario);
    Climate* GetClimate() const { return climate; }

    // Equal when latitude and longitude are equal.
    bool operator==(const LocUniClim& other) const;

private:
    Climate* climate;
};
