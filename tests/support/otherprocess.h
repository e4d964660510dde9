// A child process that takes hold of something (a lock, a save under way), tells its parent one
// byte of how that went and then waits until it is killed, as a copy of the program killed
// midway.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace testfiles {

class HeldInAnotherProcess {
public:
    // The child calls hold(tell); hold takes what it holds in its own scope and calls tell(byte),
    // which sends the byte and never returns.
    template <class Hold>
    explicit HeldInAnotherProcess(Hold hold) {
        if (::pipe(ready_) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            const int out = ready_[1];
            hold([out](char byte) {
                if (::write(out, &byte, 1) != 1) ::_exit(1);
                for (;;) ::pause();
            });
            ::_exit(1);
        }
        told_ = child_ > 0 && ::read(ready_[0], &byte_, 1) == 1;
    }
    ~HeldInAnotherProcess() {
        Kill();
        for (int fd : ready_)
            if (fd >= 0) ::close(fd);
    }
    HeldInAnotherProcess(const HeldInAnotherProcess&) = delete;
    HeldInAnotherProcess& operator=(const HeldInAnotherProcess&) = delete;

    // Kills the other process: what it held stays behind as it was.
    void Kill() {
        if (child_ <= 0) return;
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }

protected:
    // The byte the child told, or false when it told none.
    bool Told(char byte) const { return told_ && byte_ == byte; }

private:
    int ready_[2] = {-1, -1};
    pid_t child_ = -1;
    bool told_ = false;
    char byte_ = 0;
};

}  // namespace testfiles
