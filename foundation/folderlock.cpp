// The working folder's lock: an exclusive lock on a lock file in it. Open file description locks
// (Linux) conflict between any two openings, also within one process, are never dropped by
// closing another descriptor of the file, and reach the server on a shared network folder.
#include "foundation/folderlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/accountnames.h"

namespace {

// Locks the whole file without waiting, exclusively when it is open for writing (else shared,
// which still meets an exclusive holder): 0 when held, else the error number.
int LockWhole(int fd, bool exclusive) {
#ifdef F_OFD_SETLK
    struct flock whole {};
    whole.l_type = exclusive ? F_WRLCK : F_RDLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) return 0;
    if (errno != EINVAL) return errno;
#endif
    return ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0 ? 0 : errno;
}

// Opens the lock file, for writing when it may be; -1 (errno set) when it cannot be opened at all.
int OpenLockFile(const std::string& path, bool mayCreate, bool& forWriting) {
    constexpr int kFlags = O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    forWriting = true;
    int fd = ::open(path.c_str(), O_RDWR | kFlags | (mayCreate ? O_CREAT : 0), 0666);
    if (fd >= 0 || errno != EACCES) return fd;
    forWriting = false;
    return ::open(path.c_str(), O_RDONLY | kFlags);
}

bool Busy(int error) { return error == EAGAIN || error == EACCES || error == EWOULDBLOCK; }

// What is wrong with a lock file that is no regular file, for the user.
std::string NotRegular(mode_t mode) {
    const char* kind = S_ISLNK(mode)                    ? "a symbolic link"
                       : S_ISDIR(mode)                  ? "a folder"
                       : S_ISFIFO(mode)                 ? "a pipe"
                       : S_ISSOCK(mode)                 ? "a socket"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                                        : nullptr;
    return kind ? std::string("is ") + kind + ", not a regular file" : std::string("is not a regular file");
}

// Whether this user may remove the entry of the user owner from the folder at path (place): one
// it may write and search, and where the folder is sticky, the entry or the folder its own.
bool MayRemoveFrom(const std::string& path, const struct stat& place, uid_t owner) {
    const uid_t user = ::geteuid();
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0 &&
           ((place.st_mode & S_ISVTX) == 0 || user == 0 || owner == user || place.st_uid == user);
}

// The name of this computer; empty where it has none.
std::string ThisComputer() {
    char name[256] = {};
    return ::gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
}

// The copy that holds the folder writes itself into the lock file, for a copy that finds the
// folder held: its process, computer and user, a line each. It only helps that copy's message:
// the lock holds also where the write fails.
bool WriteHolder(int fd) {
    const std::string text =
        std::to_string(::getpid()) + "\n" + ThisComputer() + "\n" + std::to_string(::geteuid()) + "\n";
    return ::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

// The whole number that text is; none where it holds anything else.
std::optional<unsigned long> WholeNumber(std::string_view text) {
    unsigned long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// The holder as the lock file open as fd tells it, for the user; empty when it tells none.
std::string HolderOf(int fd) {
    char bytes[600];
    const ssize_t got = ::pread(fd, bytes, sizeof bytes, 0);
    if (got <= 0) return std::string();
    const std::string_view text(bytes, static_cast<std::size_t>(got));
    const std::size_t first = text.find('\n');
    const std::size_t second = first == std::string_view::npos ? first : text.find('\n', first + 1);
    if (second == std::string_view::npos || text.find('\n', second + 1) != text.size() - 1) return std::string();
    const std::optional<unsigned long> process = WholeNumber(text.substr(0, first));
    const std::string_view computer = text.substr(first + 1, second - first - 1);
    const std::optional<unsigned long> user = WholeNumber(text.substr(second + 1, text.size() - second - 2));
    if (!process || !user || computer.empty() ||
        !std::all_of(computer.begin(), computer.end(), [](char c) { return c > ' ' && c < 127; }))
        return std::string();
    std::string holder = "process " + std::to_string(*process);
    if (*user != ::geteuid()) holder += " of the user " + UserName(static_cast<unsigned>(*user));
    return holder + (computer == ThisComputer() ? " on this computer" : " on the computer " + std::string(computer));
}

}  // namespace

FolderLock::FolderLock(const std::string& folder)
    : path_((folder.empty() ? std::string(".") : folder) + "/" + kFileName) {
    struct stat place {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &place) != 0 || !S_ISDIR(place.st_mode)) return;
    const bool mayCreate = (place.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    // The advice fits the folder: where this user may not remove the file there, who can.
    auto refuse = [this, &folder, &place](const std::string& why, uid_t owner) {
        state_ = State::HeldByAnother;
        const std::string named = folder.empty() ? std::string(".") : folder;
        char* real = ::realpath(named.c_str(), nullptr);
        const std::string shown = real ? std::string(real) + "/" + kFileName : path_;
        std::free(real);
        std::string advice = "so remove or replace it";
        if (!MayRemoveFrom(named, place, owner))
            advice = std::string("and this user may not remove it from the folder: ") +
                     (owner != ::geteuid() ? "its owner, the user " + UserName(owner) + ", or " : "") +
                     "a user who may write the folder can remove or replace it";
        problem_ = "the lock file " + shown + " " + why + "; no copy of the program can hold the folder alone " +
                   "through it, " + advice;
    };
    // A copy that ends removes the file while it holds it: a file locked after that removal is
    // no longer the folder's, and the lock is taken again on the file now under the name.
    for (int attempt = 0; attempt < 10; ++attempt) {
        struct stat named {};
        const bool there = ::lstat(path_.c_str(), &named) == 0;
        if (there && !S_ISREG(named.st_mode)) {
            refuse(NotRegular(named.st_mode), named.st_uid);
            return;
        }
        bool forWriting = true;
        const int fd = OpenLockFile(path_, mayCreate, forWriting);
        if (fd < 0) {
            // Made meanwhile as something else: looked at again.
            if (errno == ELOOP || errno == EISDIR || errno == ENXIO) continue;
            if (there) refuse(std::string("cannot be opened (") + std::strerror(errno) + ")", named.st_uid);
            return;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            refuse(NotRegular(opened.st_mode), opened.st_uid);
            return;
        }
        // Every user of a shared folder may open it to lock: the file holds no more than who holds
        // the folder.
        if (opened.st_uid == ::geteuid() && (opened.st_mode & 0777) != 0666 && ::fchmod(fd, 0666) == 0 && !forWriting) {
            ::close(fd);
            continue;
        }
        if (!forWriting) {
            // A shared lock would meet only an exclusive one: two copies that may only read the
            // file would both get in.
            ::close(fd);
            refuse(
                "may not be written by this user, and a lock of a file that may only be read does not keep another "
                "copy out",
                opened.st_uid);
            return;
        }
        const int error = LockWhole(fd, true);
        if (error != 0) {
            if (Busy(error)) {
                state_ = State::HeldByAnother;
                holder_ = HolderOf(fd);
            }
            ::close(fd);
            return;
        }
        if (::stat(path_.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            fd_ = fd;
            removeAtEnd_ = mayCreate;
            state_ = State::Held;
            WriteHolder(fd);
            return;
        }
        ::close(fd);
    }
}

FolderLock::~FolderLock() {
    if (fd_ < 0) return;
    // Only the file this copy locked: another copy's, made after that one was removed, stays.
    struct stat held {};
    struct stat named {};
    if (removeAtEnd_ && ::fstat(fd_, &held) == 0 && ::lstat(path_.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
        ::unlink(path_.c_str());
    ::close(fd_);
}
