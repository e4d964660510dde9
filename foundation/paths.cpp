// Path policy: separators, joining, case-insensitive lookup of stored names and confinement of
// names read from files to a folder.
#include "foundation/paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Only A to Z fold. Other bytes, such as those of accented letters in UTF-8, must match exactly,
// whatever the process locale.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

// symlink_status looks at the entry itself without following it, so a link whose target is missing
// still counts as there. A failed query counts as not there.
bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec)) && !ec;
}

std::size_t LastSeparator(const std::string& name) { return name.find_last_of("/\\"); }

// Splits a native path into its non-empty parts.
std::vector<std::string> Parts(const std::string& native) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // After the last part start becomes size + 1, which ends the loop. Doubled, leading and
    // trailing separators give no part: "/a//b/" yields "a" and "b", so the caller must remember
    // whether the path was absolute.
    while (start <= native.size()) {
        std::size_t end = native.find('/', start);
        if (end == std::string::npos) end = native.size();
        if (end > start) parts.push_back(native.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Stops at one character so that the root "/" is not emptied.
std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// True when inner has every part of outer as its leading parts, and at least one more.
bool IsStrictlyInside(const fs::path& outer, const fs::path& inner) {
    // Comparing whole parts and not characters keeps "/d/mapsold" out of "/d/maps". A ".." is a
    // part like any other here, so "maps/../x" counts as inside "maps" unless the caller
    // normalizes first.
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // trailing empty part of "a/b/"
        if (i == inner.end() || *o != *i) return false;
    }
    // An empty last part names nothing further, so "a/b/" is not inside "a/b".
    for (; i != inner.end(); ++i) {
        if (!i->empty()) return true;
    }
    return false;
}

}  // namespace

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

bool IsAbsolutePath(const std::string& name) { return !name.empty() && IsPathSeparator(name[0]); }

