// TGlobalOptions: defaults, reading and writing of section "General Options", the symbol class
// list and the program-wide accessor.
#include "foundation/globaloptions.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/lqrsini.h"
#include "foundation/numbertext.h"
#include "foundation/paths.h"
#include "foundation/safefile.h"
#include "foundation/valuenote.h"

namespace {

const char* const columnKeys[8] = {"CompLocYr", "CompLocWk", "CompYr",   "MatchClimYr",
                                   "CLYrGraph", "CLWkGraph", "CYGraph", "LocMetData"};

const float defaultParams[5] = {0.15f, 0.003f, 0.001f, 0.01f, 0.1f};
const float defaultWeights[5] = {1.0f, 1.0f, 1.0f, 0.0f, 1.0f};

TGlobalOptions* installed = nullptr;

std::string WorkingDirectory() {
    std::error_code ec;
    std::filesystem::path here = std::filesystem::current_path(ec);
    if (ec || here.empty()) return ".";
    return here.string();
}

// The range a value's dialog accepts. A value read outside it is kept as stored (the dialog
// refuses it only when the user edits it) and noted for the user; a value that is no finite
// number reads as 0 and is noted too.
struct Range {
    double low;
    double high;
};
constexpr Range moistureStorageRange{0.0001, 200.0};
constexpr Range evapotranspirationRange{0.4, 1.5};
constexpr Range humidityRatioRange{0.5, 1.2};
constexpr Range matchLevelRange{0.0, 1.0};
constexpr Range irrigationRange{0.0, 200.0};
constexpr Range weightRange{0.0, 1.0};
constexpr Range anyFiniteValue{-3.4e38, 3.4e38};
constexpr Range matchNumberRange{0.0, 2147483647.0};
// Values no dialog edits: an on-off setting and a column state take 0 or 1 (any other number is
// taken for 1), the band of Match Climates is a latitude, and a week file is one of 52 weeks.
constexpr Range switchRange{0.0, 1.0};
constexpr Range latitudeBandRange{0.0, 90.0};
constexpr Range weekRange{1.0, 52.0};
constexpr const char* switchValues = "the values of an on-off setting (0 off, 1 on)";
constexpr const char* columnStateValues = "the values of a column state (0 hidden, 1 shown)";
constexpr const char* latitudeBandValues = "the range of a latitude in degrees";
constexpr const char* weekValues = "the weeks of a year";
// The first item of CLWeeklyFile that turns the week files on, and the most weeks read after it.
constexpr const char* weeklyFilesOn = "weekly";
constexpr int weeksRead = 13;

// A base or common directory as written: empty for the working folder itself (which an empty
// item reads as), the part after it for a folder inside it, so that a copied or moved working
// folder uses its own files; any other name as held.
std::string WorkingFolderRelative(const std::string& folder, const std::string& here) {
    if (folder == here) return std::string();
    return RelativeToFolder(folder, here);
}

bool InsideFolder(const std::string& path, const std::string& folder) { return RelativeToFolder(path, folder) != path; }

// A directory or file as written under its parent: relative to the parent when inside it; when
// both lie inside the working folder but the name is not under the parent, relative with ".."
// (read back against the parent, it names the same place in a copied working folder); any
// other name as held.
std::string WrittenUnder(const std::string& path, const std::string& parent, const std::string& here) {
    if (InsideFolder(path, parent)) return RelativeToFolder(path, parent);
    if (!IsAbsolutePath(path) || !IsAbsolutePath(parent) || !InsideFolder(path, here) ||
        (parent != here && !InsideFolder(parent, here)))
        return path;
    const std::string relative =
        std::filesystem::path(ToNativePath(path)).lexically_relative(ToNativePath(parent)).generic_string();
    return relative.empty() ? path : relative;
}

// Key, and the item of a list value after its first, as the notes name them.
std::string ItemName(const char* key, int index) {
    return std::string(key) + (index > 0 ? " item " + FormatInt(index + 1) : std::string());
}

// The notes on what reading did not take as the file holds it, and the items it cut without a
// note ("0.7abc" is 0.7, "1e-3" a whole 0), by key and item, as the file holds them: a write keeps
// those while their setting stays as read, so that it changes nothing the user was not told of.
struct Reading {
    LQRSini& ini;
    std::vector<std::string>& notes;
    TGlobalOptions::KeptItems* kept;  // null where the items are not written back in file order
};

// The note on item index of key read as read (compared in single precision unless whole, as the
// dialogs' validators compare: 1.2 stored as 1.2000000477 is inside 0.5 to 1.2); an item cut
// without a note is kept.
void Note(Reading& reading, const char* key, int index, const LQRSstring& held, const StoredNumber& read,
          const Range& range, bool whole, const NoteWording& wording = {}) {
    const double low = whole ? range.low : static_cast<float>(range.low);
    const double high = whole ? range.high : static_cast<float>(range.high);
    std::string note = StoredValueNote("", held, ItemName(key, index), read, low, high, wording);
    if (!note.empty()) {
        reading.notes.push_back(std::move(note));
    } else if (!read.asWritten && !HeldText(held).empty() && reading.kept &&
               held.find_first_of(std::string("\r\n\0", 3)) == std::string::npos) {
        // (A carriage return inside a line cannot be stored again as one item.)
        (*reading.kept)[key][index] = held;
    }
}

// Reads item index of key by the stored-number rule (whole when whole), notes it and answers the
// value: one that is no finite number reads as 0, one outside the range its dialog accepts is kept
// as stored.
double Checked(Reading& reading, const char* key, int index, const Range& range, bool whole) {
    const LQRSstring held = reading.ini.GetString(key, index);
    const StoredNumber read = whole ? ReadStoredInt(held) : ReadStoredFloat(held);
    Note(reading, key, index, held, read, range, whole);
    return read.value;
}

// An on-off item by the stored-number rule: a whole number other than 0 is on; any other than 0
// and 1 is noted with the 1 used instead (held at a limit too). An empty item gives fallback.
bool Switch(Reading& reading, const char* key, int index, bool fallback, const char* values = switchValues) {
    const LQRSstring held = reading.ini.GetString(key, index);
    if (held.empty()) return fallback;
    const StoredNumber read = ReadStoredInt(held);
    const bool on = read.value != 0;
    Note(reading, key, index, held, read, switchRange, true,
         {.range = values, .instead = on ? "1" : "0", .dropped = false});
    return on;
}

// The column states of which, of a record or of a record read only.
template <typename Options>
auto ColumnStatesOf(Options& options, int which) {
    decltype(&options.CompLocYr) all[8] = {&options.CompLocYr,   &options.CompLocWk, &options.CompYr,
                                           &options.MatchClimYr, &options.CLYrGraph, &options.CLWkGraph,
                                           &options.CYGraph,     &options.LocMetData};
    return all[which];
}

bool IsEmptyItem(LQRSini& ini, const char* key) { return ini.GetString(key, 0).empty(); }

// The classes of a legend: a class value that is no finite number is a class at 0, as every
// stored value reads, and noted; so is each class the list has no room for, which the next write
// leaves out, and classes stored for a legend that is off, which the defaults replace. The list
// is written in its own order, so no item is kept as the file holds it.
void ReadSymbolClasses(Reading& reading, const char* legendKey, bool legend, const char* valuesKey,
                       const char* labelsKey, SymbolClassList& list) {
    LQRSini& ini = reading.ini;
    Reading classes{ini, reading.notes, nullptr};
    list.RemoveAll();
    if (legend && !IsEmptyItem(ini, valuesKey) && !IsEmptyItem(ini, labelsKey)) {
        for (int i = 0; i < LQRSini::MaxFields; ++i) {
            LQRSstring value = ini.GetString(valuesKey, i);
            if (value.empty()) break;
            if (list.IsFull()) {
                reading.notes.push_back("The value " + HeldText(value) + " of " + ItemName(valuesKey, i) +
                                        " is a class past the " + FormatInt(SymbolClassList::Capacity) +
                                        " a legend holds; it is not used, and the end does not write it back.");
                continue;
            }
            LQRSstring label = ini.GetString(labelsKey, i);
            const auto classValue = static_cast<float>(Checked(classes, valuesKey, i, anyFiniteValue, false));
            list.Add(valuelabelStruct(classValue, label));
        }
    } else if (!legend && !IsEmptyItem(ini, valuesKey)) {
        reading.notes.push_back(std::string("The classes of ") + valuesKey + " are not read while " + legendKey +
                                " is 0; the four default classes are used instead, and the end writes them back.");
    }
    if (list.IsEmpty()) list.SetDefaults();
}

// The week files of CLWeeklyFile: on when its first item is "weekly", then up to 13 items that
// each name a week from 1 to 52. A week outside them, past the 13, or a list whose first item is
// "weekly" but for its letter case or blanks, is not used and noted; the entry is never written.
void ReadWeekList(Reading& reading, bool& weeklyFile, bool (&weeks)[52]) {
    LQRSini& ini = reading.ini;
    const char* key = "CLWeeklyFile";
    std::fill(std::begin(weeks), std::end(weeks), false);
    const LQRSstring first = ini.GetString(key, 0);
    weeklyFile = first == weeklyFilesOn;
    const int count = ini.FieldCount(key);
    if (!weeklyFile) {
        LQRSstring word = first;
        word.Strip();
        if (count > 1 && word.EqualsNoCase(LQRSstring(weeklyFilesOn)))
            reading.notes.push_back("The value " + HeldText(first) + " of " + key + " is not \"" + weeklyFilesOn +
                                    "\", which alone turns the week files on; its weeks are not used.");
        return;
    }
    for (int i = 1; i < count; ++i) {
        const LQRSstring held = ini.GetString(key, i);
        if (i > weeksRead) {
            if (!HeldText(held).empty())
                reading.notes.push_back("The value " + HeldText(held) + " of " + ItemName(key, i) + " lies past the " +
                                        FormatInt(weeksRead) + " weeks that are read; it is not used.");
            continue;
        }
        const StoredNumber read = ReadStoredInt(held);
        std::string note = StoredValueNote("", held, ItemName(key, i), read, weekRange.low, weekRange.high,
                                           {.range = weekValues, .instead = "", .dropped = true});
        if (!note.empty()) {
            reading.notes.push_back(std::move(note));
        } else if (read.kind == StoredNumber::Kind::Number && read.value >= weekRange.low) {
            weeks[static_cast<int>(read.value) - 1] = true;
        }
    }
}

void WriteSymbolClasses(LQRSini& ini, const char* valuesKey, const char* labelsKey, const SymbolClassList& list) {
    ini.Clear(valuesKey);
    ini.Clear(labelsKey);
    for (int i = 0; i < list.Count(); ++i) {
        ini.SetDouble(valuesKey, i, static_cast<double>(list[i].value));
        ini.SetString(labelsKey, i, list[i].label);
    }
}

}  // namespace

