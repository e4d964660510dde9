// Bounded reading of little-endian binary files: every read checks what is left, so a short or
// hostile file can never be read past its end.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/regularfile.h"

// Reads the whole file; false when it cannot be opened or read, is not a regular file, is larger
// than maxBytes or has a drive-letter name (which cannot be resolved here), with the reason for
// the user ("the file does not exist") in *reason.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::uintmax_t maxBytes, std::string* reason = nullptr);
// The same test without reading: true when the file could be opened for reading.
bool CanReadFile(const std::string& path, std::uintmax_t maxBytes, std::string* reason = nullptr);

// Opens a file to be read a block at a time; false, with the reason, as ReadFileBytes.
bool OpenFileBlocks(const std::string& path, RegularFileBlocks& file, std::uintmax_t maxBytes,
                    std::string* reason = nullptr);

// The little-endian double at bytes.
inline double LittleEndianDouble(const char* bytes) {
    if constexpr (std::endian::native == std::endian::little) {
        double value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    } else {
        std::uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<std::uint8_t>(bytes[i]);
        return std::bit_cast<double>(bits);
    }
}

// The little-endian 16-bit integer at bytes.
inline std::int16_t LittleEndianInt16(const char* bytes) {
    const auto b0 = static_cast<std::uint8_t>(bytes[0]);
    const auto b1 = static_cast<std::uint8_t>(bytes[1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b0 | (b1 << 8)));
}

// A file read from its start a block at a time into one buffer of the block's size, which is
// all of the file that is held: the bytes not yet taken are Data() to Data() + Available().
class BlockInput {
public:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;

    explicit BlockInput(RegularFileBlocks& file) : file(file), block(std::make_unique_for_overwrite<char[]>(kBlock)) {}

    const char* Data() const { return block.get() + at; }
    std::size_t Available() const { return end - at; }
    void Take(std::size_t count) { at += count; }
    // At least need bytes (at most a block) available: the bytes left moved to the front and the
    // file read after them. False when the file ends (or fails) first.
    bool Ensure(std::size_t need) { return Available() >= need || Refill(need); }
    // The offset in the file of the byte after the last available one.
    std::uintmax_t FileOffset() const { return fileAt; }
    // A read of the file failed (an error, or the file grew past its bound), with the reason.
    bool Failed() const { return !failure.empty(); }
    const std::string& Failure() const { return failure; }

private:
    bool Refill(std::size_t need);

    RegularFileBlocks& file;
    std::unique_ptr<char[]> block;
    std::size_t at = 0;
    std::size_t end = 0;
    std::uintmax_t fileAt = 0;
    std::string failure;
};

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes(bytes) {}

    std::size_t Remaining() const { return bytes.size() - at; }
    bool AtEnd() const { return at >= bytes.size(); }
    // Each answers false, reading nothing, when fewer bytes are left than it needs.
    bool ReadInt16(std::int16_t& value);
    bool ReadDouble(double& value);
    // A text field of that width: the text up to its first NUL or the field's end.
    bool ReadText(std::size_t width, std::string& text);
    bool Skip(std::size_t count);

private:
    std::string_view bytes;
    std::size_t at = 0;
};
