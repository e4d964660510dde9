// A working folder is used by one copy of the program at a time: the copy holds a lock file in
// it, locked by the operating system, so that a copy that was killed releases it with its process.
#pragma once

#include <string>

class FolderLock {
public:
    enum class State {
        Held,  // this copy holds the folder
        // Another copy (another process, or another lock of this one) holds it, or the lock file
        // is one no copy can hold alone: not a regular file (a link, a folder, a pipe), or one
        // this user may only read, which gives a shared lock that would let every copy in.
        HeldByAnother,
        NotPossible,  // no lock file can be made there (a read-only folder without one)
    };

    // The name of the lock file in the folder.
    static constexpr const char* kFileName = ".veldrix.lock";

    // Takes the lock of folder. A lock file that a killed copy left is taken over; a folder
    // without any write permission bit is given no new lock file, also by the superuser.
    explicit FolderLock(const std::string& folder);
    // Releases the lock and removes the lock file while it is still held and still the file
    // under its name (not from a folder without any write permission bit): one that another copy
    // made after this one's was removed stays.
    ~FolderLock();

    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State GetState() const { return state_; }
    // Why the folder counts as held when it is the lock file that stands in the way ("the lock
    // file ... is a symbolic link, ..."), with what can be done where this user may not remove
    // the file from the folder; empty when another copy holds it.
    const std::string& Problem() const { return problem_; }
    // The copy that holds the folder as its lock file tells it ("process 4242 on this computer",
    // "process 4242 of the user \"bob\" on the computer ws1"); empty when it tells none. The
    // holder writes its process, computer and user into the file.
    const std::string& Holder() const { return holder_; }

private:
    std::string path_;
    std::string problem_;
    std::string holder_;
    int fd_ = -1;
    bool removeAtEnd_ = false;
    State state_ = State::NotPossible;
};