TColumnStates::TColumnStates() { std::fill(std::begin(States), std::end(States), 1); }

bool TColumnStates::operator==(const TColumnStates& other) const {
    return std::equal(std::begin(States), std::end(States), std::begin(other.States));
}

bool SymbolClassList::Add(const valuelabelStruct& item) {
    if (IsFull()) return false;
    auto at = std::upper_bound(items.begin(), items.end(), item);
    items.insert(at, item);
    return true;
}

bool SymbolClassList::RemoveAt(int index) {
    if (index < 0 || index >= Count()) return false;
    items.erase(items.begin() + index);
    return true;
}

void SymbolClassList::SetDefaults() {
    RemoveAll();
    Add(valuelabelStruct(75.0f, "75"));
    Add(valuelabelStruct(50.0f, "50"));
    Add(valuelabelStruct(25.0f, "25"));
    Add(valuelabelStruct(0.0f, "0"));
}

TGlobalOptions::TGlobalOptions() { SetDefaults(); }

TGlobalOptions::TGlobalOptions(const std::string& iniFile) {
    IniFile = iniFile;
    Read();
    writeOnDestroy = true;
}

TGlobalOptions::~TGlobalOptions() {
    if (writeOnDestroy && !IniFile.empty()) Write();
}

void TGlobalOptions::SetDefaults() {
    for (int i = 0; i < 8; ++i) *ColumnStatesOf(*this, i) = TColumnStates();
    EndofRunBeep = true;
    CloseWithCtrlDlg = true;
    IntroOff = false;
    DisplayPList = false;
    DisplayInterList = false;
    CLSymbolLegend = true;
    MCSymbolLegend = true;

    BaseDirectory = WorkingDirectory();
    CommonDirectory = BaseDirectory;
    MapDirectory = JoinPath(CommonDirectory, "map");
    SelDirectory = JoinPath(CommonDirectory, "sel");
    DatDirectory = JoinPath(CommonDirectory, "dat");
    SpeciesDirectory = JoinPath(BaseDirectory, "param");
    Specfile = JoinPath(SpeciesDirectory, "species.par");
    ScenFile = JoinPath(SpeciesDirectory, "scenario.par");
    CurrentGreenhouse.clear();

    MCMinIndexToMap = 0.5f;
    MCMatchNumber = 100;
    MaxSoilMoistureStorage = DefaultMaxSoilMoistureStorage;
    EvapotransporationCoefficient = DefaultEvapotransporationCoefficient;
    RH3to9Ratio = DefaultRH3to9Ratio;
    CLMinIndexToMap = 0.0f;
    CurrentIrrigation[0] = CurrentIrrigation[1] = 0.0f;
    MC_EquLat = 10.0f;
    std::copy(std::begin(defaultParams), std::end(defaultParams), MC_Params);
    std::copy(std::begin(defaultWeights), std::end(defaultWeights), MC_Weights);

    CLSymbols.SetDefaults();
    MCSymbols.SetDefaults();

    StartZoomed = false;
    OmitZeros = false;
    CLWeeklyFile = false;
    std::fill(std::begin(CLWeekFlags), std::end(CLWeekFlags), false);
}

