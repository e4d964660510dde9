// The names by which a save could reach the species file param/species.par of a working folder,
// each made there: the name itself, through a link to its folder, through a chain of links, and
// through a folder link that leads to the user's notes/ (where a file of that name is) when the
// name is asked about and is swapped to param/ while the question is on screen.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/testfiles.h"

namespace testfiles {

struct NameOfTheSpeciesFile {
    const char* how;
    std::string name;  // a full name
    bool swappedAtQuestion;
};

inline std::vector<NameOfTheSpeciesFile> NamesOfTheSpeciesFile(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    fs::create_directories(folder / "notes");
    WriteFile((folder / "notes" / "species.par").string(), "the user's\n");
    fs::create_directory_symlink("param", folder / "pl");
    fs::create_symlink("pl/species.par", folder / "chain2.par");
    fs::create_symlink("chain2.par", folder / "chain1.par");
    fs::create_directory_symlink("notes", folder / "sw");
    return {
        {.how = "by its name", .name = (folder / "param" / "species.par").string(), .swappedAtQuestion = false},
        {.how = "through a link to its folder",
         .name = (folder / "pl" / "species.par").string(),
         .swappedAtQuestion = false},
        {.how = "through a chain of links", .name = (folder / "chain1.par").string(), .swappedAtQuestion = false},
        {.how = "through a link swapped after the question",
         .name = (folder / "sw" / "species.par").string(),
         .swappedAtQuestion = true},
    };
}

// What the question about the swapped name asks while it is on screen: the folder link goes to
// param/ then.
inline void SwapToTheSpeciesFolder(const std::filesystem::path& folder) {
    std::filesystem::remove(folder / "sw");
    std::filesystem::create_directory_symlink("param", folder / "sw");
}

// The refusal of a write onto the species file, as every box that tells it has it.
inline const char* kSpeciesFileRefused = "the species file \"param/species.par\", one of the program's own files";

}  // namespace testfiles
