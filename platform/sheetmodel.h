// fw::SheetModel: the cells, number formats, columns, fonts, selection and switches of a sheet
// (the grid result tables are made of), and its tab- and comma-separated writers. No window, no
// messages: every operation answers a code.
#pragma once

#include <algorithm>
#include <array>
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

namespace fw {

// Blocks that come zeroed: one of megabytes fresh from the system in huge pages (where the system
// offers them) as the large arrays are, its pages zeroed by the system as they are first
// written; a smaller one from calloc.
void* AllocateZeroed(std::size_t bytes);
void FreeZeroed(void* block, std::size_t bytes);

// The allocator of the sheet's stores. Its blocks come zeroed, and an element made by growing a
// vector is left as those zero bytes (the sheet's empty cell), so that growing the store writes
// nothing and a fresh page is first written when its cells are. A vector of it keeps everything
// between its size and its capacity zero: what it drops is zeroed first.
template <class T>
struct ZeroedAllocator {
  using value_type = T;

  ZeroedAllocator() = default;
  template <class U>
  ZeroedAllocator(const ZeroedAllocator<U>&) {}

  T* allocate(std::size_t n) { return static_cast<T*>(AllocateZeroed(n * sizeof(T))); }
  void deallocate(T* block, std::size_t n) { FreeZeroed(block, n * sizeof(T)); }
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }

  friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) { return true; }
};

template <class T>
using ZeroedVector = std::vector<T, ZeroedAllocator<T>>;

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
  bool PutTextQuickly(int row, int col, std::string_view text);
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
  double Number(int row, int col) const;            // 0 unless a number cell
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
  // 5 bytes and aligned to a byte, as a table's cells are mostly numbers shown from floats and a
  // large table's store is filled page by fresh page: the value's bytes hold a number that a
  // float holds exactly, or an index into numbers_ for any other number, or where a text cell's
  // text lies in texts_; the last byte how the value is stored (its low two bits) and the cell's
  // format (the six others: an index into formats_ below kFormatAside, else kFormatAside with the
  // index kept in formatsAside_, as a sheet knows at most 137 formats and tables a few). They are
  // copied in and out, never referred to in place.
  enum class Stored : std::uint8_t { Empty, Text, Float, Double };
  static constexpr std::uint8_t kFormatAside = 63;
  struct Cell {
    unsigned char value[4] = {};
    std::uint8_t meta = 0;
    Stored stored() const { return static_cast<Stored>(meta & 3); }
    void SetStored(Stored how) { meta = static_cast<std::uint8_t>((meta & ~3) | static_cast<std::uint8_t>(how)); }
    std::uint8_t FormatCode() const { return static_cast<std::uint8_t>(meta >> 2); }
    void SetFormatCode(std::uint8_t code) { meta = static_cast<std::uint8_t>((meta & 3) | code << 2); }
    CellKind Kind() const {
      const Stored how = stored();
      return how == Stored::Empty ? CellKind::Empty : how == Stored::Text ? CellKind::Text : CellKind::Number;
    }
    std::uint32_t Value() const {
      std::uint32_t v;
      std::memcpy(&v, value, sizeof v);
      return v;
    }
    void SetValue(std::uint32_t v) { std::memcpy(value, &v, sizeof v); }
  };
  // Its zero bytes are an empty cell of the general format, which a fresh store holds.
  static_assert(sizeof(Cell) == 5 && alignof(Cell) == 1 && std::is_trivially_copyable_v<Cell>);
  // The cell's format, an index into formats_, and its setting.
  std::uint8_t FormatOf(const Cell& cell) const;
  void SetFormat(Cell& cell, std::uint8_t index);
  struct Column {
    int width = kDefaultColumnWidth;
    std::string text;
  };
  // The cell, made (with the store grown) when missing; the sheet must hold it.
  Cell& At(int row, int col);
  const Cell* Find(int row, int col) const;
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
  // The cells: storedRows_ rows of stride_ cells each, one row after the other, filled in the
  // order tables are written. Rows and columns past the store hold no cell.
  // Growing the store writes nothing: a cell it makes is the zero bytes of a fresh block.
  ZeroedVector<Cell> cells_;
  int stride_ = 0;
  int storedRows_ = 0;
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
  ZeroedVector<char> texts_;
  std::size_t textsEnd_ = 0;  // the texts' bytes; those after are zero, made ahead of need
  static constexpr std::size_t kTextBlock = std::size_t{1} << 16;
  std::size_t unusedTextBytes_ = 0;
  ZeroedVector<double> numbers_;
  std::vector<std::uint32_t> freeNumbers_;
  std::string_view TextOf(const Cell& cell) const;
  double NumberOf(const Cell& cell) const;
  // The cell's value replaced (its bounds are left to the caller).
  void StoreText(Cell& cell, std::string_view text);
  void StoreNumber(Cell& cell, double number);
  // Whether the cell's value lies beside it (a text, or a number no float holds).
  static bool HoldsAside(const Cell& cell) { return cell.stored() == Stored::Text || cell.stored() == Stored::Double; }
  // Notes that the cell now holds a value aside.
  void HeldAside(const Cell& cell) {
    asideEnd_ = std::max(asideEnd_, static_cast<std::size_t>(&cell - cells_.data()) + 1);
  }
  // One past the last place in cells_ that may hold a value aside.
  std::size_t asideEnd_ = 0;
  // Empties the cell, freeing what its value held aside.
  void Release(Cell& cell);
  void CompactTexts();
  std::vector<NumberFormat> formats_{NumberFormat{}};
  std::uint8_t lastFormat_ = 0;  // the format last asked for, which the next one mostly is
  // The formats from kFormatAside on of the cells that have one, by the cell's place in cells_.
  std::unordered_map<std::size_t, std::uint8_t> formatsAside_;
  // The places in cells_ changed: each cell (row, col) of the old stride now at the new one.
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

