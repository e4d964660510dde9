// Saves of the safe writer in another process: one held while it writes, and one killed midway,
// which leaves its temporary file behind.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "foundation/safefile.h"

namespace testfiles {

// A save of path in a child process, stopped once it has written into its temporary file and
// holds it, until Kill() kills it.
class SaveInAnotherProcess {
public:
    explicit SaveInAnotherProcess(const std::string& path) {
        if (::pipe(ready_) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            SafeFileOutput output(path);
            output.Write("never committed");
            char byte = 1;
            if (::write(ready_[1], &byte, 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        char byte = 0;
        started_ = child_ > 0 && ::read(ready_[0], &byte, 1) == 1;
    }
    ~SaveInAnotherProcess() {
        Kill();
        for (int fd : ready_)
            if (fd >= 0) ::close(fd);
    }
    SaveInAnotherProcess(const SaveInAnotherProcess&) = delete;
    SaveInAnotherProcess& operator=(const SaveInAnotherProcess&) = delete;

    bool Started() const { return started_; }
    void Kill() {
        if (child_ <= 0) return;
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }

private:
    int ready_[2] = {-1, -1};
    pid_t child_ = -1;
    bool started_ = false;
};

// A save of path killed midway: its temporary file stays in path's folder. False when the save
// could not be made.
inline bool KillASaveMidway(const std::string& path) {
    SaveInAnotherProcess save(path);
    save.Kill();
    return save.Started();
}

}  // namespace testfiles
