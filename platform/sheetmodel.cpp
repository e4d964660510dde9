// The sheet's cells, formats, columns, fonts and selection, and its text writers.
#include "platform/sheetmodel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "foundation/numbertext.h"
#include "foundation/safefile.h"

namespace fw {

SheetRange SheetRange::Normalized() const {
  return SheetRange{std::min(row1, row2), std::min(col1, col2), std::max(row1, row2), std::max(col1, col2)};
}

// ---------------------------------------------------------------------------------------------
// Number formats

bool NumberFormat::Parse(std::string_view text, NumberFormat& format) {
  // "#" and "0" marks before the point, at least one of them a '0'; after it '0's then '#'s.
  std::size_t i = 0;
  bool wholeDigit = false;
  while (i < text.size() && (text[i] == '#' || text[i] == '0')) wholeDigit |= text[i++] == '0';
  if (!wholeDigit) return false;
  NumberFormat parsed;
  parsed.general = false;
  if (i < text.size()) {
    if (text[i++] != '.') return false;
    while (i < text.size() && text[i] == '0') {
      ++parsed.minDecimals;
      ++i;
    }
    parsed.maxDecimals = parsed.minDecimals;
    while (i < text.size() && text[i] == '#') {
      ++parsed.maxDecimals;
      ++i;
    }
    if (i != text.size() || parsed.maxDecimals == 0 || parsed.maxDecimals > 15) return false;
  }
  format = parsed;
  return true;
}

std::string NumberFormat::Text() const {
  if (general) return "";
  std::string text = "#0";
  if (maxDecimals > 0) {
    text += '.';
    text.append(static_cast<std::size_t>(minDecimals), '0');
    text.append(static_cast<std::size_t>(maxDecimals - minDecimals), '#');
  }
  return text;
}

std::string NumberFormat::Format(double value) const {
  char buffer[kNumberTextRoom];
  return std::string(buffer, Write(buffer, value));
}

char* NumberFormat::Write(char* out, double value) const {
  if (value == 0.0) value = 0.0;  // no "-0"
  if (!general) return WriteRounded(out, value, minDecimals, maxDecimals);
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
    return WriteRounded(out, value, 0, 0);
  }
  return WriteGeneral(out, value, 10);
}

// ---------------------------------------------------------------------------------------------
// Size and cells

SheetModel::SheetModel(int rows, int cols) {
  SetMaxRow(rows);
  SetMaxCol(cols);
  pending_ = false;
}

SheetCode SheetModel::SetMaxRow(int rows) {
  if (rows < 1 || rows > kMaxRows) return SheetCode::TooLarge;
  rows_ = rows;
  if (storedRows_ > rows) {
    for (std::size_t i = static_cast<std::size_t>(rows) * stride_; i < cells_.size(); ++i) {
      Cell& cell = cells_[i];
      if (cell.stored != Stored::Empty) --colFilled_[i % static_cast<std::size_t>(stride_)];
      Release(cell);
    }
    storedRows_ = rows;
    cells_.resize(static_cast<std::size_t>(rows) * stride_);
    rowFilled_.resize(static_cast<std::size_t>(rows));
  }
  std::erase_if(cellFonts_, [rows](const auto& entry) { return entry.first.first > rows; });
  rowHeights_.erase(rowHeights_.upper_bound(rows), rowHeights_.end());
  if (!Clip(selection_)) selection_ = SheetRange{};
  Changed();
  return SheetCode::Ok;
}

SheetCode SheetModel::SetMaxCol(int cols) {
  if (cols < 1 || cols > kMaxCols) return SheetCode::TooLarge;
  cols_ = cols;
  columns_.resize(static_cast<std::size_t>(cols));
  if (stride_ > cols) {
    // The store narrows to the sheet: the cells past its edge go.
    LargeVector<Cell> kept(static_cast<std::size_t>(storedRows_) * cols);
    for (int r = 0; r < storedRows_; ++r) {
      Cell* row = &cells_[static_cast<std::size_t>(r) * stride_];
      for (int c = cols; c < stride_; ++c) {
        if (row[c].stored != Stored::Empty) --rowFilled_[static_cast<std::size_t>(r)];
        Release(row[c]);
      }
      std::copy(row, row + cols, kept.begin() + static_cast<std::ptrdiff_t>(r) * cols);
    }
    cells_ = std::move(kept);
    stride_ = cols;
    colFilled_.resize(static_cast<std::size_t>(cols));
  }
  std::erase_if(cellFonts_, [cols](const auto& entry) { return entry.first.second > cols; });
  if (!Clip(selection_)) selection_ = SheetRange{};
  Changed();
  return SheetCode::Ok;
}

