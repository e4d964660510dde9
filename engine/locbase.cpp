// Locations of the met-data base and their long-term climates.
#include "engine/locbase.h"

#include <cstring>
#include <string>

#include "engine/climate.h"
#include "metdata/locationdata.h"

namespace {

// A record's text field up to its NUL, never past the field.
LQRSstring FieldText(const char* field, std::size_t size)
{
    // A field filled to its last character has no NUL, so strnlen stops at size: a full 4-byte
    // field gives 4 characters, and "ab" followed by a NUL gives 2.
    return LQRSstring(std::string(field, strnlen(field, size)));
}

// The caller owns the returned climate; the LocUniClim built from a record deletes it in its
// destructor.
Climate* ClimateOf(const LocationData& record)
{
    float rain[12];
    // Rainfall is converted month by month because the climate is given a float array, while the
    // record's other series are passed as they stand.
    for (int m = 0; m < 12; ++m)
        rain[m] = static_cast<float>(record.rainfall[m]);
    return new Climate(record.latitude, record.minTemperature, record.maxTemperature, rain,
                       record.humidity9am, record.humidity3pm);
}

}  // namespace

LocBase::LocBase(const LQRSstring& name, const LQRSstring& state, const LQRSstring& country,
                 const LQRSstring& continent, float latitude, float longitude, float elevation,
                 std::int32_t code)
    : name(name), state(state), country(country), continent(continent), latitude(latitude),
      longitude(longitude), elevation(elevation), code(code)
{
}

// The text members must remain arrays within the record, since sizeof supplies each one's length
// limit.
LocBase::LocBase(const LocationData& record)
    : LocBase(FieldText(record.name, sizeof record.name), FieldText(record.state, sizeof record.state),
              FieldText(record.country, sizeof record.country),
              FieldText(record.continent, sizeof record.continent), record.latitude, record.longitude,
              static_cast<float>(record.elevation), static_cast<std::int32_t>(record.code))
{
}

// Coordinates, elevation and code play no part: records that differ only in these compare equal.
bool LocBase::operator==(const LocBase& other) const
{
    return name == other.name && state == other.state && country == other.country &&
           continent == other.continent;
}

// Takes ownership of climate, which must come from new and must not be deleted elsewhere.
LocUniClim::LocUniClim(const LQRSstring& name, const LQRSstring& state, const LQRSstring& country,
                       const LQRSstring& continent, float latitude, float longitude,
                       float elevation, std::int32_t code, Climate* climate)
    : LocBase(name, state, country, continent, latitude, longitude, elevation, code),
      climate(climate)
{
}

LocUniClim::LocUniClim(const LocationData& record)
    : LocBase(record), climate(ClimateOf(record))
{
}

LocUniClim::~LocUniClim()
{
    delete climate;
}

// Changes the held climate in place and needs it non-null, whereas the destructor accepts null.
void LocUniClim::ApplyScenario(const ClimVar& scenario)
{
    climate->ApplyScenario(scenario);
}

// Unlike the LocBase comparison, this ignores names and needs both coordinates exactly equal, with
// no tolerance: latitudes 10.0 and 10.01 differ.
bool LocUniClim::operator==(const LocUniClim& other) const
{
    return GetLatitude() == other.GetLatitude() && GetLongitude() == other.GetLongitude();
}
