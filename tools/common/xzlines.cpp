// XzLines: an xz child process writing the unpacked file into a pipe that we read line by line.
#include "tools/common/xzlines.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

extern char** environ;

XzLines::XzLines(const std::string& xzProgram, const std::string& file) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    // The "--" ends xz's options, so that a file name beginning with '-' is still taken as a file.
    std::vector<std::string> arguments = {xzProgram, "-dc", "--", file};
    std::vector<char*> argv;
    // argv points into these strings, so arguments must stay unchanged until the spawn is done.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&child_, xzProgram.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end open, getline would wait for ever after xz has
    // ended.
    close(pipeEnds[1]);
    if (spawned != 0) {
        spawnError_ = spawned;
        child_ = -1;
        close(pipeEnds[0]);
        return;
    }
    stream_ = fdopen(pipeEnds[0], "r");
    if (stream_ == nullptr) close(pipeEnds[0]);
}

XzLines::~XzLines() {
    finish();
    std::free(buffer_);
}

bool XzLines::next(std::string* line) {
    if (stream_ == nullptr) return false;
    const ssize_t length = getline(&buffer_, &capacity_, stream_);
    // The end and a read error look alike here; finish() tells them apart.
    if (length < 0) return false;
    line->assign(buffer_, static_cast<std::size_t>(length));
    while (!line->empty() && (line->back() == '\n' || line->back() == '\r')) line->pop_back();
    return true;
}

bool XzLines::finish() {
    // The destructor calls finish() again, so the first result is kept and the child is waited for
    // once.
    if (finished_) return ok_;
    finished_ = true;
    bool readOk = stream_ != nullptr && !std::ferror(stream_);
    // Closed before the wait: an xz still writing into a full pipe then fails and ends, where
    // waiting first could block both. Stopping early can therefore make the result false.
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
    int status = 0;
    bool exitOk = false;
    if (child_ > 0) {
        pid_t waited;
        while ((waited = waitpid(child_, &status, 0)) < 0 && errno == EINTR) {
        }
        exitOk = waited == child_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    ok_ = readOk && exitOk;
    return ok_;
}