void SheetModel::Widen(int col) {
  // Tables are narrow: the whole width at once; a wide sheet widens by doubling.
  const int stride = std::min(cols_, std::max({col, 2 * stride_, 64}));
  LargeVector<Cell> wider(static_cast<std::size_t>(storedRows_) * stride);
  for (int r = 0; r < storedRows_; ++r) {
    const auto from = cells_.begin() + static_cast<std::ptrdiff_t>(r) * stride_;
    std::copy(from, from + stride_, wider.begin() + static_cast<std::ptrdiff_t>(r) * stride);
  }
  cells_ = std::move(wider);
  stride_ = stride;
  colFilled_.resize(static_cast<std::size_t>(stride));
}

void SheetModel::StoreRows(int row) {
  // Tables are filled top to bottom: room for the whole sheet at the first row, unless that
  // is more than a table holds; the store then grows as the vector does.
  constexpr std::size_t kWholeSheetCells = std::size_t{1} << 24;
  const std::size_t needed = static_cast<std::size_t>(row) * stride_;
  const std::size_t whole = static_cast<std::size_t>(rows_) * stride_;
  if (cells_.capacity() < needed && whole <= kWholeSheetCells) {
    cells_.reserve(whole);
    rowFilled_.reserve(static_cast<std::size_t>(rows_));
  }
  cells_.resize(needed);
  rowFilled_.resize(static_cast<std::size_t>(row));
  storedRows_ = row;
}

SheetModel::Cell& SheetModel::At(int row, int col) {
  if (col > stride_) Widen(col);
  if (row > storedRows_) StoreRows(row);
  return cells_[static_cast<std::size_t>(row - 1) * stride_ + static_cast<std::size_t>(col - 1)];
}

const SheetModel::Cell* SheetModel::Find(int row, int col) const {
  if (row < 1 || col < 1 || row > storedRows_ || col > stride_) return nullptr;
  return &cells_[static_cast<std::size_t>(row - 1) * stride_ + static_cast<std::size_t>(col - 1)];
}

void SheetModel::Count(int row, int col, bool wasFilled, bool filled) {
  if (wasFilled == filled) return;
  const int step = filled ? 1 : -1;
  rowFilled_[static_cast<std::size_t>(row - 1)] += step;
  colFilled_[static_cast<std::size_t>(col - 1)] += step;
}

namespace {

// The length before a stored text: seven bits a byte, lowest first.
constexpr std::size_t kLengthRoom = 10;

std::size_t PutLength(char* out, std::size_t length) {
  std::size_t n = 0;
  while (length >= 0x80) {
    out[n++] = static_cast<char>((length & 0x7f) | 0x80);
    length >>= 7;
  }
  out[n++] = static_cast<char>(length);
  return n;
}

// The text stored at at, after its length.
std::string_view StoredText(const char* at) {
  std::size_t length = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*at++);
    length |= static_cast<std::size_t>(byte & 0x7f) << shift;
    if (byte < 0x80) break;
  }
  return std::string_view(at, length);
}

}  // namespace

std::string_view SheetModel::TextOf(const Cell& cell) const { return StoredText(texts_.data() + cell.Value()); }

double SheetModel::NumberOf(const Cell& cell) const {
  if (cell.stored == Stored::Double) return numbers_[cell.Value()];
  float number;
  std::memcpy(&number, cell.value, sizeof number);
  return number;
}

void SheetModel::Release(Cell& cell) {
  if (cell.stored == Stored::Text) {
    const char* at = texts_.data() + cell.Value();
    const std::string_view text = StoredText(at);
    unusedTextBytes_ += static_cast<std::size_t>(text.data() + text.size() - at);
  } else if (cell.stored == Stored::Double) {
    freeNumbers_.push_back(cell.Value());
  }
  cell.stored = Stored::Empty;
  cell.SetValue(0);
}

