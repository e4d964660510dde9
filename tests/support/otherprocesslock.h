// The working folder's lock held by another copy of the program: a child process that takes it
// and waits until it is killed, as a copy that is killed midway.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "foundation/folderlock.h"

namespace testfiles {

class FolderLockInAnotherProcess {
public:
    // As another user when user is not -1 (the caller must be the superuser then).
    explicit FolderLockInAnotherProcess(const std::string& folder, int user = -1) {
        if (::pipe(ready_) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            if (user >= 0 && (::setgid(user) != 0 || ::setuid(user) != 0)) ::_exit(1);
            FolderLock lock(folder);
            const char state = lock.GetState() == FolderLock::State::Held ? 1 : 0;
            if (::write(ready_[1], &state, 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        char state = 0;
        held_ = child_ > 0 && ::read(ready_[0], &state, 1) == 1 && state == 1;
    }
    ~FolderLockInAnotherProcess() {
        Kill();
        for (int fd : ready_)
            if (fd >= 0) ::close(fd);
    }
    FolderLockInAnotherProcess(const FolderLockInAnotherProcess&) = delete;
    FolderLockInAnotherProcess& operator=(const FolderLockInAnotherProcess&) = delete;

    // Whether the other process took the lock.
    bool Held() const { return held_; }
    // Kills the other process: its lock file stays behind, unlocked.
    void Kill() {
        if (child_ <= 0) return;
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }

private:
    int ready_[2] = {-1, -1};
    pid_t child_ = -1;
    bool held_ = false;
};

}  // namespace testfiles