bool HasDriveLetter(const std::string& name) {
    return name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

bool IsRootedPath(const std::string& name) { return IsAbsolutePath(name) || HasDriveLetter(name); }

std::string ToNativePath(const std::string& storedName) {
    // The empty text is the sign of refusal that FindStoredFile and ResolveInsideFolder test for.
    if (HasDriveLetter(storedName)) return std::string();
    std::string native = storedName;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (name.empty()) return folder;
    bool folderEnds = IsPathSeparator(folder.back());
    bool nameStarts = IsPathSeparator(name.front());
    // Both sides bring a separator, so the name's is dropped: "a/" and "/b" give "a/b".
    if (folderEnds && nameStarts) return folder + name.substr(1);
    if (folderEnds || nameStarts) return folder + name;
    return folder + "/" + name;
}

std::string ResolvePath(const std::string& parent, const std::string& name) {
    // This test has to come before the join, because JoinPath would put "/x" below the parent
    // instead of leaving it absolute.
    if (IsRootedPath(name)) return name;
    return JoinPath(parent, name);
}

std::string RelativeToFolder(const std::string& path, const std::string& folder) {
    // Past this line path is longer than folder, so path[folder.size()] below is a real character.
    if (folder.empty() || path.size() <= folder.size()) return path;
    if (path.compare(0, folder.size(), folder) != 0) return path;
    if (IsPathSeparator(folder.back())) return path.substr(folder.size());
    // The character after the folder must be a separator: with folder "a/b", "a/bc" stays whole.
    // "a/b/" also stays whole, so the answer is not an empty text.
    if (IsPathSeparator(path[folder.size()]) && path.size() > folder.size() + 1) {
        return path.substr(folder.size() + 1);
    }
    return path;
}

std::string FolderOf(const std::string& name) {
    std::size_t at = LastSeparator(name);
    if (at == std::string::npos) return std::string();
    // For "/x" the separator is itself the folder; cutting before it would turn an absolute folder
    // into an empty one.
    if (at == 0) return name.substr(0, 1);
    return name.substr(0, at);
}

std::string FileNameOf(const std::string& name) {
    std::size_t at = LastSeparator(name);
    return at == std::string::npos ? name : name.substr(at + 1);
}

std::string FindStoredFile(const std::string& storedName) {
    std::string native = ToNativePath(storedName);
    if (native.empty()) return std::string();
    // A name spelled as on disk is answered here without reading any folder.
    if (Exists(native)) return native;

    // Parts drops the leading separator, so it is put back here. An empty current stands for the
    // working directory.
    std::string current = IsAbsolutePath(native) ? "/" : std::string();
    // Walks down one part at a time, with current holding the spelling found so far. For
    // "Data/a.txt" with "data/A.txt" on disk, current becomes "data" and then "data/A.txt".
    for (const std::string& part : Parts(native)) {
        std::string candidate = current.empty() ? part : JoinPath(current, part);
        if (Exists(candidate) || part == "." || part == "..") {
            current = candidate;
            continue;
        }
        // Not there as written: look for one name in the folder that differs only in case.
        std::string best;
        std::error_code ec;
        fs::directory_iterator it(current.empty() ? fs::path(".") : fs::path(current), ec);
        // A parent that is no folder or cannot be read ends the search as missing.
        if (ec) return std::string();
        for (const fs::directory_entry& entry : it) {
            std::string found = entry.path().filename().string();
            // Folder entries come in no fixed order, so the smallest name is kept to give the same
            // answer each time: for "map.txt", "MAP.TXT" wins over "Map.txt".
            if (EqualNoCase(found, part) && (best.empty() || found < best)) best = found;
        }
        if (best.empty()) return std::string();
        current = current.empty() ? best : JoinPath(current, best);
    }
    return Exists(current) ? current : std::string();
}

bool IsStrictlyInsideFolder(const std::string& folder, const std::string& path) {
    return IsStrictlyInside(fs::path(folder), fs::path(path));
}

bool StoredFileExists(const std::string& storedName) { return !FindStoredFile(storedName).empty(); }

std::string ResolveInsideFolder(const std::string& baseFolder, const std::string& nameFromFile) {
    if (nameFromFile.empty() || baseFolder.empty()) return std::string();
    std::string name = ToNativePath(nameFromFile);
    std::string base = ToNativePath(baseFolder);
    if (name.empty() || base.empty()) return std::string();  // drive letters

    std::error_code ec;
    // Normalizing folds ".." before the comparison: base "/d/maps" with the name "../x" becomes
    // "/d/x" and is refused below.
    fs::path baseAbsolute = fs::absolute(fs::path(base), ec).lexically_normal();
    if (ec) return std::string();
    fs::path candidate = IsAbsolutePath(name) ? fs::path(name) : fs::path(base) / fs::path(name);
    fs::path candidateAbsolute = fs::absolute(candidate, ec).lexically_normal();
    if (ec) return std::string();
    if (!IsStrictlyInside(baseAbsolute, candidateAbsolute)) return std::string();

    // Symbolic links may lead out although the names stay inside.
    fs::path realBase = fs::weakly_canonical(baseAbsolute, ec);
    if (ec) return std::string();
    // weakly_canonical resolves the links of the part that exists and keeps the rest as named, so
    // a file not yet created passes. The base is resolved too, since it may itself be reached
    // through a link.
    fs::path realCandidate = fs::weakly_canonical(candidateAbsolute, ec);
    if (ec) return std::string();
    if (!IsStrictlyInside(realBase, realCandidate)) return std::string();

    // The links are resolved only for the check. The caller gets the path as named, still relative
    // when both base and name are.
    std::string result = IsAbsolutePath(name) ? candidateAbsolute.string() : candidate.lexically_normal().string();
    return WithoutTrailingSeparators(result);
}

std::string FindFileInsideFolder(const std::string& baseFolder, const std::string& nameFromFile) {
    std::string resolved = ResolveInsideFolder(baseFolder, nameFromFile);
    if (resolved.empty()) return std::string();
    // The search may settle on another spelling, and so on another entry, than the one just
    // checked; hence the second check below.
    std::string found = FindStoredFile(resolved);
    if (found.empty()) return std::string();
    // The case-insensitive match may have picked a link that leads out.
    std::error_code ec;
    // Made absolute because found already contains the base: with base "maps", a relative
    // "maps/a.txt" would be joined again to "maps/maps/a.txt".
    std::string absoluteFound = fs::absolute(fs::path(found), ec).string();
    if (ec || ResolveInsideFolder(baseFolder, absoluteFound).empty()) return std::string();
    return found;
}
