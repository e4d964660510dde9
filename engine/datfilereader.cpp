// Weather data files: reading fixed-column daily and monthly records, and summing them into the
// twelve months of each year.
#include "engine/datfilereader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "foundation/filesizes.h"
#include "foundation/numbertext.h"
#include "foundation/textencoding.h"

namespace {

using LineStatus = DatLineSource::Status;

// Strips the CR of a CR LF line end; a line longer than the longest record is too long.
LineStatus Kept(std::string_view text, std::string_view& line) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.size() > static_cast<size_t>(kDatMaxLineLength)) return LineStatus::TooLong;
    line = text;
    return LineStatus::Line;
}

bool OnlyBlanks(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// Reads one line without its line end (LF, or CR LF) into line, whose storage is reused. The
// last line of the input needs no line end; when it holds only blanks it is reported as such. A
// line longer than kDatMaxLineLength is consumed whole and reported as too long, so the next read
// starts on the following line.
LineStatus ReadLine(std::istream& in, std::string& line) {
    line.clear();
    if (!in.rdbuf() || !in.good()) return LineStatus::End;
    // Room for the longest record, its CR and one character more, which marks a line too long.
    constexpr std::streamsize kRoom = kDatMaxLineLength + 2;
    line.resize(static_cast<size_t>(kRoom) + 1);
    in.getline(line.data(), kRoom + 1);
    const std::streamsize got = in.gcount();
    if (in.fail() && !in.eof()) {
        // The room filled before the line end: skip the rest of the line.
        in.clear();
        bool blanks = OnlyBlanks(std::string_view(line.data(), static_cast<size_t>(got)));
        int c = 0;
        while ((c = in.get()) != std::char_traits<char>::eof() && c != '\n') blanks = blanks && (c == ' ' || c == '\t');
        line.clear();
        // Blanks only when the input really ended after them, not when a read failed.
        return blanks && c != '\n' && !in.bad() ? LineStatus::Blanks : LineStatus::TooLong;
    }
    if (got == 0) {
        line.clear();
        return LineStatus::End;
    }
    // The count includes the line end when one was read (the stream did not end first).
    line.resize(static_cast<size_t>(in.eof() ? got : got - 1));
    if (in.eof() && OnlyBlanks(line)) {
        line.clear();
        return LineStatus::Blanks;
    }
    std::string_view kept;
    const LineStatus status = Kept(line, kept);
    line.resize(kept.size());
    return status;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The numeral at the start of a field, after leading white space, the way "%d" (integer) or
// "%f" (decimal, optionally with an exponent) takes it; empty when the field holds none.
std::string_view LeadingNumeral(std::string_view field, bool decimal) {
    size_t i = 0;
    while (i < field.size() && IsSpace(field[i])) ++i;
    size_t begin = i;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
    size_t digits = 0;
    while (i < field.size() && IsDigit(field[i])) ++i, ++digits;
    if (decimal && i < field.size() && field[i] == '.') {
        ++i;
        while (i < field.size() && IsDigit(field[i])) ++i, ++digits;
    }
    if (digits == 0) return {};
    if (decimal && i < field.size() && (field[i] == 'e' || field[i] == 'E')) {
        size_t j = i + 1;
        if (j < field.size() && (field[j] == '+' || field[j] == '-')) ++j;
        if (j < field.size() && IsDigit(field[j])) {
            while (j < field.size() && IsDigit(field[j])) ++j;
            i = j;
        }
    }
    return field.substr(begin, i - begin);
}

// The powers of ten that a double holds exactly, for decimals of up to 15 digits.
constexpr double kPowers[16] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// A plain numeral ([sign] digits [. digits], at most 15 digits) read directly: its digits as an
// exact integer over an exact power of ten, so that one correctly rounded division gives the
// nearest double, the value any correct decimal reader gives. False for any other numeral.
bool PlainDecimal(std::string_view numeral, double& out) {
    size_t i = 0;
    const bool negative = i < numeral.size() && numeral[i] == '-';
    if (i < numeral.size() && (numeral[i] == '+' || numeral[i] == '-')) ++i;
    std::int64_t digits = 0;
    int count = 0, fraction = -1;
    for (; i < numeral.size(); ++i) {
        const char c = numeral[i];
        if (c == '.' && fraction < 0) {
            fraction = 0;
            continue;
        }
        if (!IsDigit(c) || ++count > 15) return false;
        digits = digits * 10 + (c - '0');
        if (fraction >= 0) ++fraction;
    }
    const double magnitude = static_cast<double>(digits) / kPowers[fraction < 0 ? 0 : fraction];
    out = negative ? -magnitude : magnitude;
    return true;
}

// The forms of ReadInt and ReadFloat that take any numeral the leading-numeral rules allow.
bool ReadAnyInt(std::string_view field, int& out) {
    std::string_view numeral = LeadingNumeral(field, false);
    long v = 0;
    if (numeral.empty() || !ParseLong(numeral, v)) return false;
    if (v < -1000000000L || v > 1000000000L) return false;
    out = static_cast<int>(v);
    return true;
}

bool ReadAnyFloat(std::string_view field, float& out) {
    std::string_view numeral = LeadingNumeral(field, true);
    double v = 0.0;
    if (numeral.empty() || !(PlainDecimal(numeral, v) || ParseDouble(numeral, v))) return false;
    // Beyond the range of a float the value is no number this program can hold.
    if (!(v > -3.0e38 && v < 3.0e38)) return false;
    out = static_cast<float>(v);
    return true;
}

// The commonest field, white space and up to nine digits, is read in one pass; any other goes
// the general way.
bool ReadInt(std::string_view field, int& out) {
    const char* p = field.data();
    const char* const end = p + field.size();
    while (p < end && IsSpace(*p)) ++p;
    const char* const digits = p;
    int v = 0;
    while (p < end && IsDigit(*p) && p - digits < 9) v = v * 10 + (*p++ - '0');
    if (p == digits || (p < end && IsDigit(*p))) return ReadAnyInt(field, out);
    out = v;
    return true;
}

// A field that holds white space, then a plain decimal of at most 15 digits not followed by an
// exponent mark, is read in one pass with PlainDecimal's arithmetic; any other goes the general
// way, so that both give the same float.
bool ReadFloat(std::string_view field, float& out) {
    const char* p = field.data();
    const char* const end = p + field.size();
    while (p < end && IsSpace(*p)) ++p;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    std::uint64_t digits = 0;  // wraps harmlessly past 15 digits, which go the general way
    int count = 0, fraction = 0;
    for (; p < end && IsDigit(*p); ++p, ++count) digits = digits * 10 + (*p - '0');
    if (p < end && *p == '.') {
        for (++p; p < end && IsDigit(*p); ++p, ++count, ++fraction) digits = digits * 10 + (*p - '0');
    }
    if (count == 0 || count > 15 || (p < end && (*p == 'e' || *p == 'E'))) return ReadAnyFloat(field, out);
    const double magnitude = static_cast<double>(digits) / kPowers[fraction];
    const double v = negative ? -magnitude : magnitude;
    if (!(v > -3.0e38 && v < 3.0e38)) return false;
    out = static_cast<float>(v);
    return true;
}

// Where the last column of a record ends: the length of line that its columns can read.
size_t ColumnsEnd(const int (&startCol)[DATCOL_COUNT], const int (&width)[DATCOL_COUNT]) {
    size_t end = 0;
    for (int i = 0; i < DATCOL_COUNT; ++i) {
        if (startCol[i] < 0 || width[i] <= 0) continue;
        end = std::max(end, static_cast<size_t>(startCol[i]) + static_cast<size_t>(width[i]));
    }
    return end;
}

// Eight bytes at a time: a word has a zero byte exactly when (w - 0x01..) & ~w & 0x80.. is not
// zero, and a tab byte is a zero byte of w ^ 0x09...
bool HasTabOrNul(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
    constexpr std::uint64_t kTabs = 0x0909090909090909ULL;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        const std::uint64_t t = w ^ kTabs;
        if (((w - kOnes) & ~w & kHighs) | ((t - kOnes) & ~t & kHighs)) return true;
    }
    for (; i < text.size(); ++i) {
        if (text[i] == '\t' || text[i] == '\0') return true;
    }
    return false;
}

struct Limits {
    float low, highMonthly, highDaily;
};
constexpr Limits kLimits[DATVAL_COUNT] = {
    {-20.0f, 50.0f, 50.0f},   // minimum temperature
    {-20.0f, 50.0f, 50.0f},   // maximum temperature
    {0.0f, 5000.0f, 250.0f},  // rainfall
    {0.0f, 100.0f, 100.0f},   // 9 am humidity
    {0.0f, 100.0f, 100.0f},   // 3 pm humidity
    {0.0f, 1000.0f, 100.0f},  // evaporation
};

// The longest unfinished line worth keeping: the longest record and its CR.
constexpr size_t kLongestKept = static_cast<size_t>(kDatMaxLineLength) + 1;

}  // namespace

