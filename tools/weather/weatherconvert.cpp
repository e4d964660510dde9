// Builds multi-year monthly weather data files of real stations from the DWD CLIMAT extracts:
// the longest run of complete, unflagged calendar years of each chosen station, in fixed columns.
//
// weatherconvert --source <dwd-climat folder> --out <folder> [--min-years N] WMO=file.dat ...
//
// The compressed sources are read in place through "xz -dc"; humidity at 9 am and 3 pm is derived
// from the monthly vapour pressure (constant vapour pressure over the day, 9 am and 3 pm placed at
// fixed fractions of the daily temperature range).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/numbertext.h"
#include "foundation/paths.h"
#include "foundation/safefile.h"
#include "tools/common/csv.h"
#include "tools/common/xzlines.h"

namespace {

// The files written here have four header lines, then one record a month in the columns
// month 1-3, year 4-8, tmin 9-15, tmax 16-22, rain 23-29, rh9 30-36, rh3 37-43 (1-based); the
// "Dat-File Formats" entries of data/vdwin.ini describe exactly this layout.
constexpr int kHeaderLines = 4;

struct MonthValues {
    double tmin = 0, tmax = 0, rain = 0, vapour = 0;
    bool complete = false;
};

struct Station {
    std::string name, country;
    double latitude = 0, longitude = 0;
    int elevation = 0;
    bool located = false;
};

struct Request {
    std::string wmo;
    std::string fileName;
};

// Runs "xz -dc path" and hands every line of its output to onLine. False when xz cannot be
// started or fails.
template <typename OnLine>
bool ReadCompressedLines(const std::string& path, OnLine onLine) {
    XzLines lines("xz", path);
    if (!lines.isOpen()) {
        if (lines.spawnError() != 0)
            std::fprintf(stderr, "weatherconvert: cannot start xz: %s\n", std::strerror(lines.spawnError()));
        return false;
    }
    std::string line;
    while (lines.next(&line)) onLine(std::string_view(line));
    if (!lines.finish()) {
        std::fprintf(stderr, "weatherconvert: xz failed on %s\n", path.c_str());
        return false;
    }
    return true;
}

// A number of the C locale; false for an empty or malformed field.
bool ParseNumber(const std::string& text, double& value) {
    return !text.empty() && ParseDouble(text, value) && std::isfinite(value);
}

bool ParseInt(const std::string& text, int& value) {
    long v = 0;
    if (text.empty() || !ParseLong(text, v) || v < -1000000 || v > 1000000) return false;
    value = static_cast<int>(v);
    return true;
}

// Saturation vapour pressure over water, hPa, of a temperature in degrees C.
double SaturationVapourPressure(double t) { return 6.1078 * std::exp(17.27 * t / (t + 237.3)); }

// Relative humidity at 9 am and 3 pm from the month's mean vapour pressure.
void DeriveHumidity(const MonthValues& m, double& rh9, double& rh3) {
    const double a = 0.50, b = 0.20;
    double range = m.tmax - m.tmin;
    rh9 = std::min(100.0, 100.0 * m.vapour / SaturationVapourPressure(m.tmin + a * range));
    rh3 = std::min(100.0, 100.0 * m.vapour / SaturationVapourPressure(m.tmax - b * range));
}

// A month is usable when all four values are there, not flagged and inside what the weather
// file reader accepts.
bool Usable(const MonthValues& m) {
    return m.complete && m.tmin >= -20.0 && m.tmax <= 50.0 && m.tmin <= m.tmax && m.rain >= 0.0 &&
           m.rain <= 5000.0 && m.vapour > 0.0;
}

std::string Clean(const std::string& text) {
    std::string out;
    for (char c : text) out += (c == ',' || c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
    return out;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: weatherconvert --source <dwd-climat folder> --out <folder> "
                 "[--min-years N] WMO=file.dat ...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string source, outFolder;
    int minYears = 10;
    std::vector<Request> requests;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--source" && i + 1 < argc) {
            source = argv[++i];
        } else if (arg == "--out" && i + 1 < argc) {
            outFolder = argv[++i];
        } else if (arg == "--min-years" && i + 1 < argc) {
            if (!ParseInt(argv[++i], minYears) || minYears < 2) return Usage();
        } else {
            size_t eq = arg.find('=');
            std::string file = eq == std::string::npos ? "" : arg.substr(eq + 1);
            // A plain file name only: the files go into the output folder and nowhere else.
            if (eq == 0 || file.empty() || file.find('/') != std::string::npos ||
                file.find('\\') != std::string::npos || file == "." || file == "..")
                return Usage();
            requests.push_back({arg.substr(0, eq), file});
        }
    }
    if (source.empty() || outFolder.empty() || requests.empty()) return Usage();

    std::set<std::string> wanted;
    for (const Request& r : requests) wanted.insert(r.wmo);

    std::map<std::string, Station> stations;
    bool header = true;
    bool ok = ReadCompressedLines(source + "/stations.csv.xz", [&](std::string_view line) {
        if (header) { header = false; return; }
        std::vector<std::string> f = splitCsv(line);
        if (f.size() < 6 || !wanted.count(f[0])) return;
        Station s;
        s.name = Clean(f[1]);
        s.country = Clean(f[5]);
        s.located = ParseNumber(f[2], s.latitude) && ParseNumber(f[3], s.longitude);
        double elevation = 0;
        if (ParseNumber(f[4], elevation)) s.elevation = static_cast<int>(std::lround(elevation));
        stations[f[0]] = s;
    });
    if (!ok) return 1;

