// Weather data files: DatLineReader reads one fixed-column record (a day or a month), and
// DatFileReader reads a file year by year into twelve monthly values of each variable.
#pragma once

#include <istream>
#include <string>
#include <string_view>

#include "foundation/lqrsdate.h"
#include "foundation/lqrsstring.h"
#include "foundation/regularfile.h"

// Columns of a record, in the order of the start and width arrays.
enum DatColumn : int {
    DATCOL_DAY = 0,
    DATCOL_MONTH = 1,
    DATCOL_YEAR = 2,
    DATCOL_MINTEMP = 3,
    DATCOL_MAXTEMP = 4,
    DATCOL_RAINFALL = 5,
    DATCOL_RH9 = 6,
    DATCOL_RH15 = 7,
    DATCOL_EVAPORATION = 8,
    DATCOL_COUNT = 9
};

// Values of a record; value i comes from column DATCOL_MINTEMP + i.
enum DatValue : int {
    DATVAL_MINTEMP = 0,      // degrees C
    DATVAL_MAXTEMP = 1,      // degrees C
    DATVAL_RAINFALL = 2,     // mm
    DATVAL_RH9 = 3,          // %
    DATVAL_RH15 = 4,         // %
    DATVAL_EVAPORATION = 5,  // mm
    DATVAL_COUNT = 6
};

// Longest record line taken (characters without the line end); a longer line is a bad record.
constexpr int kDatMaxLineLength = 299;

// The lines of an input stream, taken from it in large blocks: each line is a view into the kept
// block, valid until the next call. Lines end as DatLineReader::Read ends them (LF or CR LF, the
// last one needing none); a line longer than kDatMaxLineLength is consumed whole and reported as
// too long. A read error ends the input: the line it interrupts is reported as too long.
class DatLineSource {
public:
    // Blanks: the input ended with blanks only (spaces, tabs) after its last line end, which is
    // a header line where one is due but no record: an editor's trailing spaces.
    enum class Status { Line, TooLong, Blanks, End };
    // Bytes taken from the stream at a time, over a thousand records.
    static constexpr std::size_t kBlockBytes = 65536;

    // The stream must outlive the source; its position moves on by whole blocks.
    explicit DatLineSource(std::istream& in);
    DatLineSource(const DatLineSource&) = delete;
    DatLineSource& operator=(const DatLineSource&) = delete;

    // The next line without its line end.
    Status Next(std::string_view& line);

private:
    // Appends more of the stream to the block; false when nothing more can be read.
    bool Fill();
    // Consumes the rest of a line too long to keep, up to and including its line end: TooLong, or
    // Blanks when the input ended with no line end after blanks only.
    Status SkipLine();

    std::istream& in_;
    std::string block_;
    std::size_t begin_ = 0;   // start of the unread part of the block
    std::size_t end_ = 0;     // end of the bytes read into the block
    bool exhausted_ = false;  // the stream has given all it will
    bool readError_ = false;  // ... because a read failed
};

class DatLineReader {
public:
    // startCol (0-based) and width are the caller's arrays of nine; they are referred to, not
    // copied. units 1 is imperial (F, inches), anything else metric. moistureInput 0 reads the
    // two humidity columns, 1 the evaporation column.
    DatLineReader(const int (&startCol)[DATCOL_COUNT], const int (&width)[DATCOL_COUNT],
                  int tabWidth, int moistureInput, int units);

    // Reads the next line of the stream as a record. A last line without a line end is read like
    // any other, unless it holds only blanks. When no line is left, AtEnd() becomes true and the
    // record has an error.
    void Read(std::istream& in);
    // The same, taking the next line of a line source.
    void Read(DatLineSource& source);
    // Parses one line (without its line end) as a record.
    void Parse(std::string_view line);

    bool HasError() const { return readError != 0; }
    bool IsOutOfRange() const { return outOfRange != 0; }
    // The last Read found no line at all: the end of the input.
    bool AtEnd() const { return atEnd; }
    const LQRSdate& GetDate() const { return date; }
    // Value 0..5 in DatValue order (not checked), in degrees C, mm and %.
    float GetValue(int i) const { return value[i]; }

