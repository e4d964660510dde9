// Safe writing of files the user keeps: the content goes to a temporary file in the same folder,
// is flushed and checked, and then renamed over the old file; on failure the old file is intact.
#pragma once

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/recordmerge.h"

// What a write does where it finds a symbolic link at the name.
enum class AtLink {
    // A file the user keeps: a link to a regular file inside the working folder is written
    // through (it stays a link); any other link is refused and nothing is written.
    FollowInsideWorkingFolder,
    // A file of the program's own, which it makes and removes again: the link is replaced by the
    // new file and never written through.
    Replace,
};

// The program's own files, which only the write of each may replace: a write names the kind it
// writes (None for a file of the user's choosing, which may replace none of them).
enum class OwnFile {
    None,
    Configuration,
    Species,
    Scenario,
    Comment,
    MetDataBase,
    Selection,
    Map,
    Lock,          // the working folder's lock
    InstanceLock,  // the lock that lets one copy of the program run for the user
};

// An own file as a refusal tells it: its kind as the user is told it ("the species file") and its
// real name as the program knows it, which may be another name than the one a write was given (a
// hard link, a folder renamed since). An empty kind: no file the write may not replace.
struct OwnFileTold {
    std::string kind;
    std::string realName;
};
// Tells the own file that realPath is (its real name: every link of every part of its path
// followed) when a write of the kind writing may not replace it; no kind when the write may go
// there. The program sets it at start; unset, every file is the user's.
using OwnFileTeller = std::function<OwnFileTold(const std::string& realPath, OwnFile writing)>;
void SetOwnFileTeller(OwnFileTeller teller);
// The real name of the file a write of path would replace: the folder with every link followed,
// and the last part followed too when it is a link that leads somewhere (as a write follows it).
// Empty when the folder is not there.
std::string RealTargetOf(const std::string& path);
// The file a write of path would replace, as the user is told it: the last part of path, or, where
// a link of its path leads elsewhere, the real name (from the working folder when inside it).
std::string ShownReplacedFile(const std::string& path);
// Why a write of the kind writing may not go to path ("it is the species file
// \"param/species.par\", one of the program's own files"), or empty. Every write checks it before it makes its
// temporary file, on the folder it then writes into.
std::string OwnFileRefusal(const std::string& path, OwnFile writing = OwnFile::None);

// Writes the bytes as the whole new content of path. A file that may not be written is not
// replaced: one without any write permission bit (also when the superuser runs the program) or
// that the user may not write; nor is anything written into a folder without any write permission
// bit, by the superuser either; nor one of the program's own files other than the kind writes (see
// OwnFileRefusal). A link is handled as atLink says. The new file keeps the old one's mode, and
// its owner and group where the writer may give them (the superuser both, another user the group
// it belongs to); where the group (or, for the superuser, the owner) cannot be kept and would lose
// the permission to write the file, the old file is kept and the reason told. False on failure,
// with a reason for the user in *error; the old file (if any) is then unchanged and no temporary
// file is left.
//
// The folder is opened once and the file made and renamed in that folder, so that a link swapped
// into the path meanwhile leads the write nowhere else. The content is written into an unnamed
// file of that folder where the file system makes one (nothing is left of a save killed while it
// writes); it is named only for its rename, or from the start where unnamed files cannot be made:
// "." + the start of the name + "." + a hash of the name + ".veldrix-save-" + process and
// counter, short enough for any name a folder holds. One that a killed save left behind (no
// process holds it any more) is removed at the next save of that name (or by
// RemoveLeftoverTemporaries).
bool WriteFileSafely(const std::string& path, std::string_view contents, std::string* error = nullptr,
                     AtLink atLink = AtLink::FollowInsideWorkingFolder, OwnFile writes = OwnFile::None);

// Why a write of path as WriteFileSafely would make it (with atLink and writes) would fail before
// any of the content is written ("Cannot write \"param/species.par\": it is a symbolic link to a
// file outside the working folder"), as that write would tell it; empty when it could be made. The
// write is begun and given up: the file and its folder stay as they were.
std::string WriteRefusal(const std::string& path, AtLink atLink = AtLink::FollowInsideWorkingFolder,
                         OwnFile writes = OwnFile::None);

// The real name of the file or folder open as fd, as the process's table in /proc gives it (also
// after it was renamed); empty where the table gives none.
std::string RealNameOfOpenFile(int fd);

// Whether the content is written into an unnamed file where the file system makes one (the
// default); without, every save names its temporary file from the start, as on a file system that
// makes no unnamed files (the tests of the sweeps use that form).
void AllowUnnamedTemporaryFiles(bool allow);

// Creates an empty file under a name that is free: false when anything, a link too, is there or
// the file cannot be made, as in a folder without any write permission bit (nothing is then
// followed or changed).
bool CreateNewFile(const std::string& path);
// Removes a file of the program's own: a file or a link (never what it leads to), never a folder.
// False when nothing was removed.
bool RemoveOwnFile(const std::string& path);
// Removes what killed saves of any name left in folder, as the next save of a name does for that
// name: the program does this at start-up in the folders of its own files.
void RemoveLeftoverTemporaries(const std::string& folder);
// The same for the files of the program's own whose names belong says, which it makes for a moment
// beside the user's (the comment editor's working copy): those that no process holds with a
// FileHold (or as a temporary file), and links under such names, are removed.
void RemoveUnheldFiles(const std::string& folder, const std::function<bool(std::string_view)>& belongs);

