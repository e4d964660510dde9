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

bool Fail(std::string* error, std::string text) {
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

bool WriteFileSafely(const std::string& requestedPath, std::string_view contents, std::string* error) {
    if (requestedPath.empty()) return Fail(error, "Cannot write a file without a name.");

    // A symbolic link stays a link and the file it points to is replaced, but only a regular
    // file inside the working folder: a link must not carry a write anywhere else.
    std::string path = requestedPath;
    std::error_code ec;
    if (fs::is_symlink(path, ec)) {
        std::string refusal = LinkRefusal(path);
        if (!refusal.empty()) return Fail(error, Reason(requestedPath, refusal, 0));
        path = fs::canonical(path, ec).string();
        if (ec) return Fail(error, Reason(requestedPath, "the link cannot be followed", ec.value()));
    }

    struct stat old {};
    bool hadOld = ::stat(path.c_str(), &old) == 0;
    if (hadOld && !S_ISREG(old.st_mode)) {
        return Fail(error, Reason(requestedPath, "it is not a regular file", 0));
    }
    // Renaming would replace a read-only file too; its protection is honoured instead.
    if (hadOld && ::access(path.c_str(), W_OK) != 0) {
        return Fail(error, Reason(requestedPath, "the file is read-only", errno));
    }

    std::size_t slash = path.rfind('/');
    std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string folder = FolderPart(path);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = prefix + "." + leaf + ".tmp-" + std::to_string(::getpid()) + "-" +
                    std::to_string(temporaryCounter.fetch_add(1));
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        return Fail(error, Reason(requestedPath, "the folder cannot be written to", errno));
    }

    auto abandon = [&](const std::string& what, int errorNumber) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return Fail(error, Reason(requestedPath, what, errorNumber));
    };

    if (!WriteAll(fd, contents)) return abandon("writing failed", errno);
    if (hadOld) ::fchmod(fd, old.st_mode & 07777);
    if (::fsync(fd) != 0) return abandon("the data could not be flushed to disk", errno);
    struct stat written {};
    if (::fstat(fd, &written) != 0 || static_cast<std::size_t>(written.st_size) != contents.size()) {
        return abandon("the written size does not match", errno);
    }
    if (::close(fd) != 0) {
        int closeError = errno;
        ::unlink(temporary.c_str());
        return Fail(error, Reason(requestedPath, "closing failed", closeError));
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        int renameError = errno;
        ::unlink(temporary.c_str());
        return Fail(error, Reason(requestedPath, "the new file could not replace the old one", renameError));
    }
    // Make the rename itself durable.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    if (error) error->clear();
    return true;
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
