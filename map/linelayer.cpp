// Outline layers and their two file kinds.
#include "map/linelayer.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "foundation/filesizes.h"
#include "foundation/numbertext.h"
#include "foundation/regularfile.h"
#include "map/bytereader.h"
#include "map/map.h"
#include "map/transformation.h"

// ---------------------------------------------------------------------------------------------
// CKLine and CKOutline

CKLine::CKLine(Map* map, std::vector<Coordinate> points, const LineStyle& style)
    : MapObject(map), points(std::move(points)), style(style) {}

void CKLine::Project(Transformation* t) {
    if (!t) return;
    for (Coordinate& c : points) c.SetScreenPoint(t->Forward(c));
}

void CKLine::Draw(fw::DC& dc, bool mono) {
    if (points.empty()) return;
    const fw::Pen pen(mono ? fw::Color::Black : style.color, 1, static_cast<fw::PenStyle>(style.penStyle));
    const fw::Pen oldPen = dc.SelectPen(pen);
    // Each run of visible points: a move to its first and one call for the lines to the rest.
    // A detailed outline puts many points in turn on one device point; the lines among them
    // have no length and draw nothing the first two do not, so a point is left out where the
    // two before it lie on it already.
    thread_local std::vector<fw::Point> run;
    run.clear();
    bool joined = false; // the previous point was visible
    fw::Point moved;     // the run's first point
    for (const Coordinate& c : points) {
        const fw::Point& p = c.ScreenPoint();
        if (IsOutsideView(p)) {
            if (!run.empty()) dc.LineThrough(run);
            run.clear();
            joined = false;
        } else if (joined) {
            const std::size_t n = run.size();
            const fw::Point& last = n > 0 ? run[n - 1] : moved;
            const bool twice = p == last && (n > 1 ? run[n - 2] == p : n == 1 && moved == p);
            if (!twice) run.push_back(p);
        } else {
            dc.MoveTo(p.x, p.y);
            moved = p;
            joined = true;
        }
    }
    if (!run.empty()) dc.LineThrough(run);
    dc.SelectPen(oldPen);
}

void CKOutline::Draw(fw::DC& dc, bool mono) {
    for (auto& line : lines) line->Draw(dc, mono);
}

void CKOutline::Project(Transformation* t) {
    for (auto& line : lines) line->Project(t);
}

long CKOutline::PointCount() const {
    long count = 0;
    for (const auto& line : lines) count += static_cast<long>(line->Points().size());
    return count;
}

// ---------------------------------------------------------------------------------------------
// LineLayer

std::uintmax_t OutlineFileBound(bool binary, std::uintmax_t memoryBytes) {
    // A file of b bytes takes b + (b / bytesPerPoint) x sizeof(Coordinate) bytes of memory.
    const std::uintmax_t bytesPerPoint = binary ? 16 : 4;
    const std::uintmax_t held = memoryBytes / (bytesPerPoint + sizeof(Coordinate)) * bytesPerPoint;
    // In whole MB, as the reason for a refusal gives it.
    return std::min(filesizes::kOutlineFileMaxBytes, held / filesizes::kMegabyte * filesizes::kMegabyte);
}

std::uintmax_t OutlineFileBound(bool binary) {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // Where the memory cannot be told, the bound of the kind.
    if (pages <= 0 || pageSize <= 0) return filesizes::kOutlineFileMaxBytes;
    return OutlineFileBound(binary, static_cast<std::uintmax_t>(pages) * static_cast<std::uintmax_t>(pageSize));
}

bool LineLayer::OpenOutlineFile(bool binaryFile, RegularFileBlocks& file) {
    const std::uintmax_t bound = OutlineFileBound(binaryFile);
    if (OpenFileBlocks(fileName, file, bound, &failureReason)) {
        failureReason.clear();
        return true;
    }
    return Failed(bound, failureReason);
}

bool LineLayer::Failed(std::uintmax_t bound, std::string reason) {
    outline = std::make_unique<CKOutline>(map);
    // A bound the memory set is named as such.
    if (bound < filesizes::kOutlineFileMaxBytes && reason == TooLargeReason(bound))
        reason = "it is larger than " + std::to_string(bound / filesizes::kMegabyte) +
                 " MB, more than the memory of this computer holds as an outline";
    failureReason = std::move(reason);
    return false;
}

void LineLayer::NoteWithoutLines(const char* why) {
    if (!map || outline->PointCount() > 0) return;
    std::string note = "The outline file ";
    note += fileName;
    note += " gives no line to draw";
    if (why) {
        note += ": ";
        note += why;
    }
    note += "; the map is shown without it.";
    map->AddNote(note);
}

LineLayer::LineLayer(Map* map, const std::string& fileName, bool binary, const LineStyle& style, bool radians)
    : Layer(map, fileName, radians), binary(binary), style(style) {}

