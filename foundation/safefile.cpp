// Safe file writing: temporary file beside the target, write, flush to disk, check, rename.
#include "foundation/safefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "foundation/accountnames.h"
#include "foundation/bytehash.h"
#include "foundation/knownownfiles.h"
#include "foundation/paths.h"
#include "foundation/textencoding.h"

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
std::atomic<bool> unnamedAllowed{true};

// Marks a temporary file of the safe writer, so that only its own leftovers are ever removed.
constexpr std::string_view kTemporaryMark = ".veldrix-save-";
// Bytes of the file's name that begin its temporary name (the hash tells the names apart).
constexpr std::size_t kTemporaryNameStart = 64;

// The name every temporary file of leaf begins with: "." + the start of leaf + "." + the hash of
// leaf in hex + kTemporaryMark. At most 1 + 64 + 1 + 16 + 14 bytes, whatever the length of leaf.
std::string TemporaryPrefix(const std::string& leaf) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(HashBytes(leaf)));
    return "." + CutToBytes(leaf, kTemporaryNameStart) + "." + hash + std::string(kTemporaryMark);
}

// The temporary files this process has open, by device and inode: a sweep never removes them,
// whatever their names say (another process of the same number may have left files before).
class LiveTemporaries {
public:
    using File = std::pair<unsigned long long, unsigned long long>;  // device and inode

    void Add(const File& file) {
        std::lock_guard<std::mutex> lock(mutex_);
        files_.insert(file);
    }
    void Remove(const File& file) {
        std::lock_guard<std::mutex> lock(mutex_);
        files_.erase(file);
    }
    bool Holds(const File& file) {
        std::lock_guard<std::mutex> lock(mutex_);
        return files_.count(file) != 0;
    }

private:
    std::mutex mutex_;
    std::set<File> files_;
};

LiveTemporaries::File FileOf(const struct stat& info) {
    return {static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino)};
}

LiveTemporaries& Live() {
    static LiveTemporaries live;
    return live;
}

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether name is a temporary name the safe writer makes: "." + a start + "." + 16 hex digits +
// kTemporaryMark + digits + "-" + digits.
bool IsTemporaryName(std::string_view name) {
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (name.empty() || name[0] != '.' || mark == std::string_view::npos || mark < 18) return false;
    const std::string_view hash = name.substr(mark - 16, 16);
    if (name[mark - 17] != '.' ||
        !std::all_of(hash.begin(), hash.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
        return false;
    const std::string_view numbers = name.substr(mark + kTemporaryMark.size());
    const std::size_t dash = numbers.find('-');
    return dash != std::string_view::npos && AllDigits(numbers.substr(0, dash)) && AllDigits(numbers.substr(dash + 1));
}

// Removes the temporary files in folder that killed saves left, of the names that belong says:
// regular files of this user that no process holds locked (the writer locks its file while it
// writes) and that this process is not writing, and links put under such a name.
template <typename Belongs>
void RemoveLeftovers(const std::string& folder, Belongs belongs) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (belongs(name)) leftovers.emplace_back(name);
    }
    ::closedir(listing);
    for (const std::string& name : leftovers) {
        const std::string path = folder + "/" + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) continue;
        if (S_ISLNK(info.st_mode)) {
            ::unlink(path.c_str());
            continue;
        }
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || Live().Holds(FileOf(info))) continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && opened.st_dev == info.st_dev && opened.st_ino == info.st_ino &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(path.c_str());
        }
        ::close(fd);
    }
}

// The name of an open file in this process's table in /proc, which reaches the file also when it
// has no name of its own.
std::string ProcessFileName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

OwnFileTeller& Teller() {
    static OwnFileTeller teller;
    return teller;
}

// How the user is shown a real name: from the working folder when it lies inside it.
std::string Shown(const std::string& real) {
    std::error_code ec;
    const fs::path working = fs::canonical(fs::current_path(ec), ec);
    if (!ec && IsStrictlyInsideFolder(working.string(), real)) return RelativeToFolder(real, working.string());
    return real;
}

// Why a write of kind writing may not replace the file realPath ("it is the species file ...");
// asLink tells that the name written is a link to it.
std::string RefusalOf(const std::string& realPath, OwnFile writing, bool asLink) {
    if (realPath.empty() || !Teller()) return std::string();
    const OwnFileTold own = Teller()(realPath, writing);
    if (own.kind.empty()) return std::string();
    return std::string(asLink ? "it is a symbolic link to " : "it is ") + own.kind + " \"" + Shown(own.realName) +
           "\", one of the program's own files";
}

