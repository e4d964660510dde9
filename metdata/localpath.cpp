// Stored file names: both separators, exact look-up first, then case-insensitive in the folder.
#include "metdata/localpath.h"

#include <filesystem>
#include <system_error>

#include "metdata/textfield.h"

std::string resolveStoredFileName(const std::string& stored) {
    std::string name = stored;
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    std::error_code error;
    if (name.empty() || std::filesystem::exists(name, error)) return name;
    // A drive-letter name cannot be resolved here; it stays as it is and counts as missing.
    if (name.size() >= 2 && name[1] == ':') return name;
    const std::filesystem::path path(name);
    const std::string leaf = path.filename().string();
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    std::filesystem::directory_iterator it(folder, error);
    if (error) return name;
    // Stepping with an error code: a folder that cannot be read ends the search, never throws.
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) break;
        const std::string candidate = it->path().filename().string();
        if (candidate.size() == leaf.size() && compareNamesIgnoringCase(candidate, leaf) == 0) {
            return (path.parent_path() / candidate).string();
        }
    }
    return name;
}