namespace {

// The entries of a section of ini in file order.
std::vector<std::pair<std::string, std::string>> EntriesOf(const LQRSini& ini, const std::string& section) {
    std::vector<std::pair<std::string, std::string>> entries;
    if (const LQRSini::Section* found = ini.FindSection(section))
        for (const auto& entry : found->entries) entries.emplace_back(entry->key, entry->value);
    return entries;
}

// The value of key among entries; nullptr when it has none.
const std::string* ValueOf(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& key) {
    for (const auto& [name, value] : entries)
        if (name == key) return &value;
    return nullptr;
}

bool SameValue(const std::string* a, const std::string* b) { return a == b || (a && b && *a == *b); }

// Writes ini; false with the reason in *error.
bool WriteSettings(LQRSini& ini, std::string* error) {
    if (!ini.Write()) {
        if (error) *error = ini.LastError();
        ini.DiscardChanges();
        return false;
    }
    // The file was written with every setting that could be stored; one that could not is
    // told to the caller.
    if (!ini.RefusedChange().empty()) {
        if (error) *error = ini.RefusedChange();
        return false;
    }
    if (error) error->clear();
    return true;
}

}  // namespace

void TGlobalOptions::Read() {
    SetDefaults();
    LQRSini ini(IniFile, ",");
    readProblem = ini.ReadProblem();
    ini.SetSection(SectionName);
    readNotes.clear();
    keptItems.clear();
    Reading reading{ini, readNotes, &keptItems};

    EndofRunBeep = Switch(reading, "EndofRunBeep", 0, true);
    CloseWithCtrlDlg = Switch(reading, "CloseWithCtrlDlg", 0, true);
    IntroOff = Switch(reading, "IntroOff", 0, false);
    DisplayPList = Switch(reading, "DisplayPList", 0, false);
    DisplayInterList = Switch(reading, "DisplayInterList", 0, false);

    // Read a decimal of key (item index) when its first item is given; keep the default else.
    auto readChecked = [&](const char* key, int index, const Range& range, float& field) {
        if (IsEmptyItem(ini, key)) return;
        field = static_cast<float>(Checked(reading, key, index, range, false));
    };
    // An integer item, converted to float.
    if (!IsEmptyItem(ini, "MaxSoilMoistureStorage"))
        MaxSoilMoistureStorage =
            static_cast<float>(Checked(reading, "MaxSoilMoistureStorage", 0, moistureStorageRange, true));
    readChecked("EvapotransporationCoefficient", 0, evapotranspirationRange, EvapotransporationCoefficient);
    readChecked("RH3to9Ratio", 0, humidityRatioRange, RH3to9Ratio);

    auto itemOr = [&](const char* key, const std::string& fallback) {
        LQRSstring item = ini.GetString(key, 0);
        return item.empty() ? LQRSstring(fallback) : item;
    };
    std::string here = WorkingDirectory();
    BaseDirectory = itemOr("BaseDirectory", here);
    CommonDirectory = itemOr("CommonDirectory", here);
    MapDirectory = ResolvePath(CommonDirectory, itemOr("MapDirectory", "map"));
    SelDirectory = ResolvePath(CommonDirectory, itemOr("SelDirectory", "sel"));
    DatDirectory = ResolvePath(CommonDirectory, itemOr("DatDirectory", "dat"));
    SpeciesDirectory = ResolvePath(BaseDirectory, itemOr("SpeciesDirectory", "param"));
    // The default file names are already inside the species directory; only stored names are
    // resolved against it, so a relative species directory is not put in front twice.
    LQRSstring storedSpecfile = ini.GetString("Specfile", 0);
    Specfile = storedSpecfile.empty() ? LQRSstring(JoinPath(SpeciesDirectory, "species.par"))
                                      : LQRSstring(ResolvePath(SpeciesDirectory, storedSpecfile));
    LQRSstring storedScenFile = ini.GetString("ScenFile", 0);
    ScenFile = storedScenFile.empty() ? LQRSstring(JoinPath(SpeciesDirectory, "scenario.par"))
                                      : LQRSstring(ResolvePath(SpeciesDirectory, storedScenFile));

    CurrentGreenhouse = ini.GetString("CurrentGreenhouse", 0);

    readChecked("MCMinIndexToMap", 0, matchLevelRange, MCMinIndexToMap);
    CLMinIndexToMap = static_cast<float>(Checked(reading, "CLMinIndexToMap", 0, anyFiniteValue, false));
    if (!IsEmptyItem(ini, "MCMatchNumber"))
        MCMatchNumber = static_cast<std::int32_t>(Checked(reading, "MCMatchNumber", 0, matchNumberRange, true));
    if (!IsEmptyItem(ini, "MC_EquLat")) {
        const LQRSstring held = ini.GetString("MC_EquLat", 0);
        const StoredNumber read = ReadStoredFloat(held);
        Note(reading, "MC_EquLat", 0, held, read, latitudeBandRange, false,
             {.range = latitudeBandValues, .instead = "", .dropped = false});
        MC_EquLat = static_cast<float>(read.value);
    }

    for (int i = 0; i < 5; ++i) {
        // A missing item reads 0; one that is not finite keeps its default. Each scales a
        // difference of two climates, so below 0 its match index grows as they differ and the
        // least similar places rank first: such a value is used as stored, and told.
        readChecked("MC_Params", i, anyFiniteValue, MC_Params[i]);
        if (MC_Params[i] < 0.0f)
            readNotes.push_back("The value " + HeldText(ini.GetString("MC_Params", i)) + " of " +
                                ItemName("MC_Params", i) +
                                " lies below 0, with which less similar climates can match better; it is used as "
                                "stored.");
    }
    for (int i = 0; i < 5; ++i) {
        readChecked("MC_Weights", i, weightRange, MC_Weights[i]);
    }

    for (int k = 0; k < 8; ++k) {
        if (IsEmptyItem(ini, columnKeys[k])) continue;
        TColumnStates& states = *ColumnStatesOf(*this, k);
        for (int i = 0; i < TColumnStates::Count; ++i)
            states[i] = Switch(reading, columnKeys[k], i, false, columnStateValues) ? 1 : 0;
    }

    readChecked("CurrentIrrigation", 0, irrigationRange, CurrentIrrigation[0]);
    readChecked("CurrentIrrigation", 1, irrigationRange, CurrentIrrigation[1]);

    ReadWeekList(reading, CLWeeklyFile, CLWeekFlags);

    CLSymbolLegend = Switch(reading, "CLSymbolLegend", 0, true);
    ReadSymbolClasses(reading, "CLSymbolLegend", CLSymbolLegend, "CLSymbolValues", "CLSymbolLabels", CLSymbols);
    MCSymbolLegend = Switch(reading, "MCSymbolLegend", 0, true);
    ReadSymbolClasses(reading, "MCSymbolLegend", MCSymbolLegend, "MCSymbolValues", "MCSymbolLabels", MCSymbols);

    StartZoomed = Switch(reading, "StartZoomed", 0, false);
    OmitZeros = Switch(reading, "OmitZeros", 0, false);
    fileEntriesRead = EntriesOf(ini, SectionName);
    settingsRead = SettingsAsWritten();
    // Reading changed nothing, so the file is left as it is.
}

