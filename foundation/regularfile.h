// Opening input files: only a regular file is opened for reading; a folder, pipe, socket or
// device is refused without being read, and opening never waits on a pipe.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>

// What an attempt to open a file for reading found.
enum class FileOpenStatus {
    Opened,          // a regular file, open for reading
    Missing,         // nothing of that name (or an empty name)
    NotRegularFile,  // a folder, pipe, socket or device
    NoAccess,        // a regular file that may not be read (or written, when asked)
    TooLarge,        // a regular file larger than its kind of file can be
};

// No bound on the size (for a check that reads nothing).
constexpr std::uintmax_t kAnyFileSize = UINTMAX_MAX;

// The reason given for a file larger than maxBytes: "it is larger than 64 MB, more than a file of
// its kind holds".
std::string TooLargeReason(std::uintmax_t maxBytes);

// Checks that path names a regular file that may be opened for reading, and for writing too when
// forWriting is set (a file with no write permission bit counts as not writable, whoever runs
// the program); the file is opened (never blocking) and closed again, nothing is read or
// changed. The reason for the user ("it is a folder", ...) goes to *reason when not Opened. A file
// larger than maxBytes answers TooLarge.
FileOpenStatus CheckRegularFile(const std::string& path, bool forWriting = false, std::string* reason = nullptr,
                                std::uintmax_t maxBytes = kAnyFileSize);

// Reads the whole of a regular file into bytes (empty when it fails). Opened on success; a read
// error answers NoAccess; a file larger than maxBytes, also one that grows past it while it is
// read, answers TooLarge and nothing of it is kept.
FileOpenStatus ReadRegularFile(const std::string& path, std::string& bytes, std::uintmax_t maxBytes,
                               std::string* reason = nullptr);

// A regular file opened as CheckRegularFile checks and read a block at a time straight into the
// caller's memory, for a reader that needs neither the whole file at once nor a stream's copy.
// No byte at or past maxBytes from the start is read: a file that grew past its bound after it
// was opened fails its read with TooLarge.
class RegularFileBlocks {
public:
    RegularFileBlocks() = default;
    ~RegularFileBlocks();
    RegularFileBlocks(const RegularFileBlocks&) = delete;
    RegularFileBlocks& operator=(const RegularFileBlocks&) = delete;

    // Opens path (closing what was open); not Opened, with the reason, as CheckRegularFile.
    FileOpenStatus Open(const std::string& path, std::uintmax_t maxBytes, std::string* reason = nullptr);
    // Reads up to size bytes from offset into into: the count read, 0 at the end of the file, -1
    // on a read error or past the bound, with the reason (and Status() NoAccess or TooLarge).
    long long ReadAt(std::uintmax_t offset, char* into, std::size_t size, std::string* reason = nullptr);
    FileOpenStatus Status() const { return status_; }

private:
    int fd_ = -1;
    std::uintmax_t maxBytes_ = kAnyFileSize;
    FileOpenStatus status_ = FileOpenStatus::Missing;
};

// What tells one state of a regular file from another without reading it: the device and inode,
// the size and the modification and change times to the nanosecond (every write moves the
// change time).
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
    long long changedSeconds = 0;
    long changedNanoseconds = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of a regular file; none when path names no regular file.
std::optional<FileIdentity> IdentityOfRegularFile(const std::string& path);

// An input stream over a regular file: opens as CheckRegularFile checks, reads in binary (no
// line-end translation). A read error sets badbit, as a file stream does; so does reading past
// maxBytes in a file that grew past its bound after it was opened (Status() then TooLarge).
class RegularFileStream : public std::istream {
public:
    RegularFileStream();
    RegularFileStream(const std::string& path, std::uintmax_t maxBytes);
    ~RegularFileStream() override;

    RegularFileStream(const RegularFileStream&) = delete;
    RegularFileStream& operator=(const RegularFileStream&) = delete;

    // Opens path (closing what was open); false, with the stream failed, when it is not a
    // readable regular file of at most maxBytes.
    bool Open(const std::string& path, std::uintmax_t maxBytes);
    void Close();
    bool IsOpen() const;
    FileOpenStatus Status() const;
    // Why the file did not open; empty when it did.
    const std::string& Reason() const;

private:
    class Buffer;
    std::unique_ptr<Buffer> buffer_;
    FileOpenStatus status_ = FileOpenStatus::Missing;
    std::uintmax_t maxBytes_ = kAnyFileSize;
    mutable std::string reason_;
};
