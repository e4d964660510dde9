// Fuzzes the configuration file: the INI reader and writer on any bytes, the
// options record read from section "General Options", written back and read
// again, and the weather data-file formats of section "Dat-File Formats".
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "analyses/fileformat.h"
#include "foundation/globaloptions.h"
#include "foundation/lqrsini.h"
#include "support/fuzzsupport.h"

namespace {

// Sections, links and entries in order, one line each, for comparing two reads.
std::string Structure(const LQRSini &ini) {
    std::string out = "comment " + fuzz::Printable(ini.GetComment()) + "\n";
    for (const auto &section : ini.Sections()) {
        out += "[" + fuzz::Printable(section->name) + "]";
        if (section->hasParent)
            out += " parent " + fuzz::Printable(section->parentSection) + " / " + fuzz::Printable(section->parentKey);
        out += "\n";
        for (const auto &entry : section->entries)
            out += "  " + fuzz::Printable(entry->key) + " = " + fuzz::Printable(entry->value) + "\n";
    }
    return out;
}

// The structure text with the line ends inside texts (shown as \x0D and \x0A)
// as blanks.
std::string LineEndsAsBlanks(std::string text) {
    for (const char *code : {"\\x0D", "\\x0A"}) {
        for (std::size_t at = text.find(code); at != std::string::npos; at = text.find(code, at + 1))
            text.replace(at, 4, " ");
    }
    return text;
}

bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// A float written as "%.10f" of its double and read back: the same value, but
// for the digits that format drops from very small values.
bool SameAsWritten(float read, float readAgain) {
    if (Same(read, readAgain)) return true;
    return std::fabs(static_cast<double>(read) - static_cast<double>(readAgain)) <=
           6e-11 + 1.2e-7 * std::fabs(static_cast<double>(read));
}

// Every field of the record, as text; floats through the comparison given.
template <typename FloatsEqual>
std::string Differences(const TGlobalOptions &a, const TGlobalOptions &b, FloatsEqual floatsEqual) {
    std::string out;
    auto text = [&](const char *name, const std::string &x, const std::string &y) {
        if (x != y) out += std::string(name) + ": " + fuzz::Printable(x) + " | " + fuzz::Printable(y) + "\n";
    };
    auto number = [&](const char *name, double x, double y, bool equal) {
        if (!equal) out += std::string(name) + ": " + std::to_string(x) + " | " + std::to_string(y) + "\n";
    };
    auto flag = [&](const char *name, bool x, bool y) { number(name, x, y, x == y); };
    auto real = [&](const char *name, float x, float y) { number(name, x, y, floatsEqual(x, y)); };

    const TColumnStates TGlobalOptions::*columns[] = {&TGlobalOptions::CompLocYr,  &TGlobalOptions::CompLocWk,
                                                      &TGlobalOptions::CompYr,     &TGlobalOptions::MatchClimYr,
                                                      &TGlobalOptions::LocMetData, &TGlobalOptions::CLYrGraph,
                                                      &TGlobalOptions::CLWkGraph,  &TGlobalOptions::CYGraph};
    for (auto member : columns) {
        for (int i = 0; i < TColumnStates::Count; ++i)
            number("column state", (a.*member)[i], (b.*member)[i], (a.*member)[i] == (b.*member)[i]);
    }
    flag("EndofRunBeep", a.EndofRunBeep, b.EndofRunBeep);
    flag("CloseWithCtrlDlg", a.CloseWithCtrlDlg, b.CloseWithCtrlDlg);
    flag("IntroOff", a.IntroOff, b.IntroOff);
    flag("DisplayPList", a.DisplayPList, b.DisplayPList);
    flag("DisplayInterList", a.DisplayInterList, b.DisplayInterList);
    flag("CLSymbolLegend", a.CLSymbolLegend, b.CLSymbolLegend);
    flag("MCSymbolLegend", a.MCSymbolLegend, b.MCSymbolLegend);
    flag("StartZoomed", a.StartZoomed, b.StartZoomed);
    flag("OmitZeros", a.OmitZeros, b.OmitZeros);
    flag("CLWeeklyFile", a.CLWeeklyFile, b.CLWeeklyFile);
    for (int w = 0; w < 52; ++w) flag("CLWeekFlags", a.CLWeekFlags[w], b.CLWeekFlags[w]);

    text("BaseDirectory", a.BaseDirectory, b.BaseDirectory);
    text("CommonDirectory", a.CommonDirectory, b.CommonDirectory);
    text("Specfile", a.Specfile, b.Specfile);
    text("ScenFile", a.ScenFile, b.ScenFile);
    text("SpeciesDirectory", a.SpeciesDirectory, b.SpeciesDirectory);
    text("MapDirectory", a.MapDirectory, b.MapDirectory);
    text("SelDirectory", a.SelDirectory, b.SelDirectory);
    text("DatDirectory", a.DatDirectory, b.DatDirectory);
    text("CurrentGreenhouse", a.CurrentGreenhouse, b.CurrentGreenhouse);

    real("MCMinIndexToMap", a.MCMinIndexToMap, b.MCMinIndexToMap);
    number("MCMatchNumber", a.MCMatchNumber, b.MCMatchNumber, a.MCMatchNumber == b.MCMatchNumber);
    real("MaxSoilMoistureStorage", a.MaxSoilMoistureStorage, b.MaxSoilMoistureStorage);
    real("EvapotransporationCoefficient", a.EvapotransporationCoefficient, b.EvapotransporationCoefficient);
    real("RH3to9Ratio", a.RH3to9Ratio, b.RH3to9Ratio);
    real("CLMinIndexToMap", a.CLMinIndexToMap, b.CLMinIndexToMap);
    real("CurrentIrrigation winter", a.CurrentIrrigation[0], b.CurrentIrrigation[0]);
    real("CurrentIrrigation summer", a.CurrentIrrigation[1], b.CurrentIrrigation[1]);
    real("MC_EquLat", a.MC_EquLat, b.MC_EquLat);
    for (int i = 0; i < 5; ++i) real("MC_Params", a.MC_Params[i], b.MC_Params[i]);
    for (int i = 0; i < 5; ++i) real("MC_Weights", a.MC_Weights[i], b.MC_Weights[i]);

    const SymbolClassList *lists[2][2] = {{&a.CLSymbols, &b.CLSymbols}, {&a.MCSymbols, &b.MCSymbols}};
    for (auto &pair : lists) {
        number("symbol class count", pair[0]->Count(), pair[1]->Count(), pair[0]->Count() == pair[1]->Count());
        for (int i = 0; i < pair[0]->Count() && i < pair[1]->Count(); ++i) {
            real("symbol class value", (*pair[0])[i].value, (*pair[1])[i].value);
            text("symbol class label", (*pair[0])[i].label, (*pair[1])[i].label);
        }
    }
    return out;
}

// The fields of a data-file format, as text; the latitude only where a format
// dialog can hold it (whole minutes beyond that do not survive the float).
std::string LayoutText(const FileFormat &format) {
    std::string out = fuzz::Printable(format.locationName) + "|";
    if (format.latitude >= -90.0f && format.latitude <= 90.0f) out += std::to_string(format.latitude);
    for (const FFDataItem &item : format.items)
        out += "|" + fuzz::Printable(item.name) + " " + std::to_string(item.start) + " " + std::to_string(item.width);
    for (int flag : {format.daily, format.metric, format.relHumidity, format.headerLines})
        out += "|" + std::to_string(flag);
    return out;
}

// Each entry of section "Dat-File Formats" read as a data file's format: every
// column within the format dialog's ranges, or the entry refused with a reason
// and every field at its default; reading writes nothing, and a format stored
// reads back as it was.
void CheckDataFileFormats(const std::string &file, const std::string &input) {
    std::vector<std::string> keys;
    {
        LQRSini ini(file, ",");
        if (const LQRSini::Section *section = ini.FindSection(FileFormat::SectionName)) {
            for (const auto &entry : section->entries) {
                if (keys.size() == 4) break;  // each costs three reads and a write
                keys.push_back(entry->key);
            }
        }
    }
    const FileFormat defaults("", fuzz::PathOf("no-such.ini"));
    for (const std::string &key : keys) {
        const std::string copy = fuzz::WriteInput("formats.ini", input);
        std::string read;
        {
            FileFormat format(key, copy);
            FUZZ_CHECK(fuzz::ReadWhole(copy) == input, "reading a data-file format changed the file");
            if (!format.RefusedEntry().empty()) {
                FUZZ_CHECK(LayoutText(format) == LayoutText(defaults),
                           "a refused format is not the default one: " + LayoutText(format));
                continue;
            }
            std::string reason;
            FUZZ_CHECK(format.ColumnOutOfRange(&reason) < 0, "a column out of range was taken: " + reason);
            if (format.locationName.empty()) continue;  // no entry: nothing to store
            read = LayoutText(format);
            std::string error;
            if (!format.Save(&error)) {
                FUZZ_CHECK(!error.empty(), "a refused format gives its reason");
                continue;
            }
        }
        const FileFormat again(key, copy);
        FUZZ_CHECK(again.RefusedEntry().empty(), "a stored format is refused: " + again.RefusedEntry());
        FUZZ_CHECK(LayoutText(again) == read, "stored:\n" + read + "\nread again:\n" + LayoutText(again));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);

    // The INI file read, written and read again keeps every section, link and entry (a carriage
    // return inside a text may come back as a blank), or the write is refused with a reason.
    const std::string first = fuzz::WriteInput("first.ini", input);
    const std::string second = fuzz::PathOf("second.ini");
    const std::string third = fuzz::PathOf("third.ini");
    {
        LQRSini ini(first, ",");
        FUZZ_CHECK(fuzz::ReadWhole(first) == input, "reading changed the file");
        const std::string structure = Structure(ini);
        ini.SetFileName(second);
        if (!ini.Write()) {
            FUZZ_CHECK(!ini.LastError().empty(), "a refused write gives its reason");
            FUZZ_CHECK(!std::filesystem::exists(second), "a refused write leaves no file");
        } else {
            LQRSini again(second, ",");
            const std::string structureAgain = Structure(again);
            FUZZ_CHECK(structureAgain == structure || structureAgain == LineEndsAsBlanks(structure),
                       "read:\n" + structure + "read again:\n" + structureAgain);
            again.SetFileName(third);
            FUZZ_CHECK(again.Write(), "the file read back could not be written: " + again.LastError());
            FUZZ_CHECK(fuzz::ReadWhole(third) == fuzz::ReadWhole(second), "a second write changed the file");
        }
    }

    CheckDataFileFormats(first, input);

    // The options record read, written into the same file and read again is the
    // same record, floats but for the digits their format drops; a second round
    // is exact. A write that is refused leaves the file as it was.
    TGlobalOptions read;
    read.IniFile = first;
    read.Read();
    std::string error;
    if (!read.Write(&error)) {
        FUZZ_CHECK(!error.empty(), "a refused write of the options gives its reason");
        FUZZ_CHECK(fuzz::ReadWhole(first) == input, "a refused write of the options left the file as it was");
        return 0;
    }
    TGlobalOptions readAgain;
    readAgain.IniFile = first;
    readAgain.Read();
    const std::string changed = Differences(read, readAgain, SameAsWritten);
    FUZZ_CHECK(changed.empty(), "read, written and read again:\n" + changed);

    const std::string written = fuzz::ReadWhole(first);
    FUZZ_CHECK(readAgain.Write(&error), "the options could not be written again: " + error);
    FUZZ_CHECK(fuzz::ReadWhole(first) == written, "a second write changed the file");
    TGlobalOptions thirdRead;
    thirdRead.IniFile = first;
    thirdRead.Read();
    const std::string changedAgain = Differences(readAgain, thirdRead, Same);
    FUZZ_CHECK(changedAgain.empty(), "second round:\n" + changedAgain);
    return 0;
}
