// Helpers of the map tests: a private temporary folder, and writers of small binary files.
#pragma once

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/testfiles.h"

namespace maptest {

// The reason an outline file above its bound (OutlineFileBound) is refused with: the bound of its
// kind, 4 GB, or the memory of this computer where that set it lower.
inline std::string OutlineTooLargeReason(std::uintmax_t bound) {
    if (bound == std::uintmax_t{4096} << 20) return "it is larger than 4096 MB, more than a file of its kind holds";
    return "it is larger than " + std::to_string(bound >> 20) +
           " MB, more than the memory of this computer holds as an outline";
}

// A fresh folder removed with everything in it when the object goes.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        const auto base = std::filesystem::temp_directory_path();
        for (;;) {
            path = base / ("veldrix-map-" + std::to_string(rd()));
            if (std::filesystem::create_directory(path)) break;
        }
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string Path() const { return path.string(); }
    std::string File(const std::string& name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

using testfiles::ReadFile;

inline void PutInt16(std::string& out, int value) {
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

inline void PutDouble(std::string& out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// A binary outline file: the count, then each line's (latitude, longitude) pairs and a
// terminator pair (latitude 999).
inline std::string BinaryOutline(int count, const std::vector<std::vector<std::pair<double, double>>>& lines,
                                 bool terminateLast = true) {
    std::string out;
    PutInt16(out, count);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (const auto& [lat, lon] : lines[i]) {
            PutDouble(out, lat);
            PutDouble(out, lon);
        }
        if (terminateLast || i + 1 < lines.size()) {
            PutDouble(out, 999.0);
            PutDouble(out, 0.0);
        }
    }
    return out;
}

} // namespace maptest
