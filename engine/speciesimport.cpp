// The species exchange file reader: header, parameter lines (several pairs a line allowed), the
// conversion of the obsolete diapause and cold and heat stress parameters, and the notices.
#include "engine/speciesimport.h"

#include <algorithm>
#include <cstdio>
#include <istream>
#include <sstream>

#include "engine/speciesfile.h"
#include "foundation/globaloptions.h"
#include "foundation/numbertext.h"
#include "foundation/paths.h"
#include "foundation/regularfile.h"
#include "foundation/textencoding.h"
#include "foundation/textfileutilities.h"

const char* const kImportCaption = "Species Import";

namespace {

constexpr const char* kCommentCaption = "VELDRIX - Species Import";

// Presence flags of the parameters while they are read.
constexpr int kRead = 1;
constexpr int kEssential = 0;
constexpr int kOptional = -1;

using Icon = ImportNotice::Icon;
using Kind = ImportNotice::Kind;

bool IsEssential(int index) { return (index >= DV0 && index <= SM3) || (index >= SMDS && index <= HWS); }

bool EqualsNoCase(const std::string& a, const char* b) { return LQRSstring(a).EqualsNoCase(LQRSstring(b)); }

// The lines of a stream without their line ends (LF or CR LF; a last line without one counts),
// never more than a budget of bytes in all: past it the reading stops, so a huge file is never
// held in memory.
class LineReader {
public:
    LineReader(std::istream& in, std::size_t budget) : in_(*in.rdbuf()), budget_(budget) {}

    bool Next(std::string& line) {
        line.clear();
        if (overBudget_) return false;
        bool any = false;
        for (;;) {
            const auto c = in_.sbumpc();
            if (c == std::char_traits<char>::eof()) break;
            any = true;
            if (++used_ > budget_) {
                overBudget_ = true;
                line.clear();
                return false;
            }
            if (c == '\n') break;
            line.push_back(static_cast<char>(c));
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return any;
    }

    bool OverBudget() const { return overBudget_; }

private:
    std::streambuf& in_;
    std::size_t budget_;
    std::size_t used_ = 0;
    bool overBudget_ = false;
};

std::string TooLargeText() {
    return "Error:  The file is larger than " + std::to_string(SPECIES_EXCHANGE_FILE_MAX_BYTES / (1024 * 1024)) +
           " MB, more than any species exchange file holds; it is not read.";
}

// A text fit for a message box: control characters shown as '?'.
std::string Shown(const std::string& text) {
    std::string shown = text;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return shown;
}

// A name given in the file, as a box shows it: one far longer than any a record stores is shown
// by its start.
std::string ShownName(const std::string& name) {
    constexpr std::size_t kShownBytes = 2 * SPECIES_NAME_MAX_STORED;
    return name.size() > kShownBytes ? Shown(CutToBytes(name, kShownBytes)) + "..." : Shown(name);
}

// The notice on a comment file named by the file that the species is not given, and why.
ImportNotice CommentFileNotKept(const std::string& file, const std::string& problem) {
    return ImportNotice{
        "The comment file \"" + Shown(file) + "\" named by the species is not kept with it: " + problem + ".",
        kCommentCaption, Icon::Information, Kind::CommentFileRefused};
}

class Reader {
public:
    explicit Reader(std::istream& in) : lines_(in, SPECIES_EXCHANGE_FILE_MAX_BYTES) {}

    SpeciesImportResult Read() {
        SpeciesImportResult result;
        auto species = std::make_unique<Species>(LQRSstring());
        species_ = species.get();
        const bool read = ReadHeader() && ReadParameters();
        // The rest is read only to learn the file's size, up to the bound.
        for (std::string rest; lines_.Next(rest);) {
        }
        if (lines_.OverBudget()) {
            // What was read of a file too large says nothing.
            result.notices.push_back(ImportNotice{TooLargeText(), kImportCaption, Icon::Stop, Kind::TooLarge});
            return result;
        }
        if (read) {
            result.species = std::move(species);
            result.commentFileGiven = commentGiven_;
        } else {
            Notice("Import failed - Species file is corrupt or outdated.", Icon::Stop, Kind::Failed);
        }
        result.notices = std::move(notices_);
        return result;
    }

private:
    void Notice(const std::string& text, Icon icon, Kind kind, const char* caption = kImportCaption) {
        notices_.push_back(ImportNotice{text, caption, icon, kind});
    }

    bool NextLine(std::string& line) { return lines_.Next(line); }

