// Species-name and comment-file helpers.
#include "foundation/textfileutilities.h"

#include <filesystem>
#include <system_error>

#include "foundation/filesizes.h"
#include "foundation/globaloptions.h"
#include "foundation/paths.h"
#include "foundation/regularfile.h"
#include "foundation/safefile.h"

namespace {

// Takes a pointer to member, so one helper serves each folder field of the options; with no
// options installed the result is an empty folder.
LQRSstring OptionFolder(LQRSstring TGlobalOptions::*folder) {
    const TGlobalOptions* options = GetOptions();
    return options ? options->*folder : LQRSstring();
}

bool ValidPart(const std::string& part) { return part.size() <= 3 && part.find('.') == std::string::npos; }

}  // namespace

bool IsValidName(const LQRSstring& text) {
    for (char c : text) {
        // Without the cast, a byte such as 0xE9 would be negative where char is signed; with it
        // the value is 233 on every platform.
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x20 || code > 0x7E) return false;
    }
    return true;
}

bool IsValidCommentName(const std::string& name) { return name.find_first_of("\\/. :") == std::string::npos; }

void TrimBlanks(LQRSstring& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    // The tail goes first because erasing the front would shift the text. For "  ab " first is 2:
    // erasing from 4 leaves "  ab", then dropping two characters leaves "ab".
    text.erase(text.find_last_not_of(' ') + 1);
    text.erase(0, first);
}

std::string MakeTempFileName(const std::string& directory, const std::string& prefix, const std::string& extension) {
    if (!ValidPart(prefix) || !ValidPart(extension)) return std::string();
    // Names in a folder that is not there (or is a file) cannot be tested.
    std::error_code folderError;
    if (!std::filesystem::is_directory(directory.empty() ? std::string(".") : ToNativePath(directory), folderError))
        return std::string();
    std::string start = directory;
    // A directory such as "C:" gets no slash, since "C:/" would mean the drive's root instead of
    // its current folder.
    if (!start.empty() && !IsPathSeparator(start.back()) && start.back() != ':') start += '/';
    start += prefix;
    for (int n = 0; n <= 65534; ++n) {
        const std::string candidate = start + std::to_string(n) + "." + extension;
        std::error_code error;
        // symlink_status does not follow links, so a link whose target is gone still counts as a
        // taken name.
        const auto status = std::filesystem::symlink_status(ToNativePath(candidate), error);
        // Tested before error, because a library may also set error for a name that does not
        // exist, which is the success case here.
        if (status.type() == std::filesystem::file_type::not_found) return candidate;
        if (error) return std::string();
    }
    return std::string();
}

bool IsTempFileName(std::string_view name, std::string_view prefix, std::string_view extension) {
    // The size test demands at least one digit and keeps the subtractions below from wrapping:
    // with "ab" and "tmp", "ab.tmp" has 6 characters and is refused.
    if (name.size() <= prefix.size() + 1 + extension.size() || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - extension.size()) != extension || name[name.size() - extension.size() - 1] != '.')
        return false;
    const std::string_view number = name.substr(prefix.size(), name.size() - prefix.size() - extension.size() - 1);
    // Five digits at most keep value within 99999, so the sum cannot overflow; "0" passes but "07"
    // does not.
    if (number.size() > 5 || (number.size() > 1 && number[0] == '0')) return false;
    long value = 0;
    for (char c : number) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= 65534;
}

LQRSstring SplitCommentPath(const LQRSstring& path, LQRSstring& directory) {
    // Assigned before path is read, so path and directory must be different strings.
    directory = OptionFolder(&TGlobalOptions::SpeciesDirectory);
    if (path.empty()) return LQRSstring();
    std::size_t split = path.find_last_of("/\\");
    if (split == std::string::npos || split == 0) {
        const std::size_t dot = path.find('.', 1);
        return LQRSstring(path.substr(0, dot));
    }
    const std::string folder = path.substr(0, split);
    // "C:\data\x.cmt" gives "C:\data" unchanged, while "param\x.cmt" gives "param" joined to the
    // base directory.
    if (folder.size() > 1 && folder[1] == ':') directory = folder;
    else directory = JoinPath(OptionFolder(&TGlobalOptions::BaseDirectory), folder);
    const std::string name = path.substr(split + 1);
    return LQRSstring(name.substr(0, name.find('.')));
}

LQRSstring CommentFilePath(const LQRSstring& name, const LQRSstring& extension) {
    if (name.empty() || extension.empty()) return LQRSstring();
    return JoinPath(OptionFolder(&TGlobalOptions::SpeciesDirectory), name + "." + extension);
}

std::string StoredCommentFileName(const LQRSstring& name) {
    const TGlobalOptions* options = GetOptions();
    const std::string path = CommentFilePath(name, "cmt");
    return options ? RelativeToFolder(path, options->BaseDirectory) : path;
}

bool CopyTextFile(const std::string& source, const std::string& destination, std::string* reason, AtLink atLink,
                  OwnFile writes) {
    std::string bytes;
    std::string why;
    // The source is held in memory in full before the destination is opened for writing.
    if (ReadRegularFile(ToNativePath(source), bytes, filesizes::kCommentFileMaxBytes, &why) != FileOpenStatus::Opened) {
        if (reason) *reason = "\"" + source + "\" cannot be read: " + why;
        return false;
    }
    return WriteFileSafely(ToNativePath(destination), bytes, reason, atLink, writes);
}
