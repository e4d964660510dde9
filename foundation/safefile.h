// Safe writing of files the user keeps: the content goes to a temporary file in the same folder,
// is flushed and checked, and then renamed over the old file; on failure the old file is intact.
#pragma once

#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

// Writes the bytes as the whole new content of path. A file that may not be written (read-only)
// is not replaced. A symbolic link is written through (it stays a link) only when it leads to
// a regular file inside the working folder; any other link is refused and nothing is written. False on failure, with a
// reason for the user in *error; the old file (if any) is then unchanged and no temporary file is left.
bool WriteFileSafely(const std::string& path, std::string_view contents, std::string* error = nullptr);

// Streaming form: write into Stream() (C locale, binary: no line-end translation), or with
// Write(), then Commit(). An object destroyed without Commit() leaves the old file untouched.
class SafeFileWriter {
public:
    explicit SafeFileWriter(const std::string& path);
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

private:
    std::string path;
    std::ostringstream buffer;
    std::string error;
    bool finished = false;
};
