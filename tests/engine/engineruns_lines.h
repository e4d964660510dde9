// The engine's runs on the default data written as lines of digests of the values' bit patterns:
// shared by the recorder of tests/engine/data/engineruns.txt and the test that compares with it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/climate.h"
#include "engine/comploc.h"
#include "engine/compyears.h"
#include "engine/datfilereader.h"
#include "engine/ecoindex.h"
#include "engine/matchclim.h"
#include "engine/speciesstore.h"
#include "foundation/globaloptions.h"
#include "foundation/lqrsini.h"
#include "foundation/lqrsstring.h"
#include "foundation/paths.h"
#include "metdata/metdatabase.h"

namespace engineruns {

// Locations (or years) digested together on one line.
constexpr int kBlock = 64;
// Locations of world.sel whose weekly series are kept, as fractions of the selection.
constexpr int kWeeklyParts[] = {0, 3, 7};
// The parts are tenths of the selection, and the division is in whole numbers: with 25 locations,
// parts 0, 3 and 7 pick locations 0, 7 and 17.
constexpr int kWeeklyPartCount = 10;
// Looked up by name in the copied species.par; slot 0 holds the first and slot 1 the second in
// both Compare Locations and Compare Years, so swapping them changes the recorded lines.
const char* const kSpecies[2] = {"Example temperate insect", "Example tropical insect"};
// Compared for equality with the directory's names, so spelling and case count. The order is the
// order of the targets in the digests, and the run with scenarios takes the first name alone.
const char* const kTargets[MatchClim::kMaxTargets] = {"Tokyo", "Nairobi/Dagoretti", "Madrid Retiro", "Perth",
                                                            "Winnipeg Int'l Man."};

// FNV-1a over the bytes of the values' bit patterns.
class Digest {
public:
    // Hashes the bit pattern, not the number: 0.0 and -0.0 compare equal as floats but give
    // different digests, which is what a bit-for-bit record needs.
    void Add(float value)
    {
        std::uint32_t bits;
        // Copying the bytes reads the float's representation without breaking the aliasing rules,
        // as a pointer cast would.
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            // Bytes are taken by shifting, lowest first, so the digest does not depend on the
            // machine's byte order. FNV-1a needs the xor before the multiplication; the other
            // order is a different hash.
            hash ^= (bits >> (8 * i)) & 0xffu;
            hash *= 0x100000001b3ull;
        }
        ++count;
    }
    // A null array counts as n values of -1, so the count on the line stays the same and the hash
    // shows the difference.
    void Add(const float* values, int n)
    {
        for (int i = 0; i < n; ++i)
            Add(values ? values[i] : -1.0f);
    }
    // A missing value (a call that failed) has its own mark.
    void AddCode(int code) { Add(static_cast<float>(code) + 0.25f); }
    // Gives the count in decimal and the hash as 16 hex digits with leading zeros, which keeps the
    // text the same on each platform whatever its own type for 64 bits is.
    std::string Text() const
    {
        // The longest text is 11 characters of count, a space, 16 digits and the terminator, 29 in
        // sum.
        char text[40];
        std::snprintf(text, sizeof text, "%d %016llx", count, static_cast<unsigned long long>(hash));
        return text;
    }

private:
    // The usual start value of 64-bit FNV-1a; a digest to which nothing was added prints this
    // value after a count of 0.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    // Counts floats, marks for failed calls included, so a changed number of values shows apart
    // from changed values.
    int count = 0;
};

inline std::string Line(const std::string& head, const Digest& digest)
{
    return head + " " + digest.Text();
}

// Drives a run in slices of 5 percent until it answers something other than RUN_OK. The bound of
// 1000 calls stops a run that makes no progress; code is then still RUN_OK, and the callers that
// write an "end" line record it.
inline void RunAll(RunBase& run, int& code)
{
    int percent = 0;
    // Overwrites what the caller had in code, so a code worth keeping must be written out before
    // this call, as CompareYears does with the one from SetDataFile.
    code = RUN_OK;
    for (int calls = 0; code == RUN_OK && calls < 1000; ++calls)
        code = run.Run(5, &percent);
}

