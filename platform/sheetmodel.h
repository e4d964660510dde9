// fw::SheetModel: the cells, number formats, columns, fonts, selection and switches of a sheet
// (the grid result tables are made of), and its tab- and comma-separated writers. No window, no
// messages: every operation answers a code.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/shorttext.h"

namespace fw {

// Blocks that come zeroed: one of a megabyte or more fresh from the system in huge pages (where
// the system offers them) as the large arrays are, its pages zeroed by the system as they are
// first written; a smaller one from calloc.
void* AllocateZeroed(std::size_t bytes);
void FreeZeroed(void* block, std::size_t bytes);

// Blocks that may hold what was written in them before, for the stores whose every element is
// written before it is read: one of half a huge page or more is a block of that size the sheets
// freed lately, kept with its pages resident so that the next table of its size finds them
// written and clears nothing, or else fresh from the system in huge pages; a smaller one from
// malloc. A few such blocks are kept (their total bounded), the oldest given back first.
void* AllocateBlock(std::size_t bytes);
void FreeBlock(void* block, std::size_t bytes);

// The allocator of the sheet's stores, over one of the two kinds of block: growing a vector of it
// writes nothing, so that an element it makes holds what its block held.
template <class T, void* (*Allocate)(std::size_t), void (*Free)(void*, std::size_t)>
struct StoreAllocator {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = StoreAllocator<U, Allocate, Free>;
  };

  StoreAllocator() = default;
  template <class U>
  StoreAllocator(const StoreAllocator<U, Allocate, Free>&) {}

  T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
  void deallocate(T* block, std::size_t n) { Free(block, n * sizeof(T)); }
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }

  friend bool operator==(const StoreAllocator&, const StoreAllocator&) { return true; }
};

// A store of zeroed blocks: an element made by growing it is those zero bytes (the sheet's empty
// cell), so that a fresh page is first written when its cells are. It keeps everything between
// its size and its capacity zero: what it drops is zeroed first.
template <class T>
using ZeroedVector = std::vector<T, StoreAllocator<T, AllocateZeroed, FreeZeroed>>;
// A store of blocks that may have been written before, for elements written before they are read.
template <class T>
using ReusedVector = std::vector<T, StoreAllocator<T, AllocateBlock, FreeBlock>>;

enum class SheetCode : int {
  Ok = 0,
  OutsideSheet = 1,  // a cell or block wholly outside the sheet: nothing changed
  BadFormat = 2,     // a number format the sheet does not know: nothing changed
  TooLarge = 3,      // a sheet size past the limits: the size was not changed
  WriteFailed = 4,   // the file could not be written; an old file of that name is kept
};

// A block of cells between two corners, rows and columns counted from 1, both corners included.
struct SheetRange {
  int row1 = 1;
  int col1 = 1;
  int row2 = 1;
  int col2 = 1;
  // The same block with row1 <= row2 and col1 <= col2.
  SheetRange Normalized() const;
  bool Contains(int row, int col) const { return row >= row1 && row <= row2 && col >= col1 && col <= col2; }
  int RowCount() const { return row2 - row1 + 1; }
  int ColCount() const { return col2 - col1 + 1; }
  friend bool operator==(const SheetRange&, const SheetRange&) = default;
};

// A number format of the form "#0", "#0.0", "#0.0#", "#0.0##", ...: at least one digit before
// the point; after it the places marked '0' always shown, those marked '#' only when not zero.
// A number rounds half away from zero at the last place; NaN shows as "NaN" in every format.
struct NumberFormat {
  int minDecimals = 0;
  int maxDecimals = 0;
  bool general = true;  // no format set: up to ten significant digits
  // False for a text that is not such a format.
  static bool Parse(std::string_view text, NumberFormat& format);
  std::string Text() const;  // "" for the general form
  std::string Format(double value) const;
  // Format into a buffer of kNumberTextRoom characters; answers the end of the text.
  char* Write(char* out, double value) const;
  // The same for a float, quickly where the format shows no decimals.
  char* WriteFloat(char* out, float value) const;
  friend bool operator==(const NumberFormat&, const NumberFormat&) = default;
};

