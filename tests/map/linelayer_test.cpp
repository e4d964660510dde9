// Outline layers: binary and ASCII outline files (cuts at the 180th meridian, terminators, ends
// of file, hostile counts and garbage) and drawing the lines through the recorder.
#include "map/linelayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <random>

#include "map/transformation.h"
#include "maptesthelpers.h"
#include "platform/dcrecorder.h"

namespace {

using maptest::BinaryOutline;
using maptest::TempDir;
using maptest::WriteFile;
using Pairs = std::vector<std::pair<double, double>>;

// The lines of a layer as (latitude, longitude) pairs in degrees.
std::vector<Pairs> LinesOf(const LineLayer& layer) {
    std::vector<Pairs> out;
    const CKOutline* outline = layer.Outline();
    if (!outline) return out;
    for (int i = 0; i < outline->LineCount(); ++i) {
        Pairs line;
        for (const Coordinate& c : outline->Line(i).Points()) {
            const double f = layer.IsRadians() ? 1.0 : kDegreesPerRadian;
            line.emplace_back(std::round(c.Latitude() * f * 1e6) / 1e6, std::round(c.Longitude() * f * 1e6) / 1e6);
        }
        out.push_back(line);
    }
    return out;
}

std::vector<Pairs> ReadBinary(const std::string& bytes, bool radians = false, bool* ok = nullptr) {
    TempDir dir;
    WriteFile(dir.File("o.mcd"), bytes);
    LineLayer layer(nullptr, dir.File("o.mcd"), true, LineStyle{}, radians);
    const bool read = layer.Read();
    if (ok) *ok = read;
    return LinesOf(layer);
}

TEST(BinaryOutline, CutsAndTerminators) {
    const struct {
        const char* what;
        int count;
        std::vector<Pairs> file;
        std::vector<Pairs> expected;
    } cases[] = {
        {"a step across the 180th meridian starts a new line", 1,
         {{{1, 170}, {2, 179}, {3, -179}, {4, -170}}},
         {{{1, 170}, {2, 179}}, {{3, -179}, {4, -170}}}},
        {"150 to -150 is no crossing", 1, {{{0, 150}, {0, -150}}}, {{{0, 150}, {0, -150}}}},
        {"the first point is never cut", 1, {{{0, 175}, {0, 176}}}, {{{0, 175}, {0, 176}}}},
        {"a crossing line does not push the next file line out", 2,
         {{{0, 170}, {0, -170}}, {{5, 10}, {6, 11}}},
         {{{0, 170}}, {{0, -170}}, {{5, 10}, {6, 11}}}},
        {"an empty line", 2, {{}, {{1, 1}}}, {{}, {{1, 1}}}},
        {"latitude 90 is inside", 1, {{{90, 0}, {-90, 1}}}, {{{90, 0}, {-90, 1}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool ok = false;
        EXPECT_EQ(ReadBinary(BinaryOutline(c.count, c.file), false, &ok), c.expected);
        EXPECT_TRUE(ok);
    }
}

TEST(BinaryOutline, TerminatorJustAboveNinetyEndsTheLine) {
    std::string bytes;
    maptest::PutInt16(bytes, 2);
    for (double v : {1.0, 2.0, 90.0001, 0.0, 3.0, 4.0, -90.5, 0.0}) maptest::PutDouble(bytes, v);
    EXPECT_EQ(ReadBinary(bytes), (std::vector<Pairs>{{{1, 2}}, {{3, 4}}}));
}

TEST(BinaryOutline, RadiansAreNeverCut) {
    const auto lines = ReadBinary(BinaryOutline(1, {{{0.1, 3.1}, {0.1, -3.1}}}), true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 2u);
}

TEST(BinaryOutline, EndsOfFile) {
    // The file ends inside a line: the points it held are kept.
    EXPECT_EQ(ReadBinary(BinaryOutline(3, {{{1, 1}}, {{2, 2}, {3, 3}}}, false)),
              (std::vector<Pairs>{{{1, 1}}, {{2, 2}, {3, 3}}}));
    // The file ends at a line boundary before its count: reading stops there.
    EXPECT_EQ(ReadBinary(BinaryOutline(32767, {{{1, 1}}})), (std::vector<Pairs>{{{1, 1}}}));
    // Half a pair at the end is dropped.
    std::string half = BinaryOutline(1, {{{1, 1}}}, false);
    maptest::PutDouble(half, 5.0);
    EXPECT_EQ(ReadBinary(half), (std::vector<Pairs>{{{1, 1}}}));
    // A negative count, an empty file and a file of one byte give no lines but count as read.
    for (const std::string& bytes : {BinaryOutline(-5, {{{1, 1}}}), std::string(), std::string(1, '\x01')}) {
        bool ok = false;
        EXPECT_TRUE(ReadBinary(bytes, false, &ok).empty());
        EXPECT_TRUE(ok);
    }
}

// The bytes this process has read from files so far (the kernel's count of every read).
std::uintmax_t BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uintmax_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

// Only the lines the count announces are read: a sparse file of 4,000 MB (or as large as this
// computer's memory lets an outline be) is read no further than its first block, whatever its
// count says of what follows.
TEST(BinaryOutline, ReadsNoFurtherThanTheLinesItsCountAnnounces) {
    if (!std::ifstream("/proc/self/io")) GTEST_SKIP() << "the kernel counts no bytes read here";
    const std::uintmax_t size = std::min<std::uintmax_t>(std::uintmax_t{4000} << 20, OutlineFileBound(true));
    const struct {
        const char* what;
        std::string start;
        std::vector<Pairs> expected;
    } cases[] = {
        {.what = "a count of 0", .start = BinaryOutline(0, {}), .expected = {}},
        {.what = "one line, then zeros", .start = BinaryOutline(1, {{{1, 2}, {3, 4}}}), .expected = {{{1, 2}, {3, 4}}}},
        {.what = "two lines, one cut at the meridian",
         .start = BinaryOutline(2, {{{1, 170}, {2, -170}}, {{5, 6}}}),
         .expected = {{{1, 170}}, {{2, -170}}, {{5, 6}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteFile(dir.File("o.mcd"), c.start);
        std::filesystem::resize_file(dir.File("o.mcd"), size);
        LineLayer layer(nullptr, dir.File("o.mcd"), true, LineStyle{}, false);
        const std::uintmax_t before = BytesReadSoFar();
        EXPECT_TRUE(layer.Read()) << layer.FailureReason();
        EXPECT_LE(BytesReadSoFar() - before, std::uintmax_t{4} << 20);
        EXPECT_EQ(LinesOf(layer), c.expected);
    }
}

TEST(BinaryOutline, GarbageGivesADefinedResult) {
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::string bytes(static_cast<std::size_t>(random() % 5000), '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        bool ok = false;
        const auto lines = ReadBinary(bytes, false, &ok);
        EXPECT_TRUE(ok);
        std::size_t points = 0;
        for (const auto& l : lines) points += l.size();
        EXPECT_LE(points, bytes.size() / 16);
    }
}

TEST(BinaryOutline, AFileThatCannotBeReadFailsWithAnEmptyOutlineAndItsReason) {
    TempDir dir;
    WriteFile(dir.File("sub/x"), "");
    const struct {
        std::string name;
        bool binary;
        const char* reason;
    } cases[] = {
        {.name = "/nonexistent/veldrix/o.mcd", .binary = true, .reason = "the file does not exist"},
        {.name = dir.File("sub"), .binary = false, .reason = "it is a folder"},
        {.name = "C:\\maps\\o.mcd", .binary = true, .reason = "a name with a drive letter cannot be used here"},
    };
    for (const auto& c : cases) {
        LineLayer layer(nullptr, c.name, c.binary, LineStyle{}, false);
        EXPECT_FALSE(layer.Read()) << c.name;
        ASSERT_NE(layer.Outline(), nullptr);
        EXPECT_EQ(layer.Outline()->LineCount(), 0);
        EXPECT_EQ(layer.FailureReason(), c.reason);
    }
    WriteFile(dir.File("o.mcd"), BinaryOutline(1, {{{1, 1}}}));
    LineLayer read(nullptr, dir.File("o.mcd"), true, LineStyle{}, false);
    EXPECT_TRUE(read.Read());
    EXPECT_EQ(read.FailureReason(), "");
}

std::vector<Pairs> ReadAscii(const std::string& path) {
    LineLayer layer(nullptr, path, false, LineStyle{}, false);
    EXPECT_TRUE(layer.Read());
    return LinesOf(layer);
}

TEST(AsciiOutline, HeadersPointLinesAndLineEnds) {
    // CR LF and LF lines, a blank line between outlines, six numbers at most per point line,
    // a leading blank before a header, signs and exponents, and a last line without line end.
    const auto lines = ReadAscii(std::string(VELDRIX_TEST_FIXTURES) + "/outlines/coast.bna");
    const std::vector<Pairs> expected = {
        {{-10.5, 120.25}, {-11, 121}, {-12, 122}, {-13, 123}, {-14.5, 124.75}},
        {{1, 2}, {3, 4}},
        {{0.5, -0.5}, {10, 20}, {3, -4}},
    };
    EXPECT_EQ(lines, expected);
}

TEST(AsciiOutline, NumbersAreReadInTheCLocaleWhateverTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no comma-decimal locale installed";
    const auto lines = ReadAscii(std::string(VELDRIX_TEST_FIXTURES) + "/outlines/coast.bna");
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0][0], (std::pair<double, double>{-10.5, 120.25}));
}

TEST(AsciiOutline, HostileCountsAndLongLines) {
    TempDir dir;
    // A count far beyond the file stops at its end; a line longer than 254 characters is cut.
    std::string longLine = "1 2";
    while (longLine.size() < 300) longLine += " 9";
    WriteFile(dir.File("a.bna"), "1 2147483647\n1 1\n2 2\n-3 -1000\n" + longLine + "\nx y\n");
    const auto lines = ReadAscii(dir.File("a.bna"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 6u); // (1,1) (2,2) (-3,-1000), then three of the long line's pairs
    // A header beyond the 254th character of its line is not seen.
    WriteFile(dir.File("d.bna"), std::string(260, ' ').append("1 1\n5 6\n"));
    EXPECT_EQ(ReadAscii(dir.File("d.bna")), (std::vector<Pairs>{{}}));
    // Garbage text: no header, no line.
    WriteFile(dir.File("b.bna"), std::string("\x01\x02\xff garbage\n\n\n"));
    EXPECT_TRUE(ReadAscii(dir.File("b.bna")).empty());
    // A header without points at the end of the file gives an empty line.
    WriteFile(dir.File("c.bna"), "4 3");
    EXPECT_EQ(ReadAscii(dir.File("c.bna")), (std::vector<Pairs>{{}}));
}

TEST(LineDrawing, StrokesSkipInvisiblePoints) {
    std::vector<Coordinate> points(5);
    const fw::Point screen[] = {{1, 1}, {2, 2}, {-1, -1}, {4, 4}, {5, 5}};
    for (int i = 0; i < 5; ++i) points[i].SetScreenPoint(screen[i]);
    LineStyle style;
    style.color = fw::Color::Rgb(200, 10, 20);
    style.penStyle = 2;
    CKLine line(nullptr, points, style);

    fw::RecorderDC dc;
    line.Draw(dc, false);
    const auto drawn = dc.Drawings();
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].kind, fw::DrawRecord::Kind::MoveTo);
    EXPECT_EQ(drawn[0].points[0], (fw::Point{1, 1}));
    EXPECT_EQ(drawn[1].kind, fw::DrawRecord::Kind::LineTo);
    EXPECT_EQ(drawn[1].points.back(), (fw::Point{2, 2}));
    EXPECT_EQ(drawn[2].kind, fw::DrawRecord::Kind::MoveTo);
    EXPECT_EQ(drawn[2].points[0], (fw::Point{4, 4}));
    EXPECT_EQ(drawn[3].kind, fw::DrawRecord::Kind::LineTo);
    EXPECT_EQ(drawn[1].state.pen, fw::Pen(style.color, 1, fw::PenStyle::Dot));
    // The context's pen is given back.
    EXPECT_EQ(dc.GetPen(), fw::Pen());

    fw::RecorderDC mono;
    line.Draw(mono, true);
    EXPECT_EQ(mono.Drawings()[1].state.pen, fw::Pen(fw::Color::Black, 1, fw::PenStyle::Dot));
}

TEST(LineDrawing, LinesWithoutVisiblePointsDrawNothing) {
    std::vector<Coordinate> hidden(2);
    for (auto& c : hidden) c.SetScreenPoint(kOutsideView);
    fw::RecorderDC dc;
    CKLine(nullptr, hidden, LineStyle{}).Draw(dc, false);
    CKLine(nullptr, {}, LineStyle{}).Draw(dc, false);
    EXPECT_TRUE(dc.Drawings().empty());
}

TEST(LineLayerProjection, ProjectsEveryPoint) {
    TempDir dir;
    WriteFile(dir.File("o.mcd"), BinaryOutline(1, {{{0, 0}, {0, 10}, {0, 20}}}));
    LineLayer layer(nullptr, dir.File("o.mcd"), true, LineStyle{}, false);
    ASSERT_TRUE(layer.Read());
    Transformation t;
    t.SetWindow(-15, 15, 10, -10);
    t.SetScale(0, 0, 100);
    layer.Project(&t);
    const auto& pts = layer.Outline()->Line(0).Points();
    EXPECT_EQ(pts[0].ScreenPoint(), (fw::Point{0, 0}));
    EXPECT_EQ(pts[1].ScreenPoint(), (fw::Point{17, 0}));
    EXPECT_EQ(pts[2].ScreenPoint(), kOutsideView);
    EXPECT_EQ(layer.FindPoint(fw::Point{0, 0}), -1);
}

} // namespace