TGlobalOptions::Entries TGlobalOptions::SettingsAsWritten() const {
    LQRSini scratch(std::string(), ",");
    scratch.SetSection(SectionName);
    StoreSettings(scratch);
    Entries entries = EntriesOf(scratch, SectionName);
    scratch.DiscardChanges();
    return entries;
}

bool TGlobalOptions::Write(std::string* error) {
    if (IniFile.empty()) {
        if (error) *error = "No configuration file is set.";
        return false;
    }
    LQRSini ini(IniFile, ",");
    ini.SetSection(SectionName);
    // A setting kept as read whose entry another program changed meanwhile keeps that entry.
    const Entries now = EntriesOf(ini, SectionName);
    const Entries mine = SettingsAsWritten();
    Entries kept;
    for (const auto& [key, value] : settingsRead) {
        const std::string* file = ValueOf(now, key);
        if (!SameValue(file, ValueOf(fileEntriesRead, key)) && SameValue(&value, ValueOf(mine, key)))
            kept.emplace_back(key, file ? *file : std::string());
    }
    StoreSettings(ini);
    // An item that reading cut without a note keeps its text while its setting is as read.
    auto asRead = [&](const std::string& key) { return SameValue(ValueOf(mine, key), ValueOf(settingsRead, key)); };
    for (const auto& [key, items] : keptItems)
        if (asRead(key))
            for (const auto& [index, text] : items) ini.SetString(key, index, text);
    for (const auto& [key, value] : kept) {
        if (ValueOf(now, key)) ini.SetValue(SectionName, key, value);
        else ini.DeleteEntry(SectionName, key);
    }
    const bool written = WriteSettings(ini, error);
    if (written) {
        std::erase_if(keptItems, [&](const auto& item) { return !asRead(item.first); });
        settingsRead = mine;
        fileEntriesRead = EntriesOf(ini, SectionName);
    }
    return written;
}

