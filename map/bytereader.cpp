// Bounded reading of little-endian binary files.
#include "map/bytereader.h"

#include <bit>
#include <cstring>

#include "foundation/paths.h"
#include "foundation/regularfile.h"

namespace {

// Opens files for the map readers after refusing drive-letter names, and decodes values from bytes
// already in memory. The path functions leave the opening and the size bound to the regular-file
// layer and reduce its status to a bool. BlockInput slides a window over a file read in pieces,
// while ByteReader walks a fixed view and moves its position only when a read succeeds.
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

bool OpenFileBlocks(const std::string& path, RegularFileBlocks& file, std::uintmax_t maxBytes, std::string* reason) {
    if (RefusedDriveLetter(path, reason)) return false;
    return file.Open(path, maxBytes, reason) == FileOpenStatus::Opened;
}

bool BlockInput::Refill(std::size_t need) {
    // A recorded failure is never cleared, so later refills stop here and leave the buffer alone.
    if (!failure.empty()) return false;
    const std::size_t left = end - at;
    // The kept bytes may overlap their new place, hence memmove. Pointers taken from Data()
    // earlier no longer match.
    std::memmove(block.get(), block.get() + at, left);
    at = 0;
    end = left;
    while (end < need) {
        const long long got = file.ReadAt(fileAt, block.get() + end, kBlock - end, &failure);
        // Bytes gathered before this return stay available, since end already counts them.
        if (got <= 0) return false;
        fileAt += static_cast<std::uintmax_t>(got);
        end += static_cast<std::size_t>(got);
    }
    return true;
}

bool CanReadFile(const std::string& path, std::uintmax_t maxBytes, std::string* reason) {
    if (RefusedDriveLetter(path, reason)) return false;
    return CheckRegularFile(path, false, reason, maxBytes) == FileOpenStatus::Opened;
}

bool ByteReader::ReadInt16(std::int16_t& value) {
    if (Remaining() < 2) return false;
    value = LittleEndianInt16(bytes.data() + at);
    at += 2;
    return true;
}

bool ByteReader::ReadDouble(double& value) {
    if (Remaining() < 8) return false;
    value = LittleEndianDouble(bytes.data() + at);
    at += 8;
    return true;
}

bool ByteReader::ReadText(std::size_t width, std::string& text) {
    if (Remaining() < width) return false;
    const std::string_view field = bytes.substr(at, width);
    const std::size_t nul = field.find('\0');
    text.assign(field.substr(0, nul == std::string_view::npos ? width : nul));
    // Moves by the full width even when a NUL cut the text short, so the next field starts
    // correctly.
    at += width;
    return true;
}

bool ByteReader::Skip(std::size_t count) {
    if (Remaining() < count) return false;
    at += count;
    return true;
}