    // The name is the rest of the line without the blanks and other characters that are not
    // printable at its ends; anything inside it that New Species refuses (a control character, a
    // NUL, a tab, a character above 127) refuses the file. It is stored as the species file keeps
    // it (KeepSpeciesName): one of which the file keeps nothing ("!") refuses the file, one of which
    // it keeps less ("Weed!", a name longer than a record stores) is told with the name kept.
    bool ReadHeader() {
        std::string line;
        while (NextLine(line)) {
            std::size_t position = 0;
            const std::string keyword = ReadToken(line, position, ' ');
            if (!EqualsNoCase(keyword, "LABEL") && !EqualsNoCase(keyword, "SPECIES")) continue;
            const std::string text = ReadToken(line, position, '\0');
            auto dropped = [](char c) { return !LQRSstring::IsPrintable(c) && c != '!' && c != '"'; };
            std::size_t first = 0, last = text.size();
            while (first < last && dropped(text[first])) ++first;
            while (last > first && dropped(text[last - 1])) --last;
            const LQRSstring name(text.substr(first, last - first));
            if (name.empty()) return false;
            if (!IsValidName(name)) {
                Notice("Error:  The species name \"" + Shown(name) +
                           "\" contains illegal characters.  A species name may hold letters, digits, punctuation "
                           "marks and blanks only.",
                       Icon::Stop, Kind::IllegalName);
                return false;
            }
            const SpeciesNameKept kept = KeepSpeciesName(name);
            if (kept.Empty()) {
                Notice("Error:  The species name \"" + ShownName(name) + "\" cannot be stored: " + kept.Why() + ".",
                       Icon::Stop, Kind::IllegalName);
                return false;
            }
            if (kept.Shortened()) {
                Notice("Warning:  The species name \"" + ShownName(name) + "\" is imported as \"" + kept.stored +
                           "\": " + kept.Why() + ".",
                       Icon::Information, Kind::NameShortened);
            }
            species_->SetName(kept.stored);
            return true;
        }
        return false;
    }

    // The soil-model values keep their ranges: a value outside them is reported and not used, so
    // the species goes on with the program's soil-model settings.
    void SetSoilValue(const char* name, double value, float min, float max, void (Species::*set)(float)) {
        const auto stored = static_cast<float>(value);
        if (stored == Species::SOIL_VALUE_NOT_SET) return;
        if (!(stored >= min && stored <= max)) {
            char text[256];
            std::snprintf(text, sizeof text,
                          "Warning:  The Parameter %s (%g) is outside its range %g to %g and has not been imported; "
                          "the species uses the program's soil model setting.",
                          name, value, static_cast<double>(min), static_cast<double>(max));
            Notice(text, Icon::Information, Kind::SoilValue);
            return;
        }
        (species_->*set)(stored);
    }

    // The comment name must be one the comment editor takes, and its stored path one the species
    // file reads back; a name that is neither is not taken, and the user is told.
    void NoteCommentFile(const std::string& file) {
        if (file.empty()) return;
        LQRSstring folder;
        const LQRSstring base = SplitCommentPath(file, folder);
        const std::string stored = StoredCommentFileName(base);
        std::string problem;
        if (base.empty() || base.size() > COMMENT_NAME_MAX_CHARS || !IsValidName(base) || !IsValidCommentName(base)) {
            problem = "a comment file name has 1 to " + std::to_string(COMMENT_NAME_MAX_CHARS) +
                      " letters, digits or punctuation marks, and no blank, '.', ':', '/' or '\\'";
        } else if (!RecordKeepsCommentFile(stored)) {
            problem = "the species file cannot keep the path \"" + Shown(stored) + "\"";
        }
        if (!problem.empty()) {
            notices_.push_back(CommentFileNotKept(file, problem));
            return;
        }
        species_->SetCommentFile(stored, false);
        commentGiven_ = file;
        Notice("The species has an associated comment file \"" + file +
                   "\". Make sure this file is copied to your species directory.",
               Icon::Information, Kind::CommentFile, kCommentCaption);
    }

    void ReadPair(const std::string& line, std::size_t& position) {
        const std::string name = ReadToken(line, position, ' ');
        const double value = ParseLeadingDouble(ReadToken(line, position, ' '));
        for (auto& old : obsolete_) {
            if (name == old.name) {
                old.seen = true;
                old.value = value;
                return;
            }
        }
        if (EqualsNoCase(name, "STRMAX") || EqualsNoCase(name, "STRM")) {
            SetSoilValue("STRMAX", value, Species::GetSTRMAXMin(), Species::GetSTRMAXMax(), &Species::SetSTRMAX);
        } else if (EqualsNoCase(name, "PETCF") || EqualsNoCase(name, "PETC")) {
            SetSoilValue("PETCF", value, Species::GetPETCFMin(), Species::GetPETCFMax(), &Species::SetPETCF);
        } else {
            Store(Species::FindParam(name), value);
        }
    }

