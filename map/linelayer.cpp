// Outline layers and their two file kinds.
#include "map/linelayer.h"

#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "foundation/filesizes.h"
#include "foundation/numbertext.h"
#include "foundation/regularfile.h"
#include "map/bytereader.h"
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

bool LineLayer::ReadOutlineFile(bool binaryFile, std::string& bytes) {
    const std::uintmax_t bound = OutlineFileBound(binaryFile);
    if (ReadFileBytes(fileName, bytes, bound, &failureReason)) {
        failureReason.clear();
        return true;
    }
    // A bound the memory set is named as such.
    if (bound < filesizes::kOutlineFileMaxBytes && failureReason == TooLargeReason(bound))
        failureReason = "it is larger than " + std::to_string(bound / filesizes::kMegabyte) +
                        " MB, more than the memory of this computer holds as an outline";
    return false;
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

// How many points the piece that starts at the reader holds, its first pair included: up to the
// pair that ends the line, the next step across the meridian or the file's end. Read ahead so
// that a piece's points are held once, at their size, and never copied while they grow.
std::size_t PiecePoints(ByteReader in, double previousLongitude) {
    std::size_t count = 0;
    double a = 0.0;
    double b = 0.0;
    while (in.ReadDouble(a) && in.ReadDouble(b) && !EndsLine(a) && !CrossesMeridian(previousLongitude, b)) {
        previousLongitude = b;
        ++count;
    }
    return count;
}

}  // namespace

bool LineLayer::ReadBinary() {
    outline = std::make_unique<CKOutline>(map);
    std::string bytes;
    if (!ReadOutlineFile(true, bytes)) return false;
    ByteReader in(bytes);
    std::int16_t lineCount = 0;
    if (!in.ReadInt16(lineCount)) return true; // an empty file holds no lines
    for (int made = 0; made < lineCount && !in.AtEnd(); ++made) {
        std::vector<Coordinate> points;
        points.reserve(PiecePoints(in, 0.0));
        double previousLongitude = 0.0;
        double a = 0.0;
        double b = 0.0;
        bool ended = false;
        while (in.ReadDouble(a) && in.ReadDouble(b)) {
            if (EndsLine(a)) {
                ended = true;
                break;
            }
            if (CrossesMeridian(previousLongitude, b)) {
                AddLine(points);
                points.reserve(1 + PiecePoints(in, b));
            }
            previousLongitude = b;
            points.emplace_back(a, b, radians);
        }
        // A file that ends inside a line keeps the points it held.
        if (ended || !points.empty()) AddLine(points);
    }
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
    std::string bytes;
    if (!ReadOutlineFile(false, bytes)) return false;

    std::string_view rest(bytes);
    auto nextLine = [&rest](std::string_view& line) {
        if (rest.empty()) return false;
        const std::size_t end = rest.find('\n');
        line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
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
    return true;
}
