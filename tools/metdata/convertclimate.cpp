// veldrix-metdata: builds the default met-data base (metdata.bmt) and the world and continent
// selections from the WMO 1961-1990 normals and the DWD CLIMAT normals, read where they lie; the
// countries' outlines place the stations whose sources disagree, which it lists; the table of
// stated elevations of data/SOURCES.md gives the elevations that no source gives.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "metdata/metdatawriter.h"
#include "metdata/textfield.h"
#include "tools/common/json.h"
#include "tools/common/xzlines.h"
#include "tools/metdata/basebuilder.h"
#include "tools/metdata/sourcecollector.h"

namespace {

// Runs a single pass from source files to outputs. The name and value pairs of the command line
// fill Options, readSources streams the packed tables line by line into one SourceData, and the
// stated elevations, the outlines and the two reference lists must be loaded before buildLocations
// joins them. The resulting locations go to the database first and then, sorted by name, into the
// selection files. The BuildReport that buildLocations receives is printed last, so a run that
// stops early prints no summary. A failed read or write ends the program with 1, wrong arguments
// with 2.
struct Options {
    std::string xz = "xz", wmo, dwd, outlines, gazetteer, airports, elevations, base, selections;
};

// Only --xz stands in brackets: it has a default, while main refuses to run when one of the others
// is empty.
void usage() {
    std::fprintf(stderr,
                 "usage: veldrix-metdata --wmo <wmo-normals folder> --dwd <dwd-climat folder> "
                 "--outlines <countries TopoJSON> --gazetteer <cities.json> --airports <airports.json> "
                 "--elevations <SOURCES.md> --base <metdata.bmt> --sel <selection folder> [--xz <xz program>]\n");
}

// Hands each line to take as soon as it is unpacked, so no file is held whole in memory. A false
// result can therefore come after take has already seen part of the file, and whatever it gathered
// must then be dropped; main does so by ending the run.
bool readLines(const Options& options, const std::string& file,
               const std::function<void(const std::string&)>& take) {
    XzLines lines(options.xz, file);
    if (!lines.isOpen()) {
        std::fprintf(stderr, "veldrix-metdata: cannot start %s for %s\n", options.xz.c_str(), file.c_str());
        return false;
    }
    std::string line;
    while (lines.next(&line)) take(line);
    // Checked after the loop, because the end of the lines alone does not tell a file read to its
    // end from one whose unpacking failed.
    if (!lines.finish()) {
        std::fprintf(stderr, "veldrix-metdata: cannot unpack %s\n", file.c_str());
        return false;
    }
    return true;
}

bool readSources(const Options& options, climate::SourceData* sources) {
    climate::SourceCollector collect(sources);
    const std::string wmo = options.wmo + "/", dwd = options.dwd + "/";
    // Turns a member function of the collector into the callback that readLines wants. The lambda
    // holds collect by reference, so it must not outlive this function, but take by value, since
    // that parameter of into is gone by the time the lambda runs.
    const auto into = [&](void (climate::SourceCollector::*take)(std::string_view)) {
        return [&collect, take](const std::string& line) { (collect.*take)(line); };
    };
    using C = climate::SourceCollector;
    // The files are read strictly in this order, and && stops at the first that fails, so one
    // message is printed and the later files are not opened.
    const bool ok = readLines(options, wmo + "stnmeta.dat.utf8.xz", into(&C::wmoStationLine)) &&
                    readLines(options, wmo + "allnorms.dat.utf8.xz", into(&C::wmoNormalsLine)) &&
                    readLines(options, dwd + "stations.csv.xz", into(&C::dwdStationLine)) &&
                    readLines(options, dwd + "normals.csv.xz", into(&C::dwdNormalsLine)) &&
                    readLines(options, dwd + "quality_flags.csv.xz", into(&C::qualityFlagLine)) &&
                    readLines(options, dwd + "monthly.csv.xz", into(&C::dwdMonthlyLine));
    // Runs after a failed read as well; the result is kept in ok beforehand, so finishing the
    // collection cannot hide the failure.
    collect.finish();
    return ok;
}

// One selection to write: the file name is joined to the --sel folder, the title goes to
// writeSelectionFile, and the continent is the filter that main applies.
struct SelectionFile {
    const char* file;
    const char* title;
    // Compared letter by letter with the continent of a record, so it has to be spelt as the
    // records spell it. The title is free to differ: "North and Central America" selects "North
    // America".
    const char* continent;  // null for every location
};

// Written in this order. A location whose continent equals none of the names here is listed in
// world.sel alone.
constexpr SelectionFile kSelections[] = {
    {"world.sel", "World: WMO and CLIMAT station normals", nullptr},
    {"africa.sel", "Africa", "Africa"},
    {"asia.sel", "Asia", "Asia"},
    {"south-america.sel", "South America", "South America"},
    {"north-america.sel", "North and Central America", "North America"},
    {"south-west-pacific.sel", "South-West Pacific", "South-West Pacific"},
    {"europe.sel", "Europe", "Europe"},
    {"antarctica.sel", "Antarctica", "Antarctica"},
};

// The letter carries the sign, so the number is printed without it: latitude -33.946 and longitude
// 18.6 give "33.95 S 18.60 E". Zero counts as N and E.
std::string positionText(const GeoPoint& p) {
    char text[40];
    std::snprintf(text, sizeof text, "%.2f %c %.2f %c", std::fabs(p.latitude), p.latitude < 0 ? 'S' : 'N',
                  std::fabs(p.longitude), p.longitude < 0 ? 'W' : 'E');
    return text;
}

// The stations whose sources disagree by more than the distance at which a position is in doubt,
// then those that lie nearer but whose first source was not taken: each source, the position
// taken and why.
void printPositions(const climate::BuildReport& report) {
    // Goes through the same notes twice, once for each list, and gathers pointers first because
    // the heading needs the count before the lines are printed.
    for (const bool disagreeing : {true, false}) {
        std::vector<const climate::PositionNote*> notes;
        for (const climate::PositionNote& note : report.positions) {
            // Each note falls into exactly one of the two passes; a spread of exactly
            // kNearCountryKm belongs to the second list.
            if ((note.choice.spreadKm > climate::kNearCountryKm) == disagreeing) notes.push_back(&note);
        }
        if (disagreeing) {
            std::printf("  %zu stations whose sources disagree by more than %.0f km:\n", notes.size(),
                        climate::kNearCountryKm);
        } else {
            std::printf("  %zu stations whose sources lie within %.0f km but whose first source was not taken:\n",
                        notes.size(), climate::kNearCountryKm);
        }
        for (const climate::PositionNote* note : notes) {
            std::string sources;
            for (const climate::PositionSource& s : note->sources) {
                sources += (sources.empty() ? "" : "; ") + s.what + " " + positionText(s.position);
            }
            // The key is padded to five digits, so 1234 is printed as 01234.
            std::printf("    %05d %s (%s), %.0f km apart: %s; took %s\n", static_cast<int>(note->key),
                        note->name.c_str(), note->country.c_str(), note->choice.spreadKm, sources.c_str(),
                        note->why.c_str());
        }
    }
}

// The stations that their place or airport moved from the source the rule would take without it:
// the reference, and how far from it each of the two sources lies.
void printRefereed(const climate::BuildReport& report) {
    std::vector<const climate::PositionNote*> moved;
    for (const climate::PositionNote& note : report.positions) {
        // The reference often only confirms the source that would have been taken anyway; such a
        // station is counted in report.refereed but not listed. It is listed only when the two
        // source numbers differ.
        if (note.choice.reason == climate::PositionReason::Refereed &&
            note.choice.unrefereedSource != note.choice.source) {
            moved.push_back(&note);
        }
    }
    std::printf("  %d stations placed by their place or airport, of which %zu moved:\n", report.refereed, moved.size());
    for (const climate::PositionNote* note : moved) {
        const climate::PositionChoice& c = note->choice;
        // Both numbers are indices into note->sources, so that list must keep the order it had
        // when the choice was made.
        const climate::PositionSource& before = note->sources[c.unrefereedSource];
        const climate::PositionSource& after = note->sources[c.source];
        // The distance of the source not taken is worked out here, while that of the source taken
        // comes with the choice as referenceKm.
        std::printf("    %05d %s (%s): %s at %s; %s %s, %.0f km from it -> %s %s, %.0f km\n",
                    static_cast<int>(note->key), note->name.c_str(), note->country.c_str(), c.reference.what.c_str(),
                    positionText(c.reference.position).c_str(), before.what.c_str(),
                    positionText(before.position).c_str(), distanceKm(before.position, c.reference.position),
                    after.what.c_str(), positionText(after.position).c_str(), c.referenceKm);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // Takes the arguments two at a time. With argc 4 the pair at 1 and 2 is read and the loop
    // stops at 3, leaving a lone name to the check below. An option given twice keeps its last
    // value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--xz") options.xz = value;
        else if (name == "--wmo") options.wmo = value;
        else if (name == "--dwd") options.dwd = value;
        else if (name == "--outlines") options.outlines = value;
        else if (name == "--gazetteer") options.gazetteer = value;
        else if (name == "--airports") options.airports = value;
        else if (name == "--elevations") options.elevations = value;
        else if (name == "--base") options.base = value;
        else if (name == "--sel") options.selections = value;
        else {
            usage();
            return 2;
        }
    }
    // The program's own name makes argc odd when every option has its value, so an even argc means
    // a name without one. An option given with an empty value counts as missing.
    if (argc % 2 == 0 || options.wmo.empty() || options.dwd.empty() || options.outlines.empty() ||
        options.gazetteer.empty() || options.airports.empty() || options.elevations.empty() || options.base.empty() ||
        options.selections.empty()) {
        usage();
        return 2;
    }

    climate::SourceData sources;
    // readLines has already printed the message, so none is added here.
    if (!readSources(options, &sources)) return 1;
    std::string error, document;
    if (!readWholeFile(options.elevations, &document, &error)) {
        std::fprintf(stderr, "veldrix-metdata: %s\n", error.c_str());
        return 1;
    }
    if (!climate::readStatedElevations(document, &sources.statedElevations, &error)) {
        std::fprintf(stderr, "veldrix-metdata: %s: %s\n", options.elevations.c_str(), error.c_str());
        return 1;
    }
    CountryOutlines outlines;
    if (!outlines.readFile(options.outlines, &error)) {
        std::fprintf(stderr, "veldrix-metdata: %s\n", error.c_str());
        return 1;
    }
    // Checked before the build, and all the unknown names are printed before the program ends, so
    // one run shows everything that has to be matched in a changed outlines file.
    const std::vector<std::string> unknown = climate::unknownOutlineNames(outlines);
    if (!unknown.empty()) {
        for (const std::string& name : unknown) {
            std::fprintf(stderr, "veldrix-metdata: %s has no country named \"%s\"\n", options.outlines.c_str(),
                         name.c_str());
        }
        return 1;
    }
    climate::PlaceReferences references;
    // Both readers add to the same table of names, and || stops at the first failure, so error
    // holds the message of the file that failed.
    if (!references.readGazetteerFile(options.gazetteer, &error) ||
        !references.readAirportsFile(options.airports, &error)) {
        std::fprintf(stderr, "veldrix-metdata: %s\n", error.c_str());
        return 1;
    }
    climate::BuildReport report;
    const std::vector<LocationToWrite> locations = climate::buildLocations(sources, outlines, references, &report);

    // The overloads that take an error_code do not throw; whether the run fails is left to the
    // writers below, which report through error.
    std::error_code fsError;
    const std::filesystem::path baseFolder = std::filesystem::path(options.base).parent_path();
    // A bare file name such as metdata.bmt has an empty parent path, and there is no folder to
    // create.
    if (!baseFolder.empty()) std::filesystem::create_directories(baseFolder, fsError);
    std::filesystem::create_directories(options.selections, fsError);
    // The years and the coefficients a and b are plain text here, not taken from constants, so a
    // change to the derivation has to be made in these words as well.
    const std::vector<std::pair<std::string, std::string>> info = {
        {"title", "Station normals: WMO 1961-1990 and DWD CLIMAT"},
        {"sources",
         "WMO / NOAA NCDC, 1961-1990 Global Climate Normals (TD-9641); Data: Deutscher Wetterdienst (DWD), "
         "CLIMAT reports, CC BY 4.0; values modified (extracted and decoded)"},
        {"code", "1 WMO 1961-1990 normals, 2 DWD CLIMAT normals"},
        {"humidity",
         "measured 09 h and 15 h normals where the station has them; otherwise derived from the vapour "
         "pressure (a=0.50, b=0.20) or the mean relative humidity (a=0.55, b=0.10) with the daily "
         "temperature range, for a DWD station whose vapour pressure normal is passed over from the median "
         "vapour pressure of its monthly reports of 2003-2021; the column humidity_origin tells which"},
    };
    if (!writeMetDatabase(options.base, locations, info, &error)) {
        std::fprintf(stderr, "veldrix-metdata: %s\n", error.c_str());
        return 1;
    }

    // Selections list their keys in the directory's name order.
    std::vector<const LocationData*> byName;
    // Points into locations, which is const and lives until main ends, so the pointers stay valid
    // while the selections are written.
    for (const LocationToWrite& l : locations) byName.push_back(&l.record);
    // Names that differ only in case compare as equal and fall back to the key: "PARIS" with key
    // 12 comes before "Paris" with key 30. This keeps the order the same from run to run.
    std::stable_sort(byName.begin(), byName.end(), [](const LocationData* a, const LocationData* b) {
        const int order = compareNamesIgnoringCase(a->name, b->name);
        return order != 0 ? order < 0 : a->key < b->key;
    });
    for (const SelectionFile& selection : kSelections) {
        std::vector<std::int32_t> keys;
        for (const LocationData* r : byName) {
            // The null test has to come first, because strcmp must not be given a null pointer.
            if (selection.continent == nullptr || std::strcmp(r->continent, selection.continent) == 0) {
                keys.push_back(r->key);
            }
        }
        const std::string file = (std::filesystem::path(options.selections) / selection.file).string();
        if (!writeSelectionFile(file, selection.title, keys, &error)) {
            std::fprintf(stderr, "veldrix-metdata: %s\n", error.c_str());
            return 1;
        }
    }

    // The last number is a part of the DWD count, not an addition to it.
    std::printf("veldrix-metdata: %zu locations (WMO %d, DWD CLIMAT %d, of which %d in place of WMO stations "
                "without humidity)\n",
                locations.size(), report.wmoUsed, report.dwdUsed, report.dwdInsteadOfWmo);
    std::printf("  left out: %d without position, %d incomplete, %d without usable humidity, %d implausible, "
                "%d flagged or disagreeing with observations, %d garbled, %d a second number of one series, %d out "
                "of phase or out of place among their neighbours\n",
                report.withoutPosition, report.incomplete, report.withoutHumidity, report.implausible,
                report.flagged, report.garbled, report.twice, report.outOfPlace);
    for (const auto& [origin, count] : report.byOrigin) {
        std::printf("  humidity %s: %d\n", humidityOriginText(origin), count);
    }
    for (const auto& [continent, count] : report.byContinent) {
        std::printf("  %s: %d\n", continent.c_str(), count);
    }
    printPositions(report);
    printRefereed(report);
    // Prints the heading even for an empty list, so a count of 0 shows that the check found
    // nothing.
    const auto printList = [](const char* title, const std::vector<std::string>& lines) {
        std::printf("  %zu %s:\n", lines.size(), title);
        for (const std::string& line : lines) std::printf("    %s\n", line.c_str());
    };
    printList("stations whose elevation comes from another source than their position's",
              report.elevationFromOtherSource);
    printList("stations with an elevation misread in one source", report.elevationMisread);
    printList("stations whose elevation an airport within 2 km contradicts by more than 150 m",
              report.elevationAgainstAirport);
    printList("stations whose elevation no source gives, from the table of stated elevations", report.elevationStated);
    printList("rows of the table of stated elevations not used", report.statedElevationsNotUsed);
    printList("stations whose elevation no source gives and the table of stated elevations lacks (0 m)",
              report.withoutElevation);
    printList("stations whose humidity zig-zags, or whose vapour pressure normal is replaced by their reports'",
              report.humidityPassedOver);
    printList("stations passed over or left out by the quality control of their months", report.qualityControl);
    return 0;
}
