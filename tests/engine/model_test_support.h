// Helpers of the model tests: monthly value sets, climates with constructed weeks, species built
// from parameter lists, options installed for one test, and the anchor fixture reader.
#pragma once

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/climate.h"
#include "engine/species.h"
#include "foundation/globaloptions.h"

namespace model_test {

using Months = std::array<float, 12>;

inline Months Constant(float v) {
    Months m;
    m.fill(v);
    return m;
}

// Monthly inputs of one location-year.
struct MonthlyInputs {
    float latitude = 0.0f;
    Months tmin = Constant(10.0f);
    Months tmax = Constant(20.0f);
    Months rain = Constant(30.0f);
    Months rh9 = Constant(70.0f);
    Months rh15 = Constant(50.0f);

    std::unique_ptr<Climate> Build() const {
        return std::make_unique<Climate>(latitude, tmin.data(), tmax.data(), rain.data(),
                                         rh9.data(), rh15.data());
    }
};

// Sets every week of one series of a climate to v.
inline void SetWeeks(Climate& climate, int series, float v) {
    for (int w = 0; w < 52; ++w) climate.SetWeeklyValue(series, w, v);
}

// A species with the given parameter values (set independently; every value must be accepted).
inline Species MakeSpecies(const std::map<std::string, float>& values,
                           const std::string& name = "Test species") {
    Species species(name);
    for (const auto& [key, v] : values) species.SetParam(LQRSstring(key), v, true);
    return species;
}

// Options installed for the lifetime of the object, starting from every default.
class TestOptions {
public:
    TestOptions() : scope(&options) {}
    TGlobalOptions options;

private:
    ScopedOptions scope;
};

// The anchor fixtures: inputs (latitude, options, monthly values, parameters, scenario) and the
// values expected from the independent reference script.
struct Anchor {
    float latitude = 0.0f;
    std::map<std::string, float> option;
    std::map<std::string, Months> monthly;
    std::vector<std::pair<std::string, float>> param;
    std::vector<std::pair<std::string, float>> scenario;
    std::map<std::string, std::vector<float>> weekly;
    std::map<int, float> componentAnnual;
    std::map<int, std::vector<float>> componentWeekly;
    std::map<int, float> result;
    bool ok = false;
};

inline Anchor ReadAnchor(const std::string& path) {
    Anchor a;
    std::ifstream in(path);
    if (!in) return a;
    std::string line;
    auto readMonths = [](std::istringstream& s) {
        Months m{};
        for (float& v : m) s >> v;
        return m;
    };
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        s.imbue(std::locale::classic());
        std::string kind, key;
        s >> kind;
        if (kind == "latitude") {
            s >> a.latitude;
        } else if (kind == "option") {
            s >> key;
            s >> a.option[key];
        } else if (kind == "monthly") {
            s >> key;
            a.monthly[key] = readMonths(s);
        } else if (kind == "param" || kind == "scenario") {
            float v = 0;
            s >> key >> v;
            (kind == "param" ? a.param : a.scenario).emplace_back(key, v);
        } else if (kind == "weekly") {
            s >> key;
            std::vector<float> v(52);
            for (float& x : v) s >> x;
            a.weekly[key] = v;
        } else if (kind == "component") {
            int id = 0;
            s >> id;
            s >> a.componentAnnual[id];
            std::vector<float> v(52);
            for (float& x : v) s >> x;
            a.componentWeekly[id] = v;
        } else if (kind == "result") {
            int id = 0;
            s >> id;
            s >> a.result[id];
        }
    }
    a.ok = a.result.size() == 17 && a.componentWeekly.size() == 14 && a.weekly.size() == 8;
    return a;
}

// |a - b| within a single-precision tolerance relative to the size of the values.
inline bool NearFloat(float a, float b, float relative = 2e-5f, float absolute = 1e-5f) {
    return std::fabs(a - b) <= absolute + relative * std::fmax(std::fabs(a), std::fabs(b));
}

}  // namespace model_test