// A font of the sheet: face, size in points and seven style values that are kept as given.
struct SheetFont {
  std::string face = "Arial";
  int size = 10;
  std::array<int, 7> styles{};
  friend bool operator==(const SheetFont&, const SheetFont&) = default;
};

enum class CellKind : std::uint8_t { Empty, Text, Number };

// The look and behaviour switches of a sheet.
struct SheetSwitches {
  bool showGridLines = true;
  bool showColHeadings = true;
  bool showRowHeadings = true;
  bool allowDelete = true;
  bool allowEditHeaders = true;
  bool allowFillRange = true;
  bool allowMoveRange = true;
  int vScrollBarMode = 0;
  int hScrollBarMode = 0;
};

// What the writers and the copy put first: the column headings as a line, when any of the
// columns written has one.
struct SheetTextOptions {
  bool headings = true;
};

class SheetModel {
 public:
  // The largest sheet: as many rows and columns as common spreadsheets hold.
  static constexpr int kMaxRows = 1048576;
  static constexpr int kMaxCols = 16384;
  // The width of a column that was never set: 8 characters and the 2 of its margins.
  static constexpr int kDefaultColumnWidth = 10 * 256;

  explicit SheetModel(int rows = 1, int cols = 1);

  // Size. Growing keeps every cell; shrinking drops what lies outside.
  SheetCode SetMaxRow(int rows);
  SheetCode SetMaxCol(int cols);
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  bool Inside(int row, int col) const { return row >= 1 && row <= rows_ && col >= 1 && col <= cols_; }

  // Cells. A write outside the sheet changes nothing and answers OutsideSheet.
  SheetCode SetText(int row, int col, std::string_view text);  // kept verbatim
  SheetCode SetNumber(int row, int col, double value);
  // count numbers into (row, col), (row, col + 1), ... as SetNumber writes them, with one
  // notification; those past the sheet's edge are dropped (the answer is then OutsideSheet).
  SheetCode SetNumbers(int row, int col, const float* values, int count);
  // The same, and the format put on the formatted cells from (row, col) on (at least the count
  // numbers'; those past the sheet's edge are dropped), as SetNumberFormat puts it.
  SheetCode SetNumbers(int row, int col, const float* values, int count, const NumberFormat& format, int formatted);
  // The quick way of writing a table's texts: the text into a stored cell past every value held
  // aside, as SetText puts it, where it is short and the texts' store has room made for it.
  // Otherwise it does nothing and answers false.
  bool PutTextQuickly(int row, int col, std::string_view text) { return PutTextsQuickly(row, col, &text, 1, 1); }
  // The same for the texts of a row at once: texts[k] into (row, col + k) for each k below count
  // (at most 8) whose bit is set in which, the other cells left as they are; either all of them,
  // as SetText puts them one after the other, or (answering false) none.
  bool PutTextsQuickly(int row, int col, const std::string_view* texts, int count, unsigned which) {
    return PutRowQuickly(row, col, texts, count, which, nullptr, 0, 0);
  }
  // A run of a row's numbers: count values into the cells from col on.
  struct NumberRun {
    int col = 0;
    int count = 0;
    const float* values = nullptr;
  };
  static constexpr int kRowRuns = 6;
  // The quick way of writing a table's row at once: the texts as PutTextsQuickly puts them, then
  // each of the runCount runs (at most kRowRuns) in order as PutNumbersQuickly puts it with the
  // active cell at the run's first cell, and the active cell past the last run (where there is
  // one). Either all of it, or (answering false) none: where PutTextsQuickly would not serve, or
  // PutNumbersQuickly would not for a run after the texts.
  bool PutRowQuickly(int row, int col, const std::string_view* texts, int count, unsigned which, const NumberRun* runs,
                     int runCount, int decimals);
  // The cursor's quick way of writing a table's rows: count numbers into the cells from the
  // active cell on, as SetNumbers puts them with the format of decimals places ("#0", "#0.0",
  // "#0.0#", ...) on them and on the cell after, and the active cell moved past them. Where that
  // is not the format asked for last, or the cells are not stored, past every value held aside
  // and the cell after inside the store, it does nothing and answers false.
  bool PutNumbersQuickly(const float* values, int count, int decimals);
  SheetCode ClearCell(int row, int col);
  // The tab-separated parts of text into (row, col), (row, col + 1), ...; a line end (LF or
  // CR LF) goes on in the next row at col. Parts past the sheet's edge are dropped (the answer
  // is then OutsideSheet); an empty part empties its cell.
  SheetCode SetTabbedText(int row, int col, std::string_view text);
  CellKind Kind(int row, int col) const;
  bool IsEmpty(int row, int col) const { return Kind(row, col) == CellKind::Empty; }
  // "" unless a text cell; valid until the sheet's texts next change.
  std::string_view Text(int row, int col) const;
  double Number(int row, int col) const;  // 0 unless a number cell
  // What the cell shows: its text, its number in its format, or "" when empty.
  std::string DisplayText(int row, int col) const;
  // The last row and column that hold a cell's content (0 when the sheet is empty).
  int LastFilledRow() const;
  int LastFilledCol() const;