// Holds the regular file now under path (never through a link) for the holder's lifetime, so that
// no sweep of any process removes it. A file replaced since (by the safe writer, which renames a
// new file over it) is held again by a new FileHold.
class FileHold {
public:
    explicit FileHold(const std::string& path);
    ~FileHold();
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// A folder of the program's own for files it makes for a moment outside the user's folders (a
// print's document): made fresh under parent as prefix + six characters, with a mark written into
// it that tells it from a folder of the user's of such a name, and held while the object lives,
// so that no sweep of any process takes it. The files made in it are those named in files; at the
// end they and the mark are removed, and the folder when nothing else is in it.
class HeldFolder {
public:
    HeldFolder(const std::string& parent, const std::string& prefix, std::vector<std::string> files);
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    // Empty when no folder could be made.
    const std::string& Path() const { return path_; }
    // The full name of one of its files; empty for another name, or when no folder could be made.
    std::string FilePath(const std::string& name) const;

private:
    std::string path_;
    std::vector<std::string> files_;
    int fd_ = -1;
};
// Removes what killed HeldFolders left under parent: in each folder named prefix + six characters
// that holds the mark of a HeldFolder of this user and that no HeldFolder of any process holds,
// the files named in files and the mark, and then the folder when nothing else is in it. A folder
// without the mark, or with anything else in it, stays with what it holds. The program does this
// at start-up.
void RemoveUnheldFolders(const std::string& parent, const std::string& prefix, const std::vector<std::string>& files);

// The form for content too large to hold in memory: the bytes go to the temporary file as they
// are written, and Commit() renames it over the old file. The same policy as WriteFileSafely
// (which is built on it): an object destroyed without a successful Commit() leaves the old
// file as it was and no temporary file.
class SafeFileOutput {
public:
    // Checks the target and opens the temporary file; a failure is reported by Commit().
    explicit SafeFileOutput(const std::string& path, AtLink atLink = AtLink::FollowInsideWorkingFolder,
                            OwnFile writes = OwnFile::None);
    ~SafeFileOutput();

    SafeFileOutput(const SafeFileOutput&) = delete;
    SafeFileOutput& operator=(const SafeFileOutput&) = delete;

    // False once anything failed; later writes do nothing.
    bool Write(std::string_view bytes);
    // Flushes, checks and renames; false with the reason for the user in *error on failure.
    // A second Commit() fails.
    bool Commit(std::string* error = nullptr);
    // The file as the committed write left it, so that a later rewrite can tell a change that
    // another program made after it (also in the moment after the rename).
    const FileState& Written() const { return writtenState_; }
    // The first failure, for the user; empty while the write can go on.
    const std::string& Failure() const { return error_; }

private:
    void Fail(const std::string& what, int errorNumber);
    void Discard();
    void OpenTemporary();
    bool OpenUnnamed();
    bool NameUnnamed();
    bool KeepOwnerAndGroup();

    std::string requestedPath_;
    OwnFile writes_;
    std::string path_;  // the file replaced (a link's target)
    int folderFd_ = -1;          // the folder written into, opened once
    std::string leaf_;           // the name replaced in it
    std::string temporaryLeaf_;  // the temporary file's name there; empty while it has none
    bool unnamed_ = false;
    std::pair<unsigned long long, unsigned long long> temporaryFile_{};  // device and inode
    int fd_ = -1;
    bool hadOld_ = false;
    unsigned oldMode_ = 0;
    unsigned oldOwner_ = 0;
    unsigned oldGroup_ = 0;
    unsigned long long written_ = 0;
    std::string error_;  // the first failure
    bool finished_ = false;
    FileState writtenState_;
};

// Streaming form: write into Stream() (C locale, binary: no line-end translation), or with
// Write(), then Commit(). An object destroyed without Commit() leaves the old file untouched.
class SafeFileWriter {
public:
    explicit SafeFileWriter(const std::string& path, OwnFile writes = OwnFile::None);
    ~SafeFileWriter() = default;

    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    std::ostream& Stream() { return buffer; }
    void Write(std::string_view bytes) { buffer.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); }
    template <typename T>
    SafeFileWriter& operator<<(const T& value) { buffer << value; return *this; }

    // Replaces the file by what was written. False on failure (see Error()); the old file is
    // then intact. A second Commit() fails.
    bool Commit();
    // Drops what was written; the old file stays as it was.
    void Abandon();

    const std::string& Path() const { return path; }
    const std::string& Error() const { return error; }
    // The file as the committed write left it (see SafeFileOutput::Written).
    const FileState& Written() const { return written; }

private:
    std::string path;
    OwnFile writes;
    std::ostringstream buffer;
    std::string error;
    bool finished = false;
    FileState written;
};
