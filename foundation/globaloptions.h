// TGlobalOptions: the program-wide options record kept in section "General Options" of the
// configuration file, with column states, map symbol classes and the accessor GetOptions.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/lqrsstring.h"

// Which columns of a result table (or curves of a graph) are shown: 1 shown, 0 hidden.
// Laid out as 22 int32 in index order, so dialogs can use it as a transfer buffer.
struct TColumnStates {
    static constexpr int Count = 22;
    std::int32_t States[Count];

    TColumnStates();  // all 22 entries 1
    TColumnStates(const TColumnStates& other) = default;
    TColumnStates& operator=(const TColumnStates& other) = default;

    std::int32_t& operator[](int index) { return States[index]; }
    const std::int32_t& operator[](int index) const { return States[index]; }
    std::int32_t* Data() { return States; }
    bool operator==(const TColumnStates& other) const;
};

// One map symbol class: the lower value of the class and the text shown in the legend.
struct valuelabelStruct {
    float value = 0.0f;
    LQRSstring label;

    valuelabelStruct() = default;
    valuelabelStruct(float value, const std::string& label) : value(value), label(label) {}
    valuelabelStruct(const valuelabelStruct&) = default;
    valuelabelStruct& operator=(const valuelabelStruct&) = default;

    bool operator==(const valuelabelStruct& other) const {
        return value == other.value && label == other.label;
    }
    bool operator!=(const valuelabelStruct& other) const { return !(*this == other); }
    bool operator<(const valuelabelStruct& other) const { return value < other.value; }
};

// A list of symbol classes held in ascending order of value, with room for Capacity classes;
// it does not grow. Users keep it non-empty while the program runs.
class SymbolClassList {
public:
    static constexpr int Capacity = 6;

    int Count() const { return static_cast<int>(items.size()); }
    bool IsEmpty() const { return items.empty(); }
    bool IsFull() const { return Count() >= Capacity; }
    const valuelabelStruct& operator[](int index) const { return items[static_cast<std::size_t>(index)]; }
    valuelabelStruct& operator[](int index) { return items[static_cast<std::size_t>(index)]; }
    // Inserts in value order, after classes of an equal value; false (list unchanged) when full.
    bool Add(const valuelabelStruct& item);
    // Removes the class at index; false when index is outside 0 to Count() - 1.
    bool RemoveAt(int index);
    void RemoveAll() { items.clear(); }
    // The four default classes 0, 25, 50, 75 with the labels "0", "25", "50", "75".
    void SetDefaults();

    std::vector<valuelabelStruct>::const_iterator begin() const { return items.begin(); }
    std::vector<valuelabelStruct>::const_iterator end() const { return items.end(); }

private:
    std::vector<valuelabelStruct> items;
};

class LQRSini;

class TGlobalOptions {
public:
    // Every field at its default, exactly as read from an empty configuration file; IniFile is
    // empty and nothing is read or written (for tests and tools).
    TGlobalOptions();
    // Defaults, IniFile = iniFile, then Read(). The destructor writes the file back.
    explicit TGlobalOptions(const std::string& iniFile);
    // Writes section "General Options" when a configuration file is set and writing on
    // destruction is on (see SetWriteOnDestroy); a failure is silent here.
    ~TGlobalOptions();

    TGlobalOptions(const TGlobalOptions&) = delete;
    TGlobalOptions& operator=(const TGlobalOptions&) = delete;

    // Reads section "General Options" of IniFile; a missing or unreadable file gives every
    // default. Never changes the file. A number is read with its exponent (1e10). A value outside
    // the range its dialog accepts, or a negative match parameter (MC_Params), is kept as stored
    // (an integer beyond 32 bits at the nearest limit); one that is no finite number (a text
    // without a number, 1e999) reads as 0; an on-off setting or a column state other than 0 and 1
    // is taken for 1; a week of CLWeeklyFile outside 1 to 52 or past the 13th, and a legend class
    // past the list's room, is not used. ReadNotes() holds one sentence per such value, which names
    // it as the file holds it.
    void Read();
    const std::vector<std::string>& ReadNotes() const { return readNotes; }
    // Why IniFile exists but could not be read at the last Read() (the defaults are then in use
    // and Write() keeps the file as it is); empty when it was read or is missing.
    const std::string& ReadProblem() const { return readProblem; }
    // Writes section "General Options" of IniFile, keeping every other section. Returns false
    // (with a reason in *error) when the file could not be written; the old file is then intact.
    // Also false when a setting could not be stored without changing the file's structure (a
    // directory name holding a line end): the other settings are written then. A setting this
    // record still holds as it read (or last wrote) it, whose entry another program changed in
    // the file meanwhile, keeps the file's entry: only what changed here is written over. An item
    // that reading cut without a note ("0.7abc" is 0.7) keeps its text while its setting is as
    // read: the write changes only what the user changed or what a note named.
    bool Write(std::string* error = nullptr);
    // Why IniFile could not be written now (a link leading outside the working folder, a read-only
    // file or folder), as Write would tell it; empty when it could, or when no file is set.
    // Nothing changes.
    std::string WriteProblem() const;
    // Off: the destructor does not write (the caller wrote already and reported the result).
    void SetWriteOnDestroy(bool on) { writeOnDestroy = on; }