inline bool SheetModel::PutTextQuickly(int row, int col, std::string_view text) {
  if (row < 1 || row > storedRows_ || col < 1 || col > stride_ || text.size() >= 0x80) return false;
  const std::size_t place = static_cast<std::size_t>(row - 1) * stride_ + static_cast<std::size_t>(col - 1);
  const std::size_t end = textsEnd_ + 1 + text.size();
  if (place < asideEnd_ || end > texts_.size() || unusedTextBytes_ != 0) return false;
  // The length in one byte, then the text; the cell keeps its format.
  char* to = texts_.data() + textsEnd_;
  *to = static_cast<char>(text.size());
  std::memcpy(to + 1, text.data(), text.size());
  Cell& cell = cells_[place];
  cell.SetValue(static_cast<std::uint32_t>(textsEnd_));
  cell.SetStored(Stored::Text);
  asideEnd_ = place + 1;
  textsEnd_ = end;
  Filled(row, col);
  Changed();
  return true;
}

inline bool SheetModel::PutNumbersQuickly(const float* values, int count, int decimals) {
  const int row = activeRow_;
  const int col = activeCol_;
  const NumberFormat& format = formats_[lastFormat_];
  if (count <= 0 || row > storedRows_ || col + count > stride_ || format.general || format.maxDecimals != decimals ||
      format.minDecimals != (decimals > 0 ? 1 : 0) || lastFormat_ >= kFormatAside || !formatsAside_.empty()) {
    return false;
  }
  const std::size_t first = static_cast<std::size_t>(row - 1) * stride_ + static_cast<std::size_t>(col - 1);
  if (first < asideEnd_) return false;
  // Each cell but the last with one store of eight bytes: its value, its last byte and three
  // bytes of the next cell, which the next store writes again.
  const auto meta = static_cast<std::uint8_t>(lastFormat_ << 2 | static_cast<std::uint8_t>(Stored::Float));
  Cell* cell = cells_.data() + first;
  for (Cell* const last = cell + (count - 1); cell != last; ++cell, ++values) {
    std::uint32_t bits;
    std::memcpy(&bits, values, sizeof bits);
    const std::uint64_t word = bits | std::uint64_t{meta} << 32;
    std::memcpy(static_cast<void*>(cell), &word, sizeof word);
  }
  std::memcpy(cell->value, values, sizeof(float));
  cell->meta = meta;
  (cell + 1)->SetFormatCode(lastFormat_);
  Filled(row, col + count - 1);
  Changed();
  activeCol_ = col + count;
  Changed();
  return true;
}

}  // namespace fw
