// Bounded reading of little-endian binary files: every read checks what is left, so a short or
// hostile file can never be read past its end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Reads the whole file; false when it cannot be opened or read, is not a regular file, is larger
// than maxBytes or has a drive-letter name (which cannot be resolved here), with the reason for
// the user ("the file does not exist") in *reason.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::uintmax_t maxBytes, std::string* reason = nullptr);
// The same test without reading: true when the file could be opened for reading.
bool CanReadFile(const std::string& path, std::uintmax_t maxBytes, std::string* reason = nullptr);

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