    // Stores a value read or converted; true when the species took it.
    bool Store(int index, double value) {
        if (index < 0 || index >= SPECIES_PARAM_COUNT) return false;
        if (!species_->SetParam(index, static_cast<float>(value), true)) return false;
        flags_[index] = kRead;
        return true;
    }

    bool AllOptional(std::initializer_list<int> indices) const {
        for (int index : indices)
            if (flags_[index] != kOptional) return false;
        return true;
    }

    // Offers a converted value: refused, the parameter counts as an essential one missing.
    void Convert(int index, double value) {
        if (!species_->SetParam(index, static_cast<float>(value), true)) flags_[index] = kEssential;
    }

    void MarkRead(std::initializer_list<int> indices) {
        for (int index : indices)
            if (flags_[index] == kOptional) flags_[index] = kRead;
    }

    void ConvertObsolete() {
        const Obsolete &dld0 = obsolete_[0], &dlt0 = obsolete_[1];
        if (AllOptional({DPD0, DPT0, DPT1, DPD, DPSW}) && dld0.seen && dlt0.seen) {
            Convert(DPD0, dld0.value);
            Convert(DPT0, dlt0.value);
            Convert(DPSW, dld0.value < 0.0 ? 1.0 : 0.0);
            Convert(DPT1, 0.0);
            Convert(DPD, 0.0);
            MarkRead({DPD0, DPT0, DPT1, DPD, DPSW});
            Notice(
                "Warning: The species parameters included obsolete Diapause parameters.  New parameters have "
                "been generated.",
                Icon::Information, Kind::ObsoleteDiapause);
        }
        const Obsolete &tcs = obsolete_[2], &hcs = obsolete_[3], &ths = obsolete_[4], &hhs = obsolete_[5];
        if (AllOptional({TTCS, THCS, DTCS, DHCS, TTHS, THHS, DTHS, DHHS}) && tcs.seen && hcs.seen && ths.seen &&
            hhs.seen) {
            Convert(DTCS, tcs.value);
            Convert(DHCS, hcs.value);
            Convert(TTHS, ths.value);
            Convert(THHS, hhs.value);
            for (int index : {TTCS, THCS, DTHS, DHHS}) Convert(index, 0.0);
            MarkRead({TTCS, THCS, DTCS, DHCS, TTHS, THHS, DTHS, DHHS});
            Notice(
                "Warning: The species parameters included obsolete Cold and Heat stress parameters.  The "
                "corresponding new parameters have been generated.",
                Icon::Information, Kind::ObsoleteStress);
        }
        // Cold and heat stress are essential unless a conversion supplied them.
        for (int index = TTCS; index <= DHHS; ++index)
            if (flags_[index] == kOptional) flags_[index] = kEssential;
        for (int index = 0; index < SPECIES_PARAM_COUNT; ++index) {
            if (flags_[index] != kOptional) continue;
            species_->SetParam(index, 0.0f, true);
            flags_[index] = kRead;
            Notice(std::string("Warning:  The Parameter ") + GetSpeciesParamName(index) +
                       " is missing and has been set to 0.",
                   Icon::Information, Kind::Missing);
        }
    }

    bool AnyFlag(int flag) const {
        for (int value : flags_)
            if (value == flag) return true;
        return false;
    }

    bool Fail() {
        std::string text;
        for (int index = 0; index < SPECIES_PARAM_COUNT; ++index)
            if (flags_[index] == kEssential) text += std::string(GetSpeciesParamName(index)) + " ";
        if (text.empty()) {
            Notice("Error:  Unexpected end of file.", Icon::Stop, Kind::EndOfFile);
        } else {
            Notice("Error:  The following ESSENTIAL parameters are missing, or out of range: \n" + text, Icon::Stop,
                   Kind::Essential);
        }
        return false;
    }

