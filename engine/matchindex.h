// Climate matching: MatchEnvironment compares the long-term monthly climates of a target and a
// location by temperature, rainfall and humidity; MatchIndex holds the six results.
#pragma once

class LocUniClim;

// Result ids of a match, indexing MatchIndex values and GetMatchTitle.
enum MatchResult : int {
    MATCH_COMPOSITE = 0,
    MATCH_MAXTEMP = 1,
    MATCH_MINTEMP = 2,
    MATCH_RAINTOTAL = 3,
    MATCH_RAINPATTERN = 4,
    MATCH_HUMIDITY = 5,
    MATCH_RESULT_COUNT = 6
};

// Column heading of result id 0..5 ("Total" ... "Rel Humidity"); 6 gives "MAX"; "" outside.
const char* GetMatchTitle(int id);

class MatchEnvironment {
public:
    // factor: the five match parameters; weight: the weights of minimum temperature, maximum
    // temperature, rainfall total, humidity and rainfall pattern; month: the months compared;
    // monthShift -1 pairs the seasons of places on opposite sides of the equatorial margin,
    // any other value is a fixed month offset.
    MatchEnvironment(float equatorLatitude, const float factor[5], const float weight[5],
                     const bool month[12], int monthShift);

    // The six results for a target and a location, from their climates' monthly values.
    void Compare(const LocUniClim& target, const LocUniClim& location, float out[6]);

    // The same on plain monthly values (series of Climate order: 0 minimum and 1 maximum
    // temperature, 2 rainfall, 4 relative humidity at 3 pm; others unused).
    void Compare(float targetLatitude, const float* const target[5], float locationLatitude,
                 const float* const location[5], float out[6]);

    int GetMonthCount() const { return monthCount; }

private:
    float factor[5];
    float weight[5];
    bool month[12];
    int monthCount;
    float equatorLatitude;
    float rainRatio = 1.0f;
    int monthShift;
};

class MatchIndex {
public:
    MatchIndex(MatchEnvironment& environment, const LocUniClim& target, const LocUniClim& location);
    // From plain monthly values, as MatchEnvironment::Compare takes them.
    MatchIndex(MatchEnvironment& environment, float targetLatitude, const float* const target[5],
               float locationLatitude, const float* const location[5]);

    // Result id 0..5, not checked.
    float GetValue(int id) const { return value[id]; }
    // The six results in id order.
    const float* Values() const { return value; }

    // Ordered by the composite.
    bool operator==(const MatchIndex& other) const { return value[0] == other.value[0]; }
    bool operator<(const MatchIndex& other) const { return value[0] < other.value[0]; }

private:
    float value[MATCH_RESULT_COUNT];
};
