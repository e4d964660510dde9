// Safe file writing: temporary file beside the target, write, flush to disk, check, rename.
#include "foundation/safefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "foundation/paths.h"

namespace fs = std::filesystem;

namespace {

std::string Reason(const std::string& path, const std::string& what, int errorNumber) {
    std::string text = "Cannot write \"" + path + "\": " + what;
    if (errorNumber != 0) text += std::string(" (") + std::strerror(errorNumber) + ")";
    return text;
}

bool FailWith(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

std::string FolderPart(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

std::atomic<unsigned> temporaryCounter{0};

// Why a write through the link at path is refused; empty when its target is a regular file
// inside the working folder (the current directory).
std::string LinkRefusal(const std::string& path) {
    std::error_code ec;
    const fs::path target = fs::canonical(path, ec);
    if (ec) return "it is a symbolic link that leads nowhere";
    if (!fs::is_regular_file(target, ec)) return "it is a symbolic link to something other than a file";
    const fs::path working = fs::canonical(fs::current_path(ec), ec);
    if (ec) return "the working folder cannot be found";
    if (!IsStrictlyInsideFolder(working.string(), target.string())) {
        return "it is a symbolic link to a file outside the working folder";
    }
    return std::string();
}

}  // namespace

SafeFileOutput::SafeFileOutput(const std::string& requestedPath) : requestedPath_(requestedPath) {
    if (requestedPath.empty()) {
        error_ = "Cannot write a file without a name.";
        return;
    }

    // A symbolic link stays a link and the file it points to is replaced, but only a regular
    // file inside the working folder: a link must not carry a write anywhere else.
    path_ = requestedPath;
    std::error_code ec;
    if (fs::is_symlink(path_, ec)) {
        std::string refusal = LinkRefusal(path_);
        if (!refusal.empty()) {
            Fail(refusal, 0);
            return;
        }
        path_ = fs::canonical(path_, ec).string();
        if (ec) {
            Fail("the link cannot be followed", ec.value());
            return;
        }
    }

    struct stat old {};
    hadOld_ = ::stat(path_.c_str(), &old) == 0;
    if (hadOld_ && !S_ISREG(old.st_mode)) {
        Fail("it is not a regular file", 0);
        return;
    }
    // Renaming would replace a read-only file too; its protection is honoured instead.
    if (hadOld_ && ::access(path_.c_str(), W_OK) != 0) {
        Fail("the file is read-only", errno);
        return;
    }
    oldMode_ = old.st_mode & 07777;

    std::size_t slash = path_.rfind('/');
    std::string prefix = slash == std::string::npos ? std::string() : path_.substr(0, slash + 1);
    std::string leaf = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = prefix + "." + leaf + ".tmp-" + std::to_string(::getpid()) + "-" +
                     std::to_string(temporaryCounter.fetch_add(1));
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) Fail("the folder cannot be written to", errno);
}

SafeFileOutput::~SafeFileOutput() { Discard(); }

void SafeFileOutput::Fail(const std::string& what, int errorNumber) {
    if (error_.empty()) error_ = Reason(requestedPath_, what, errorNumber);
    Discard();
}

void SafeFileOutput::Discard() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(temporary_.c_str());
    fd_ = -1;
}

bool SafeFileOutput::Write(std::string_view bytes) {
    if (fd_ < 0 || finished_) return false;
    if (!WriteAll(fd_, bytes)) {
        Fail("writing failed", errno);
        return false;
    }
    written_ += bytes.size();
    return true;
}

bool SafeFileOutput::Commit(std::string* error) {
    auto failed = [&] { return FailWith(error, error_); };
    if (finished_) {
        error_ = "Cannot write \"" + requestedPath_ + "\": the file was already committed";
        return failed();
    }
    finished_ = true;
    if (fd_ < 0) return failed();
    if (hadOld_) ::fchmod(fd_, oldMode_);
    if (::fsync(fd_) != 0) {
        Fail("the data could not be flushed to disk", errno);
        return failed();
    }
    struct stat written {};
    if (::fstat(fd_, &written) != 0 || static_cast<unsigned long long>(written.st_size) != written_) {
        Fail("the written size does not match", errno);
        return failed();
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        int closeError = errno;
        ::unlink(temporary_.c_str());
        error_ = Reason(requestedPath_, "closing failed", closeError);
        return failed();
    }
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
        int renameError = errno;
        ::unlink(temporary_.c_str());
        error_ = Reason(requestedPath_, "the new file could not replace the old one", renameError);
        return failed();
    }
    // Make the rename itself durable.
    int dirFd = ::open(FolderPart(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    if (error) error->clear();
    return true;
}

bool WriteFileSafely(const std::string& path, std::string_view contents, std::string* error) {
    SafeFileOutput output(path);
    output.Write(contents);
    return output.Commit(error);
}

SafeFileWriter::SafeFileWriter(const std::string& target) : path(target) {
    buffer.imbue(std::locale::classic());
}

bool SafeFileWriter::Commit() {
    if (finished) {
        error = "Cannot write \"" + path + "\": the file was already committed or abandoned";
        return false;
    }
    finished = true;
    if (!buffer) {
        error = "Cannot write \"" + path + "\": formatting the content failed";
        return false;
    }
    std::string contents = std::move(buffer).str();
    return WriteFileSafely(path, contents, &error);
}

void SafeFileWriter::Abandon() {
    finished = true;
    buffer.str(std::string());
}