    bool ReadParameters() {
        for (int index = 0; index < SPECIES_PARAM_COUNT; ++index)
            flags_[index] = IsEssential(index) ? kEssential : kOptional;
        std::string line;
        bool ended = false;
        while (!ended && NextLine(line)) {
            if (line.compare(0, 4, "*END") == 0) {
                ended = true;
                break;
            }
            std::size_t position = 0;
            const std::string keyword = ReadToken(line, position, ' ');
            while (position < line.size()) {
                if (keyword == "MODIFIED") {
                    // Only as much as the species file keeps, so that a save loses nothing.
                    species_->SetModified(StoredModifiedText(ReadToken(line, position, '\0')));
                } else if (keyword == "COMMENTFILE") {
                    NoteCommentFile(ReadToken(line, position, '\0'));
                } else {
                    ReadPair(line, position);
                }
            }
        }
        if (!ended || AnyFlag(kEssential)) return Fail();
        if (AnyFlag(kOptional)) ConvertObsolete();
        return AnyFlag(kEssential) ? Fail() : true;
    }

    struct Obsolete {
        const char* name;
        bool seen = false;
        double value = 0.0;
    };

    LineReader lines_;
    Species* species_ = nullptr;
    int flags_[SPECIES_PARAM_COUNT] = {};
    Obsolete obsolete_[6] = {{"DLD0"}, {"DLT0"}, {"TCS"}, {"HCS"}, {"THS"}, {"HHS"}};
    std::vector<ImportNotice> notices_;
    std::string commentGiven_;  // the comment file the species names, as the file gives it
};

}  // namespace

std::string ReadToken(const std::string& line, std::size_t& position, char delimiter) {
    while (position < line.size() && line[position] == ' ') ++position;
    const std::size_t start = position;
    while (position < line.size() && (delimiter == '\0' || line[position] != delimiter)) ++position;
    return line.substr(start, position - start);
}

SpeciesImportResult ReadSpeciesStream(std::istream& in) {
    SkipByteOrderMark(in);
    return Reader(in).Read();
}

SpeciesImportResult ReadSpeciesText(const std::string& text) {
    std::istringstream in(text);
    return ReadSpeciesStream(in);
}

SpeciesImportResult ReadSpeciesFile(const std::string& fileName) {
    SpeciesImportResult result;
    RegularFileStream in;
    // A file too large is refused before any of it is read; the reader's bound holds one that
    // grows meanwhile.
    if (!fileName.empty() && !in.Open(ToNativePath(fileName), SPECIES_EXCHANGE_FILE_MAX_BYTES) &&
        in.Status() == FileOpenStatus::TooLarge) {
        result.notices.push_back(ImportNotice{TooLargeText(), kImportCaption, Icon::Stop, Kind::TooLarge});
        return result;
    }
    if (!in.IsOpen()) {
        result.notices.push_back(ImportNotice{"Error Opening File.", kImportCaption, Icon::Stop, Kind::OpenFailed});
        return result;
    }
    return ReadSpeciesStream(in);
}

void RefuseCommentFileOfAnotherSpecies(SpeciesImportResult& read, const std::string& owner) {
    if (!read.species || read.species->GetCommentFile().empty()) return;
    read.species->SetCommentFile(LQRSstring(), false);
    const ImportNotice refused = CommentFileNotKept(
        read.commentFileGiven, "it is the comment of the species \"" + Shown(owner) +
                                   "\", and an edit of either species' comment would replace the other's; give the "
                                   "imported species a comment of its own in the species editor");
    // In the place of the notice that asked for the file to be copied: no species names it now.
    auto asked = std::find_if(read.notices.begin(), read.notices.end(),
                              [](const ImportNotice& notice) { return notice.kind == Kind::CommentFile; });
    if (asked == read.notices.end()) {
        read.notices.push_back(refused);
        return;
    }
    *asked = refused;
    std::erase_if(read.notices, [](const ImportNotice& notice) { return notice.kind == Kind::CommentFile; });
    read.commentFileGiven.clear();
}

bool RepeatsPerLine(ImportNotice::Kind kind) {
    return kind == Kind::SoilValue || kind == Kind::CommentFile || kind == Kind::CommentFileRefused;
}

std::vector<ImportNotice> GatherImportNotices(const std::vector<ImportNotice>& notices, std::size_t listed) {
    std::vector<ImportNotice> gathered;
    std::vector<std::size_t> counts;
    for (const ImportNotice& notice : notices) {
        std::size_t at = 0;
        while (at < gathered.size() && gathered[at].kind != notice.kind) ++at;
        if (at == gathered.size()) {
            gathered.push_back(notice);
            counts.push_back(1);
        } else if (counts[at]++ < listed || !RepeatsPerLine(notice.kind)) {
            gathered[at].text += "\n" + notice.text;
        }
    }
    for (std::size_t at = 0; at < gathered.size(); ++at) {
        if (RepeatsPerLine(gathered[at].kind) && counts[at] > listed)
            gathered[at].text += "\n... and " + std::to_string(counts[at] - listed) + " more of this kind.";
    }
    return gathered;
}
