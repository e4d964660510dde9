// Helpers of the species and scenario file tests: a private folder with the program's options
// pointing into it, whole-file reads and writes, a comma-decimal locale, and a way to make
// writes into a folder fail even for the super-user.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <memory>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "foundation/globaloptions.h"

namespace speciesfiles {

inline std::string Fixture(const std::string& name) {
    return std::string(VELDRIX_TEST_FIXTURES) + "/speciesfiles/" + name;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// A fresh folder (base directory) with a "param" species directory inside, installed as the
// options' BaseDirectory and SpeciesDirectory for the object's lifetime.
class Workspace {
public:
    Workspace() {
        std::string pattern = (std::filesystem::temp_directory_path() / "veldrix-speciesfiles-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        base_ = pattern;
        std::filesystem::create_directory(species());
        // Readable by everyone, so that ReadOnlyPath's unprivileged user still finds the files.
        ::chmod(base_.c_str(), 0755);
        ::chmod(species().c_str(), 0755);
        options_.BaseDirectory = base_;
        options_.SpeciesDirectory = species();
        options_.Specfile = species() + "/species.par";
        options_.ScenFile = species() + "/scenario.par";
        scoped_ = std::make_unique<ScopedOptions>(&options_);
    }
    ~Workspace() {
        scoped_.reset();
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(base_, ec))
            if (entry.is_directory(ec)) ::chmod(entry.path().c_str(), 0755);
        ::chmod(base_.c_str(), 0755);
        std::filesystem::remove_all(base_, ec);
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    const std::string& base() const { return base_; }
    std::string species() const { return base_ + "/param"; }
    std::string operator/(const std::string& name) const { return base_ + "/" + name; }
    TGlobalOptions& options() { return options_; }

private:
    std::string base_;
    TGlobalOptions options_;
    std::unique_ptr<ScopedOptions> scoped_;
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

// Switches the C and C++ locales to one with a decimal comma for the guard's lifetime.
class CommaLocale {
public:
    CommaLocale() {
        const char* old = std::setlocale(LC_ALL, nullptr);
        previous_ = old ? old : "C";
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr || std::setlocale(LC_ALL, "de_DE.utf8") != nullptr;
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
            try {
                previousGlobal_ = std::locale::global(std::locale(name));
                break;
            } catch (const std::runtime_error&) {
            }
        }
    }
    ~CommaLocale() {
        std::locale::global(previousGlobal_);
        std::setlocale(LC_ALL, previous_.c_str());
    }
    bool active() const { return active_ && std::localeconv()->decimal_point[0] == ','; }

private:
    std::string previous_;
    std::locale previousGlobal_ = std::locale::classic();
    bool active_ = false;
};

}  // namespace speciesfiles