// The lines of every run; an error text instead when the default data are not built.
struct Record {
    // The order is part of the record, since the test compares by position: Compare Locations,
    // Compare Years by entry, then Match Climates with five targets and with one.
    std::vector<std::string> lines;
    // Empty means the record is complete. When it is set, lines may already hold the output of
    // earlier runs, so callers test this first.
    std::string missing;
};

inline void CompareLocations(const std::string& data, SpeciesStore& store, Record& out)
{
    CompLoc run(nullptr, &store);
    int code = run.SetSelection(data + "/sel/world.sel");
    // The first failure sticks: once code is not RUN_OK, the remaining species are not set and the
    // code is passed along.
    for (int s = 0; s < 2; ++s)
        code = code == RUN_OK ? run.SetSpecies(s, kSpecies[s]) : code;
    if (code != RUN_OK) {
        out.missing = "world.sel or the example species cannot be opened";
        return;
    }
    RunAll(run, code);
    const int n = run.GetNumLocations();
    out.lines.push_back("comploc locations " + std::to_string(n) + " end " + std::to_string(code));
    // One line per 64 locations lets a difference be narrowed down without recording each value.
    // With 150 locations the lines start at 0, 64 and 128, the last covering 22.
    for (int first = 0; first < n; first += kBlock) {
        Digest digest;
        for (int loc = first; loc < n && loc < first + kBlock; ++loc)
            for (int s = 0; s < 2; ++s)
                for (int id = 0; id < RESULT_COUNT; ++id) {
                    float value = 0;
                    const int got = run.GetIndexValue(loc, s, id, &value);
                    // A refused value still adds one float, so the count per location stays 2 *
                    // RESULT_COUNT and later values keep their place.
                    got == RUN_OK ? digest.Add(value) : digest.AddCode(got);
                }
        out.lines.push_back(Line("comploc results " + std::to_string(first), digest));
    }
    for (int part : kWeeklyParts) {
        const int loc = part * n / kWeeklyPartCount;
        for (int s = 0; s < 2; ++s) {
            Digest digest;
            const float* weekly[COMPONENT_COUNT] = {};
            const int got = run.GetWeeklyIndices(loc, s, weekly);
            if (got != RUN_OK)
                digest.AddCode(got);
            // After a failure the loop does not start, since the pointers were not filled: the
            // digest then holds one mark instead of 52 values per component.
            for (int c = 0; got == RUN_OK && c < COMPONENT_COUNT; ++c)
                digest.Add(weekly[c], 52);
            out.lines.push_back(Line("comploc weekly " + std::to_string(loc) + " " + std::to_string(s), digest));
        }
        Digest climate;
        for (int series = 0; series < CLIM_SERIES_COUNT; ++series)
            for (bool monthly : {false, true}) {
                const float* values = nullptr;
                const int got = run.GetMetData(loc, series, &values, monthly);
                // The length follows the kind of series, 52 weeks or 12 months, so a location adds
                // 64 values per climate series when both calls succeed.
                got == RUN_OK ? climate.Add(values, monthly ? 12 : 52) : climate.AddCode(got);
            }
        out.lines.push_back(Line("comploc climate " + std::to_string(loc), climate));
    }
}