  // Number formats, per cell, kept when the cell's content changes.
  SheetCode SetNumberFormat(const SheetRange& range, std::string_view format);
  SheetCode SetNumberFormat(const SheetRange& range, const NumberFormat& format);
  NumberFormat CellFormat(int row, int col) const;

  // Columns. Widths are in 1/256 of a character of the sheet's font; 0 hides the column, and a
  // hidden column shown again by a width of its own. Columns outside the sheet are clipped.
  SheetCode SetColWidth(int col1, int col2, int width);
  int ColWidth(int col) const;  // 0 for a hidden column or one outside the sheet
  bool IsColHidden(int col) const { return ColWidth(col) == 0; }
  SheetCode SetColText(int col, std::string_view text);
  const std::string& ColText(int col) const;

  // Fonts: the sheet's font and sparse per-cell fonts. A row is as high as the largest font
  // fitted into it by FitRowHeights (the sheet's font for rows never fitted).
  void SetDefaultFont(const SheetFont& font);
  const SheetFont& DefaultFont() const { return defaultFont_; }
  SheetCode SetCellFont(int row, int col, const SheetFont& font);
  const SheetFont& CellFont(int row, int col) const;
  bool HasOwnFont(int row, int col) const;
  SheetCode FitRowHeights(const SheetRange& range);
  // A row's height in points, twice over (1/2 points), so 10-point text gives a whole number.
  int RowHeightHalfPoints(int row) const;
  // The height of a row whose largest font has that size.
  static int RowHeightForFontSize(int points);
  // The rows fitted to a font of another size than the sheet's, and their heights in half
  // points: every other row is as high as the sheet's font makes it.
  const std::map<int, int>& FittedRowHeights() const { return rowHeights_; }

  // The active cell may stand anywhere from (1, 1) on, also past the sheet's edge, so that a
  // cursor that stepped past the last column writes nothing rather than overwriting that column.
  // Answers OutsideSheet when the cell lies outside (it is still made active) or before (1, 1)
  // (then nothing changes).
  SheetCode SetActiveCell(int row, int col) {
    if (row < 1 || col < 1) return SheetCode::OutsideSheet;
    activeRow_ = row;
    activeCol_ = col;
    Changed();
    return Inside(row, col) ? SheetCode::Ok : SheetCode::OutsideSheet;
  }
  int ActiveRow() const { return activeRow_; }
  int ActiveCol() const { return activeCol_; }
  // The selection, clipped to the sheet; a block wholly outside leaves it as it was.
  SheetCode SetSelection(const SheetRange& range);
  const SheetRange& Selection() const { return selection_; }

  SheetSwitches& Switches() { return switches_; }
  const SheetSwitches& Switches() const { return switches_; }
  // A switch set through here tells the change listener.
  void SetSwitches(const SheetSwitches& switches);

  // While repaint is off every change is only noted; switching it on again tells the listener
  // once when anything changed. While it is on, each change tells the listener at once.
  void SetRepaint(bool on);
  bool Repaint() const { return repaint_; }
  void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

