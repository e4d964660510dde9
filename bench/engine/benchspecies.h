// The two species of the run benchmarks, "First" and "Second", in a fresh species store.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/species.h"
#include "engine/speciesstore.h"

// A store in a temporary folder of that name holding the two species.
inline std::unique_ptr<SpeciesStore> BenchSpeciesStore(const std::string& folderName) {
    const std::string folder = (std::filesystem::temp_directory_path() / folderName).string();
    std::filesystem::create_directories(folder);
    std::filesystem::remove(folder + "/species.par");
    auto store = std::make_unique<SpeciesStore>(folder + "/species.par");
    const float values[2][9] = {{10, 18, 30, 36, 400, 0.05f, 0.2f, 0.8f, 1.5f},
                                {3, 8, 20, 28, 600, 0.1f, 0.3f, 0.9f, 2.0f}};
    const int params[9] = {DV0, DV1, DV2, DV3, PDD, SM0, SM1, SM2, SM3};
    for (int s = 0; s < 2; ++s) {
        Species species(s == 0 ? "First" : "Second");
        for (int p = 0; p < 9; ++p) species.SetParam(params[p], values[s][p], true);
        species.SetParam(TTCS, -2.0f, true);
        species.SetParam(THCS, -0.001f, true);
        species.SetParam(TTHS, 38.0f, true);
        species.SetParam(THHS, 0.002f, true);
        store->AddSpecies(&species);
    }
    return store;
}