DatLineSource::DatLineSource(std::istream& in) : in_(in) {}

bool DatLineSource::Fill() {
    std::streambuf* buffer = in_.rdbuf();
    if (exhausted_ || !buffer || !in_.good()) {
        exhausted_ = true;
        return false;
    }
    if (block_.empty()) block_.resize(DatLineSource::kBlockBytes);
    // The unread part moves to the front; it is shorter than the longest kept line.
    if (begin_ > 0) {
        std::memmove(block_.data(), block_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    const std::streamsize room = static_cast<std::streamsize>(block_.size() - end_);
    try {
        // What the stream's buffer holds is copied as it is; only an empty buffer makes it read.
        std::streamsize available = buffer->in_avail();
        if (available <= 0) {
            if (std::istream::traits_type::eq_int_type(buffer->sgetc(), std::istream::traits_type::eof())) {
                exhausted_ = true;
                return false;
            }
            available = std::max<std::streamsize>(buffer->in_avail(), 1);
        }
        const std::streamsize got = buffer->sgetn(block_.data() + end_, std::min(available, room));
        if (got <= 0) {
            exhausted_ = true;
            return false;
        }
        end_ += static_cast<size_t>(got);
        return true;
    } catch (const std::exception&) {
        // A read error, as a file stream reports it: nothing more is read.
        exhausted_ = true;
        readError_ = true;
        return false;
    }
}

DatLineSource::Status DatLineSource::SkipLine() {
    bool blanks = true;
    for (;;) {
        const std::string_view rest(block_.data() + begin_, end_ - begin_);
        const size_t lf = rest.find('\n');
        if (lf != std::string_view::npos) {
            begin_ += lf + 1;
            return Status::TooLong;
        }
        blanks = blanks && OnlyBlanks(rest);
        begin_ = end_;
        if (!Fill()) {
            // The too-long line is all the read error spoils: the input just ends.
            const bool error = readError_;
            readError_ = false;
            return blanks && !error ? Status::Blanks : Status::TooLong;
        }
    }
}

DatLineSource::Status DatLineSource::Next(std::string_view& line) {
    line = {};
    size_t scanned = 0;  // bytes after begin_ known to hold no line end
    for (;;) {
        const char* data = block_.data();
        const void* lf = std::memchr(data + begin_ + scanned, '\n', end_ - begin_ - scanned);
        if (lf) {
            const size_t at = static_cast<size_t>(static_cast<const char*>(lf) - data);
            const std::string_view text(data + begin_, at - begin_);
            begin_ = at + 1;
            return Kept(text, line);
        }
        scanned = end_ - begin_;
        if (scanned > kLongestKept) return SkipLine();
        if (!Fill()) break;
    }
    if (readError_) {
        // The line that the error cut short is bad; the input ends after it.
        readError_ = false;
        begin_ = end_;
        return Status::TooLong;
    }
    if (begin_ == end_) return Status::End;
    const std::string_view text(block_.data() + begin_, end_ - begin_);
    begin_ = end_;
    if (OnlyBlanks(text)) return Status::Blanks;
    return Kept(text, line);
}

DatLineReader::DatLineReader(const int (&startCol)[DATCOL_COUNT], const int (&width)[DATCOL_COUNT],
                             int tabWidth, int moistureInput, int units)
    : startCol(startCol), width(width), tabWidth(tabWidth), moistureInput(moistureInput), units(units) {}

void DatLineReader::Read(std::istream& in) {
    const LineStatus got = ReadLine(in, buffer);
    Take(got, buffer);
}

void DatLineReader::Read(DatLineSource& source) {
    std::string_view text;
    const LineStatus got = source.Next(text);
    Take(got, text);
}

void DatLineReader::Take(LineStatus got, std::string_view text) {
    atEnd = got == LineStatus::End || got == LineStatus::Blanks;
    if (got != LineStatus::Line) {
        readError = 1;
        outOfRange = 0;
        date = LQRSdate();
        for (float& v : value) v = 0.0f;
        return;
    }
    Parse(text);
}

void DatLineReader::Parse(std::string_view text) {
    readError = 1;
    outOfRange = 0;
    for (float& v : value) v = 0.0f;
    date = LQRSdate();

    // Tab expansion also ends the text at a NUL byte; a line with neither is read in place. Only
    // the part up to the end of the last column can hold one that matters: a tab or NUL after
    // it changes nothing before it.
    std::string_view record(text);
    if (tabWidth > 0 && HasTabOrNul(record.substr(0, ColumnsEnd(startCol, width)))) {
        line.assign(text);
        line.ExpandTabs(tabWidth);
        record = line;
    }
    auto field = [&](int column) -> std::string_view {
        const size_t start = static_cast<size_t>(startCol[column]);
        if (startCol[column] < 0 || width[column] <= 0 || record.size() <= start) return {};
        return record.substr(start, static_cast<size_t>(width[column]));
    };

    int day = 1, month = 0, year = 0;
    if (width[DATCOL_DAY] != 0 && !ReadInt(field(DATCOL_DAY), day)) return;
    if (!ReadInt(field(DATCOL_MONTH), month)) return;
    if (!ReadInt(field(DATCOL_YEAR), year)) return;
    // Two-digit years: 0-9 are this century's, 10-99 the last one's.
    if (year >= 0 && year < 10)
        year += 2000;
    else if (year >= 10 && year < 100)
        year += 1900;
    date = LQRSdate(day, month, year);

    for (int i = 0; i < DATVAL_COUNT; ++i) {
        bool humidity = i == DATVAL_RH9 || i == DATVAL_RH15;
        if ((humidity && moistureInput != 0) || (i == DATVAL_EVAPORATION && moistureInput != 1)) continue;
        if (!ReadFloat(field(DATCOL_MINTEMP + i), value[i])) {
            value[i] = 0.0f;
            if (i == DATVAL_RH15) continue;  // the 3 pm humidity is optional
            return;
        }
    }
    readError = 0;
    if (units == 1) ConvertUnits();
    CheckRanges();
}

void DatLineReader::ConvertUnits() {
    for (int i : {DATVAL_MINTEMP, DATVAL_MAXTEMP}) value[i] = (value[i] - 32.0f) * 5.0f * (1.0f / 9.0f);
    value[DATVAL_RAINFALL] *= 25.4f;
    value[DATVAL_EVAPORATION] *= 25.4f;
}

void DatLineReader::CheckRanges() {
    bool daily = width[DATCOL_DAY] != 0;
    outOfRange = 0;
    for (int i = 0; i < DATVAL_COUNT; ++i) {
        const Limits& limit = kLimits[i];
        float high = daily ? limit.highDaily : limit.highMonthly;
        // Written so that a value that is not a number also counts as out of range.
        if (!(value[i] >= limit.low && value[i] <= high)) outOfRange = 1;
    }
}

DatFileReader::DatFileReader(const std::string& fileName, const int startCol[DATCOL_COUNT],
                             const int width[DATCOL_COUNT], int timeBase, int units, int moistureInput, int headerLines,
                             int tabWidth)
    : tabWidth(tabWidth), timeBase(timeBase), moistureInput(moistureInput), units(units), lines(file) {
    file.Open(fileName, filesizes::kWeatherFileMaxBytes);
    in = &file;
    if (!file.IsOpen()) {
        streamFailed = true;
        return;
    }
    Start(startCol, width, headerLines);
}

DatFileReader::DatFileReader(std::istream& input, const int startCol[DATCOL_COUNT], const int width[DATCOL_COUNT],
                             int timeBase, int units, int moistureInput, int headerLines, int tabWidth)
    : in(&input), tabWidth(tabWidth), timeBase(timeBase), moistureInput(moistureInput), units(units), lines(input) {
    if (!input.good()) {
        streamFailed = true;
        return;
    }
    Start(startCol, width, headerLines);
}

void DatFileReader::Start(const int start[DATCOL_COUNT], const int widths[DATCOL_COUNT], int headerLines) {
    for (int i = 0; i < DATCOL_COUNT; ++i) {
        // A start before column 1 reads nothing, whatever its value.
        startCol[i] = start[i] > 0 ? start[i] - 1 : -1;
        width[i] = widths[i];
    }
    // An editor may have put a byte-order mark before the first line.
    SkipByteOrderMark(*in);
    // Header lines are free text: skipped whole, whatever their length.
    std::string_view line;
    for (int i = 0; i < headerLines; ++i) {
        if (lines.Next(line) == LineStatus::End) {
            streamFailed = true;
            break;
        }
    }
    lineCount = headerLines;
    badRecord = false;
    outOfRange = false;
    firstBadLine = 0;
    firstRecord = true;
}

bool DatFileReader::ReadYear() {
    if (Failed()) return false;
    for (int m = 0; m < 12 && !Failed(); ++m) {
        if (timeBase == 1)
            ReadDailyMonth(m);
        else
            ReadMonthRecord(m);
    }
    return !Failed();
}

bool DatFileReader::ReadRecord(DatLineReader& line) {
    line.Read(lines);
    ++lineCount;
    if (line.AtEnd()) {
        streamFailed = true;
        endReached = true;
        return false;
    }
    if (line.HasError() || !line.GetDate().IsValid()) {
        badRecord = true;
        return false;
    }
    return true;
}

void DatFileReader::NoteRange(const DatLineReader& line) {
    if (!outOfRange && line.IsOutOfRange()) {
        outOfRange = true;
        firstBadLine = lineCount;
    }
}

void DatFileReader::ReadMonthRecord(int m) {
    DatLineReader& line = record;
    if (!ReadRecord(line)) return;
    const LQRSdate& date = line.GetDate();
    if (firstRecord) {
        if (date.Month() != 1) {
            badRecord = true;
            return;
        }
    } else {
        int nextMonth = lastDate.Month() == 12 ? 1 : lastDate.Month() + 1;
        int nextYear = lastDate.Month() == 12 ? lastDate.Year() + 1 : lastDate.Year();
        LQRSdate expected(lastDate.Day(), nextMonth, nextYear);
        if (!expected.IsValid() || date != expected) {
            badRecord = true;
            return;
        }
    }
    for (int i = 0; i < DATVAL_COUNT; ++i) monthValues[i][m] = line.GetValue(i);
    lastDate = date;
    firstRecord = false;
    NoteRange(line);
}

void DatFileReader::ReadDailyMonth(int m) {
    float sums[DATVAL_COUNT] = {};
    int count = 0;
    DatLineReader& line = record;
    for (;;) {
        if (!ReadRecord(line)) return;
        const LQRSdate& date = line.GetDate();
        // Dates in sequence differ by one day in their serials; lastDate is always a valid date.
        bool inSequence = firstRecord ? (date.Day() == 1 && date.Month() == 1) : date.Serial() == lastDate.Serial() + 1;
        if (!inSequence) {
            badRecord = true;
            return;
        }
        for (int i = 0; i < DATVAL_COUNT; ++i) sums[i] += line.GetValue(i);
        lastDate = date;
        firstRecord = false;
        ++count;
        NoteRange(line);
        if (date.Day() == date.DaysInMonth()) break;  // the month's last day
    }
    for (int i : {DATVAL_MINTEMP, DATVAL_MAXTEMP, DATVAL_RH9, DATVAL_RH15})
        monthValues[i][m] = sums[i] / static_cast<float>(count);
    monthValues[DATVAL_RAINFALL][m] = sums[DATVAL_RAINFALL];
    monthValues[DATVAL_EVAPORATION][m] = sums[DATVAL_EVAPORATION];
}
