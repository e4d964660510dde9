// Reading and writing the binary point file.
#include "map/pointfile.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "foundation/filesizes.h"
#include "foundation/safefile.h"
#include "map/bytereader.h"

// Converts between a PointFile and its bytes: three fixed-width texts, four 16-bit numbers, the
// class records and then the point records. The reader loads the file whole, up to a size limit,
// and fills the caller's struct as it goes, so a truncated file leaves what came before the break.
// The writer builds all bytes in memory before it hands them to the safe file writer. Both sides
// must keep the same order and widths, including the second point value, which exists in format 2
// alone.
PointFileStatus ReadPointFile(const std::string& path, PointFile& file, std::string* reason) {
    file = PointFile();
    std::string bytes;
    if (!ReadFileBytes(path, bytes, filesizes::kPointFileMaxBytes, reason)) return PointFileStatus::NotOpened;
    ByteReader in(bytes);
    std::int16_t count = 0;
    std::int16_t format = 0;
    std::int16_t kind = 0;
    std::int16_t classCount = 0;
    if (!in.ReadText(kPointNameWidth, file.firstName) || !in.ReadText(kPointNameWidth, file.secondName) ||
        !in.ReadText(kPointTitleWidth, file.title) || !in.ReadInt16(count) || !in.ReadInt16(format) ||
        !in.ReadInt16(kind) || !in.ReadInt16(classCount)) {
        return PointFileStatus::Truncated;
    }
    // While this is still false, Truncated means that the file broke off within the fixed fields,
    // and format and kind hold their defaults.
    file.hasHeader = true;
    file.format = format;
    file.kind = kind;
    for (int i = 0; i < classCount; ++i) {
        PointClass c;
        std::int16_t value = 0;
        if (!in.ReadText(kPointClassLabelWidth, c.label) || !in.ReadInt16(value)) return PointFileStatus::Truncated;
        c.value = value;
        // A surplus class is dropped only after it was read, since the points begin behind the
        // last class record.
        if (i < kMaxPointClasses) file.classes.push_back(std::move(c));
    }
    for (int i = 0; i < count; ++i) {
        PointRecord p;
        std::int16_t v1 = 0;
        std::int16_t v2 = -2;
        if (!in.ReadDouble(p.latitude) || !in.ReadDouble(p.longitude) || !in.ReadInt16(v1) ||
            (format == 2 && !in.ReadInt16(v2))) {
            return PointFileStatus::Truncated;
        }
        p.value1 = v1;
        p.value2 = format == 2 ? v2 : -2;
        file.points.push_back(p);
    }
    return PointFileStatus::Ok;
}

namespace {

void PutText(std::string& out, const std::string& text, std::size_t width) {
    // One byte is reserved for the NUL: a width of 15 keeps 14 characters. The width must be at
    // least 1, or the unsigned subtraction wraps around.
    const std::size_t used = std::min(text.size(), width - 1);
    out.append(text, 0, used);
    out.append(width - used, '\0');
}

void PutInt16(std::string& out, long value) {
    // Clamping comes before narrowing, so 40000 is stored as 32767 and not as -25536. The unsigned
    // type gives clean bytes: -2 is 0xFFFE, written as FE FF.
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp<long>(value, -32768, 32767)));
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void PutDouble(std::string& out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    // Shifting the bit pattern writes the low byte first on any machine.
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

} // namespace

std::string PointFileBytes(const PointFile& file) {
    const std::size_t points = std::min<std::size_t>(file.points.size(), kMaxPointFileCount);
    const std::size_t classes = std::min<std::size_t>(file.classes.size(), kMaxPointFileCount);
    std::string out;
    // 183 is 80 + 80 + 15 + 4 * 2, and 82 is a label with its value. A point takes 20 bytes in
    // format 2 and 18 otherwise, so this is an upper bound.
    out.reserve(183 + 82 * classes + 20 * points);
    PutText(out, file.firstName, kPointNameWidth);
    PutText(out, file.secondName, kPointNameWidth);
    PutText(out, file.title, kPointTitleWidth);
    PutInt16(out, static_cast<long>(points));
    PutInt16(out, file.format);
    PutInt16(out, file.kind);
    PutInt16(out, static_cast<long>(classes));
    for (std::size_t i = 0; i < classes; ++i) {
        PutText(out, file.classes[i].label, kPointClassLabelWidth);
        PutInt16(out, file.classes[i].value);
    }
    for (std::size_t i = 0; i < points; ++i) {
        const PointRecord& p = file.points[i];
        PutDouble(out, p.latitude);
        PutDouble(out, p.longitude);
        PutInt16(out, p.value1);
        if (file.format == 2) PutInt16(out, p.value2);
    }
    return out;
}

bool WritePointFile(const std::string& path, const PointFile& file, std::string* error, AtLink atLink, OwnFile writes) {
    // The counts are 16-bit: more would be cut off without a word, so refuse instead.
    if (file.points.size() > kMaxPointFileCount || file.classes.size() > kMaxPointFileCount) {
        if (error) *error = "A point file holds at most 32767 points and classes.";
        return false;
    }
    return WriteFileSafely(path, PointFileBytes(file), error, atLink, writes);
}
