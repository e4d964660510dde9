// The own files the program knows, each held by a path handle (O_PATH), which reads nothing and
// needs no permission, but keeps the file's inode from being given to another file.
#include "foundation/knownownfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <utility>
#include <vector>

namespace {

// Keeps one process-wide list of the program's own files, one entry per kind, under one mutex.
// RememberOwnFile opens a file and enters it, NoteOwnFileReplaced moves entries on to the file
// just written, and KnownOwnFileAt compares a path with the entries, first by device and inode,
// then by real name. An entry owns its descriptor, so whoever replaces or drops an entry must
// close the old one.
struct Held {
    OwnFile kind;
    std::string realName;
    int fd;
};

class Register {
public:
    ~Register() {
        for (const Held& file : files) ::close(file.fd);
    }
    std::mutex mutex;
    std::vector<Held> files;
};

Register& Known() {
    static Register known;
    return known;
}

bool SameFile(const struct stat& one, unsigned long long device, unsigned long long inode) {
    return static_cast<unsigned long long>(one.st_dev) == device &&
           static_cast<unsigned long long>(one.st_ino) == inode;
}

}  // namespace

void RememberOwnFile(OwnFile kind, const std::string& path) {
    if (kind == OwnFile::None || path.empty()) return;
    const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) return;
    // Asked of the handle, not of path, so the name and the held inode belong to the same file
    // even if path is changed meanwhile.
    std::string realName = RealNameOfOpenFile(fd);
    if (realName.empty()) {
        ::close(fd);
        return;
    }
    Register& known = Known();
    std::lock_guard<std::mutex> lock(known.mutex);
    for (Held& file : known.files) {
        if (file.kind != kind) continue;
        ::close(file.fd);
        file = {kind, std::move(realName), fd};
        return;
    }
    known.files.push_back({kind, std::move(realName), fd});
}

void ForgetOwnFiles() {
    Register& known = Known();
    std::lock_guard<std::mutex> lock(known.mutex);
    for (const Held& file : known.files) ::close(file.fd);
    known.files.clear();
}

std::optional<KnownOwnFile> KnownOwnFileAt(const std::string& realPath) {
    struct stat there {};
    // lstat, not stat: a symbolic link must be compared as the link itself, not as the file it
    // leads to.
    if (realPath.empty() || ::lstat(realPath.c_str(), &there) != 0) return std::nullopt;
    Register& known = Known();
    std::lock_guard<std::mutex> lock(known.mutex);
    // Held, a file keeps its inode also once it has lost its last name: no other file has it.
    for (const Held& file : known.files) {
        struct stat held {};
        if (::fstat(file.fd, &held) == 0 && SameFile(there, held.st_dev, held.st_ino))
            return KnownOwnFile{file.kind, file.realName};
    }
    // Names count only after no inode matched: a file put under a remembered name by something
    // else has a new inode and is found here.
    for (const Held& file : known.files)
        if (file.realName == realPath) return KnownOwnFile{file.kind, file.realName};
    return std::nullopt;
}

void NoteOwnFileReplaced(const FileState& replaced, OwnFile writes, int folderFd, const std::string& leaf,
                         const std::string& realName) {
    const bool hadFile = replaced.device != 0 || replaced.inode != 0;
    Register& known = Known();
    std::lock_guard<std::mutex> lock(known.mutex);
    for (Held& file : known.files) {
        struct stat held {};
        const bool wasIt = hadFile && ::fstat(file.fd, &held) == 0 && SameFile(held, replaced.device, replaced.inode);
        if (!wasIt && !(file.kind == writes && file.realName == realName)) continue;
        const int fd = ::openat(folderFd, leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        // The new handle is opened before the old one is closed, so a failed open leaves the entry
        // as it was.
        if (fd < 0) continue;
        ::close(file.fd);
        file.fd = fd;
        file.realName = realName;
    }
}
