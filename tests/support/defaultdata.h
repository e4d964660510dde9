// The default data that the build makes in data/ (the met-data base and selections, the weather
// data files, the world outlines). A build configured with -DVELDRIX_DATA=OFF makes none of them:
// there the tests that need them are skipped with the reason, unless an earlier build left the
// file in data/. A build with the default data runs them always, so a missing file fails.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace defaultdata {

inline std::string Folder() { return VELDRIX_SOURCE_DIR "/data"; }

// Whether a test that needs data/<file> runs.
inline bool Available(const std::string& file) {
    return VELDRIX_DEFAULT_DATA_BUILT || std::filesystem::exists(std::filesystem::path(Folder()) / file);
}

inline std::string SkipReason(const std::string& file) {
    return "the default data are not built (configured with -DVELDRIX_DATA=OFF): data/" + file + " is absent";
}

}  // namespace defaultdata

// Skips the test (from its body, its SetUp or a helper SetUp calls) when data/<file> is not built.
#define VELDRIX_NEEDS_DEFAULT_DATA(file) \
    if (!defaultdata::Available(file)) GTEST_SKIP() << defaultdata::SkipReason(file)