    // Flagged monthly values of the four quantities used here make their month unusable.
    std::set<std::tuple<std::string, int, int>> flagged;
    header = true;
    ok = ReadCompressedLines(source + "/quality_flags.csv.xz", [&](std::string_view line) {
        if (header) { header = false; return; }
        std::vector<std::string> f = splitCsv(line);
        if (f.size() < 5 || f[0] != "monthly" || !wanted.count(f[1])) return;
        if (f[4] == "tmean_c") return;
        int year = 0, month = 0;
        if (ParseInt(f[2], year) && ParseInt(f[3], month)) flagged.insert({f[1], year, month});
    });
    if (!ok) return 1;

    // Monthly records; a station-month reported twice counts as not usable.
    std::map<std::string, std::map<std::pair<int, int>, MonthValues>> records;
    std::set<std::tuple<std::string, int, int>> repeated;
    header = true;
    ok = ReadCompressedLines(source + "/monthly.csv.xz", [&](std::string_view line) {
        if (header) { header = false; return; }
        std::vector<std::string> f = splitCsv(line);
        if (f.size() < 8 || !wanted.count(f[0])) return;
        int year = 0, month = 0;
        if (!ParseInt(f[1], year) || !ParseInt(f[2], month) || month < 1 || month > 12) return;
        auto& station = records[f[0]];
        if (station.count({year, month})) repeated.insert({f[0], year, month});
        MonthValues m;
        m.complete = ParseNumber(f[3], m.tmin) && ParseNumber(f[4], m.tmax) &&
                     ParseNumber(f[6], m.rain) && ParseNumber(f[7], m.vapour);
        station[{year, month}] = m;
    });
    if (!ok) return 1;

    std::error_code error;
    std::filesystem::create_directories(outFolder, error);
    int failures = 0;
    for (const Request& request : requests) {
        auto st = stations.find(request.wmo);
        if (st == stations.end() || !st->second.located) {
            std::fprintf(stderr, "weatherconvert: station %s is not in the station list\n",
                         request.wmo.c_str());
            ++failures;
            continue;
        }
        auto& months = records[request.wmo];
        auto usable = [&](int year, int month) {
            auto it = months.find({year, month});
            return it != months.end() && Usable(it->second) &&
                   !flagged.count({request.wmo, year, month}) &&
                   !repeated.count({request.wmo, year, month});
        };
        int firstYear = 0, lastYear = -1;
        if (!months.empty()) {
            firstYear = months.begin()->first.first;
            lastYear = months.rbegin()->first.first;
        }
        int bestStart = 0, bestLength = 0, runStart = 0, runLength = 0;
        for (int year = firstYear; year <= lastYear; ++year) {
            bool whole = true;
            for (int month = 1; month <= 12 && whole; ++month) whole = usable(year, month);
            if (!whole) {
                runLength = 0;
                continue;
            }
            if (runLength == 0) runStart = year;
            if (++runLength > bestLength) {
                bestLength = runLength;
                bestStart = runStart;
            }
        }
        if (bestLength < minYears) {
            std::fprintf(stderr,
                         "weatherconvert: station %s has only %d unbroken whole years (%d needed)\n",
                         request.wmo.c_str(), bestLength, minYears);
            ++failures;
            continue;
        }

        const Station& s = st->second;
        // The header names the station and the source, with the attribution its licence asks for.
        std::string text = s.name + ", WMO " + request.wmo + ", lat " + FormatFixed(s.latitude, 2) +
                           ", lon " + FormatFixed(s.longitude, 2) + ", " + FormatInt(s.elevation) +
                           " m, " + s.country + "\n";
        text += "Data: Deutscher Wetterdienst (DWD), CLIMAT reports " + FormatInt(bestStart) + "-" +
                FormatInt(bestStart + bestLength - 1) + ", CC BY 4.0;\n";
        text += "monthly values as decoded; RH at 9 am and 3 pm derived from vapour pressure\n";
        text += " mo year   tmin   tmax   rain    rh9    rh3\n";
        static_assert(kHeaderLines == 4, "the header above has four lines");
        for (int year = bestStart; year < bestStart + bestLength; ++year) {
            for (int month = 1; month <= 12; ++month) {
                const MonthValues& m = months.at({year, month});
                double rh9 = 0, rh3 = 0;
                DeriveHumidity(m, rh9, rh3);
                text += PadLeft(FormatInt(month), 3) + PadLeft(FormatInt(year), 5) +
                        FormatFixed(m.tmin, 1, 7) + FormatFixed(m.tmax, 1, 7) +
                        FormatFixed(m.rain, 0, 7) + FormatFixed(rh9, 1, 7) +
                        FormatFixed(rh3, 1, 7) + "\n";
            }
        }
        std::string target = JoinPath(outFolder, request.fileName);
        std::string reason;
        if (!WriteFileSafely(target, text, &reason)) {
            std::fprintf(stderr, "weatherconvert: %s\n", reason.c_str());
            ++failures;
            continue;
        }
        std::printf("weatherconvert: %s %s, %d-%d (%d years)\n", request.fileName.c_str(),
                    s.name.c_str(), bestStart, bestStart + bestLength - 1, bestLength);
    }
    return failures == 0 ? 0 : 1;
}