bool LineLayer::Read() { return binary ? ReadBinary() : ReadAscii(); }

void LineLayer::Draw(fw::DC& dc, bool mono) {
    if (outline) outline->Draw(dc, mono);
}

void LineLayer::Project(Transformation* t) {
    if (outline) outline->Project(t);
}

void LineLayer::AddLine(std::vector<Coordinate>& points) {
    outline->Add(std::make_unique<CKLine>(map, std::move(points), style));
    points = std::vector<Coordinate>();
}

namespace {

// A latitude that ends its line: outside -90..90, or not a number.
bool EndsLine(double latitude) { return !(latitude >= -90.0 && latitude <= 90.0); }

// A step across the 180th meridian, which starts a new piece (values as stored, so this only
// ever happens for files in degrees).
bool CrossesMeridian(double previousLongitude, double longitude) {
    return std::max(previousLongitude, longitude) > 160.0 && std::min(previousLongitude, longitude) < -160.0;
}

constexpr std::size_t kPairBytes = 16;

// The pairs from at on that continue the piece, counted into count: true at the pair that ends
// it (a line's end or a step across the meridian, not counted), false at end with at moved to
// the bytes of a pair not whole.
bool CountPairs(const char*& at, const char* end, double& previousLongitude, std::size_t& count) {
    for (; end - at >= static_cast<std::ptrdiff_t>(kPairBytes); at += kPairBytes) {
        const double a = LittleEndianDouble(at);
        const double b = LittleEndianDouble(at + 8);
        if (EndsLine(a) || CrossesMeridian(previousLongitude, b)) return true;
        previousLongitude = b;
        ++count;
    }
    return false;
}

// The pairs of a binary outline file, a block at a time.
class PairInput {
public:
    explicit PairInput(RegularFileBlocks& file) : file_(file), in_(file) {}

    BlockInput& Blocks() { return in_; }
    bool HasPair() { return in_.Ensure(kPairBytes); }
    // How many points the piece that goes on at the next pair holds: up to the pair that ends the
    // line, the next step across the meridian or the file's end. Counted ahead, the reading left
    // where it is, so that a piece's points are made once, at their size, and never copied while
    // they grow; past the block the file is counted a block at a time beside it.
    std::size_t PiecePoints(double previousLongitude) { return PiecePoints(in_.Data(), previousLongitude); }
    // The same from the pair at from, inside the block.
    std::size_t PiecePoints(const char* from, double previousLongitude) {
        std::size_t count = 0;
        const char* at = from;
        if (CountPairs(at, in_.Data() + in_.Available(), previousLongitude, count)) return count;
        if (!ahead_) ahead_ = std::make_unique_for_overwrite<char[]>(BlockInput::kBlock);
        std::size_t carried = static_cast<std::size_t>(in_.Data() + in_.Available() - at);
        std::memcpy(ahead_.get(), at, carried);
        std::uintmax_t offset = in_.FileOffset();
        for (;;) {
            // A failed read is the reading's own to meet and tell.
            const long long got = file_.ReadAt(offset, ahead_.get() + carried, BlockInput::kBlock - carried);
            if (got <= 0) return count;
            offset += static_cast<std::uintmax_t>(got);
            const char* end = ahead_.get() + carried + got;
            at = ahead_.get();
            if (CountPairs(at, end, previousLongitude, count)) return count;
            carried = static_cast<std::size_t>(end - at);
            std::memmove(ahead_.get(), at, carried);
        }
    }

private:
    RegularFileBlocks& file_;
    BlockInput in_;
    std::unique_ptr<char[]> ahead_;
};

}  // namespace

bool LineLayer::ReadBinary() {
    outline = std::make_unique<CKOutline>(map);
    RegularFileBlocks file;
    if (!OpenOutlineFile(true, file)) return false;
    PairInput in(file);
    BlockInput& blocks = in.Blocks();
    if (!blocks.Ensure(2)) {
        if (blocks.Failed()) return Failed(OutlineFileBound(true), blocks.Failure());
        NoteWithoutLines("it holds no count of lines");  // an empty file holds no lines
        return true;
    }
    const std::int16_t lineCount = LittleEndianInt16(blocks.Data());
    blocks.Take(2);
    // Only the lines the count announces are read, whatever follows them.
    for (int made = 0; made < lineCount && in.HasPair(); ++made) {
        std::vector<Coordinate> points;
        points.reserve(in.PiecePoints(0.0));
        double previousLongitude = 0.0;
        bool ended = false;
        // The pairs a block holds, one after the other, then the next block.
        while (!ended && in.HasPair()) {
            const char* at = blocks.Data();
            const char* const end = at + blocks.Available() / kPairBytes * kPairBytes;
            for (; at != end; at += kPairBytes) {
                const double a = LittleEndianDouble(at);
                const double b = LittleEndianDouble(at + 8);
                if (EndsLine(a)) {
                    ended = true;
                    at += kPairBytes;
                    break;
                }
                if (CrossesMeridian(previousLongitude, b)) {
                    AddLine(points);
                    points.reserve(1 + in.PiecePoints(at + kPairBytes, b));
                }
                previousLongitude = b;
                points.emplace_back(a, b, radians);
            }
            blocks.Take(static_cast<std::size_t>(at - blocks.Data()));
        }
        // A file that ends inside a line keeps the points it held.
        if (ended || !points.empty()) AddLine(points);
    }
    if (blocks.Failed()) return Failed(OutlineFileBound(true), blocks.Failure());
    NoteWithoutLines(lineCount <= 0 ? "its count of lines is 0" : nullptr);
    return true;
}

