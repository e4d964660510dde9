// The species exchange file and the species text report.
#include "engine/speciesexport.h"

#include <filesystem>
#include <sstream>
#include <system_error>

#include "engine/species.h"
#include "engine/speciesfile.h"
#include "foundation/filesizes.h"
#include "foundation/numbertext.h"
#include "foundation/regularfile.h"
#include "foundation/safefile.h"
#include "foundation/textencoding.h"

namespace fs = std::filesystem;

namespace {

std::string Field(const std::string& text, std::size_t width) {
    std::string out(text);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

// "STRMAX" is padded to 7 characters, which leaves the one blank the importer needs between name
// and value. Field adds nothing to a name of 7 or more characters.
void ExportParam(std::ostream& out, const char* name, float value) {
    out << "PARAM  " << Field(name, 7) << FormatFixed(value, 6, 6) << "\n";
}

// Whether the name is free to be written: EXPORT_OK, EXPORT_FILE_EXISTS or EXPORT_BAD_PATH (with
// the reason in *error).
int TestFree(const std::string& fileName, std::string* error) {
    auto bad = [&](const std::string& why) {
        if (error) *error = "Cannot write \"" + fileName + "\": " + why;
        return EXPORT_BAD_PATH;
    };
    if (fileName.empty()) return bad("the name is empty");
    std::error_code ec;
    // The link itself is tested, not its target, so a dangling link also counts as an existing
    // name.
    const fs::file_status status = fs::symlink_status(fileName, ec);
    // The type is tested before ec because a missing file may set ec too. A missing folder also
    // ends up as not_found, hence the folder test below.
    if (status.type() != fs::file_type::not_found) {
        if (!ec) {
            if (error) *error = "Cannot write \"" + fileName + "\": a file of that name exists";
            return EXPORT_FILE_EXISTS;
        }
        return bad(ec.message());
    }
    fs::path folder = fs::path(fileName).parent_path();
    // A bare name such as "a.vdp" has an empty parent path, which stands for the current folder.
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) return bad("its folder does not exist");
    return EXPORT_OK;
}

// The comment text with CR LF read as LF; false when the file cannot be read.
bool ReadComment(const std::string& path, std::string& text) {
    std::string raw;
    if (ReadRegularFile(path, raw, filesizes::kCommentFileMaxBytes) != FileOpenStatus::Opened) return false;
    if (raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3);  // a UTF-8 byte-order mark
    text.clear();
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Only a CR directly before an LF is dropped: "a\r\nb\rc" becomes "a\nb\rc".
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        text += raw[i];
    }
    return true;
}

}  // namespace

int ExportSpecies(const Species& species, const std::string& fileName, bool replace, std::string* error) {
    const int test = TestFree(fileName, error);
    // replace lifts only EXPORT_FILE_EXISTS; a bad path is still refused.
    if (test != EXPORT_OK && !(replace && test == EXPORT_FILE_EXISTS)) return test;

    std::ostringstream out;
    out << "SPECIES  " << CutToBytes(species.GetName(), SPECIES_NAME_MAX_STORED) << "\n";
    if (!species.GetModified().empty()) out << "MODIFIED  " << species.GetModified() << "\n";
    if (!species.GetCommentFile().empty()) out << "COMMENTFILE  " << species.GetCommentFile() << "\n";
    for (int i = 0; i < SPECIES_PARAM_COUNT; ++i)
        ExportParam(out, GetSpeciesParamName(i), species.GetParam(i));
    // Left out when not set, so the imported species goes on with the program's soil-model
    // setting.
    if (species.HasSTRMAX()) ExportParam(out, "STRMAX", species.GetSTRMAX());
    if (species.HasPETCF()) ExportParam(out, "PETCF", species.GetPETCF());
    // The importer refuses a file without this line, which catches a truncated copy.
    out << "*END\n";
    // With replace set, TestFree may have left its "exists" message here.
    if (error) error->clear();
    return WriteFileSafely(fileName, out.str(), error) ? EXPORT_OK : EXPORT_CREATE_FAILED;
}

bool WriteTextReport(const Species& species, const std::string& fileName, std::string* error) {
    std::ostringstream out;
    out << "Species Name:  " << species.GetName() << "\n\n";
    if (!species.GetModified().empty()) out << "Last Modified:  " << species.GetModified() << "\n\n";
    std::string comment;
    const std::string commentPath = FindCommentFile(species.GetCommentFile());
    // A comment that is found but cannot be read is left out as well, and the report still
    // succeeds.
    if (!commentPath.empty() && ReadComment(commentPath, comment))
        out << "Comment:\n" << comment << "\n\n";
    out << "Parameters:\n";
    for (int group = 0; group < SPECIES_PARAM_GROUP_COUNT; ++group) {
        out << GetSpeciesParamGroupName(group) << ":\n";
        const int start = GetSpeciesParamGroupStart(group);
        // A group is a run of consecutive indexes: start 4 and size 3 would give 4, 5 and 6.
        for (int i = start; i < start + GetSpeciesParamGroupSize(group); ++i) {
            const char* name = GetSpeciesParamName(i);
            out << "\t" << name << ": " << FormatFixed(species.GetParam(LQRSstring(name)), 6) << "\n";
        }
    }
    return WriteFileSafely(fileName, out.str(), error);
}