    // Sets every field to its default; directories resolve against the working directory.
    void SetDefaults();

    TColumnStates CompLocYr;    // Compare Locations yearly table and text file
    TColumnStates CompLocWk;    // Compare Locations weekly table
    TColumnStates CompYr;       // Compare Years tables; entries 20, 21: yearly or weekly choice
    TColumnStates MatchClimYr;  // Match Climates table
    TColumnStates LocMetData;   // location met-data table
    TColumnStates CLYrGraph;
    TColumnStates CLWkGraph;
    TColumnStates CYGraph;

    bool EndofRunBeep = true;
    bool CloseWithCtrlDlg = true;
    bool IntroOff = false;
    bool DisplayPList = false;
    bool DisplayInterList = false;
    bool CLSymbolLegend = true;
    bool MCSymbolLegend = true;

    // Directories and files, as resolved when read (absolute when the parent is absolute).
    LQRSstring BaseDirectory;     // parent of the species directory
    LQRSstring CommonDirectory;   // parent of the map, selection and data directories
    LQRSstring IniFile;           // the configuration file, as given to the constructor
    LQRSstring Specfile;          // species parameter file
    LQRSstring ScenFile;          // greenhouse scenario file
    LQRSstring SpeciesDirectory;
    LQRSstring MapDirectory;
    LQRSstring SelDirectory;
    LQRSstring DatDirectory;
    LQRSstring CurrentGreenhouse;  // selected greenhouse scenario, empty for none

    float MCMinIndexToMap = 0.5f;
    std::int32_t MCMatchNumber = 100;
    float MaxSoilMoistureStorage = 100.0f;
    float EvapotransporationCoefficient = 0.8f;
    float RH3to9Ratio = 0.85f;
    float CLMinIndexToMap = 0.0f;
    float CurrentIrrigation[2] = {0.0f, 0.0f};  // winter, summer; mm per week
    float MC_EquLat = 10.0f;
    float MC_Params[5] = {0.15f, 0.003f, 0.001f, 0.01f, 0.1f};
    // Maximum temperature, minimum temperature, rain total, relative humidity, rain pattern.
    float MC_Weights[5] = {1.0f, 1.0f, 1.0f, 0.0f, 1.0f};

    SymbolClassList CLSymbols;  // Compare Locations map symbol classes
    SymbolClassList MCSymbols;  // Match Climates map symbol classes

    bool StartZoomed = false;
    bool OmitZeros = false;
    bool CLWeeklyFile = false;
    bool CLWeekFlags[52] = {};  // week w at position w - 1

    static constexpr const char* SectionName = "General Options";
    static constexpr float DefaultMaxSoilMoistureStorage = 100.0f;
    static constexpr float DefaultEvapotransporationCoefficient = 0.8f;
    static constexpr float DefaultRH3to9Ratio = 0.85f;

    // Items of the section by key and item, as the file holds them.
    using KeptItems = std::map<std::string, std::map<int, std::string>>;

private:
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // Puts every setting into the section of ini.
    void StoreSettings(LQRSini& ini) const;
    // The section's entries as this record would write them now.
    Entries SettingsAsWritten() const;

    bool writeOnDestroy = false;
    std::vector<std::string> readNotes;
    std::string readProblem;
    // The section as last read or written: the record's entries, and the file's.
    Entries settingsRead;
    Entries fileEntriesRead;
    // The items that reading cut without a note (a leading number, a whole number's cut): Write
    // keeps their text while their setting is as read.
    KeptItems keptItems;
};

// The program-wide record. Never null: when none is installed, a record with every default
// (no configuration file) is returned.
TGlobalOptions* GetOptions();
// Installs the program-wide record (start-up, tests); returns the previous one. The caller keeps
// ownership. nullptr uninstalls.
TGlobalOptions* SetOptions(TGlobalOptions* options);

// Installs a record for the lifetime of this object and puts the previous one back afterwards.
class ScopedOptions {
public:
    explicit ScopedOptions(TGlobalOptions* options) : previous(SetOptions(options)) {}
    ~ScopedOptions() { SetOptions(previous); }
    ScopedOptions(const ScopedOptions&) = delete;
    ScopedOptions& operator=(const ScopedOptions&) = delete;

private:
    TGlobalOptions* previous;
};
