// The working folder's lock: an exclusive lock on a lock file in it. Open file description locks
// (Linux) conflict between any two openings, also within one process, are never dropped by
// closing another descriptor of the file, and reach the server on a shared network folder.
#include "foundation/folderlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

// Opens the lock file, for writing when it may be; -1 when it cannot be opened at all.
int OpenLockFile(const std::string& path, bool mayCreate, bool& forWriting) {
    constexpr int kFlags = O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    forWriting = true;
    int fd = ::open(path.c_str(), O_RDWR | kFlags | (mayCreate ? O_CREAT : 0), 0666);
    if (fd >= 0 || errno != EACCES) return fd;
    forWriting = false;
    return ::open(path.c_str(), O_RDONLY | kFlags);
}

bool Busy(int error) { return error == EAGAIN || error == EACCES || error == EWOULDBLOCK; }

}  // namespace

FolderLock::FolderLock(const std::string& folder)
    : path_((folder.empty() ? std::string(".") : folder) + "/" + kFileName) {
    struct stat place {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &place) != 0 || !S_ISDIR(place.st_mode)) return;
    const bool mayCreate = (place.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    // A copy that ends removes the file while it holds it: a file locked after that removal is
    // no longer the folder's, and the lock is taken again on the file now under the name.
    for (int attempt = 0; attempt < 10; ++attempt) {
        bool forWriting = true;
        const int fd = OpenLockFile(path_, mayCreate, forWriting);
        if (fd < 0) return;
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return;
        }
        // Every user of a shared folder may open it to lock: the file holds nothing.
        if (opened.st_uid == ::geteuid() && (opened.st_mode & 0777) != 0666) ::fchmod(fd, 0666);
        const int error = LockWhole(fd, forWriting);
        if (error != 0) {
            ::close(fd);
            if (Busy(error)) state_ = State::HeldByAnother;
            return;
        }
        struct stat named {};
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
    if (removeAtEnd_) ::unlink(path_.c_str());
    ::close(fd_);
}