namespace {

// Scans up to `count` leading numbers of a text the way "%d%d" / "%lf..." would in the C locale:
// white space before each number, then the number; scanning stops at the first text that is no
// number. Answers how many were read.
template <typename Number, typename Parse>
int ScanNumbers(std::string_view text, Number* out, int count, Parse parse) {
    int read = 0;
    std::size_t at = 0;
    while (read < count) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' ||
                                    text[at] == '\n' || text[at] == '\v' || text[at] == '\f')) {
            ++at;
        }
        std::size_t end = at;
        if (!parse(text.substr(at), out[read], end)) break;
        at += end;
        ++read;
    }
    return read;
}

// One integer at the start of the text: optional sign and digits.
bool ParseIntAt(std::string_view text, int& value, std::size_t& used) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == digits) return false;
    const long parsed = ParseLeadingLong(text.substr(0, i));
    value = static_cast<int>(std::clamp<long>(parsed, -2147483647L - 1, 2147483647L));
    used = i;
    return true;
}

// One decimal number at the start of the text (sign, digits, point, exponent).
bool ParseDoubleAt(std::string_view text, double& value, std::size_t& used) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') { ++i; ++mantissa; }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') { ++i; ++mantissa; }
    }
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t expDigits = j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
        if (j > expDigits) i = j;
    }
    value = ParseLeadingDouble(text.substr(0, i));
    used = i;
    return true;
}

constexpr std::size_t kAsciiLineLimit = 254; // characters a line may hold

} // namespace

bool LineLayer::ReadAscii() {
    outline = std::make_unique<CKOutline>(map);
    RegularFileBlocks file;
    if (!OpenOutlineFile(false, file)) return false;
    BlockInput in(file);
    std::string longLine;  // the kept start of a line longer than a block
    auto nextLine = [&in, &longLine](std::string_view& line) {
        if (!in.Ensure(1)) return false;
        for (;;) {
            const char* data = in.Data();
            const std::size_t held = in.Available();
            if (const auto* end = static_cast<const char*>(std::memchr(data, '\n', held))) {
                line = std::string_view(data, static_cast<std::size_t>(end - data));
                in.Take(line.size() + 1);
                break;
            }
            if (held < BlockInput::kBlock && in.Ensure(held + 1)) continue;  // more of the line came
            if (held < BlockInput::kBlock) {                                 // the last line, without a line end
                line = std::string_view(data, held);
                in.Take(held);
                break;
            }
            // A line longer than a block: its first characters, the rest passed over.
            longLine.assign(data, kAsciiLineLimit);
            in.Take(held);
            while (in.Ensure(1)) {
                const auto* end = static_cast<const char*>(std::memchr(in.Data(), '\n', in.Available()));
                if (end) {
                    in.Take(static_cast<std::size_t>(end - in.Data()) + 1);
                    break;
                }
                in.Take(in.Available());
            }
            line = longLine;
            break;
        }
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kAsciiLineLimit) line = line.substr(0, kAsciiLineLimit);
        return true;
    };

    std::string_view line;
    while (nextLine(line)) {
        int header[2] = {0, 0};
        if (ScanNumbers(line, header, 2, ParseIntAt) < 2) continue; // not a header: skipped
        const int wanted = header[1];
        std::vector<Coordinate> points;
        int count = 0;
        // Every point line is consumed from the file, so a wrong count can only end the reading.
        while (count < wanted && nextLine(line)) {
            double numbers[6];
            const int read = ScanNumbers(line, numbers, 6, ParseDoubleAt);
            for (int pair = 0; pair + 1 < read && count < wanted; pair += 2) {
                points.emplace_back(numbers[pair], numbers[pair + 1], radians);
                ++count;
            }
        }
        AddLine(points);
    }
    if (in.Failed()) return Failed(OutlineFileBound(false), in.Failure());
    NoteWithoutLines(nullptr);
    return true;
}