void SheetModel::StoreText(Cell& cell, std::string_view text) {
  // A text of this sheet's own store is copied first: the store may move as it grows.
  std::string own;
  const char* data = texts_.data();
  if (data && text.data() >= data && text.data() < data + texts_.size()) {
    own.assign(text);
    text = own;
  }
  Release(cell);
  if (unusedTextBytes_ > std::max(texts_.size() - unusedTextBytes_, std::size_t{1} << 20)) CompactTexts();
  char length[kLengthRoom];
  const std::size_t lengthBytes = PutLength(length, text.size());
  if (texts_.size() + lengthBytes + text.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("the sheet's texts are too long");
  }
  // Room for the texts of a table of short names at once; pages are only taken as they fill.
  if (texts_.size() == 0) texts_.reserve(std::clamp<std::size_t>(std::size_t{48} * rows_, 4096, std::size_t{64} << 20));
  cell.stored = Stored::Text;
  cell.SetValue(static_cast<std::uint32_t>(texts_.size()));
  texts_.insert(texts_.end(), length, length + lengthBytes);
  texts_.insert(texts_.end(), text.begin(), text.end());
}

void SheetModel::StoreNumber(Cell& cell, double number) {
  const float narrow = static_cast<float>(number);
  const double back = narrow;
  if (cell.stored == Stored::Text || cell.stored == Stored::Double) Release(cell);
  // Kept in the cell when a float holds it bit for bit.
  if (std::memcmp(&back, &number, sizeof number) == 0) {
    cell.stored = Stored::Float;
    std::memcpy(cell.value, &narrow, sizeof narrow);
    return;
  }
  std::uint32_t entry;
  if (!freeNumbers_.empty()) {
    entry = freeNumbers_.back();
    freeNumbers_.pop_back();
    numbers_[entry] = number;
  } else {
    if (numbers_.size() >= std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too many numbers");
    entry = static_cast<std::uint32_t>(numbers_.size());
    numbers_.push_back(number);
  }
  cell.stored = Stored::Double;
  cell.SetValue(entry);
}

void SheetModel::CompactTexts() {
  LargeVector<char> kept;
  kept.reserve(texts_.size() - unusedTextBytes_);
  for (Cell& cell : cells_) {
    if (cell.stored != Stored::Text) continue;
    const char* from = texts_.data() + cell.Value();
    const std::string_view text = StoredText(from);
    cell.SetValue(static_cast<std::uint32_t>(kept.size()));
    kept.insert(kept.end(), from, text.data() + text.size());
  }
  texts_ = std::move(kept);
  unusedTextBytes_ = 0;
}

SheetCode SheetModel::SetText(int row, int col, std::string_view text) {
  if (!Inside(row, col)) return SheetCode::OutsideSheet;
  Cell& cell = At(row, col);
  const bool wasFilled = cell.stored != Stored::Empty;
  StoreText(cell, text);
  Count(row, col, wasFilled, true);
  Changed();
  return SheetCode::Ok;
}

SheetCode SheetModel::SetNumber(int row, int col, double value) {
  if (!Inside(row, col)) return SheetCode::OutsideSheet;
  Cell& cell = At(row, col);
  const bool wasFilled = cell.stored != Stored::Empty;
  StoreNumber(cell, value);
  Count(row, col, wasFilled, true);
  Changed();
  return SheetCode::Ok;
}

SheetCode SheetModel::SetNumbers(int row, int col, const float* values, int count) {
  if (count <= 0) return SheetCode::Ok;
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return SheetCode::OutsideSheet;
  const int last = std::min(col + count - 1, cols_);
  At(row, last);
  Cell* cells = &cells_[static_cast<std::size_t>(row - 1) * stride_];
  for (int c = col; c <= last; ++c) {
    Cell& cell = cells[c - 1];
    const bool wasFilled = cell.stored != Stored::Empty;
    if (cell.stored == Stored::Text || cell.stored == Stored::Double) Release(cell);
    // A float is its own double exactly.
    cell.stored = Stored::Float;
    std::memcpy(cell.value, &values[c - col], sizeof(float));
    Count(row, c, wasFilled, true);
  }
  Changed();
  return last - col + 1 == count ? SheetCode::Ok : SheetCode::OutsideSheet;
}

SheetCode SheetModel::ClearCell(int row, int col) {
  if (!Inside(row, col)) return SheetCode::OutsideSheet;
  if (Find(row, col)) {
    Cell& cell = At(row, col);
    const bool wasFilled = cell.stored != Stored::Empty;
    Release(cell);
    Count(row, col, wasFilled, false);
    Changed();
  }
  return SheetCode::Ok;
}

SheetCode SheetModel::SetTabbedText(int row, int col, std::string_view text) {
  if (!Inside(row, col)) return SheetCode::OutsideSheet;
  SheetCode code = SheetCode::Ok;
  const bool wasOn = repaint_;
  repaint_ = false;  // one notification for the whole text
  int r = row;
  int c = col;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const bool end = i == text.size();
    const char ch = end ? '\0' : text[i];
    if (!end && ch != '\t' && ch != '\n') continue;
    std::string_view part = text.substr(start, i - start);
    if (ch == '\n' && !part.empty() && part.back() == '\r') part.remove_suffix(1);
    // A line end at the very end of the text starts no further row.
    if (!(end && part.empty() && c == col && r > row)) {
      SheetCode written = part.empty() ? ClearCell(r, c) : SetText(r, c, part);
      if (written != SheetCode::Ok) code = written;
    }
    start = i + 1;
    if (ch == '\n') {
      ++r;
      c = col;
    } else {
      ++c;
    }
  }
  SetRepaint(wasOn);
  return code;
}

