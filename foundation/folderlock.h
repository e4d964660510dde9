// A working folder is used by one copy of the program at a time: the copy holds a lock file in
// it, locked by the operating system, so that a copy that was killed releases it with its process.
#pragma once

#include <string>

class FolderLock {
public:
    enum class State {
        Held,           // this copy holds the folder
        HeldByAnother,  // another copy (another process, or another lock of this one) holds it
        NotPossible,    // no lock file can be made or locked there (a read-only folder)
    };

    // The name of the lock file in the folder.
    static constexpr const char* kFileName = ".veldrix.lock";

    // Takes the lock of folder. A lock file that a killed copy left is taken over; a folder
    // without any write permission bit is given no new lock file, also by the superuser.
    explicit FolderLock(const std::string& folder);
    // Releases the lock and removes the lock file while it is still held (not from a folder
    // without any write permission bit).
    ~FolderLock();

    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State GetState() const { return state_; }

private:
    std::string path_;
    int fd_ = -1;
    bool removeAtEnd_ = false;
    State state_ = State::NotPossible;
};