inline void CompareYears(const std::string& data, const std::string& folder, SpeciesStore& store, Record& out)
{
    // Read a copy: reading a configuration file may normalise it when the reader goes away.
    const std::string copy = folder + "/vdwin.ini";
    // Overwriting lets the same scratch folder be used again; without the option an existing copy
    // would make copy_file throw.
    std::filesystem::copy_file(data + "/vdwin.ini", copy, std::filesystem::copy_options::overwrite_existing);
    LQRSini ini(copy, ",");
    const LQRSini::Section* section = ini.FindSection("Dat-File Formats");
    if (!section) {
        out.missing = "vdwin.ini has no weather file formats";
        return;
    }
    // The reads below name just a key and a field number, so the section has to be chosen before
    // them.
    ini.SetSection("Dat-File Formats");
    for (const auto& entry : section->entries) {
        const std::string key = entry->key;
        const std::string path = FindStoredFile(ResolvePath(data, key));
        if (path.empty()) {
            out.missing = key + " is not built";
            // Leaves the loop instead of the function, so the changes held by ini are still
            // discarded at the end.
            break;
        }
        int start[DATCOL_COUNT], width[DATCOL_COUNT];
        for (int i = 0; i < DATCOL_COUNT; ++i) {
            // An entry holds its columns as pairs from field 2 on: column 0 in fields 2 and 3,
            // column 1 in 4 and 5. Fields 20 to 23 have other uses, which leaves room for nine
            // pairs.
            start[i] = ini.GetInt(key, 2 + 2 * i);
            width[i] = ini.GetInt(key, 3 + 2 * i);
        }
        // A new run for each weather file, so no years or results of the file before can reach
        // this one's lines.
        CompYears run(nullptr, &store);
        run.SetSpecies(0, kSpecies[0]);
        run.SetSpecies(1, kSpecies[1]);
        int badLine = 0;
        // Field 1 is a whole number of sixtieths: 90 becomes 1.5. Field 20 is passed as true when
        // it is not zero, but fields 21 and 22 as true when they are zero.
        int code = run.SetDataFile(path, ini.GetString(key, 0), static_cast<float>(ini.GetInt(key, 1)) / 60.0f,
                                   start, width, ini.GetInt(key, 20) != 0, ini.GetInt(key, 21) == 0,
                                   ini.GetInt(key, 22) == 0, ini.GetInt(key, 23), &badLine);
        const std::string head = "compyears " + key;
        // Written before RunAll, which replaces code; the line thus tells how the file was read,
        // not how the run ended.
        out.lines.push_back(head + " years " + std::to_string(run.GetNumYears()) + " set " + std::to_string(code));
        RunAll(run, code);
        for (int first = 0; first < run.GetNumYears(); first += kBlock) {
            Digest digest;
            for (int y = first; y < run.GetNumYears() && y < first + kBlock; ++y) {
                // The year goes in ahead of its results, so years that shift against unchanged
                // values still change the digest.
                digest.Add(static_cast<float>(run.GetYear(y)));
                for (int s = 0; s < 2; ++s)
                    for (int id = 0; id < RESULT_COUNT; ++id) {
                        float value = 0;
                        const int got = run.GetIndexValue(y, s, id, &value);
                        got == RUN_OK ? digest.Add(value) : digest.AddCode(got);
                    }
                for (int series = 0; series < CLIM_SERIES_COUNT; ++series) {
                    const float* values = nullptr;
                    const int got = run.GetMetData(y, series, &values, false);
                    got == RUN_OK ? digest.Add(values, 52) : digest.AddCode(got);
                }
            }
            out.lines.push_back(Line(head + " results " + std::to_string(first), digest));
        }
    }
    ini.DiscardChanges();
}