CellKind SheetModel::Kind(int row, int col) const {
  const Cell* cell = Find(row, col);
  return cell ? cell->Kind() : CellKind::Empty;
}

std::string_view SheetModel::Text(int row, int col) const {
  const Cell* cell = Find(row, col);
  return cell && cell->stored == Stored::Text ? TextOf(*cell) : std::string_view();
}

double SheetModel::Number(int row, int col) const {
  const Cell* cell = Find(row, col);
  return cell && cell->Kind() == CellKind::Number ? NumberOf(*cell) : 0.0;
}

std::string SheetModel::DisplayText(int row, int col) const {
  const Cell* cell = Find(row, col);
  if (!cell) return "";
  switch (cell->Kind()) {
    case CellKind::Text: return std::string(TextOf(*cell));
    case CellKind::Number: return formats_[cell->format].Format(NumberOf(*cell));
    case CellKind::Empty: break;
  }
  return "";
}

int SheetModel::LastFilledRow() const {
  for (int r = storedRows_; r >= 1; --r) {
    if (rowFilled_[static_cast<std::size_t>(r - 1)] > 0) return r;
  }
  return 0;
}

int SheetModel::LastFilledCol() const {
  for (int c = stride_; c >= 1; --c) {
    if (colFilled_[static_cast<std::size_t>(c - 1)] > 0) return c;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Formats, columns, fonts

std::uint8_t SheetModel::FormatIndex(const NumberFormat& format) {
  // At most 137: the general form and each pair of 0 <= places shown <= places kept <= 15.
  auto found = std::find(formats_.begin(), formats_.end(), format);
  if (found != formats_.end()) return static_cast<std::uint8_t>(found - formats_.begin());
  formats_.push_back(format);
  return static_cast<std::uint8_t>(formats_.size() - 1);
}

bool SheetModel::Clip(SheetRange& range) const {
  range = range.Normalized();
  if (range.row2 < 1 || range.col2 < 1 || range.row1 > rows_ || range.col1 > cols_) return false;
  range.row1 = std::max(range.row1, 1);
  range.col1 = std::max(range.col1, 1);
  range.row2 = std::min(range.row2, rows_);
  range.col2 = std::min(range.col2, cols_);
  return true;
}

SheetCode SheetModel::SetNumberFormat(const SheetRange& range, std::string_view text) {
  NumberFormat format;
  if (!NumberFormat::Parse(text, format)) return SheetCode::BadFormat;
  return SetNumberFormat(range, format);
}

SheetCode SheetModel::SetNumberFormat(const SheetRange& range, const NumberFormat& format) {
  SheetRange block = range;
  if (!Clip(block)) return SheetCode::OutsideSheet;
  const std::uint8_t index = FormatIndex(format);
  At(block.row2, block.col2);
  for (int r = block.row1; r <= block.row2; ++r) {
    Cell* cells = &cells_[static_cast<std::size_t>(r - 1) * stride_];
    for (int c = block.col1; c <= block.col2; ++c) cells[c - 1].format = index;
  }
  Changed();
  return SheetCode::Ok;
}

NumberFormat SheetModel::CellFormat(int row, int col) const {
  const Cell* cell = Find(row, col);
  return cell ? formats_[cell->format] : NumberFormat{};
}

SheetCode SheetModel::SetColWidth(int col1, int col2, int width) {
  if (col1 > col2) std::swap(col1, col2);
  if (col2 < 1 || col1 > cols_) return SheetCode::OutsideSheet;
  width = std::max(width, 0);
  for (int c = std::max(col1, 1); c <= std::min(col2, cols_); ++c) {
    columns_[static_cast<std::size_t>(c - 1)].width = width;
  }
  Changed();
  return SheetCode::Ok;
}

int SheetModel::ColWidth(int col) const {
  return col >= 1 && col <= cols_ ? columns_[static_cast<std::size_t>(col - 1)].width : 0;
}

SheetCode SheetModel::SetColText(int col, std::string_view text) {
  if (col < 1 || col > cols_) return SheetCode::OutsideSheet;
  columns_[static_cast<std::size_t>(col - 1)].text.assign(text);
  Changed();
  return SheetCode::Ok;
}

const std::string& SheetModel::ColText(int col) const {
  static const std::string empty;
  return col >= 1 && col <= cols_ ? columns_[static_cast<std::size_t>(col - 1)].text : empty;
}

void SheetModel::SetDefaultFont(const SheetFont& font) {
  defaultFont_ = font;
  Changed();
}

SheetCode SheetModel::SetCellFont(int row, int col, const SheetFont& font) {
  if (!Inside(row, col)) return SheetCode::OutsideSheet;
  auto found = std::find(fonts_.begin(), fonts_.end(), font);
  if (found == fonts_.end()) found = fonts_.insert(fonts_.end(), font);
  cellFonts_[{row, col}] = static_cast<int>(found - fonts_.begin());
  Changed();
  return SheetCode::Ok;
}

const SheetFont& SheetModel::CellFont(int row, int col) const {
  auto found = cellFonts_.find({row, col});
  return found == cellFonts_.end() ? defaultFont_ : fonts_[static_cast<std::size_t>(found->second)];
}

bool SheetModel::HasOwnFont(int row, int col) const { return cellFonts_.count({row, col}) != 0; }

int SheetModel::RowHeightForFontSize(int points) { return (std::max(points, 1) * 5 + 2) / 2 + 4; }

SheetCode SheetModel::FitRowHeights(const SheetRange& range) {
  SheetRange block = range;
  if (!Clip(block)) return SheetCode::OutsideSheet;
  for (int r = block.row1; r <= block.row2; ++r) {
    int size = defaultFont_.size;
    for (auto it = cellFonts_.lower_bound({r, block.col1});
         it != cellFonts_.end() && it->first.first == r && it->first.second <= block.col2; ++it) {
      size = std::max(size, fonts_[static_cast<std::size_t>(it->second)].size);
    }
    if (size == defaultFont_.size) {
      rowHeights_.erase(r);
    } else {
      rowHeights_[r] = RowHeightForFontSize(size);
    }
  }
  Changed();
  return SheetCode::Ok;
}

int SheetModel::RowHeightHalfPoints(int row) const {
  auto found = rowHeights_.find(row);
  return found == rowHeights_.end() ? RowHeightForFontSize(defaultFont_.size) : found->second;
}

// ---------------------------------------------------------------------------------------------
// Active cell, selection, switches, repaint

SheetCode SheetModel::SetActiveCell(int row, int col) {
  if (row < 1 || col < 1) return SheetCode::OutsideSheet;
  activeRow_ = row;
  activeCol_ = col;
  Changed();
  return Inside(row, col) ? SheetCode::Ok : SheetCode::OutsideSheet;
}

SheetCode SheetModel::SetSelection(const SheetRange& range) {
  SheetRange block = range;
  if (!Clip(block)) return SheetCode::OutsideSheet;
  selection_ = block;
  Changed();
  return SheetCode::Ok;
}

void SheetModel::SetSwitches(const SheetSwitches& switches) {
  switches_ = switches;
  Changed();
}

void SheetModel::SetRepaint(bool on) {
  repaint_ = on;
  if (on && pending_) {
    pending_ = false;
    if (listener_) listener_();
  }
}

void SheetModel::Changed() {
  if (!repaint_) {
    pending_ = true;
  } else if (listener_) {
    listener_();
  }
}

// ---------------------------------------------------------------------------------------------
// Text and files

namespace {

// A tab or line end inside a cell becomes a blank.
void AppendTabField(std::string& out, std::string_view field) {
  if (field.find_first_of("\t\r\n") == std::string_view::npos) {
    out.append(field);
    return;
  }
  for (char c : field) out += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
}

void AppendCsvField(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(field);
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// What the writers hand on to the file at a time.
constexpr std::size_t kWriteBlock = std::size_t{1} << 16;

}  // namespace

void SheetModel::AppendSeparated(std::string& out, const SheetRange& range, const SheetTextOptions& options, bool csv,
                                 const std::function<bool()>& lineDone) const {
  SheetRange block = range;
  if (!Clip(block)) return;
  std::vector<int> columns;
  for (int c = block.col1; c <= block.col2; ++c) {
    if (!IsColHidden(c)) columns.push_back(c);
  }
  const char separator = csv ? ',' : '\t';
  const std::string_view lineEnd = csv ? "\r\n" : "\n";
  auto field = csv ? AppendCsvField : AppendTabField;
  if (options.headings && std::any_of(columns.begin(), columns.end(), [&](int c) { return !ColText(c).empty(); })) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) out += separator;
      field(out, ColText(columns[i]));
    }
    out.append(lineEnd);
    if (!lineDone()) return;
  }
  char number[kNumberTextRoom];
  for (int r = block.row1; r <= block.row2; ++r) {
    const Cell* cells = r <= storedRows_ ? &cells_[static_cast<std::size_t>(r - 1) * stride_] : nullptr;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) out += separator;
      const int c = columns[i];
      if (!cells || c > stride_) continue;
      const Cell& cell = cells[c - 1];
      if (cell.stored == Stored::Text) {
        field(out, TextOf(cell));
      } else if (cell.stored != Stored::Empty) {
        // A number holds no separator, quote or line end.
        out.append(number, formats_[cell.format].Write(number, NumberOf(cell)));
      }
    }
    out.append(lineEnd);
    if (!lineDone()) return;
  }
}

