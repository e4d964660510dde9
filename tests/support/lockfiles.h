// Lock files that no copy of the program can hold alone, each as it is made and as the lock tells
// of it, for the tests of the folder lock and of start-up.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testfiles {

struct UnholdableLockFile {
    const char* name;
    // Makes it at lock; target is a file a link may lead to.
    void (*make)(const std::filesystem::path& lock, const std::filesystem::path& target);
    const char* problem;
};

inline const std::vector<UnholdableLockFile>& UnholdableLockFiles() {
    namespace fs = std::filesystem;
    static const std::vector<UnholdableLockFile> files = {
        {.name = "link",
         .make = [](const fs::path& lock, const fs::path& target) { fs::create_symlink(target, lock); },
         .problem = "is a symbolic link, not a regular file"},
        {.name = "dangling",
         .make = [](const fs::path& lock, const fs::path&) { fs::create_symlink("nowhere", lock); },
         .problem = "is a symbolic link, not a regular file"},
        {.name = "folder",
         .make = [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); },
         .problem = "is a folder, not a regular file"},
        {.name = "pipe",
         .make = [](const fs::path& lock, const fs::path&) { ::mkfifo(lock.c_str(), 0666); },
         .problem = "is a pipe, not a regular file"},
    };
    return files;
}

// What the lock tells of the lock file at lock (a full name) with that problem.
inline std::string LockFileProblem(const std::string& lock, const std::string& problem) {
    return "the lock file " + lock + " " + problem +
           "; no copy of the program can hold the folder alone through it, so remove or replace it";
}

}  // namespace testfiles
