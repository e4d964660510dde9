// Weather data files: reading fixed-column daily and monthly records, and summing them into the
// twelve months of each year.
#include "engine/datfilereader.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "foundation/numbertext.h"
#include "foundation/textencoding.h"

namespace {

enum class LineRead { Line, TooLong, End };

// Reads one line without its line end (LF, or CR LF) into line, whose storage is reused. The
// last line of the input needs no line end. A line longer than kDatMaxLineLength is consumed
// whole and reported as too long, so the next read starts on the following line.
LineRead ReadLine(std::istream& in, std::string& line) {
    if (!in.rdbuf() || !in.good()) {
        line.clear();
        return LineRead::End;
    }
    // Room for the longest record, its CR and one character more, which marks a line too long.
    constexpr std::streamsize kRoom = kDatMaxLineLength + 2;
    line.resize(static_cast<size_t>(kRoom) + 1);
    in.getline(line.data(), kRoom + 1);
    const std::streamsize got = in.gcount();
    if (in.fail() && !in.eof()) {
        // The room filled before the line end: skip the rest of the line.
        in.clear();
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        line.clear();
        return LineRead::TooLong;
    }
    if (got == 0) {
        line.clear();
        return LineRead::End;
    }
    // The count includes the line end when one was read (the stream did not end first).
    line.resize(static_cast<size_t>(in.eof() ? got : got - 1));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > static_cast<size_t>(kDatMaxLineLength)) return LineRead::TooLong;
    return LineRead::Line;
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

// A plain numeral ([sign] digits [. digits], at most 15 digits) read directly: its digits as an
// exact integer over an exact power of ten, so that one correctly rounded division gives the
// nearest double, the value any correct decimal reader gives. False for any other numeral.
bool PlainDecimal(std::string_view numeral, double& out) {
    static constexpr double kPowers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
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

bool ReadInt(std::string_view field, int& out) {
    std::string_view numeral = LeadingNumeral(field, false);
    // Up to nine digits fit an int and lie within the limits below.
    if (!numeral.empty() && numeral.size() <= 9 && numeral.find_first_of("+-") == std::string_view::npos) {
        int v = 0;
        for (char c : numeral) v = v * 10 + (c - '0');
        out = v;
        return true;
    }
    long v = 0;
    if (numeral.empty() || !ParseLong(numeral, v)) return false;
    if (v < -1000000000L || v > 1000000000L) return false;
    out = static_cast<int>(v);
    return true;
}

bool ReadFloat(std::string_view field, float& out) {
    std::string_view numeral = LeadingNumeral(field, true);
    double v = 0.0;
    if (numeral.empty() || !(PlainDecimal(numeral, v) || ParseDouble(numeral, v))) return false;
    // Beyond the range of a float the value is no number this program can hold.
    if (!(v > -3.0e38 && v < 3.0e38)) return false;
    out = static_cast<float>(v);
    return true;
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

}  // namespace

DatLineReader::DatLineReader(const int (&startCol)[DATCOL_COUNT], const int (&width)[DATCOL_COUNT],
                             int tabWidth, int moistureInput, int units)
    : startCol(startCol), width(width), tabWidth(tabWidth), moistureInput(moistureInput), units(units) {}

void DatLineReader::Read(std::istream& in) {
    LineRead got = ReadLine(in, buffer);
    atEnd = got == LineRead::End;
    if (got != LineRead::Line) {
        readError = 1;
        outOfRange = 0;
        date = LQRSdate();
        for (float& v : value) v = 0.0f;
        return;
    }
    Parse(buffer);
}

void DatLineReader::Parse(const std::string& text) {
    readError = 1;
    outOfRange = 0;
    for (float& v : value) v = 0.0f;
    date = LQRSdate();

    // Tab expansion also ends the text at a NUL byte; a line with neither is read in place.
    std::string_view record(text);
    if (tabWidth > 0 && (record.find('\t') != std::string_view::npos || record.find('\0') != std::string_view::npos)) {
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
                             const int width[DATCOL_COUNT], int timeBase, int units, int moistureInput,
                             int headerLines, int tabWidth)
    : tabWidth(tabWidth), timeBase(timeBase), moistureInput(moistureInput), units(units) {
    file.Open(fileName);
    in = &file;
    if (!file.IsOpen()) {
        streamFailed = true;
        return;
    }
    Start(startCol, width, headerLines);
}

DatFileReader::DatFileReader(std::istream& input, const int startCol[DATCOL_COUNT],
                             const int width[DATCOL_COUNT], int timeBase, int units, int moistureInput,
                             int headerLines, int tabWidth)
    : in(&input), tabWidth(tabWidth), timeBase(timeBase), moistureInput(moistureInput), units(units) {
    if (!input.good()) {
        streamFailed = true;
        return;
    }
    Start(startCol, width, headerLines);
}

void DatFileReader::Start(const int start[DATCOL_COUNT], const int widths[DATCOL_COUNT], int headerLines) {
    for (int i = 0; i < DATCOL_COUNT; ++i) {
        startCol[i] = start[i] - 1;
        width[i] = widths[i];
    }
    // An editor may have put a byte-order mark before the first line.
    SkipByteOrderMark(*in);
    // Header lines are free text: skipped whole, whatever their length.
    std::string line;
    for (int i = 0; i < headerLines; ++i) {
        if (ReadLine(*in, line) == LineRead::End) {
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
    line.Read(*in);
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
        bool inSequence = firstRecord ? (date.Day() == 1 && date.Month() == 1) : date == lastDate + 1;
        if (!inSequence) {
            badRecord = true;
            return;
        }
        for (int i = 0; i < DATVAL_COUNT; ++i) sums[i] += line.GetValue(i);
        lastDate = date;
        firstRecord = false;
        ++count;
        NoteRange(line);
        if ((date + 1).Month() != date.Month()) break;
    }
    for (int i : {DATVAL_MINTEMP, DATVAL_MAXTEMP, DATVAL_RH9, DATVAL_RH15})
        monthValues[i][m] = sums[i] / static_cast<float>(count);
    monthValues[DATVAL_RAINFALL][m] = sums[DATVAL_RAINFALL];
    monthValues[DATVAL_EVAPORATION][m] = sums[DATVAL_EVAPORATION];
}
