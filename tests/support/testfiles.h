// Helpers shared by the tests: a private temporary folder, a guard that makes a folder the working
// folder, whole-file reads and writes, named pipes and the check that readers refuse them, a guard
// that switches the process to a comma-decimal locale, and guards that make writes fail.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testfiles {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "veldrix-test-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        if (made == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = made;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Makes folder the current directory (the program's working folder) for the guard's lifetime.
class InFolder {
public:
    explicit InFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path previous_;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A named pipe (FIFO) at path; false when it cannot be made. A reader that opens it in the usual
// way waits for a writer for ever, so a test that meets one in a reader shows a hang.
inline bool MakePipe(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// For each thing that is not a regular file (a folder, a named pipe, a device), made afresh under
// a file name: the reader, given it, answers false (nothing read) and throws nothing. A reader
// that waits on the pipe hangs the test until its time-out.
inline void ExpectNonRegularFilesRefused(const std::string& reader,
                                         const std::function<bool(const std::string& path)>& reads) {
    const struct {
        const char* kind;
        std::string (*make)(const std::string& path);
    } things[] = {
        {"folder", [](const std::string& p) { return std::filesystem::create_directory(p) ? p : std::string(); }},
        {"pipe", [](const std::string& p) { return MakePipe(p) ? p : std::string(); }},
        {"device", [](const std::string&) { return std::string("/dev/zero"); }},
    };
    for (const auto& thing : things) {
        SCOPED_TRACE(reader + " given a " + thing.kind);
        TempDir dir;
        const std::string path = thing.make(dir / "input.file");
        ASSERT_FALSE(path.empty());
        bool read = true;
        EXPECT_NO_THROW(read = reads(path));
        EXPECT_FALSE(read);
    }
}

inline std::filesystem::file_time_type ModifiedAt(const std::string& path) {
    return std::filesystem::last_write_time(path);
}

// Sets LC_ALL to a locale whose decimal separator is a comma for the guard's lifetime.
class CommaLocale {
public:
    CommaLocale() {
        const char* old = std::setlocale(LC_ALL, nullptr);
        previous_ = old ? old : "C";
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr || std::setlocale(LC_ALL, "de_DE.utf8") != nullptr;
    }
    ~CommaLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    // True when the locale is installed and really uses a comma.
    bool active() const { return active_ && std::localeconv()->decimal_point[0] == ','; }

private:
    std::string previous_;
    bool active_ = false;
};

// Writes of more than a few bytes fail while this is alive (works for every user, root included).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit previous{};
    void (*previousHandler)(int);
};

// Makes a folder or file read-only for the guard's lifetime. The super-user ignores permissions,
// so it also drops the effective user to "nobody" meanwhile (and takes it back afterwards).
class ReadOnlyPath {
public:
    explicit ReadOnlyPath(const std::string& path) : path_(path) {
        struct stat info {};
        if (::stat(path_.c_str(), &info) == 0) mode_ = info.st_mode & 07777;
        ::chmod(path_.c_str(), 0555);
        if (::geteuid() == 0) dropped_ = ::seteuid(65534) == 0;
    }
    ~ReadOnlyPath() {
        if (dropped_ && ::seteuid(0) != 0) std::abort();
        ::chmod(path_.c_str(), mode_);
    }
    ReadOnlyPath(const ReadOnlyPath&) = delete;
    ReadOnlyPath& operator=(const ReadOnlyPath&) = delete;
    // False when writes cannot be made to fail here (the test then cannot say anything).
    bool effective() const { return ::geteuid() != 0; }

private:
    std::string path_;
    mode_t mode_ = 0755;
    bool dropped_ = false;
};

}  // namespace testfiles