  // The block's shown texts, hidden columns left out: cells separated by a tab, rows ended by
  // LF; a tab or line end inside a text becomes a blank. The headings come first as options say.
  std::string TabSeparatedText(const SheetRange& range, const SheetTextOptions& options = {}) const;
  // The same as comma-separated values (RFC 4180): rows ended by CR LF, a field that holds a
  // comma, a quote or a line end within quotes, inner quotes doubled.
  std::string CommaSeparatedText(const SheetRange& range, const SheetTextOptions& options = {}) const;
  // The block from (1, 1) to the last filled row and the last filled or headed column.
  SheetRange UsedRange() const;
  // The used range written through the safe writer. WriteFailed leaves the old file as it was;
  // *error then holds the reason.
  SheetCode WriteTabSeparated(const std::string& path, std::string* error = nullptr,
                              const SheetTextOptions& options = {}) const;
  SheetCode WriteCommaSeparated(const std::string& path, std::string* error = nullptr,
                                const SheetTextOptions& options = {}) const;

 private:
  // Each cell is four bytes of value and a byte of kind and format, its meta. The value holds a
  // number that a float holds exactly, or an index into numbers_ for any other number, or where a
  // text cell's text lies in texts_. The meta says how the value is stored (its low two bits) and
  // the cell's format (the six others: an index into formats_ below kFormatAside, else
  // kFormatAside with the index kept in formatsAside_, as a sheet knows at most 137 formats and
  // tables a few). The values lie in rows of stride_ cells; the metas of a row are one of the
  // sheet's row patterns, shared by every row of the same kinds and formats, as a table's rows
  // mostly are: a large table's store is then four bytes a cell, filled page by fresh page.
  enum class Stored : std::uint8_t { Empty, Text, Float, Double };
  static constexpr std::uint8_t kFormatAside = 63;
  static Stored StoredOf(std::uint8_t meta) { return static_cast<Stored>(meta & 3); }
  static std::uint8_t CodeOf(std::uint8_t meta) { return static_cast<std::uint8_t>(meta >> 2); }
  static std::uint8_t WithStored(std::uint8_t meta, Stored how) {
    return static_cast<std::uint8_t>((meta & ~3) | static_cast<std::uint8_t>(how));
  }
  static std::uint8_t WithCode(std::uint8_t meta, std::uint8_t code) {
    return static_cast<std::uint8_t>((meta & 3) | code << 2);
  }
  static CellKind KindOf(std::uint8_t meta) {
    const Stored how = StoredOf(meta);
    return how == Stored::Empty ? CellKind::Empty : how == Stored::Text ? CellKind::Text : CellKind::Number;
  }
  // Whether the value lies beside the cell (a text, or a number no float holds).
  static bool HoldsAside(std::uint8_t meta) {
    return StoredOf(meta) == Stored::Text || StoredOf(meta) == Stored::Double;
  }
  // A stored cell as read: its place in values_ (row - 1) * stride_ + col - 1, its meta, its value.
  struct Cell {
    std::size_t place;
    std::uint8_t meta;
    std::uint32_t value;
    Stored stored() const { return StoredOf(meta); }
  };
  std::size_t PlaceOf(int row, int col) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(stride_) + static_cast<std::size_t>(col - 1);
  }
  // The metas of stored row row (from 1).
  const std::uint8_t* RowMetas(int row) const { return patterns_.data() + std::size_t{PatternOfRow(row)} * stride_; }
  Cell CellAt(int row, int col) const {
    const std::size_t place = PlaceOf(row, col);
    return Cell{place, RowMetas(row)[col - 1], values_[place]};
  }
  // The cell's format, an index into formats_.
  std::uint8_t FormatOf(const Cell& cell) const;
  // The format of stored cell (row, col) set, its value kept.
  void SetFormat(int row, int col, std::uint8_t index);
  struct Column {
    int width = kDefaultColumnWidth;
    std::string text;
  };
  // Room in the store for (row, col) (the store grown when it lacks it); the sheet must hold it.
  void Store(int row, int col) {
    if (col > stride_) Widen(col);
    if (row > storedRows_) StoreRows(row);
  }
  // Whether the store holds (row, col).
  bool InStore(int row, int col) const { return row >= 1 && col >= 1 && row <= storedRows_ && col <= stride_; }
  // Room in the store for columns up to col and rows up to row.
  void Widen(int col);
  void StoreRows(int row);
  // Keeps the bounds of the filled cells as (row, col) becomes filled or empty.
  void Filled(int row, int col) {
    lastRow_ = std::max(lastRow_, row);
    lastCol_ = std::max(lastCol_, col);
  }
  void Emptied(int row, int col) {
    if (row == lastRow_ || col == lastCol_) boundsStale_ = true;
  }
  // The last filled row and column found again by a pass over the cells.
  void FindBounds() const;
  std::uint8_t FormatIndex(const NumberFormat& format) {
    return formats_[lastFormat_] == format ? lastFormat_ : FindFormat(format);
  }
  std::uint8_t FindFormat(const NumberFormat& format);
  void Changed() {
    if (!repaint_) {
      pending_ = true;
    } else if (listener_) {
      listener_();
    }
  }
  // The block clipped to the sheet; false when nothing of it is inside.
  bool Clip(SheetRange& range) const;
  // Appends the block's shown texts, separated as csv says, to out; after each line it calls
  // lineDone, which may take what out holds, and stops when that answers false.
  void AppendSeparated(std::string& out, const SheetRange& range, const SheetTextOptions& options, bool csv,
                       const std::function<bool()>& lineDone) const;
  SheetCode WriteSeparated(const std::string& path, bool csv, std::string* error,
                           const SheetTextOptions& options) const;

  int rows_ = 1;
  int cols_ = 1;
  // The cells' values: storedRows_ rows of stride_ cells each, one row after the other, filled in
  // the order tables are written, and each stored row's pattern. Rows and columns past the store
  // hold no cell. Growing the store writes nothing: the rows it makes have pattern 0 (the zero
  // bytes of a fresh block), empty cells of the general format, and an empty cell's value is
  // never read, so that the values' block may be one a table held before, its pages written.
  ReusedVector<std::uint32_t> values_;
  ZeroedVector<std::uint32_t> rowPatterns_;
  // The rows from 1 to patternRows_ are those whose patterns were ever set; past them every row
  // has pattern 0, known without reading its entry (whose page a table's writer then first
  // touches by writing, as it does its values).
  std::size_t patternRows_ = 0;
  std::uint32_t PatternOfRow(int row) const {
    const auto r = static_cast<std::size_t>(row - 1);
    return r < patternRows_ ? rowPatterns_[r] : 0;
  }
  void SetPatternOfRow(int row, std::uint32_t pattern) {
    const auto r = static_cast<std::size_t>(row - 1);
    rowPatterns_[r] = pattern;
    patternRows_ = std::max(patternRows_, r + 1);
  }
  int stride_ = 0;
  int storedRows_ = 0;
  // The row patterns: stride_ metas each, one after the other; pattern 0 is the empty row. Each
  // is kept once, found by its hash in patternIndex_. A pattern no row uses is kept until the
  // patterns number sweepAt_, when those no row uses go.
  std::vector<std::uint8_t> patterns_;
  std::unordered_multimap<std::uint64_t, std::uint32_t> patternIndex_;
  std::size_t sweepAt_ = 0;
  std::size_t PatternCount() const { return stride_ == 0 ? 0 : patterns_.size() / static_cast<std::size_t>(stride_); }
  // The pattern of those metas, added when the sheet has none such.
  std::uint32_t Intern(const std::uint8_t* metas);
  // The patterns and their index made again for the rows' patterns as they now are: those no row
  // uses dropped, equal ones made one (after the store narrowed), renumbered in order of use.
  void RebuildPatterns(std::vector<std::uint8_t> patterns, int stride);
  // The last edits of each pattern: an edit (a key naming what it changes) of the pattern gives
  // pattern to, so that the rows of a table, written alike, find their patterns without a search.
  // Each edit has its slot of the pattern's, where the last edit of that slot is kept; edits that
  // differ in one of their numbers alone (a table's rows in which texts are shown) differ in slot.
  static constexpr std::size_t kEditsKept = 8;
  static std::size_t EditSlot(std::uint64_t edit) {
    return static_cast<std::size_t>((edit ^ edit >> 8 ^ edit >> 24 ^ edit >> 40) % kEditsKept);
  }
  struct Edits {
    std::array<std::uint64_t, kEditsKept> edit{};  // 0: none
    std::array<std::uint32_t, kEditsKept> to{};
  };
  std::vector<Edits> edits_;
  // The pattern of stored row row (from 1) edited: edit names the change, the same key always
  // for the same change. EditKnown makes an edit known for the row's pattern and answers true, or
  // answers false; EditRowSlowly then makes it by apply, which changes the row's metas in place.
  bool EditKnown(int row, std::uint64_t edit);
  void EditRowSlowly(int row, std::uint64_t edit, const std::function<void(std::uint8_t*)>& apply);
  // The row's metas changed in place by apply, and its pattern made the one of the new metas;
  // answers the patterns from and to.
  std::pair<std::uint32_t, std::uint32_t> Reshape(int row, const std::function<void(std::uint8_t*)>& apply);
  // The last writes of whole rows: what each wrote (its texts' column, count and cells, the
  // format code and the runs' columns and counts) and the patterns from and to, so that the rows
  // of a table, written alike, find their patterns without a search. Each write has its slot by
  // its pattern from, the texts it shows and its runs, where the last write of that slot is kept.
  struct RowWrite {
    std::array<std::uint16_t, 4 + 2 * kRowRuns> what{};
    std::uint32_t from = 0xffffffffu;  // none
    std::uint32_t to = 0;
  };
  static constexpr std::size_t kRowWritesKept = 8;
  std::array<RowWrite, kRowWritesKept> rowWrites_;
  void ForgetRowWrites() { rowWrites_.fill(RowWrite{}); }
  // The row's pattern edited as the write says, and the write kept in slot.
  void WriteRowSlowly(int row, const RowWrite& write, std::size_t slot);
  // Metas edited as a write of texts at (col + k) for each bit k of which makes them: the cells
  // hold texts, their formats kept.
  static void TextsMetas(std::uint8_t* metas, int col, unsigned which) {
    for (unsigned left = which; left != 0; left &= left - 1) {
      std::uint8_t& meta = metas[col - 1 + std::countr_zero(left)];
      meta = WithStored(meta, Stored::Text);
    }
  }
  // Metas edited as numbers held in place in format code make cells col to last, and the cells
  // after them up to lastFormatted given the format.
  static void NumbersMetas(std::uint8_t* metas, int col, int last, int lastFormatted, std::uint8_t code) {
    const auto meta = static_cast<std::uint8_t>(code << 2 | static_cast<std::uint8_t>(Stored::Float));
    std::memset(metas + (col - 1), meta, static_cast<std::size_t>(last - col + 1));
    for (int c = last + 1; c <= lastFormatted; ++c) metas[c - 1] = WithCode(metas[c - 1], code);
  }
  template <class Apply>
  void EditRow(int row, std::uint64_t edit, Apply&& apply) {
    if (!EditKnown(row, edit)) EditRowSlowly(row, edit, apply);
  }
  // The edit keys: what kind of change, and its columns and meta or format code.
  enum EditKind : std::uint64_t { kSetMeta = 1, kNumbers = 2, kFloats = 3, kFormats = 4 };
  // a, b and c are at most 16 bits, as a sheet's columns are.
  static std::uint64_t EditKey(EditKind kind, int a, int b, int c, std::uint8_t code) {
    return kind << 60 | std::uint64_t(static_cast<std::uint32_t>(a)) << 40 |
           std::uint64_t(static_cast<std::uint32_t>(b)) << 24 | std::uint64_t(static_cast<std::uint32_t>(c)) << 8 |
           code;
  }
  // The meta of stored cell (row, col) set.
  void SetMeta(int row, int col, std::uint8_t meta) {
    if (RowMetas(row)[col - 1] == meta) return;
    EditRow(row, EditKey(kSetMeta, col, 0, 0, meta), [col, meta](std::uint8_t* metas) { metas[col - 1] = meta; });
  }
  // Cells col to last of stored row row made numbers held in place in format code, and the cells
  // after them up to lastFormatted given the format.
  void SetNumbersMetas(int row, int col, int last, int lastFormatted, std::uint8_t code) {
    const std::uint64_t edit = EditKey(kNumbers, col, last, lastFormatted, code);
    if (EditKnown(row, edit)) return;
    EditRowSlowly(row, edit, [col, last, lastFormatted, code](std::uint8_t* metas) {
      NumbersMetas(metas, col, last, lastFormatted, code);
    });
  }
  // The last row and column that hold a filled cell, or beyond it when boundsStale_ (a cell of
  // that row or column was emptied since), so that they are known without a pass over the cells
  // while a table is written.
  mutable int lastRow_ = 0;
  mutable int lastCol_ = 0;
  mutable bool boundsStale_ = false;
  std::vector<Column> columns_;  // index col - 1
  // The texts of text cells one after the other (at most 4 GB), each after its length (seven
  // bits a byte, lowest first, the high bit set on all but the last byte). A text replaced or
  // cleared leaves its bytes unused; when more are unused than used, the texts are written anew
  // without them. Freed entries of numbers_ are used again.
  ReusedVector<char> texts_;
  std::size_t textsEnd_ = 0;  // the texts' bytes; those after are made ahead of need, unread
  static constexpr std::size_t kTextBlock = std::size_t{1} << 16;
  std::size_t unusedTextBytes_ = 0;
  ZeroedVector<double> numbers_;
  std::vector<std::uint32_t> freeNumbers_;
  std::string_view TextOf(std::uint32_t value) const;
  double NumberOf(const Cell& cell) const;
  // The value of stored cell (row, col) replaced (its bounds are left to the caller).
  void StoreText(int row, int col, std::string_view text);
  void StoreNumber(int row, int col, double number);
  // Notes that the cell at place now holds a value aside.
  void HeldAside(std::size_t place) { asideEnd_ = std::max(asideEnd_, place + 1); }
  // One past the last place in values_ that may hold a value aside.
  std::size_t asideEnd_ = 0;
  // Frees what a cell's value held aside; the cell itself is left to the caller.
  void Release(std::uint8_t meta, std::uint32_t value);
  // Empties stored cell (row, col), freeing what its value held aside; its format stays.
  void Empty(int row, int col);
  void CompactTexts();
  std::vector<NumberFormat> formats_{NumberFormat{}};
  std::uint8_t lastFormat_ = 0;  // the format last asked for, which the next one mostly is
  // The places of decimals the quick way of writing numbers serves with that format ("#0",
  // "#0.0", "#0.0#", ...), or -1 for a format of another form.
  int quickDecimals_ = -1;
  // The formats from kFormatAside on of the cells that have one, by the cell's place in values_.
  std::unordered_map<std::size_t, std::uint8_t> formatsAside_;
  // The places in values_ changed: each cell (row, col) of the old stride now at the new one.
  void MoveFormatsAside(int oldStride, int newStride);
  SheetFont defaultFont_;
  std::vector<SheetFont> fonts_;                  // distinct per-cell fonts
  std::map<std::pair<int, int>, int> cellFonts_;  // (row, col) -> index into fonts_
  std::map<int, int> rowHeights_;                 // rows fitted, in half points
  int activeRow_ = 1;
  int activeCol_ = 1;
  SheetRange selection_;
  SheetSwitches switches_;
  bool repaint_ = true;
  bool pending_ = false;
  std::function<void()> listener_;
};

