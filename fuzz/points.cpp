// Fuzzes the binary point file (.ucd) of map data points: what is read from any
// bytes, written and read again is the same, texts but for the cut to their
// field width.
#include <bit>
#include <cstdint>
#include <string>

#include "map/pointfile.h"
#include "support/fuzzsupport.h"

namespace {

// A text written into a field of width bytes keeps at most width - 1 of them.
bool SameAsWritten(const std::string &text, const std::string &readBack, std::size_t width) {
    // A text shorter than the limit must come back whole, an empty one as empty. With a width of
    // 5, "coasts" must read back as "coas".
    return readBack == text.substr(0, width - 1);
}

// The order of the arguments matters: b is the set read from the written file, and only its texts
// may be the shorter ones. An empty result means no difference.
std::string Differences(const PointFile &a, const PointFile &b) {
    std::string out;
    if (!SameAsWritten(a.firstName, b.firstName, kPointNameWidth))
        out += "first name " + fuzz::Printable(b.firstName) + "\n";
    if (!SameAsWritten(a.secondName, b.secondName, kPointNameWidth))
        out += "second name " + fuzz::Printable(b.secondName) + "\n";
    if (!SameAsWritten(a.title, b.title, kPointTitleWidth)) out += "title " + fuzz::Printable(b.title) + "\n";
    if (a.format != b.format || a.kind != b.kind) out += "format or kind\n";
    // Counts are compared first because the loop indexes both lists by a's count.
    if (a.classes.size() != b.classes.size()) {
        out += "class count " + std::to_string(a.classes.size()) + " | " + std::to_string(b.classes.size()) + "\n";
    } else {
        for (std::size_t i = 0; i < a.classes.size(); ++i) {
            if (!SameAsWritten(a.classes[i].label, b.classes[i].label, kPointClassLabelWidth) ||
                a.classes[i].value != b.classes[i].value)
                out += "class " + std::to_string(i) + "\n";
        }
    }
    if (a.points.size() != b.points.size()) {
        out += "point count " + std::to_string(a.points.size()) + " | " + std::to_string(b.points.size()) + "\n";
    } else {
        for (std::size_t i = 0; i < a.points.size(); ++i) {
            const PointRecord &p = a.points[i];
            const PointRecord &q = b.points[i];
            // Coordinates are compared by their bits, so a NaN matches the same NaN and 0.0
            // differs from -0.0; == would decide both the other way.
            if (std::bit_cast<std::uint64_t>(p.latitude) != std::bit_cast<std::uint64_t>(q.latitude) ||
                std::bit_cast<std::uint64_t>(p.longitude) != std::bit_cast<std::uint64_t>(q.longitude) ||
                p.value1 != q.value1 || p.value2 != q.value2)
                out += "point " + std::to_string(i) + "\n";
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::string file = fuzz::WriteInput("points.ucd", input);

    PointFile read;
    const PointFileStatus status = ReadPointFile(file, read);
    FUZZ_CHECK(status != PointFileStatus::NotOpened, "an existing file could not be opened");
    FUZZ_CHECK(fuzz::ReadWhole(file) == input, "reading changed the file");
    // A file cut after its header is not refused: whatever classes and points it gave go through
    // the round trip below. Without a header there must be nothing to write, so the run ends.
    if (!read.hasHeader) {
        FUZZ_CHECK(status == PointFileStatus::Truncated && read.points.empty() && read.classes.empty(),
                   "a file without a whole header gave points or classes");
        return 0;
    }
    FUZZ_CHECK(read.classes.size() <= static_cast<std::size_t>(kMaxPointClasses),
               "more classes kept than a reader keeps");
    // Every point read came whole out of the file's bytes.
    FUZZ_CHECK(183 + 20 * read.points.size() <= size + 2 * read.points.size(), "more points read than the file holds");

    const std::string copy = fuzz::PathOf("copy.ucd");
    std::string error;
    FUZZ_CHECK(WritePointFile(copy, read, &error), "the points could not be written: " + error);
    PointFile readAgain;
    // The copy must read as Ok even when the input was Truncated, because it is written complete
    // from what was kept.
    FUZZ_CHECK(ReadPointFile(copy, readAgain) == PointFileStatus::Ok, "the written file does not read back whole");
    const std::string changed = Differences(read, readAgain);
    FUZZ_CHECK(changed.empty(), "read, written and read again:\n" + changed);
    // Differences lets texts get shorter, this does not: the texts in readAgain are already cut,
    // so their bytes must equal the copy exactly.
    FUZZ_CHECK(PointFileBytes(readAgain) == fuzz::ReadWhole(copy), "a second write changed the file");
    return 0;
}