std::string TGlobalOptions::WriteProblem() const {
    if (IniFile.empty()) return std::string();
    return WriteRefusal(IniFile, AtLink::FollowInsideWorkingFolder, OwnFile::Configuration);
}

void TGlobalOptions::StoreSettings(LQRSini& ini) const {
    ini.SetInt("EndofRunBeep", 0, EndofRunBeep ? 1 : 0);
    ini.SetInt("CloseWithCtrlDlg", 0, CloseWithCtrlDlg ? 1 : 0);
    ini.SetInt("IntroOff", 0, IntroOff ? 1 : 0);
    ini.SetInt("DisplayPList", 0, DisplayPList ? 1 : 0);
    ini.SetInt("DisplayInterList", 0, DisplayInterList ? 1 : 0);
    ini.SetInt("CLSymbolLegend", 0, CLSymbolLegend ? 1 : 0);
    ini.SetInt("MCSymbolLegend", 0, MCSymbolLegend ? 1 : 0);

    ini.SetInt("MaxSoilMoistureStorage", 0, TruncateToInt(MaxSoilMoistureStorage));
    ini.SetDouble("EvapotransporationCoefficient", 0, EvapotransporationCoefficient);
    ini.SetDouble("RH3to9Ratio", 0, RH3to9Ratio);

    const std::string here = WorkingDirectory();
    ini.SetString("BaseDirectory", 0, WorkingFolderRelative(BaseDirectory, here));
    ini.SetString("CommonDirectory", 0, WorkingFolderRelative(CommonDirectory, here));
    ini.SetString("MapDirectory", 0, WrittenUnder(MapDirectory, CommonDirectory, here));
    ini.SetString("SelDirectory", 0, WrittenUnder(SelDirectory, CommonDirectory, here));
    ini.SetString("DatDirectory", 0, WrittenUnder(DatDirectory, CommonDirectory, here));
    ini.SetString("SpeciesDirectory", 0, WrittenUnder(SpeciesDirectory, BaseDirectory, here));
    ini.SetString("Specfile", 0, WrittenUnder(Specfile, SpeciesDirectory, here));
    ini.SetString("ScenFile", 0, WrittenUnder(ScenFile, SpeciesDirectory, here));

    ini.SetString("CurrentGreenhouse", 0, CurrentGreenhouse);
    ini.SetDouble("CurrentIrrigation", 0, CurrentIrrigation[0]);
    ini.SetDouble("CurrentIrrigation", 1, CurrentIrrigation[1]);
    ini.SetDouble("MCMinIndexToMap", 0, MCMinIndexToMap);
    ini.SetInt("MCMatchNumber", 0, MCMatchNumber);
    ini.SetDouble("CLMinIndexToMap", 0, CLMinIndexToMap);
    ini.SetDouble("MC_EquLat", 0, MC_EquLat);
    for (int i = 0; i < 5; ++i) ini.SetDouble("MC_Params", i, MC_Params[i]);
    for (int i = 0; i < 5; ++i) ini.SetDouble("MC_Weights", i, MC_Weights[i]);

    for (int k = 0; k < 8; ++k) {
        const TColumnStates& states = *ColumnStatesOf(*this, k);
        for (int i = 0; i < TColumnStates::Count; ++i) ini.SetInt(columnKeys[k], i, states[i]);
    }

    WriteSymbolClasses(ini, "CLSymbolValues", "CLSymbolLabels", CLSymbols);
    WriteSymbolClasses(ini, "MCSymbolValues", "MCSymbolLabels", MCSymbols);

    ini.SetInt("StartZoomed", 0, StartZoomed ? 1 : 0);
    ini.SetInt("OmitZeros", 0, OmitZeros ? 1 : 0);
}

TGlobalOptions* GetOptions() {
    if (installed) return installed;
    static TGlobalOptions defaults;
    return &defaults;
}

TGlobalOptions* SetOptions(TGlobalOptions* options) {
    TGlobalOptions* previous = installed;
    installed = options;
    return previous;
}
