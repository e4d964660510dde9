// Species records of the species parameter file: tolerant reading, exact writing, and the
// lookup of comment files named by a record.
#include "engine/speciesfile.h"

#include <climits>
#include <filesystem>
#include <istream>
#include <ostream>
#include <string_view>
#include <system_error>

#include "engine/species.h"
#include "foundation/globaloptions.h"
#include "foundation/numbertext.h"
#include "foundation/paths.h"
#include "foundation/textencoding.h"
#include "foundation/valuenote.h"

namespace {

// One line without its line end (LF or CR LF); false at the end of the input.
bool ReadLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool IsWhite(char c) { return c == ' ' || c == '\t'; }

// The next word from pos on (leading blanks and tabs skipped); pos ends after the word.
std::string_view NextWord(std::string_view line, std::size_t& pos) {
    while (pos < line.size() && IsWhite(line[pos])) ++pos;
    std::size_t start = pos;
    while (pos < line.size() && !IsWhite(line[pos])) ++pos;
    return line.substr(start, pos - start);
}

bool SameNoCase(std::string_view a, const char* b) {
    return LQRSstring(a).EqualsNoCase(LQRSstring(b));
}

// Text left-justified in a field of width characters; a longer text is kept whole.
std::string Field(std::string_view text, std::size_t width) {
    std::string out(text);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

void WriteParamLine(std::ostream& out, const char* name, float value) {
    out << "PARAM  " << Field(name, 7) << FormatFixed(value, 6) << "\r\n";
}

}  // namespace

LQRSstring StoredModifiedText(std::string_view afterKeyword) {
    std::size_t start = 0;
    while (start < afterKeyword.size() && IsWhite(afterKeyword[start])) ++start;
    LQRSstring text(afterKeyword.substr(start, SPECIES_MODIFIED_MAX_STORED));
    text.Strip();
    return text;
}

bool RecordKeepsCommentFile(const std::string& name) {
    for (char c : name) {
        const auto code = static_cast<unsigned char>(c);
        if (code <= 0x20 || code == 0x7F) return false;
    }
    Species again{LQRSstring()};
    again.SetCommentFile(LQRSstring(name), false);
    return again.GetCommentFile() == name;
}

bool IsSpeciesIdLine(std::string_view line, int& id) {
    std::size_t pos = 0;
    if (!SameNoCase(NextWord(line, pos), "ID")) return false;
    // The integer after the word, white space before it skipped; a missing, non-positive or
    // oversized number gives 0.
    const long value = ParseLeadingLong(line.substr(pos));
    id = value > 0 && value <= INT_MAX ? static_cast<int>(value) : 0;
    return true;
}

bool ReadSpecies(std::istream& in, Species& species, std::vector<HeldValue>* held) {
    return ReadSpeciesRecord(in, species, held) == RecordRead::Named;
}

RecordRead ReadSpeciesRecord(std::istream& in, Species& species, std::vector<HeldValue>* held, std::string* nameText) {
    species.SetProtected(false);
    std::string line;
    int counted = 0;
    bool nameLine = false;
    while (ReadLine(in, line)) {
        if (!line.empty() && line[0] == '*') {
            if (!species.GetName().empty()) return RecordRead::Named;
            return nameLine ? RecordRead::Unnamed : RecordRead::NoNameLine;
        }
        if (++counted > SPECIES_RECORD_MAX_LINES) return RecordRead::TooLong;

        const std::string_view text(line);
        std::size_t pos = 0;
        const std::string_view keyword = NextWord(text, pos);
        const std::string_view rest = text.substr(pos);
        if (SameNoCase(keyword, "LABEL") || SameNoCase(keyword, "SPECIES")) {
            species.SetName(LQRSstring(CutToBytes(rest, 79)));
            nameLine = true;
            if (nameText) {
                std::size_t start = 0, end = rest.size();
                while (start < end && IsWhite(rest[start])) ++start;
                while (end > start && IsWhite(rest[end - 1])) --end;
                nameText->assign(rest.substr(start, end - start));
            }
        } else if (SameNoCase(keyword, "PROTECTED")) {
            species.SetProtected(true);
        } else if (SameNoCase(keyword, "COMMENTFILE")) {
            species.SetCommentFile(LQRSstring(NextWord(text, pos)), false);
        } else if (SameNoCase(keyword, "MODIFIED")) {
            species.SetModified(StoredModifiedText(rest));
        } else if (!keyword.empty()) {
            const std::string_view name = NextWord(text, pos);
            if (name.empty()) continue;
            const std::string_view stored = NextWord(text, pos);
            const StoredNumber read = ReadStoredFloat(stored);
            const auto value = static_cast<float>(read.value);
            // The last line of a value is the one that stands: one entry a value at most.
            auto note = [&](const char* noted, float used, bool always) {
                if (!held) return;
                std::erase_if(*held, [noted](const HeldValue& h) { return h.name == noted; });
                if (always || read.kind != StoredNumber::Kind::Number)
                    held->push_back({noted, std::string(stored), read, used});
            };
            if (SameNoCase(name, "STRMAX") || SameNoCase(name, "STRM")) {
                species.SetSTRMAX(value);
                note("STRMAX", species.GetSTRMAX(), true);
            } else if (SameNoCase(name, "PETCF") || SameNoCase(name, "PETC")) {
                species.SetPETCF(value);
                note("PETCF", species.GetPETCF(), true);
            } else {
                // A value outside the table's range is dropped: the parameter keeps what it held. The
                // name is looked up once: SetParam by name would look it up again.
                const int index = Species::FindParam(LQRSstring(name));
                if (index >= 0 && index < SPECIES_PARAM_COUNT) {
                    const bool taken = species.SetParam(index, value, true);
                    note(GetSpeciesParamName(index), species.GetParam(index), !taken);
                }
            }
        }
    }
    return RecordRead::Cut;
}

void WriteSpecies(std::ostream& out, const Species& species, int id) {
    out << "ID  " << FormatInt(id) << "\r\n";
    out << "SPECIES  " << CutToBytes(species.GetName(), SPECIES_NAME_MAX_STORED) << "\r\n";
    if (species.IsProtected()) out << "PROTECTED\r\n";
    if (!species.GetModified().empty()) out << "MODIFIED  " << species.GetModified() << "\r\n";
    out << "COMMENTFILE  " << species.GetCommentFile() << "\r\n";
    for (int i = 0; i < SPECIES_PARAM_COUNT; ++i)
        WriteParamLine(out, GetSpeciesParamName(i), species.GetParam(i));
    if (species.HasSTRMAX()) WriteParamLine(out, "STRMAX", species.GetSTRMAX());
    if (species.HasPETCF()) WriteParamLine(out, "PETCF", species.GetPETCF());
    out << "*END\r\n";
}

std::string FindCommentFile(const std::string& storedName) {
    if (storedName.empty()) return std::string();
    const TGlobalOptions* options = GetOptions();
    std::string path = FindFileInsideFolder(options->BaseDirectory, storedName);
    if (path.empty() && IsAbsolutePath(storedName))
        path = FindFileInsideFolder(options->SpeciesDirectory, storedName);
    // Only a plain file is a comment: never hand out a folder to be read or deleted.
    std::error_code ec;
    if (!path.empty() && !std::filesystem::is_regular_file(path, ec)) path.clear();
    return path;
}
