// The program's path policy: stored names may use '/' or '\' as folder separators, a leading
// separator makes a name absolute, drive-letter names cannot be resolved here, joins use '/',
// stored file names are found exactly first and then case-insensitively, and names read from
// files are confined to a folder.
#pragma once

#include <string>

// '/' or '\'.
bool IsPathSeparator(char c);
// The name starts with a separator ("/x", "\x").
bool IsAbsolutePath(const std::string& name);
// A letter followed by ':' ("C:\x", "c:x"): such a name cannot be resolved here.
bool HasDriveLetter(const std::string& name);
// Absolute or drive-letter: a parent folder is not put in front of it.
bool IsRootedPath(const std::string& name);

// The name with every '\' turned into '/'; an empty text for a drive-letter name.
std::string ToNativePath(const std::string& storedName);

// folder '/' name, without doubling a separator at the join; an empty folder gives the name and
// an empty name gives the folder. Separators inside either part are left as they are.
std::string JoinPath(const std::string& folder, const std::string& name);
// The stored-path rule: a rooted name stays as it is, any other name is joined to the parent.
std::string ResolvePath(const std::string& parent, const std::string& name);
// When path lies inside folder (path starts with folder followed by a separator), the part
// after that separator; otherwise the path unchanged. The comparison is exact.
std::string RelativeToFolder(const std::string& path, const std::string& folder);

// The folder part of a name (before its last separator; empty when it has none) and the part
// after it.
std::string FolderOf(const std::string& name);
std::string FileNameOf(const std::string& name);

// Finds a stored file (or folder) name on disk: separators converted, the name tried exactly,
// then each part of it that does not exist matched case-insensitively in its folder (the first
// match in name order when several differ only in case). Returns the path found, or an empty
// text when it is missing (drive-letter names are always missing).
std::string FindStoredFile(const std::string& storedName);
bool StoredFileExists(const std::string& storedName);

// True when path names something strictly inside folder, comparing their parts as written (the
// caller resolves links first when they matter); the folder itself is not inside.
bool IsStrictlyInsideFolder(const std::string& folder, const std::string& path);

// Resolves a name read from a file (comment files, map files) inside baseFolder: a relative name
// is taken relative to baseFolder, an absolute one as it is; the result is returned only when it
// stays inside baseFolder (no ".." escape, no absolute name elsewhere, no symbolic link leading
// out, no drive letter, not the folder itself). Returns an empty text when refused. The file
// need not exist.
std::string ResolveInsideFolder(const std::string& baseFolder, const std::string& nameFromFile);
// As ResolveInsideFolder, then looks the file up as FindStoredFile does; empty when refused or
// missing.
std::string FindFileInsideFolder(const std::string& baseFolder, const std::string& nameFromFile);
