// Reading map index and description files into a Map.
#include "map/map.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "foundation/filesizes.h"
#include "foundation/lqrsini.h"
#include "foundation/numbertext.h"
#include "foundation/paths.h"
#include "map/bytereader.h"
#include "map/datalayer.h"
#include "map/linelayer.h"

// Turns a map index or description file into a filled Map, with helpers in the unnamed namespaces
// that are shared by loading and by the static NamedFiles. Load chooses the route by the file
// name's ending: an index file first yields point layers and the name of a description, and the
// description yields outline layers, bounds, projection and legends. Layers are only created along
// that way; their files are read at the end, once the description has proved usable. A failed
// index or description goes through Fail and clears ok, while a failed layer only fills the error
// text and adds a note.
const char* const kMapErrorNoRdfName = "Could not read .RDF file name";
const char* const kMapErrorNoRdf = "Could not read .RDF file";
const char* const kMapErrorBounds = "Invalid map boundaries in .RDF file";
const char* const kMapErrorLayerFormat = "Could not read %s.";

namespace {

// The number behind the text "-999" that ReadRdfFile and ReadLegends set as the not-found value,
// and the start value of the legend positions in the class. Positions count as given only when
// greater than this, so all these places must change together.
constexpr double kNotGiven = -999.0;

// "The <what> <name> could not be read: <reason>."
std::string UnreadNote(const char* what, const std::string& name, const std::string& reason) {
    return std::string("The ") + what + " " + name + " could not be read: " + reason + ".";
}

// Why a map file that read as holding nothing did so: the reason it could not be opened, or
// what it lacks.
std::string EmptyFileNote(const char* what, const std::string& name, const std::string& lacking) {
    std::string reason;
    // Map index and description files are read as INI files, with their bound.
    if (!CanReadFile(name, filesizes::kConfigurationFileMaxBytes, &reason)) return UnreadNote(what, name, reason);
    return std::string("The ") + what + " " + name + " " + lacking + ".";
}

// Puts the name in by plain replacement, not by printf formatting, so a percent sign in a file
// name stays as it is: "coast.bin" gives "Could not read coast.bin." The constant must keep its
// "%s", since the position is taken from it.
LQRSstring LayerError(const std::string& fileName) {
    LQRSstring text(kMapErrorLayerFormat);
    const std::size_t at = text.find("%s");
    text.replace(at, 2, fileName);
    return text;
}

// The numbers k (1..limit) of the keys "File<k>" the section holds, ascending. Walking the
// entries rather than 1..limit keeps a huge count in a file from taking forever.
std::vector<int> FileKeyNumbers(const LQRSini& ini, const std::string& section, long limit) {
    // A set orders the keys by number and drops duplicates: File10, File2, File2 become 2, 10.
    std::set<int> numbers;
    const LQRSini::Section* s = ini.FindSection(section);
    if (!s) return {};
    for (const auto& entry : s->entries) {
        const std::string& key = entry->key;
        // Five characters at least, so that one digit or more follows "File" and digits[0] below
        // exists.
        if (key.size() < 5 || key.compare(0, 4, "File") != 0) continue;
        const std::string digits = key.substr(4);
        // Nine digits at most keep the number within an int. A leading zero is refused because
        // NamedFilesOf rebuilds the key from the number: "File07" would be looked up as "File7".
        if (digits.size() > 9 || digits[0] == '0' ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        const long k = ParseLeadingLong(digits);
        // The count bounds the key number, not how many keys are taken: with Files=3, File5 is
        // ignored, and a missing File2 still leaves 1 and 3.
        if (k >= 1 && k <= limit) numbers.insert(static_cast<int>(k));
    }
    return std::vector<int>(numbers.begin(), numbers.end());
}

// The count that key Files of section gives; 0 when it is missing.
long FileCount(LQRSini& ini, const std::string& section) {
    // The entry is looked for first, so that a missing key gives 0 whatever not-found value the
    // ini holds at the time.
    return ini.FindEntry(section, "Files") ? ParseLeadingLong(ini.GetField(section, "Files", 0)) : 0;
}

// A file a key "File<k>" of a map file names: the key and the name (field 0).
struct NamedFile {
    std::string key;
    LQRSstring name;
};

// The files the keys "File<k>" (k from 1 to count) of section name, in ascending k; a key that
// names none is left out.
std::vector<NamedFile> NamedFilesOf(LQRSini& ini, const std::string& section, long count) {
    std::vector<NamedFile> named;
    for (int k : FileKeyNumbers(ini, section, count)) {
        std::string key = std::string("File") + FormatInt(k);
        LQRSstring name = ini.GetField(section, key, 0);
        if (!name.empty()) named.push_back({std::move(key), std::move(name)});
    }
    return named;
}

// A name read from a map file, or the map file itself: a rooted name stays, any other is taken
// in the home directory; found case-insensitively when it exists.
std::string FullPathIn(const std::string& homeDir, const std::string& name) {
    // A file that is not found keeps its resolved path, so that a later failure to read it can
    // still name it.
    const std::string path = ResolvePath(homeDir, name);
    const std::string found = FindStoredFile(path);
    return found.empty() ? path : found;
}

// The name of the description file that the index file read into ini names; empty when none.
LQRSstring DescriptionNamed(LQRSini& ini) {
    const LQRSstring rdf = ini.GetField("RDF File", "File", 0);
    return !ini.FindEntry("RDF File", "File") || rdf.IsBlank() ? LQRSstring() : rdf;
}

// Field 0 of a key, read as atof reads it; none when the key is missing or its field does not
// start with a number.
bool GivenNumber(LQRSini& ini, const std::string& section, const std::string& key, double& value) {
    if (!ini.FindEntry(section, key)) return false;
    const LQRSstring text = ini.GetField(section, key, 0);
    // The first character after blanks decides whether there is a number at all, because atof
    // would read "abc" as 0 and a missing value would pass for a real one.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    const char c = text[first];
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.')) return false;
    value = ParseLeadingDouble(text);
    // A value too large for a double, such as 1e999, is refused here after value has been written,
    // so callers may use value only when the answer is true.
    return std::isfinite(value);
}

} // namespace

// The home directory must be settled before Load, which resolves every name against it; a map file
// given without a folder falls back to ".". Loading runs inside the constructor, so callers learn
// of a failure from IsOk, ErrorText and Notes.
Map::Map(const std::string& mapFile, const std::string& home) : homeDir(home) {
    if (homeDir.empty()) {
        homeDir = FolderOf(mapFile);
        if (homeDir.empty()) homeDir = ".";
    }
    Load(mapFile);
}

Map::~Map() = default;

// Compares the last four characters, so "Europe.MAP" counts as an index file. Shorter names are
// refused first, as the unsigned size() - 4 would wrap around.
bool Map::IsIndexFileName(const std::string& name) {
    const std::string file = FileNameOf(name);
    if (file.size() < 4) return false;
    LQRSstring extension(file.substr(file.size() - 4));
    return extension.EqualsNoCase(".map");
}

void Map::Fail(const char* text) {
    errorText = text;
    ok = false;
}

// An empty name from ReadMapFile means that it has already recorded the failure. When the
// description fails, the layers made so far stay in their lists unread. The lists are not emptied
// here, so a second call would add to them.
void Map::Load(const std::string& mapFile) {
    bool described = false;
    if (IsIndexFileName(mapFile)) {
        const LQRSstring rdf = ReadMapFile(mapFile);
        if (rdf.empty()) return;
        described = ReadRdfFile(MakeFullPath(rdf));
    } else {
        described = ReadRdfFile(MakeFullPath(mapFile));
    }
    if (described) {
        // Outlines go before point files, so when both kinds fail, the error text names an outline
        // file.
        ReadLineLayers();
        ReadDataLayers();
    }
}

LQRSstring Map::MakeFullPath(const std::string& name) const { return LQRSstring(FullPathIn(homeDir, name)); }

// Follows the same key and path helpers as loading, but builds no layers. An index file gives its
// point files, then the description, then that description's outlines.
std::vector<std::string> Map::NamedFiles(const std::string& mapFile, const std::string& homeDir) {
    std::vector<std::string> named;
    // Reading a map file never writes it back.
    auto outlines = [&](const std::string& description) {
        // For an index file, description refers to an element of named. The push_back calls below
        // can move the elements, so description must not be used after the first of them.
        LQRSini ini(description, ",");
        for (const NamedFile& file : NamedFilesOf(ini, "MCD Files", FileCount(ini, "MCD Files")))
            named.push_back(FullPathIn(homeDir, file.name));
        ini.DiscardChanges();
    };
    if (!IsIndexFileName(mapFile)) {
        outlines(mapFile);
        return named;
    }
    LQRSini ini(mapFile, ",");
    const LQRSstring rdf = DescriptionNamed(ini);
    for (const NamedFile& file : NamedFilesOf(ini, "UCD Files", FileCount(ini, "UCD Files")))
        named.push_back(FullPathIn(homeDir, file.name));
    ini.DiscardChanges();
    if (!rdf.empty()) {
        named.push_back(FullPathIn(homeDir, rdf));
        outlines(named.back());
    }
    return named;
}

// Returns the description's name as the file gives it, which Load then resolves. Without such a
// name the map fails before any point layer is made.
LQRSstring Map::ReadMapFile(const std::string& name) {
    const LQRSstring path = MakeFullPath(name);
    LQRSini ini(path, ",");
    const LQRSstring rdf = DescriptionNamed(ini);
    if (rdf.empty()) {
        ini.DiscardChanges();
        Fail(kMapErrorNoRdfName);
        AddNote(EmptyFileNote("map index file", path, "names no map description file ([RDF File] File)"));
        return LQRSstring();
    }
    ini.SetSection("UCD Files");
    // Only creates the layers; ReadDataLayers opens them later. The leading :: is needed because
    // the method Map::DataLayer hides the class of that name here, as LineLayer does in
    // ReadRdfFile.
    for (const NamedFile& file : NamedFilesOf(ini, "UCD Files", FileCount(ini, "UCD Files")))
        dataLayers.push_back(std::make_unique<::DataLayer>(this, MakeFullPath(file.name), false));
    ini.DiscardChanges(); // reading a map file never writes it back
    return rdf;
}

// Works in a fixed order: outline layers, then bounds, then projection and legends. Bounds that
// fail end it early, leaving projection and legends unread, and Load then skips reading the
// layers.
bool Map::ReadRdfFile(const std::string& name) {
    LQRSini ini(name, ",");
    const long count = FileCount(ini, "MCD Files");
    if (count < 1) {
        ini.DiscardChanges();
        Fail(kMapErrorNoRdf);
        AddNote(EmptyFileNote("map description file", name, "names no outline file ([MCD Files] Files)"));
        return false;
    }
    for (const NamedFile& named : NamedFilesOf(ini, "MCD Files", count)) {
        const std::string& key = named.key;
        // Split is called for its effect: LastFieldCount tells of the latest split, so it must be
        // asked directly after it.
        const int fields = ini.FindEntry("MCD Files", key) ? (ini.Split("MCD Files", key), ini.LastFieldCount()) : 0;
        // Fields the line does not have read as empty text. With "coast.bin,0,0,255,1" the outline
        // is blue and dashed, and the missing fields 5 and 6 mean degrees and a binary file.
        auto field = [&](int i) { return i < fields ? ini.GetField("MCD Files", key, i) : LQRSstring(); };
        LineStyle style;
        // Colour parts outside a byte are pulled to its ends: 300 becomes 255 and -5 becomes 0.
        style.color = fw::Color::Rgb(std::clamp<long>(ParseLeadingLong(field(1)), 0, 255),
                                     std::clamp<long>(ParseLeadingLong(field(2)), 0, 255),
                                     std::clamp<long>(ParseLeadingLong(field(3)), 0, 255));
        style.penStyle = static_cast<int>(std::clamp<long>(ParseLeadingLong(field(4)), 0, 4));
        const bool radians = field(5) == "R";
        const bool binary = field(6) != "A";
        lineLayers.push_back(std::make_unique<::LineLayer>(this, MakeFullPath(named.name), binary, style, radians));
    }

    // From here on a missing key reads as -999, which lies outside every permitted range, so a
    // single missing bound makes BoundsValid fail.
    ini.SetNotFoundValue("-999");
    auto number = [&ini](const char* key) { return ParseLeadingDouble(ini.GetField("Bounds", key, 0)); };
    const double lat1 = number("LatMin");
    const double lat2 = number("LatMax");
    const double long1 = number("LongMin");
    const double long2 = number("LongMax");
    // Bounds given the wrong way round are put in order: LatMin 60 and LatMax 40 give 40 to 60.
    // For the same reason longitudes 170 and -170 mean the wide range from -170 to 170, not the
    // strip across the 180th meridian.
    latMin = std::min(lat1, lat2);
    latMax = std::max(lat1, lat2);
    longMin = std::min(long1, long2);
    longMax = std::max(long1, long2);
    if (!BoundsValid()) {
        ini.DiscardChanges();
        Fail(kMapErrorBounds);
        AddNote("The map description file " + name + " gives the bounds LatMin " + FormatGeneral(lat1) + ", LatMax " +
                FormatGeneral(lat2) + ", LongMin " + FormatGeneral(long1) + ", LongMax " + FormatGeneral(long2) +
                " (-999: missing); latitudes must lie within -90 to 90, longitudes within -180 to 180, and each pair "
                "must differ.");
        return false;
    }
    ReadProjection(ini);
    ReadLegends(ini);
    ini.DiscardChanges();
    return true;
}

// Leaves projection empty, which means the direct view, when the key is missing, when Create knows
// no such name, or when the parameters do not suffice. Only the last case adds a note.
void Map::ReadProjection(LQRSini& ini) {
    if (!ini.FindEntry("Description", "Projection")) return;
    const LQRSstring name = ini.GetField("Description", "Projection", 0);
    projection = Projection::Create(name);
    if (!projection) return;
    std::vector<std::string> missing;
    for (int i = 0; i < projection->ParameterCount(); ++i) {
        const std::string key = projection->ParameterName(i);
        double value = 0.0;
        // A parameter that is not given (missing, empty or -999) keeps its default.
        if (!GivenNumber(ini, "Description", key, value) || value == kNotGiven) {
            // Kept for two uses: the check for missing parallels and the list in the note, which
            // names every parameter not given, not only parallels.
            missing.push_back(key);
            continue;
        }
        // Angles are in degrees unless the second field is exactly "R": "30" is stored as about
        // 0.5236, while "0.5236,R" is stored unchanged.
        if (ini.GetField("Description", key, 1) != "R") value *= kRadiansPerDegree;
        projection->SetParameter(key, value);
    }
    // The conics have no sound default for their parallels: one not given leaves them unusable.
    const bool parallelMissing = std::any_of(missing.begin(), missing.end(), [](const std::string& key) {
        // A test for the beginning of the name, so numbered parallels are covered too.
        return key.rfind("Standard Parallel", 0) == 0;
    });
    // A missing parallel counts even if IsValid would accept the default, and given values can
    // still be refused by IsValid. Other missing parameters alone do not cost the projection.
    if (parallelMissing || !projection->IsValid()) {
        std::string note = "The projection ";
        note += name;
        note += " needs valid standard parallels";
        if (!missing.empty()) {
            note += " (not given:";
            for (std::size_t i = 0; i < missing.size(); ++i) {
                note += i ? ", " : " ";
                note += missing[i];
            }
            note += ")";
        }
        note += "; the map is shown in the direct view.";
        AddNote(note);
        projection.reset();
    }
}

// Must run before point files are read, since the species and symbol legends are placed at the
// positions kept here when MakeSpeciesLegend and MakeSymbolLegend are called. The scale legend
// needs nothing from a point file and is made at once.
void Map::ReadLegends(LQRSini& ini) {
    ini.SetNotFoundValue("-999");
    auto number = [&ini](const char* key) { return ParseLeadingDouble(ini.GetField("Legends", key, 0)); };
    speciesLegendLatitude = number("Species Latitude");
    speciesLegendLongitude = number("Species Longitude");
    symbolLegendLatitude = number("Symbol Latitude");
    symbolLegendLongitude = number("Symbol Longitude");
    symbolFactor = number("Symbol Factor");
    // Written as a negation so that NaN also gives 1.0, as do a missing factor (-999) and 0.3; 0.5
    // itself is kept.
    if (!(symbolFactor >= 0.5)) symbolFactor = 1.0;
    const double scaleLatitude = number("Scale Latitude");
    const double scaleLongitude = number("Scale Longitude");
    if (scaleLatitude > kNotGiven && scaleLongitude > kNotGiven) {
        scaleLegendLatitude = scaleLatitude;
        scaleLegendLongitude = scaleLongitude;
        const double upper = number("Scale Upper Value");
        // Converting a double outside the int range is undefined, hence the clamp before the cast:
        // 3e9 becomes 2147483647. Infinity and NaN give 0, and 12.7 is cut to 12.
        const int upperValue = std::isfinite(upper) ? static_cast<int>(std::clamp(upper, -2147483648.0, 2147483647.0)) : 0;
        scaleLegend = std::make_unique<CKScaleLegend>(this, Coordinate(scaleLatitude, scaleLongitude, false), upperValue);
    }
}

namespace {

// Reads every layer; the first failure gives the error text, and each failure a note with its
// reason.
int ReadLayers(Map& map, std::vector<std::unique_ptr<Layer>>& layers, const char* what, LQRSstring& errorText) {
    // A failure does not stop the loop, and the failed layer stays in the list, so the numbers of
    // the layers after it do not shift. The result counts only the layers that were read.
    int read = 0;
    for (auto& layer : layers) {
        if (layer->Read()) {
            ++read;
            continue;
        }
        if (errorText.empty()) errorText = LayerError(layer->FileName());
        map.AddNote(UnreadNote(what, layer->FileName(), layer->FailureReason()));
    }
    return read;
}

} // namespace

int Map::ReadLineLayers() { return ReadLayers(*this, lineLayers, "outline file", errorText); }
int Map::ReadDataLayers() { return ReadLayers(*this, dataLayers, "point file", errorText); }

std::string Map::LoadReport() const {
    std::string notesText;
    for (const LQRSstring& note : notes) notesText += (notesText.empty() ? "" : "\n") + note;
    // When either part is empty, joining them gives just the other, without the blank line that
    // separates the two.
    if (errorText.empty() || notesText.empty()) return errorText + notesText;
    return errorText + "\n\n" + notesText;
}

// Checks only the outer ends, relying on ReadRdfFile having sorted each pair. A map whose bounds
// were never read has all zeros and fails the test for differing ends.
bool Map::BoundsValid() const {
    return longMin >= -180.0 && longMax <= 180.0 && latMin >= -90.0 && latMax <= 90.0 && longMin != longMax &&
           latMin != latMax;
}

// Both coordinates must have been given; otherwise nothing is made or replaced.
void Map::MakeSpeciesLegend(const std::string& title, const std::string& name1, const std::string& name2) {
    if (speciesLegendLatitude > kNotGiven && speciesLegendLongitude > kNotGiven) {
        speciesLegend = std::make_unique<CKSpeciesLegend>(
            this, Coordinate(speciesLegendLatitude, speciesLegendLongitude, false), title, name1, name2);
    }
}

void Map::MakeSymbolLegend(const std::vector<PointClass>& classes) {
    if (symbolLegendLatitude > kNotGiven && symbolLegendLongitude > kNotGiven) {
        // Values and labels run in parallel: entry i of both belongs to class i.
        std::vector<int> values;
        std::vector<LQRSstring> labels;
        for (const PointClass& c : classes) {
            values.push_back(c.value);
            labels.emplace_back(c.label);
        }
        symbolLegend = std::make_unique<CKSymbolLegend>(
            this, Coordinate(symbolLegendLatitude, symbolLegendLongitude, false), values, labels);
    }
}

// With a factor of 1.5, size 4 becomes 6; with 0.5, size 1 would become 0.5 and is raised to 1.
// The factor comes from ReadLegends, so a size set earlier does not take it into account.
void Map::SetSymbolSize(double size) { symbolSize = std::max(1.0, size * symbolFactor); }

// Without a legend the arguments keep what the caller put there, so test the pointer before using
// them. The legend stays the map's, and the pointer ends with the next MakeSpeciesLegend that
// replaces it.
CKSpeciesLegend* Map::GetSpeciesLegend(double& latitude, double& longitude) const {
    if (speciesLegend) {
        latitude = speciesLegendLatitude;
        longitude = speciesLegendLongitude;
    }
    return speciesLegend.get();
}

CKSymbolLegend* Map::GetSymbolLegend(double& latitude, double& longitude) const {
    if (symbolLegend) {
        latitude = symbolLegendLatitude;
        longitude = symbolLegendLongitude;
    }
    return symbolLegend.get();
}

CKScaleLegend* Map::GetScaleLegend(double& latitude, double& longitude) const {
    if (scaleLegend) {
        latitude = scaleLegendLatitude;
        longitude = scaleLegendLongitude;
    }
    return scaleLegend.get();
}

int Map::FindPoint(const fw::Point& point, int& layerNumber) const {
    for (std::size_t i = 0; i < dataLayers.size(); ++i) {
        const int found = dataLayers[i]->FindPoint(point);
        // A sole layer answers at once, even with -1, and layerNumber becomes 1. With several
        // layers and no hit, layerNumber is left untouched.
        if (found != -1 || dataLayers.size() == 1) {
            // Numbers start at 1 here while DataLayer(i) counts from 0: a hit in the second layer
            // gives 2, which is DataLayer(1).
            layerNumber = static_cast<int>(i) + 1;
            return found;
        }
    }
    return -1;
}

// An index outside the list gives a null pointer, so callers must test the result. The negative
// check comes before the cast, which would turn -1 into a huge index.
Layer* Map::DataLayer(int i) const {
    return i >= 0 && i < DataLayerCount() ? dataLayers[static_cast<std::size_t>(i)].get() : nullptr;
}

Layer* Map::LineLayer(int i) const {
    return i >= 0 && i < LineLayerCount() ? lineLayers[static_cast<std::size_t>(i)].get() : nullptr;
}
