// LocationData: the empty record and the texts of the humidity origins.
#include "metdata/locationdata.h"

#include <cstring>

namespace {

// Translates humidity origins to their stored texts and back through one shared table, so both
// directions agree, and builds the empty location record. The text match is exact, including case.
struct OriginName {
    HumidityOrigin origin;
    const char* text;
};

constexpr OriginName kOriginNames[] = {
    {HumidityOrigin::Measured, "measured"},
    {HumidityOrigin::VapourPressure, "vapour pressure"},
    {HumidityOrigin::MeanHumidity, "mean humidity"},
    {HumidityOrigin::DewPoint, "dew point"},
    {HumidityOrigin::MaxMinHumidity, "max/min humidity"},
    {HumidityOrigin::ReportedVapourPressure, "reported vapour pressure"},
};

}  // namespace

const char* humidityOriginText(HumidityOrigin origin) {
    for (const OriginName& entry : kOriginNames) {
        if (entry.origin == origin) return entry.text;
    }
    return "unknown";
}

HumidityOrigin humidityOriginFromText(std::string_view text) {
    for (const OriginName& entry : kOriginNames) {
        if (text == entry.text) return entry.origin;
    }
    return HumidityOrigin::Unknown;
}

// Zero bytes make empty names and zero numbers only because the members are plain arrays and
// scalars; a member such as std::string would be corrupted by this.
LocationData::LocationData() {
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    humidityOrigin = HumidityOrigin::Unknown;
}
