// The most bytes each kind of file the program reads may have. A larger file is refused with that
// reason before any of it is read, so that a huge or sparse file put in its place can neither
// fill the memory nor hold the program. Each bound lies far above what its kind holds.
#pragma once

#include <cstdint>

namespace filesizes {

constexpr std::uintmax_t kMegabyte = 1024 * 1024;

// Files of INI syntax: vdwin.ini, map index and map description files, LQRSMAP.INI.
constexpr std::uintmax_t kConfigurationFileMaxBytes = 16 * kMegabyte;
// A location selection: a title and one key a line; ten million keys take about 120 MB.
constexpr std::uintmax_t kSelectionFileMaxBytes = 128 * kMegabyte;
// An outline file, binary or text. The format bounds no line's points, and a coastline at full
// resolution has millions (ten million take 160 MB in a binary file): the bound is only against
// a file that no memory holds, such as a sparse one of many gigabytes; a file of 4 GB holds 268
// million binary points. The map reader lowers it on a computer whose memory could not hold the
// file with its points (map/linelayer.h).
constexpr std::uintmax_t kOutlineFileMaxBytes = 4096 * kMegabyte;
// A point file: at most 32,767 classes and 32,767 points of 20 bytes, about 3.3 MB.
constexpr std::uintmax_t kPointFileMaxBytes = 4 * kMegabyte;
// A weather data file: daily records over a thousand years take less than 50 MB.
constexpr std::uintmax_t kWeatherFileMaxBytes = 64 * kMegabyte;
// The species parameter file: a species takes less than 2 KB.
constexpr std::uintmax_t kSpeciesFileMaxBytes = 64 * kMegabyte;
// A species exchange file: one species, which takes a few KB.
constexpr std::uintmax_t kSpeciesExchangeFileMaxBytes = kMegabyte;
// The greenhouse scenario file: at most 20 scenarios of 19 values.
constexpr std::uintmax_t kScenarioFileMaxBytes = kMegabyte;
// A species comment file, plain text, and the editor's working copy of it.
constexpr std::uintmax_t kCommentFileMaxBytes = 4 * kMegabyte;

}  // namespace filesizes