// Five targets in run order without a scenario; or the first target alone, in match order, with
// a scenario on the run and another on the target.
inline void MatchClimates(const std::string& data, bool oneWithScenarios, Record& out)
{
    const Directory& directory = getMetDatabase()->getDirectory();
    std::int32_t keys[MatchClim::kMaxTargets] = {};
    for (int t = 0; t < MatchClim::kMaxTargets; ++t) {
        // Stays -1 until a name matches, and the loop ends at the first match, so of two locations
        // with one name the earlier in the directory is taken.
        int found = -1;
        for (int i = 0; i < directory.getNumLocations() && found < 0; ++i)
            if (directory.getLocation(i)->name == kTargets[t])
                found = i;
        if (found < 0) {
            out.missing = std::string("the base has no ") + kTargets[t];
            return;
        }
        // SetTargets takes keys, not positions in the directory.
        keys[t] = directory.getLocation(found)->key;
    }
    MatchClim run(nullptr);
    if (oneWithScenarios) {
        const float runScenario[][2] = {{EQULAT, 15},     {WINMININC, 1.5f},  {WINMINLAT, 0.02f},
                                        {SUMMAXINC, 2},   {EQUMAXINC, 0.5f},  {WINRAININC, -10},
                                        {SUMRAINLAT, 0.3f}, {EQURAININC, 5}, {SUMIRRI, 4}};
        // The pairs share one float table, so the scenario key is stored as a float and cast back
        // here.
        for (const auto& v : runScenario)
            run.SetScenarioValue(static_cast<int>(v[0]), v[1]);
        run.SetTargetScenarioValue(SUMMININC, -1);
        run.SetTargetScenarioValue(WINRAININC, 20);
    }
    const int targets = oneWithScenarios ? 1 : MatchClim::kMaxTargets;
    run.SetTargets(targets, keys);
    run.SetSelection(data + "/sel/world.sel");
    const float factor[5] = {0.15f, 0.003f, 0.001f, 0.01f, 0.1f};
    const float weight[5] = {1, 1, 1, 0, 1};
    // The five-target run leaves out month 6, counted from 0, so that the month mask takes part in
    // a recorded run; the run with one target compares twelve months.
    bool months[12];
    for (int m = 0; m < 12; ++m)
        months[m] = oneWithScenarios || m != 6;
    run.SetEnvironment(10.0f, factor, weight, months, oneWithScenarios ? 3 : -1);
    int code = RUN_OK;
    RunAll(run, code);
    const int n = run.GetNumLocations();
    const std::string head = oneWithScenarios ? "matchclim one" : "matchclim five";
    out.lines.push_back(head + " locations " + std::to_string(n) + " end " + std::to_string(code));
    for (int first = 0; first < n; first += kBlock) {
        // Values go in by target, then location, then id. A full block holds 5 * 64 * 6 = 1920
        // values with five targets, and 64 * 6 + 64 = 448 with one, latitudes included.
        Digest digest;
        for (int t = 0; t < targets; ++t)
            for (int loc = first; loc < n && loc < first + kBlock; ++loc)
                for (int id = 0; id < 6; ++id) {
                    float value = 0;
                    const int got = run.GetMatchValue(t, loc, id, &value);
                    got == RUN_OK ? digest.Add(value) : digest.AddCode(got);
                }
        // With one target the locations stand in match order, so their latitudes also record which
        // place took which rank.
        if (oneWithScenarios)
            for (int loc = first; loc < n && loc < first + kBlock; ++loc) {
                float latitude = 0;
                const int got = run.GetLocationLatitude(loc, &latitude);
                got == RUN_OK ? digest.Add(latitude) : digest.AddCode(got);
            }
        out.lines.push_back(Line(head + " values " + std::to_string(first), digest));
    }
    Digest climate;
    for (int t = 0; t < targets; ++t)
        for (int series = 0; series < CLIM_SERIES_COUNT; ++series) {
            const float* values = nullptr;
            const int got = run.GetTargetMetData(t, series, &values, true);
            got == RUN_OK ? climate.Add(values, 12) : climate.AddCode(got);
        }
    // The first and the middle location of the run's own order; with one target these are ranks,
    // not positions in the selection.
    for (int loc : {0, n / 2}) {
        const float* values = nullptr;
        const int got = run.GetMetData(loc, CLIM_MAXTEMP, &values, false);
        got == RUN_OK ? climate.Add(values, 52) : climate.AddCode(got);
    }
    out.lines.push_back(Line(head + " climates", climate));
}

// Every run on the default data folder; folder is a scratch folder for copies.
inline Record RecordAll(const std::string& data, const std::string& folder)
{
    Record out;
    // Declared before scope and so destroyed after it: the options stay alive as long as they are
    // the ones in force.
    TGlobalOptions options;
    options.BaseDirectory = data;
    options.SpeciesDirectory = folder;
    ScopedOptions scope(&options);
    const std::string base = data + "/metdata.bmt";
    // The file is looked for first, so a base that was not built is reported as missing and not
    // handed to setMetDatabase.
    MetDatabase* opened = std::filesystem::exists(base) ? setMetDatabase(base.c_str()) : nullptr;
    if (!opened || opened->isEmpty()) {
        out.missing = "data/metdata.bmt is not built";
        return out;
    }
    const std::string speciesFile = folder + "/species.par";
    // The store works on a copy in the scratch folder, which keeps the default data as they are
    // whatever a run does to its species file.
    std::filesystem::copy_file(data + "/param/species.par", speciesFile,
                               std::filesystem::copy_options::overwrite_existing);
    SpeciesStore store(speciesFile);
    CompareLocations(data, store, out);
    if (out.missing.empty())
        CompareYears(data, folder, store, out);
    // Five targets come first, then one with scenarios. Once missing is set the remaining runs are
    // skipped, so the first reason is the one reported.
    for (bool oneWithScenarios : {false, true})
        if (out.missing.empty())
            MatchClimates(data, oneWithScenarios, out);
    return out;
}

}  // namespace engineruns
