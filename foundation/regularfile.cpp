// Opening input files as regular files only: the name is checked before it is opened, opened
// without blocking (a pipe put in its place meanwhile cannot hold the program) and checked again
// on the open descriptor.
#include "foundation/regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ios>

namespace {

void SetReason(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
}

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a pipe";
    if (S_ISSOCK(mode)) return "it is a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
    return "it is not a regular file";
}

// Opens path read-only (read-write when forWriting) as a regular file of at most maxBytes; -1
// with the status and reason set otherwise.
int OpenRegular(const std::string& path, bool forWriting, std::uintmax_t maxBytes, FileOpenStatus& status,
                std::string* reason) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        const int error = path.empty() ? ENOENT : errno;
        status = error == ENOENT || error == ENOTDIR ? FileOpenStatus::Missing : FileOpenStatus::NoAccess;
        SetReason(reason, status == FileOpenStatus::Missing
                              ? "the file does not exist"
                              : std::string("it cannot be read (") + std::strerror(error) + ")");
        return -1;
    }
    // A device or pipe is never opened at all: opening some devices has effects of its own.
    if (!S_ISREG(info.st_mode)) {
        status = FileOpenStatus::NotRegularFile;
        SetReason(reason, KindOf(info.st_mode));
        return -1;
    }
    // A file without any write permission is write-protected even where the open would succeed
    // (the superuser may write any file).
    if (forWriting && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        status = FileOpenStatus::NoAccess;
        SetReason(reason, "it cannot be read and written (it is write-protected)");
        return -1;
    }
    const int flags = (forWriting ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd;
    do {
        fd = ::open(path.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        status = error == ENOENT ? FileOpenStatus::Missing : FileOpenStatus::NoAccess;
        SetReason(reason, status == FileOpenStatus::Missing
                              ? "the file does not exist"
                              : std::string(forWriting ? "it cannot be read and written (" : "it cannot be read (") +
                                    std::strerror(error) + ")");
        return -1;
    }
    // The name may have been replaced between the check and the open.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        status = FileOpenStatus::NotRegularFile;
        SetReason(reason, KindOf(info.st_mode));
        return -1;
    }
    // The size of the open file: a sparse file can be far larger than the disk holds.
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        ::close(fd);
        status = FileOpenStatus::TooLarge;
        SetReason(reason, TooLargeReason(maxBytes));
        return -1;
    }
    status = FileOpenStatus::Opened;
    return fd;
}

