// Helpers of the species and scenario file tests: a private folder with the program's options
// pointing into it and a comma-decimal locale of C and C++; whole-file reads and writes and the
// read-only guard come from the shared test helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <locale>
#include <memory>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "engine/species.h"
#include "engine/speciesfile.h"
#include "foundation/globaloptions.h"
#include "tests/support/testfiles.h"

namespace speciesfiles {

using testfiles::ReadFile;
using testfiles::ReadOnlyPath;
using testfiles::WriteFile;

inline std::string Fixture(const std::string& name) { return VELDRIX_TEST_FIXTURES "/speciesfiles/" + name; }

// The species as a record of the species file gives it back: written, then read into back.
inline bool ReadBackFromRecord(const Species& species, Species& back) {
    std::stringstream record;
    WriteSpecies(record, species, 1);
    std::string idLine;
    std::getline(record, idLine);
    return ReadSpecies(record, back);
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

// Switches the C and C++ locales to one with a decimal comma for the guard's lifetime (the C
// locale is set first and restored last).
class CommaLocale {
public:
    CommaLocale() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
            try {
                previousGlobal_ = std::locale::global(std::locale(name));
                break;
            } catch (const std::runtime_error&) {
            }
        }
    }
    ~CommaLocale() { std::locale::global(previousGlobal_); }
    bool active() const { return cLocale_.active(); }

private:
    testfiles::CommaLocale cLocale_;
    std::locale previousGlobal_ = std::locale::classic();
};

}  // namespace speciesfiles
