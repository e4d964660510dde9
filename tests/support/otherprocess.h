// A child process that takes hold of something (a lock, a save under way), tells its parent one
// byte of how that went and then waits until it is killed, as a copy of the program killed
// midway.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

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

    // The other process's number; -1 once it is gone.
    pid_t Process() const { return child_; }

protected:
    // The byte the child told, or false when it told none.
    bool Told(char byte) const { return told_ && byte_ == byte; }

private:
    int ready_[2] = {-1, -1};
    pid_t child_ = -1;
    bool told_ = false;
    char byte_ = 0;
};

// Runs work in a child process (as another user, when work makes itself one) and answers the text
// it gave back; empty when the child told nothing.
template <class Work>
std::string ToldByAnotherProcess(Work work) {
    int ends[2];
    if (::pipe(ends) != 0) return std::string();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        const std::string told = work();
        if (::write(ends[1], told.data(), told.size()) < 0) ::_exit(1);
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string told;
    char buffer[512];
    for (ssize_t got; child > 0 && (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) told.append(buffer, got);
    ::close(ends[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return told;
}

}  // namespace testfiles