// read() that is not cut short by signals; -1 on an error.
ssize_t ReadSome(int fd, char* into, std::size_t size) {
    ssize_t got;
    do {
        got = ::read(fd, into, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

}  // namespace

std::string TooLargeReason(std::uintmax_t maxBytes) {
    constexpr std::uintmax_t kMegabyte = 1024 * 1024;
    const std::string size = maxBytes >= kMegabyte && maxBytes % kMegabyte == 0
                                 ? std::to_string(maxBytes / kMegabyte) + " MB"
                             : maxBytes >= 1024 && maxBytes % 1024 == 0 ? std::to_string(maxBytes / 1024) + " KB"
                                                                        : std::to_string(maxBytes) + " bytes";
    return "it is larger than " + size + ", more than a file of its kind holds";
}

FileOpenStatus CheckRegularFile(const std::string& path, bool forWriting, std::string* reason,
                                std::uintmax_t maxBytes) {
    FileOpenStatus status = FileOpenStatus::Missing;
    const int fd = OpenRegular(path, forWriting, maxBytes, status, reason);
    if (fd >= 0) ::close(fd);
    return status;
}

std::optional<FileIdentity> IdentityOfRegularFile(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    FileIdentity identity;
    identity.device = static_cast<unsigned long long>(info.st_dev);
    identity.inode = static_cast<unsigned long long>(info.st_ino);
    identity.size = static_cast<long long>(info.st_size);
    identity.modifiedSeconds = static_cast<long long>(info.st_mtim.tv_sec);
    identity.modifiedNanoseconds = info.st_mtim.tv_nsec;
    identity.changedSeconds = static_cast<long long>(info.st_ctim.tv_sec);
    identity.changedNanoseconds = info.st_ctim.tv_nsec;
    return identity;
}

FileOpenStatus ReadRegularFile(const std::string& path, std::string& bytes, std::uintmax_t maxBytes,
                               std::string* reason) {
    bytes.clear();
    FileOpenStatus status = FileOpenStatus::Missing;
    const int fd = OpenRegular(path, false, maxBytes, status, reason);
    if (fd < 0) return status;
    auto fail = [&](FileOpenStatus failed, std::string why) {
        SetReason(reason, std::move(why));
        bytes.clear();
        bytes.shrink_to_fit();
        ::close(fd);
        return failed;
    };
    // The size the file has now is read straight into place, so that a large file is neither
    // copied nor held twice while its buffer grows; what it grows by meanwhile follows.
    struct stat info {};
    std::size_t expected = 0;
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        expected =
            static_cast<std::size_t>(std::min<std::uintmax_t>(static_cast<std::uintmax_t>(info.st_size), maxBytes));
    bytes.resize(expected);
    std::size_t filled = 0;
    while (filled < expected) {
        const ssize_t got = ReadSome(fd, bytes.data() + filled, expected - filled);
        if (got < 0)
            return fail(FileOpenStatus::NoAccess, std::string("it cannot be read (") + std::strerror(errno) + ")");
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    char chunk[65536];
    while (filled == expected) {
        const ssize_t got = ReadSome(fd, chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0)
            return fail(FileOpenStatus::NoAccess, std::string("it cannot be read (") + std::strerror(errno) + ")");
        // A file that grows while it is read is held to the bound too.
        if (static_cast<std::uintmax_t>(got) > maxBytes - bytes.size())
            return fail(FileOpenStatus::TooLarge, TooLargeReason(maxBytes));
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return FileOpenStatus::Opened;
}

RegularFileBlocks::~RegularFileBlocks() {
    if (fd_ >= 0) ::close(fd_);
}

FileOpenStatus RegularFileBlocks::Open(const std::string& path, std::uintmax_t maxBytes, std::string* reason) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = OpenRegular(path, false, maxBytes, status_, reason);
    maxBytes_ = maxBytes;
    return status_;
}

long long RegularFileBlocks::ReadAt(std::uintmax_t offset, char* into, std::size_t size, std::string* reason) {
    if (fd_ < 0) return -1;
    // One byte past the bound is asked for, so that a file grown past it is told from one that
    // ends there.
    if (offset > maxBytes_) size = 0;
    else if (maxBytes_ - offset < size) size = static_cast<std::size_t>(maxBytes_ - offset) + 1;
    if (size == 0) return 0;
    ssize_t got;
    do {
        got = ::pread(fd_, into, size, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        status_ = FileOpenStatus::NoAccess;
        SetReason(reason, std::string("it cannot be read (") + std::strerror(errno) + ")");
        return -1;
    }
    if (offset + static_cast<std::uintmax_t>(got) > maxBytes_) {
        status_ = FileOpenStatus::TooLarge;
        SetReason(reason, TooLargeReason(maxBytes_));
        return -1;
    }
    return got;
}

// The stream's buffer over an open descriptor, which it closes. It reads no byte at or past
// maxBytes from the start of the file.
class RegularFileStream::Buffer : public std::streambuf {
public:
    Buffer(int fd, std::uintmax_t maxBytes) : fd_(fd), maxBytes_(maxBytes) {}
    ~Buffer() override { ::close(fd_); }

    bool OverBound() const { return overBound_; }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        const off_t at = ::lseek(fd_, 0, SEEK_CUR);
        const ssize_t got = ReadSome(fd_, data_, sizeof data_);
        // The stream turns the exception into badbit, as it does for a file stream's read error.
        if (got < 0) throw std::ios_base::failure(std::string("read error: ") + std::strerror(errno));
        if (got == 0) return traits_type::eof();
        if (at < 0 || static_cast<std::uintmax_t>(at) + static_cast<std::uintmax_t>(got) > maxBytes_) {
            overBound_ = true;
            throw std::ios_base::failure("the file grew past its bound");
        }
        setg(data_, data_, data_ + got);
        return traits_type::to_int_type(*gptr());
    }

    // Seeking lets a reader look at the first bytes (a byte-order mark) and step back.
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override {
        if (!(which & std::ios_base::in)) return pos_type(off_type(-1));
        off_t target = 0;
        if (direction == std::ios_base::beg) {
            target = offset;
        } else if (direction == std::ios_base::cur) {
            const off_t fileAt = ::lseek(fd_, 0, SEEK_CUR);
            if (fileAt < 0) return pos_type(off_type(-1));
            const off_t logical = fileAt - static_cast<off_t>(egptr() - gptr());
            if (offset == 0) return pos_type(logical);
            target = logical + offset;
        } else {
            // The size from the file's status: a seek to the end would move the file's position
            // before the target is known to be valid.
            struct stat info {};
            if (::fstat(fd_, &info) != 0) return pos_type(off_type(-1));
            target = info.st_size + offset;
        }
        if (target < 0 || ::lseek(fd_, target, SEEK_SET) < 0) return pos_type(off_type(-1));
        setg(data_, data_, data_);
        return pos_type(target);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }

private:
    int fd_;
    std::uintmax_t maxBytes_;
    bool overBound_ = false;
    char data_[65536];
};

RegularFileStream::RegularFileStream() : std::istream(nullptr) { setstate(std::ios::badbit); }

RegularFileStream::RegularFileStream(const std::string& path, std::uintmax_t maxBytes) : RegularFileStream() {
    Open(path, maxBytes);
}

RegularFileStream::~RegularFileStream() { Close(); }

bool RegularFileStream::Open(const std::string& path, std::uintmax_t maxBytes) {
    Close();
    reason_.clear();
    const int fd = OpenRegular(path, false, maxBytes, status_, &reason_);
    if (fd < 0) {
        setstate(std::ios::failbit);
        return false;
    }
    maxBytes_ = maxBytes;
    buffer_ = std::make_unique<Buffer>(fd, maxBytes);
    rdbuf(buffer_.get());  // also clears the state
    return true;
}

void RegularFileStream::Close() {
    rdbuf(nullptr);  // sets badbit: a closed stream reads nothing
    buffer_.reset();
}

bool RegularFileStream::IsOpen() const { return buffer_ != nullptr; }

FileOpenStatus RegularFileStream::Status() const {
    return buffer_ && buffer_->OverBound() ? FileOpenStatus::TooLarge : status_;
}

const std::string& RegularFileStream::Reason() const {
    if (buffer_ && buffer_->OverBound() && reason_.empty()) reason_ = TooLargeReason(maxBytes_);
    return reason_;
}
