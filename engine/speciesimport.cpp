// The species exchange file reader: header, parameter lines (several pairs a line allowed), the
// conversion of the obsolete diapause and cold and heat stress parameters, and the notices.
#include "engine/speciesimport.h"

#include <cstdio>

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
constexpr std::size_t kTextMax = 50;

// Presence flags of the parameters while they are read.
constexpr int kRead = 1;
constexpr int kEssential = 0;
constexpr int kOptional = -1;

using Icon = ImportNotice::Icon;

bool IsEssential(int index) { return (index >= DV0 && index <= SM3) || (index >= SMDS && index <= HWS); }

bool EqualsNoCase(const std::string& a, const char* b) { return LQRSstring(a).EqualsNoCase(LQRSstring(b)); }

// Splits text into lines without their line ends (LF or CR LF; a last line without one counts).
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::string Rest(const std::string& line, std::size_t& position) {
    return CutToBytes(ReadToken(line, position, '\0'), kTextMax);
}

class Reader {
public:
    explicit Reader(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    SpeciesImportResult Read() {
        SpeciesImportResult result;
        auto species = std::make_unique<Species>(LQRSstring());
        species_ = species.get();
        if (ReadHeader() && ReadParameters()) {
            result.species = std::move(species);
        } else {
            Notice("Import failed - Species file is corrupt or outdated.", Icon::Stop);
        }
        result.notices = std::move(notices_);
        return result;
    }

private:
    void Notice(const std::string& text, Icon icon, const char* caption = kImportCaption) {
        notices_.push_back(ImportNotice{text, caption, icon});
    }

    bool NextLine(std::string& line) {
        if (next_ >= lines_.size()) return false;
        line = lines_[next_++];
        return true;
    }

    bool ReadHeader() {
        std::string line;
        while (NextLine(line)) {
            std::size_t position = 0;
            const std::string keyword = ReadToken(line, position, ' ');
            if (!EqualsNoCase(keyword, "LABEL") && !EqualsNoCase(keyword, "SPECIES")) continue;
            LQRSstring name = Rest(line, position);
            name.StripTrailing();
            species_->SetName(name);
            return !species_->GetName().empty();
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
            Notice(text, Icon::Information);
            return;
        }
        (species_->*set)(stored);
    }

    void NoteCommentFile(const std::string& file) {
        if (file.empty()) return;
        LQRSstring folder;
        const LQRSstring base = SplitCommentPath(file, folder);
        const std::string path = CommentFilePath(base, "cmt");
        if (!path.empty()) {
            const TGlobalOptions* options = GetOptions();
            species_->SetCommentFile(options ? RelativeToFolder(path, options->BaseDirectory) : path, false);
        }
        Notice("The species has an associated comment file \"" + file +
                   "\". Make sure this file is copied to your species directory.",
               Icon::Information, kCommentCaption);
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
                Icon::Information);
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
                Icon::Information);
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
                   Icon::Information);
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
        if (text.empty()) text = "Error:  Unexpected end of file.";
        else text = "Error:  The following ESSENTIAL parameters are missing, or out of range: \n" + text;
        Notice(text, Icon::Stop);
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
                    species_->SetModified(Rest(line, position));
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

    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    Species* species_ = nullptr;
    int flags_[SPECIES_PARAM_COUNT] = {};
    Obsolete obsolete_[6] = {{"DLD0"}, {"DLT0"}, {"TCS"}, {"HCS"}, {"THS"}, {"HHS"}};
    std::vector<ImportNotice> notices_;
};

}  // namespace

std::string ReadToken(const std::string& line, std::size_t& position, char delimiter) {
    while (position < line.size() && line[position] == ' ') ++position;
    const std::size_t start = position;
    while (position < line.size() && (delimiter == '\0' || line[position] != delimiter)) ++position;
    return line.substr(start, position - start);
}

SpeciesImportResult ReadSpeciesText(const std::string& text) { return Reader(Lines(text)).Read(); }

SpeciesImportResult ReadSpeciesFile(const std::string& fileName) {
    std::string bytes;
    if (fileName.empty() || ReadRegularFile(ToNativePath(fileName), bytes) != FileOpenStatus::Opened) {
        SpeciesImportResult result;
        result.notices.push_back(ImportNotice{"Error Opening File.", kImportCaption, ImportNotice::Icon::Stop});
        return result;
    }
    return ReadSpeciesText(bytes);
}