    // Steps of Parse, on the values read: imperial to metric, then the range check (whose
    // rainfall and evaporation limits are those of daily records when the day column is used).
    void ConvertUnits();
    void CheckRanges();

private:
    const int (&startCol)[DATCOL_COUNT];
    const int (&width)[DATCOL_COUNT];
    int tabWidth;
    int moistureInput;
    int units;
    LQRSdate date;
    float value[DATVAL_COUNT] = {};
    int readError = 0;
    int outOfRange = 0;
    bool atEnd = false;
    // Takes what a line read found: a record line is parsed, anything else is an error.
    void Take(DatLineSource::Status got, std::string_view text);
    std::string buffer;  // the line read, kept to reuse its storage
    LQRSstring line;     // the record with its tabs expanded
};

class DatFileReader {
public:
    // Opens the file and skips headerLines lines. startCol is 1-based (column 1 is a line's first
    // character). timeBase 0 monthly records, 1 daily records; units and moistureInput as for
    // DatLineReader; tabWidth is the tab-stop width of the records.
    DatFileReader(const std::string& fileName, const int startCol[DATCOL_COUNT],
                  const int width[DATCOL_COUNT], int timeBase, int units, int moistureInput,
                  int headerLines, int tabWidth);
    // The same, reading from a stream the caller keeps open for the reader's lifetime.
    DatFileReader(std::istream& input, const int startCol[DATCOL_COUNT],
                  const int width[DATCOL_COUNT], int timeBase, int units, int moistureInput,
                  int headerLines, int tabWidth);

    DatFileReader(const DatFileReader&) = delete;
    DatFileReader& operator=(const DatFileReader&) = delete;

    // Reads the next twelve months, January to December. True when the reader has not failed.
    bool ReadYear();
    // The file did not open, its header was cut short, a read found no more line, or a record
    // was bad (unreadable, or out of the date sequence).
    bool Failed() const { return streamFailed || badRecord; }
    // A read found no more line: the file ended before the year was complete. A file whose last
    // record completes a year is not at its end until the next read.
    bool AtEnd() const { return endReached; }

    // The twelve monthly values of DatValue i (not checked) of the year just read: means of
    // temperature and humidity, totals of rainfall and evaporation.
    const float* GetValues(int i) const { return monthValues[i]; }
    // Lines read so far, header lines included; after a bad record, its 1-based line number.
    int GetLineCount() const { return lineCount; }
    int GetLastYear() const { return lastDate.Year(); }
    int GetMoistureInput() const { return moistureInput; }
    bool HasOutOfRange() const { return outOfRange; }
    // Line number of the first out-of-range record, 0 when none.
    int GetFirstBadLine() const { return firstBadLine; }

private:
    void Start(const int startCol[DATCOL_COUNT], const int width[DATCOL_COUNT], int headerLines);
    void ReadMonthRecord(int m);
    void ReadDailyMonth(int m);
    // Reads one record; false (with the reader's flags set) when it cannot be taken.
    bool ReadRecord(DatLineReader& line);
    void NoteRange(const DatLineReader& line);

    RegularFileStream file;
    std::istream* in = nullptr;
    int startCol[DATCOL_COUNT] = {};
    int width[DATCOL_COUNT] = {};
    int tabWidth = 8;
    int timeBase = 0;
    int moistureInput = 0;
    int units = 0;
    int lineCount = 0;
    bool badRecord = false;
    bool outOfRange = false;
    bool streamFailed = false;
    bool endReached = false;
    int firstBadLine = 0;
    LQRSdate lastDate;
    bool firstRecord = true;
    float monthValues[DATVAL_COUNT][12] = {};
    DatLineSource lines;  // the lines of in, taken in blocks
    // The record reader of every line, its buffers kept from line to line.
    DatLineReader record{startCol, width, tabWidth, moistureInput, units};
};
