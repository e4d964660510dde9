// LocationData: one location of the met-data base as the program reads it (names, position,
// twelve monthly values of each climate element), and how the station's humidity was obtained.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Sizes of the text fields, terminating NUL included.
inline constexpr int kLocationNameSize = 21;
inline constexpr int kStateNameSize = 31;
inline constexpr int kCountryNameSize = 31;
inline constexpr int kContinentNameSize = 21;

// The state text of a location whose state is not known.
inline constexpr const char* kNoState = "nostates";

// How a station's 9 am and 3 pm humidities were obtained.
enum class HumidityOrigin : std::int8_t {
    Unknown = 0,         // not recorded (e.g. a base made by hand)
    Measured = 1,        // the station's own 9 am and 3 pm normals
    VapourPressure = 2,  // derived from the vapour pressure normal
    MeanHumidity = 3,    // derived from the mean relative humidity normal
    DewPoint = 4,        // derived from the dew point normal (vapour pressure at the dew point)
    MaxMinHumidity = 5,  // derived from the mean of the daily maximum and minimum humidity
    // derived from the median vapour pressure of the station's monthly reports, which stands in
    // for a vapour pressure normal passed over
    ReportedVapourPressure = 6,
};

// The text stored in the base for an origin, and back; an unknown text gives Unknown.
const char* humidityOriginText(HumidityOrigin origin);
HumidityOrigin humidityOriginFromText(std::string_view text);

struct LocationData {
    char name[kLocationNameSize];
    char state[kStateNameSize];
    char country[kCountryNameSize];
    char continent[kContinentNameSize];
    std::int8_t code;
    float latitude;   // degrees, north positive
    float longitude;  // degrees, east positive
    std::int16_t elevation;  // metres
    float minTemperature[12];  // mean daily minimum, deg C, January to December
    float maxTemperature[12];  // mean daily maximum, deg C
    std::int16_t rainfall[12];  // mm per month
    float humidity9am[12];  // relative humidity, %
    float humidity3pm[12];  // relative humidity, %; all 0 when the base has none
    // Beyond the classic record:
    std::int32_t key;
    HumidityOrigin humidityOrigin;

    // An empty record: empty names, every number 0.
    LocationData();
};