inline bool SheetModel::EditKnown(int row, std::uint64_t edit) {
  const Edits& known = edits_[PatternOfRow(row)];
  const std::size_t slot = EditSlot(edit);
  if (known.edit[slot] != edit) return false;
  SetPatternOfRow(row, known.to[slot]);
  return true;
}

inline bool SheetModel::PutRowQuickly(int row, int col, const std::string_view* texts, int count, unsigned which,
                                      const NumberRun* runs, int runCount, int decimals) {
  if (count < 1 || count > 8 || runCount < 0 || runCount > kRowRuns) return false;
  which &= (1u << count) - 1;
  if (row < 1 || row > storedRows_ || col < 1 || col + count - 1 > stride_ || which == 0 || unusedTextBytes_ != 0) {
    return false;
  }
  const std::size_t first = PlaceOf(row, col);
  if (first + static_cast<std::size_t>(std::countr_zero(which)) < asideEnd_) return false;
  const int lastText = col + 31 - std::countl_zero(which);
  RowWrite write;
  write.what[0] = static_cast<std::uint16_t>(col);
  write.what[1] = static_cast<std::uint16_t>(count);
  write.what[2] = static_cast<std::uint16_t>(which);
  int last = lastText;
  if (runCount > 0) {
    // Each run after the texts, its cell after it inside the store; no format held aside.
    if (decimals != quickDecimals_ || decimals < 0 || !formatsAside_.empty()) return false;
    write.what[3] = static_cast<std::uint16_t>(lastFormat_ | runCount << 8);
    for (int k = 0; k < runCount; ++k) {
      const NumberRun& run = runs[k];
      if (run.count <= 0 || run.col <= lastText || run.col + run.count > stride_) return false;
      write.what[4 + 2 * k] = static_cast<std::uint16_t>(run.col);
      write.what[5 + 2 * k] = static_cast<std::uint16_t>(run.count);
      last = std::max(last, run.col + run.count - 1);
    }
  }
  std::size_t end = textsEnd_;
  std::size_t longest = 0;
  for (unsigned left = which; left != 0; left &= left - 1) {
    const std::size_t size = texts[std::countr_zero(left)].size();
    end += 1 + size;
    longest |= size;
  }
  if (longest >= 0x80 || end > texts_.size()) return false;
  // Each text its length in one byte, then its bytes; the cells keep their formats.
  std::size_t at = textsEnd_;
  for (unsigned left = which; left != 0; left &= left - 1) {
    const int k = std::countr_zero(left);
    const std::string_view text = texts[k];
    char* to = texts_.data() + at;
    *to = static_cast<char>(text.size());
    CopyText(to + 1, text.data(), text.size());
    values_[first + static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(at);
    at += 1 + text.size();
  }
  for (int k = 0; k < runCount; ++k) {
    std::memcpy(values_.data() + PlaceOf(row, runs[k].col), runs[k].values,
                static_cast<std::size_t>(runs[k].count) * sizeof(float));
  }
  const std::uint32_t from = PatternOfRow(row);
  const std::size_t slot = (from ^ which ^ which >> 3 ^ static_cast<unsigned>(runCount)) % kRowWritesKept;
  const RowWrite& known = rowWrites_[slot];
  if (known.from == from && known.what == write.what) {
    SetPatternOfRow(row, known.to);
  } else {
    WriteRowSlowly(row, write, slot);
  }
  asideEnd_ = PlaceOf(row, lastText) + 1;
  textsEnd_ = end;
  Filled(row, last);
  if (runCount > 0) {
    activeRow_ = row;
    activeCol_ = runs[runCount - 1].col + runs[runCount - 1].count;
  }
  Changed();
  return true;
}

inline bool SheetModel::PutNumbersQuickly(const float* values, int count, int decimals) {
  const int row = activeRow_;
  const int col = activeCol_;
  if (count <= 0 || row > storedRows_ || col + count > stride_ || decimals != quickDecimals_ || decimals < 0 ||
      !formatsAside_.empty()) {
    return false;
  }
  const std::size_t first = PlaceOf(row, col);
  if (first < asideEnd_) return false;
  std::memcpy(values_.data() + first, values, static_cast<std::size_t>(count) * sizeof(float));
  SetNumbersMetas(row, col, col + count - 1, col + count, lastFormat_);
  Filled(row, col + count - 1);
  Changed();
  activeCol_ = col + count;
  Changed();
  return true;
}

}  // namespace fw
