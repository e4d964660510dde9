// Fuzzes outline files (coasts, borders), binary and text: every line read
// keeps latitudes inside -90..90 (binary) and steps no further than across the
// 180th meridian, and the lines read, written again in the same layout and read
// again are the same.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "map/linelayer.h"
#include "support/fuzzsupport.h"

namespace {

// The lines as stored values (radians files keep what they hold), for
// comparison.
std::string Lines(const CKOutline &outline) {
    std::string out;
    for (int i = 0; i < outline.LineCount(); ++i) {
        out += "line";
        for (const Coordinate &c : outline.Line(i).Points()) {
            out += " " + std::to_string(std::bit_cast<std::uint64_t>(c.Latitude())) + "," +
                   std::to_string(std::bit_cast<std::uint64_t>(c.Longitude()));
        }
        out += "\n";
    }
    return out;
}

void PutInt16(std::string &out, int value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void PutDouble(std::string &out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// The binary layout: a count of lines, then per line its pairs and a pair whose
// latitude ends it.
std::string BinaryOutline(const CKOutline &outline) {
    std::string out;
    PutInt16(out, outline.LineCount());
    for (int i = 0; i < outline.LineCount(); ++i) {
        for (const Coordinate &c : outline.Line(i).Points()) {
            PutDouble(out, c.Latitude());
            PutDouble(out, c.Longitude());
        }
        PutDouble(out, 999.0);
        PutDouble(out, 0.0);
    }
    return out;
}

// The text layout: "id count", then one pair a line; false when a value has no
// decimal text.
bool TextOutline(const CKOutline &outline, std::string &out) {
    char number[64];
    for (int i = 0; i < outline.LineCount(); ++i) {
        const auto &points = outline.Line(i).Points();
        out += std::to_string(i + 1) + " " + std::to_string(points.size()) + "\n";
        for (const Coordinate &c : points) {
            if (!std::isfinite(c.Latitude()) || !std::isfinite(c.Longitude())) return false;
            std::snprintf(number, sizeof number, "%.17g %.17g\n", c.Latitude(), c.Longitude());
            out += number;
        }
    }
    return true;
}

std::unique_ptr<LineLayer> ReadLayer(const std::string &path, bool binary) {
    auto layer = std::make_unique<LineLayer>(nullptr, path, binary, LineStyle{}, true);
    FUZZ_CHECK(layer->Read(), "an existing outline file could not be read");
    FUZZ_CHECK(layer->Outline() != nullptr, "a read layer has no outline");
    return layer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte chooses the layout.
    const bool binary = (data[0] & 1) != 0;
    const std::string input(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::string file = fuzz::WriteInput("outline.dat", input);

    auto read = ReadLayer(file, binary);
    FUZZ_CHECK(fuzz::ReadWhole(file) == input, "reading changed the file");
    const CKOutline &outline = *read->Outline();
    long points = 0;
    for (int i = 0; i < outline.LineCount(); ++i) {
        const auto &line = outline.Line(i).Points();
        points += static_cast<long>(line.size());
        for (std::size_t k = 0; k < line.size(); ++k) {
            if (binary) {
                FUZZ_CHECK(line[k].Latitude() >= -90.0 && line[k].Latitude() <= 90.0,
                           "a latitude outside -90..90 was kept: " + std::to_string(line[k].Latitude()));
            }
            if (binary && k > 0) {
                const double a = line[k - 1].Longitude();
                const double b = line[k].Longitude();
                FUZZ_CHECK(!(std::max(a, b) > 160.0 && std::min(a, b) < -160.0),
                           "a line steps across the 180th meridian");
            }
        }
    }
    FUZZ_CHECK(points == outline.PointCount(), "the point count is not the sum of the lines");
    // Every point came out of the file: at least 16 bytes (binary) or 3
    // characters (text) each.
    FUZZ_CHECK(points * (binary ? 16 : 3) <= static_cast<long>(input.size()) + 3, "more points than the file holds");
    if (outline.LineCount() > 32767) return 0;  // more than the binary count can say

    std::string again;
    if (binary) {
        again = BinaryOutline(outline);
    } else if (!TextOutline(outline, again)) {
        return 0;
    }
    const std::string copy = fuzz::WriteInput("copy.dat", again);
    auto readAgain = ReadLayer(copy, binary);
    const std::string lines = Lines(outline);
    const std::string linesAgain = Lines(*readAgain->Outline());
    FUZZ_CHECK(linesAgain == lines, "read:\n" + lines + "read again:\n" + linesAgain);
    return 0;
}
