// The working folder's lock: an exclusive lock on a lock file in it. Open file description locks
// (Linux) conflict between any two openings, also within one process, are never dropped by
// closing another descriptor of the file, and reach the server on a shared network folder.
#include "foundation/folderlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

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

}  // namespace

FolderLock::FolderLock(const std::string& folder)
    : path_((folder.empty() ? std::string(".") : folder) + "/" + kFileName) {
    struct stat place {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &place) != 0 || !S_ISDIR(place.st_mode)) return;
    const bool mayCreate = (place.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    auto refuse = [this, &folder](const std::string& why) {
        state_ = State::HeldByAnother;
        char* real = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
        const std::string shown = real ? std::string(real) + "/" + kFileName : path_;
        std::free(real);
        problem_ = "the lock file " + shown + " " + why + "; no copy of the program can hold the folder alone " +
                   "through it, so remove or replace it";
    };
    // A copy that ends removes the file while it holds it: a file locked after that removal is
    // no longer the folder's, and the lock is taken again on the file now under the name.
    for (int attempt = 0; attempt < 10; ++attempt) {
        struct stat named {};
        const bool there = ::lstat(path_.c_str(), &named) == 0;
        if (there && !S_ISREG(named.st_mode)) {
            refuse(NotRegular(named.st_mode));
            return;
        }
        bool forWriting = true;
        const int fd = OpenLockFile(path_, mayCreate, forWriting);
        if (fd < 0) {
            // Made meanwhile as something else: looked at again.
            if (errno == ELOOP || errno == EISDIR || errno == ENXIO) continue;
            if (there) refuse(std::string("cannot be opened (") + std::strerror(errno) + ")");
            return;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            refuse(NotRegular(opened.st_mode));
            return;
        }
        // Every user of a shared folder may open it to lock: the file holds nothing.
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
                "copy out");
            return;
        }
        const int error = LockWhole(fd, true);
        if (error != 0) {
            ::close(fd);
            if (Busy(error)) state_ = State::HeldByAnother;
            return;
        }
        if (::stat(path_.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            fd_ = fd;
            removeAtEnd_ = mayCreate;
            state_ = State::Held;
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