// The real name of the folder open as fd (else of the folder named folder).
std::string RealFolderOf(int fd, const std::string& folder) {
    const std::string real = RealNameOfOpenFile(fd);
    if (!real.empty()) return real;
    std::error_code ec;
    const fs::path named = fs::canonical(folder, ec);
    return ec ? std::string() : named.string();
}

std::string InFolder(const std::string& folder, const std::string& leaf) {
    return folder == "/" ? "/" + leaf : folder + "/" + leaf;
}

// The own-file check of a write of leaf in the open folder, on what the rename will replace.
std::string OwnFileRefusalIn(int folderFd, const std::string& folder, const std::string& leaf, OwnFile writes,
                             bool asLink) {
    const std::string real = RealFolderOf(folderFd, folder);
    return real.empty() ? std::string() : RefusalOf(InFolder(real, leaf), writes, asLink);
}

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

// Whether path is a folder without any write permission bit: nothing is made in it, also when the
// superuser runs the program, whom its permissions do not bind.
bool WithoutWritePermission(const std::string& folder) {
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::string RealNameOfOpenFile(int fd) {
    std::error_code ec;
    const fs::path real = fs::read_symlink(ProcessFileName(fd), ec);
    return ec || !real.is_absolute() ? std::string() : real.string();
}

void AllowUnnamedTemporaryFiles(bool allow) { unnamedAllowed = allow; }

void SetOwnFileTeller(OwnFileTeller teller) { Teller() = std::move(teller); }

std::string RealTargetOf(const std::string& path) {
    if (path.empty()) return std::string();
    std::error_code ec;
    // A link that leads somewhere is followed, as a write follows it.
    if (fs::is_symlink(path, ec)) {
        const fs::path target = fs::canonical(path, ec);
        if (!ec) return target.string();
    }
    const std::size_t slash = path.rfind('/');
    const fs::path folder = fs::canonical(FolderPart(path), ec);
    if (ec) return std::string();
    return InFolder(folder.string(), slash == std::string::npos ? path : path.substr(slash + 1));
}

std::string ShownReplacedFile(const std::string& path) {
    const std::string real = RealTargetOf(path);
    std::error_code ec;
    const fs::path lexical = fs::absolute(path, ec).lexically_normal();
    if (real.empty() || ec || real == lexical.string()) return fs::path(path).filename().string();
    return Shown(real);
}

std::string OwnFileRefusal(const std::string& path, OwnFile writing) {
    std::error_code ec;
    return RefusalOf(RealTargetOf(path), writing, fs::is_symlink(path, ec));
}

bool CreateNewFile(const std::string& path) {
    if (path.empty() || WithoutWritePermission(FolderPart(path))) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool RemoveOwnFile(const std::string& path) { return !path.empty() && ::unlink(path.c_str()) == 0; }

void RemoveLeftoverTemporaries(const std::string& folder) {
    if (!folder.empty()) RemoveLeftovers(folder, IsTemporaryName);
}

void RemoveUnheldFiles(const std::string& folder, const std::function<bool(std::string_view)>& belongs) {
    if (!folder.empty()) RemoveLeftovers(folder, belongs);
}

FileHold::FileHold(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return;
    // Shared: the sweep's exclusive lock fails while any hold is on the file.
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || ::flock(fd_, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FileHold::~FileHold() {
    if (fd_ >= 0) ::close(fd_);
}

SafeFileOutput::SafeFileOutput(const std::string& requestedPath, AtLink atLink, OwnFile writes)
    : requestedPath_(requestedPath), writes_(writes) {
    if (requestedPath.empty()) {
        error_ = "Cannot write a file without a name.";
        return;
    }

    // A symbolic link stays a link and the file it points to is replaced, but only a regular
    // file inside the working folder: a link must not carry a write anywhere else. A file of the
    // program's own takes the link's place instead.
    path_ = requestedPath;
    std::error_code ec;
    const bool link = fs::is_symlink(path_, ec);
    if (link && atLink == AtLink::FollowInsideWorkingFolder) {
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

    // The folder is opened once: the file is checked, made and renamed there, whatever is put
    // under the names of its path meanwhile.
    const std::size_t slash = path_.rfind('/');
    leaf_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    folderFd_ = ::open(FolderPart(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) {
        Fail("the folder cannot be written to", errno);
        return;
    }
    const std::string refusal = OwnFileRefusalIn(folderFd_, FolderPart(path_), leaf_, writes,
                                                 link && atLink == AtLink::FollowInsideWorkingFolder);
    if (!refusal.empty()) {
        Fail(refusal, 0);
        return;
    }

    struct stat old {};
    hadOld_ = !(link && atLink == AtLink::Replace) && ::fstatat(folderFd_, leaf_.c_str(), &old, 0) == 0;
    if (hadOld_ && !S_ISREG(old.st_mode)) {
        Fail("it is not a regular file", 0);
        return;
    }
    // Renaming would replace a read-only file too; its protection is honoured instead. A file
    // without any write permission is protected from the superuser as well.
    if (hadOld_ && ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                    ::faccessat(folderFd_, leaf_.c_str(), W_OK, AT_EACCESS) != 0)) {
        Fail("the file is read-only", (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? 0 : errno);
        return;
    }
    // So is a folder without any write permission bit.
    struct stat folder {};
    if (::fstat(folderFd_, &folder) == 0 && (folder.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        Fail("the folder cannot be written to", EACCES);
        return;
    }
    oldMode_ = old.st_mode & 07777;
    oldOwner_ = old.st_uid;
    oldGroup_ = old.st_gid;
    OpenTemporary();
}

bool SafeFileOutput::OpenUnnamed() {
#ifdef O_TMPFILE
    if (!unnamedAllowed) return false;
    fd_ = ::openat(folderFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ < 0) return false;
    // It is named later through its entry in /proc; without one it is made with a name.
    if (::access(ProcessFileName(fd_).c_str(), F_OK) != 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    unnamed_ = true;
    return true;
#else
    return false;
#endif
}

void SafeFileOutput::OpenTemporary() {
    const std::string folder = FolderPart(path_);
    const long longestName = ::fpathconf(folderFd_, _PC_NAME_MAX);
    const std::size_t longest = longestName > 0 ? static_cast<std::size_t>(longestName) : 255;
    if (leaf_.size() > longest) {
        Fail("the name is longer than the " + std::to_string(longest) + " bytes a file name may have there", 0);
        return;
    }
    const std::string start = TemporaryPrefix(leaf_);
    RemoveLeftovers(
        folder, [&](std::string_view name) { return name.substr(0, start.size()) == start && IsTemporaryName(name); });
    if (OpenUnnamed()) return;
    // The file is held locked from the moment it is known to be ours until it is renamed: a later
    // save of the name, in any process, removes it only once no process holds it. A sweep that
    // took it in the moment between its making and its lock removes it; another name is made.
    int openError = 0;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporaryLeaf_ = start + std::to_string(::getpid()) + "-" + std::to_string(temporaryCounter.fetch_add(1));
        fd_ = ::openat(folderFd_, temporaryLeaf_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            openError = errno;
            if (openError != EEXIST) break;
            continue;
        }
        struct stat opened {};
        struct stat named {};
        const bool taken = ::flock(fd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (taken || ::fstat(fd_, &opened) != 0 ||
            ::fstatat(folderFd_, temporaryLeaf_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            FileOf(opened) != FileOf(named)) {
            openError = EEXIST;
            ::close(fd_);
            fd_ = -1;
            continue;
        }
        temporaryFile_ = FileOf(opened);
        Live().Add(temporaryFile_);
    }
    if (fd_ < 0) {
        temporaryLeaf_.clear();
        Fail("the folder cannot be written to", openError);
    }
}

bool SafeFileOutput::NameUnnamed() {
    const std::string start = TemporaryPrefix(leaf_);
    struct stat opened {};
    if (::fstat(fd_, &opened) != 0) return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            start + std::to_string(::getpid()) + "-" + std::to_string(temporaryCounter.fetch_add(1));
        if (::linkat(AT_FDCWD, ProcessFileName(fd_).c_str(), folderFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporaryLeaf_ = name;
            temporaryFile_ = FileOf(opened);
            Live().Add(temporaryFile_);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool SafeFileOutput::KeepOwnerAndGroup() {
    if (!hadOld_) return true;
    struct stat made {};
    if (::fstat(fd_, &made) != 0) return true;
    if (made.st_uid == oldOwner_ && made.st_gid == oldGroup_) return true;
    const bool superuser = ::geteuid() == 0;
    // The superuser gives both back; another user can give only a group it belongs to.
    const uid_t owner = superuser ? static_cast<uid_t>(oldOwner_) : static_cast<uid_t>(-1);
    int error = ::fchown(fd_, owner, oldGroup_) == 0 ? 0 : errno;
    if (error != 0 && superuser && ::fchown(fd_, static_cast<uid_t>(-1), oldGroup_) == 0) error = 0;
    if (::fstat(fd_, &made) != 0) return true;
    // Where the owner or group cannot be kept, those who could write the old file through it and
    // not as anyone else must not lose that: the old file is kept instead.
    const bool othersWrite = (oldMode_ & S_IWOTH) != 0;
    if (made.st_gid != oldGroup_ && (oldMode_ & S_IWGRP) != 0 && !othersWrite) {
        Fail("the new file cannot be given the old one's group " + GroupName(oldGroup_) +
                 ", whose members could then no longer write it",
             error != 0 ? error : EPERM);
        return false;
    }
    if (superuser && made.st_uid != oldOwner_ && (oldMode_ & S_IWUSR) != 0 && !othersWrite) {
        Fail("the new file cannot be given the old one's owner " + UserName(oldOwner_) +
                 ", who could then no longer write it",
             error != 0 ? error : EPERM);
        return false;
    }
    return true;
}

SafeFileOutput::~SafeFileOutput() {
    Discard();
    if (folderFd_ >= 0) ::close(folderFd_);
}

void SafeFileOutput::Fail(const std::string& what, int errorNumber) {
    if (error_.empty()) error_ = Reason(requestedPath_, what, errorNumber);
    Discard();
}

void SafeFileOutput::Discard() {
    if (fd_ < 0) return;
    if (!temporaryLeaf_.empty()) ::unlinkat(folderFd_, temporaryLeaf_.c_str(), 0);
    ::close(fd_);
    fd_ = -1;
    if (!temporaryLeaf_.empty()) Live().Remove(temporaryFile_);
    temporaryLeaf_.clear();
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
    if (!KeepOwnerAndGroup()) return failed();
    // The mode after the owner and group, whose change may clear set-id bits.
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
    writtenState_ = StateOfOpenFile(fd_);
    // An unnamed file gets its name only now, held locked as a named one is.
    if (unnamed_ && !NameUnnamed()) {
        Fail("the new file could not be given a name", errno);
        return failed();
    }
    const int fd = fd_;
    fd_ = -1;
    // A second descriptor of the same open file keeps its lock after the close, which reports
    // what the system could not write, until the rename has given the file its real name.
    const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    const int closeError = ::close(fd) != 0 ? errno : 0;
    int renameError = 0;
    struct stat replaced {};
    const bool replaces = ::fstatat(folderFd_, leaf_.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0;
    if (closeError == 0 && ::renameat(folderFd_, temporaryLeaf_.c_str(), folderFd_, leaf_.c_str()) != 0)
        renameError = errno;
    if (closeError != 0 || renameError != 0) ::unlinkat(folderFd_, temporaryLeaf_.c_str(), 0);
    if (held >= 0) ::close(held);
    Live().Remove(temporaryFile_);
    temporaryLeaf_.clear();
    if (closeError != 0) {
        error_ = Reason(requestedPath_, "closing failed", closeError);
        return failed();
    }
    if (renameError != 0) {
        error_ = Reason(requestedPath_, "the new file could not replace the old one", renameError);
        return failed();
    }
    // Make the rename itself durable.
    ::fsync(folderFd_);
    // An own file the program knows by its device and inode is the new file now.
    FileState old;
    if (replaces) old = {.device = replaced.st_dev, .inode = replaced.st_ino};
    const std::string folder = RealFolderOf(folderFd_, FolderPart(path_));
    NoteOwnFileReplaced(old, writes_, folderFd_, leaf_, folder.empty() ? std::string() : InFolder(folder, leaf_));
    if (error) error->clear();
    return true;
}

std::string WriteRefusal(const std::string& path, AtLink atLink, OwnFile writes) {
    const SafeFileOutput output(path, atLink, writes);
    return output.Failure();
}

bool WriteFileSafely(const std::string& path, std::string_view contents, std::string* error, AtLink atLink,
                     OwnFile writes) {
    SafeFileOutput output(path, atLink, writes);
    output.Write(contents);
    return output.Commit(error);
}

SafeFileWriter::SafeFileWriter(const std::string& target, OwnFile kind) : path(target), writes(kind) {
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
    SafeFileOutput output(path, AtLink::FollowInsideWorkingFolder, writes);
    output.Write(contents);
    const bool committed = output.Commit(&error);
    if (committed) written = output.Written();
    return committed;
}

void SafeFileWriter::Abandon() {
    finished = true;
    buffer.str(std::string());
}

namespace {

// The mark a HeldFolder is made with, which tells it from a folder of the user's of such a name.
constexpr const char* kHeldFolderMark = ".veldrix-folder";
constexpr std::string_view kHeldFolderMarkText =
    "VELDRIX made this folder for files it makes for a moment; it removes them and the folder when they "
    "are done.\n";

bool WriteMark(int folderFd) {
    const int fd = ::openat(folderFd, kHeldFolderMark, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, kHeldFolderMarkText);
    return ::close(fd) == 0 && written;
}

// Whether the open folder fd holds the mark as a HeldFolder of this user writes it.
bool HasMark(int folderFd) {
    const int fd = ::openat(folderFd, kHeldFolderMark, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    std::string text(kHeldFolderMarkText.size() + 1, '\0');
    const bool marked = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                        ::read(fd, text.data(), text.size()) == static_cast<ssize_t>(kHeldFolderMarkText.size()) &&
                        text.compare(0, kHeldFolderMarkText.size(), kHeldFolderMarkText) == 0;
    ::close(fd);
    return marked;
}

// Removes the files named in files (files or links, never a folder) and the mark from the open
// folder fd, and then the folder at path when nothing else is in it.
void RemoveFolderAndFiles(int fd, const std::string& path, const std::vector<std::string>& files) {
    for (const std::string& name : files) {
        struct stat info {};
        if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode))
            ::unlinkat(fd, name.c_str(), 0);
    }
    ::unlinkat(fd, kHeldFolderMark, 0);
    ::rmdir(path.c_str());
}

}  // namespace

HeldFolder::HeldFolder(const std::string& parent, const std::string& prefix, std::vector<std::string> files)
    : files_(std::move(files)) {
    // Held by a shared lock on the folder itself; a sweep that took a fresh folder in the moment
    // before its lock leaves it removed (no link to it), and another is made. The mark follows the
    // lock: a folder without it is no sweep's.
    for (int attempt = 0; attempt < 10 && fd_ < 0; ++attempt) {
        std::string name = InFolder(parent.empty() ? std::string(".") : parent, prefix + "XXXXXX");
        if (!::mkdtemp(name.data())) return;
        fd_ = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat info {};
        const bool held =
            fd_ >= 0 && ::flock(fd_, LOCK_SH | LOCK_NB) == 0 && ::fstat(fd_, &info) == 0 && info.st_nlink > 0;
        const bool marked = held && WriteMark(fd_);
        if (marked) {
            path_ = name;
            return;
        }
        if (held) ::unlinkat(fd_, kHeldFolderMark, 0);
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        ::rmdir(name.c_str());
        // A mark that cannot be written (a full disk) will not be written on the next try either.
        if (held) return;
    }
}

HeldFolder::~HeldFolder() {
    if (fd_ < 0) return;
    RemoveFolderAndFiles(fd_, path_, files_);
    ::close(fd_);
}

std::string HeldFolder::FilePath(const std::string& name) const {
    if (path_.empty() || std::find(files_.begin(), files_.end(), name) == files_.end()) return std::string();
    return path_ + "/" + name;
}

void RemoveUnheldFolders(const std::string& parent, const std::string& prefix, const std::vector<std::string>& files) {
    const std::string folder = parent.empty() ? std::string(".") : parent;
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix) found.emplace_back(name);
    }
    ::closedir(listing);
    for (const std::string& name : found) {
        const std::string path = InFolder(folder, name);
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && HasMark(fd) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            RemoveFolderAndFiles(fd, path, files);
        ::close(fd);
    }
}
