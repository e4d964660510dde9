// Bounded reading of little-endian binary files.
#include "map/bytereader.h"

#include <bit>
#include <cstring>

#include "foundation/paths.h"
#include "foundation/regularfile.h"

namespace {

bool RefusedDriveLetter(const std::string& path, std::string* reason) {
    if (!HasDriveLetter(path)) return false;
    if (reason) *reason = "a name with a drive letter cannot be used here";
    return true;
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::string& bytes, std::uintmax_t maxBytes, std::string* reason) {
    bytes.clear();
    if (RefusedDriveLetter(path, reason)) return false;
    return ReadRegularFile(path, bytes, maxBytes, reason) == FileOpenStatus::Opened;
}

bool CanReadFile(const std::string& path, std::uintmax_t maxBytes, std::string* reason) {
    if (RefusedDriveLetter(path, reason)) return false;
    return CheckRegularFile(path, false, reason, maxBytes) == FileOpenStatus::Opened;
}

bool ByteReader::ReadInt16(std::int16_t& value) {
    if (Remaining() < 2) return false;
    const auto b0 = static_cast<std::uint8_t>(bytes[at]);
    const auto b1 = static_cast<std::uint8_t>(bytes[at + 1]);
    value = static_cast<std::int16_t>(static_cast<std::uint16_t>(b0 | (b1 << 8)));
    at += 2;
    return true;
}

bool ByteReader::ReadDouble(double& value) {
    if (Remaining() < 8) return false;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&value, bytes.data() + at, sizeof value);
    } else {
        std::uint64_t bits = 0;
        for (int i = 7; i >= 0; --i)
            bits = (bits << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
        value = std::bit_cast<double>(bits);
    }
    at += 8;
    return true;
}

bool ByteReader::ReadText(std::size_t width, std::string& text) {
    if (Remaining() < width) return false;
    const std::string_view field = bytes.substr(at, width);
    const std::size_t nul = field.find('\0');
    text.assign(field.substr(0, nul == std::string_view::npos ? width : nul));
    at += width;
    return true;
}

bool ByteReader::Skip(std::size_t count) {
    if (Remaining() < count) return false;
    at += count;
    return true;
}
