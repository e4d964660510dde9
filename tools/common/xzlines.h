// Reading the lines of an xz-compressed file through the xz program (started with an argument
// list, never through a shell), so that nothing unpacked is ever written to disk.
#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>

class XzLines {
public:
    XzLines(const std::string& xzProgram, const std::string& file);
    ~XzLines();
    XzLines(const XzLines&) = delete;
    XzLines& operator=(const XzLines&) = delete;

    bool isOpen() const { return stream_ != nullptr; }
    // The error number of posix_spawnp when xz could not be started; 0 otherwise.
    int spawnError() const { return spawnError_; }
    // The next line without its line end (LF or CR LF); false at the end.
    bool next(std::string* line);
    // After the last line: true when xz ended without error.
    bool finish();

private:
    FILE* stream_ = nullptr;
    char* buffer_ = nullptr;  // getline's line buffer
    std::size_t capacity_ = 0;
    pid_t child_ = -1;
    int spawnError_ = 0;
    bool finished_ = false;
    bool ok_ = false;
};