std::string SheetModel::TabSeparatedText(const SheetRange& range, const SheetTextOptions& options) const {
  std::string out;
  AppendSeparated(out, range, options, false, [] { return true; });
  return out;
}

std::string SheetModel::CommaSeparatedText(const SheetRange& range, const SheetTextOptions& options) const {
  std::string out;
  AppendSeparated(out, range, options, true, [] { return true; });
  return out;
}

SheetRange SheetModel::UsedRange() const {
  int lastCol = LastFilledCol();
  for (int c = cols_; c > lastCol; --c) {
    if (!ColText(c).empty()) {
      lastCol = c;
      break;
    }
  }
  return SheetRange{1, 1, std::max(LastFilledRow(), 1), std::max(lastCol, 1)};
}

SheetCode SheetModel::WriteSeparated(const std::string& path, bool csv, std::string* error,
                                     const SheetTextOptions& options) const {
  // Written while it is formatted, a block at a time, so that a large table is never held
  // whole as text.
  SafeFileOutput file(path);
  std::string block;
  block.reserve(kWriteBlock + 4096);
  AppendSeparated(block, UsedRange(), options, csv, [&] {
    if (block.size() < kWriteBlock) return true;
    const bool written = file.Write(block);
    block.clear();
    return written;
  });
  file.Write(block);
  return file.Commit(error) ? SheetCode::Ok : SheetCode::WriteFailed;
}

SheetCode SheetModel::WriteTabSeparated(const std::string& path, std::string* error,
                                        const SheetTextOptions& options) const {
  return WriteSeparated(path, false, error, options);
}

SheetCode SheetModel::WriteCommaSeparated(const std::string& path, std::string* error,
                                          const SheetTextOptions& options) const {
  return WriteSeparated(path, true, error, options);
}

}  // namespace fw
