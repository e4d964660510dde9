// The sheet's cells, formats, columns, fonts and selection, and its text writers.
#include "platform/sheetmodel.h"

#include <algorithm>
#include <cmath>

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
  if (value == 0.0) value = 0.0;  // no "-0"
  if (!general) return FormatRounded(value, minDecimals, maxDecimals);
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
    return FormatRounded(value, 0, 0);
  }
  return FormatGeneral(value, 10);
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
  for (std::size_t r = static_cast<std::size_t>(rows); r < cells_.size(); ++r) {
    for (Cell& cell : cells_[r]) ReleaseText(cell);
  }
  if (static_cast<int>(cells_.size()) > rows) cells_.resize(static_cast<std::size_t>(rows));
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
  for (auto& row : cells_) {
    for (std::size_t c = static_cast<std::size_t>(cols); c < row.size(); ++c) ReleaseText(row[c]);
    if (static_cast<int>(row.size()) > cols) row.resize(static_cast<std::size_t>(cols));
  }
  std::erase_if(cellFonts_, [cols](const auto& entry) { return entry.first.second > cols; });
  if (!Clip(selection_)) selection_ = SheetRange{};
  Changed();
  return SheetCode::Ok;
}

SheetModel::Cell& SheetModel::At(int row, int col) {
  if (static_cast<int>(cells_.size()) < row) {
    // Tables are filled top to bottom: room for the whole sheet at the first row.
    if (cells_.capacity() < static_cast<std::size_t>(row)) {
      cells_.reserve(std::max(static_cast<std::size_t>(rows_), static_cast<std::size_t>(row)));
    }
    cells_.resize(static_cast<std::size_t>(row));
  }
  auto& cells = cells_[static_cast<std::size_t>(row - 1)];
  if (static_cast<int>(cells.size()) < col) {
    // A row is filled left to right: room for a line of cells at once (not past the sheet).
    if (cells.capacity() < static_cast<std::size_t>(col)) {
      cells.reserve(static_cast<std::size_t>(std::min(cols_, std::max(col, 64))));
    }
    cells.resize(static_cast<std::size_t>(col));
  }
  return cells[static_cast<std::size_t>(col - 1)];
}

const SheetModel::Cell* SheetModel::Find(int row, int col) const {
  if (row < 1 || col < 1 || row > static_cast<int>(cells_.size())) return nullptr;
  const auto& cells = cells_[static_cast<std::size_t>(row - 1)];
  if (col > static_cast<int>(cells.size())) return nullptr;
  return &cells[static_cast<std::size_t>(col - 1)];
}

void SheetModel::ReleaseText(Cell& cell) {
  if (cell.text == 0) return;
  texts_[cell.text].clear();
  freeTexts_.push_back(cell.text);
  cell.text = 0;
}

SheetCode SheetModel::SetText(int row, int col, std::string_view text) {
  if (!Inside(row, col)) return SheetCode::OutsideSheet;
  Cell& cell = At(row, col);
  if (cell.text == 0) {
    if (freeTexts_.empty()) {
      cell.text = static_cast<std::uint32_t>(texts_.size());
      texts_.emplace_back();
    } else {
      cell.text = freeTexts_.back();
      freeTexts_.pop_back();
    }
  }
  texts_[cell.text].assign(text);
  cell.number = 0.0;
  cell.kind = CellKind::Text;
  Changed();
  return SheetCode::Ok;
}

SheetCode SheetModel::SetNumber(int row, int col, double value) {
  if (!Inside(row, col)) return SheetCode::OutsideSheet;
  Cell& cell = At(row, col);
  ReleaseText(cell);
  cell.number = value;
  cell.kind = CellKind::Number;
  Changed();
  return SheetCode::Ok;
}

SheetCode SheetModel::ClearCell(int row, int col) {
  if (!Inside(row, col)) return SheetCode::OutsideSheet;
  if (Find(row, col)) {
    Cell& cell = At(row, col);
    ReleaseText(cell);
    cell.number = 0.0;
    cell.kind = CellKind::Empty;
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
  return cell ? cell->kind : CellKind::Empty;
}

const std::string& SheetModel::Text(int row, int col) const {
  static const std::string empty;
  const Cell* cell = Find(row, col);
  return cell && cell->kind == CellKind::Text ? texts_[cell->text] : empty;
}

double SheetModel::Number(int row, int col) const {
  const Cell* cell = Find(row, col);
  return cell && cell->kind == CellKind::Number ? cell->number : 0.0;
}

std::string SheetModel::DisplayText(int row, int col) const {
  const Cell* cell = Find(row, col);
  if (!cell) return "";
  switch (cell->kind) {
    case CellKind::Text: return texts_[cell->text];
    case CellKind::Number: return formats_[cell->format].Format(cell->number);
    case CellKind::Empty: break;
  }
  return "";
}

int SheetModel::LastFilledRow() const {
  for (int r = static_cast<int>(cells_.size()); r >= 1; --r) {
    for (const Cell& cell : cells_[static_cast<std::size_t>(r - 1)]) {
      if (cell.kind != CellKind::Empty) return r;
    }
  }
  return 0;
}

int SheetModel::LastFilledCol() const {
  int last = 0;
  for (const auto& cells : cells_) {
    for (int c = static_cast<int>(cells.size()); c > last; --c) {
      if (cells[static_cast<std::size_t>(c - 1)].kind != CellKind::Empty) {
        last = c;
        break;
      }
    }
  }
  return last;
}

// ---------------------------------------------------------------------------------------------
// Formats, columns, fonts

std::uint16_t SheetModel::FormatIndex(const NumberFormat& format) {
  auto found = std::find(formats_.begin(), formats_.end(), format);
  if (found != formats_.end()) return static_cast<std::uint16_t>(found - formats_.begin());
  formats_.push_back(format);
  return static_cast<std::uint16_t>(formats_.size() - 1);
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
  SheetRange block = range;
  if (!Clip(block)) return SheetCode::OutsideSheet;
  const std::uint16_t index = FormatIndex(format);
  for (int r = block.row1; r <= block.row2; ++r) {
    for (int c = block.col1; c <= block.col2; ++c) At(r, c).format = index;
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

void TabField(std::string& out, const std::string& field) {
  for (char c : field) out += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
}

void CsvField(std::string& out, const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string SheetModel::SeparatedText(const SheetRange& range, const SheetTextOptions& options, char separator,
                                      const char* lineEnd, FieldWriter field) const {
  SheetRange block = range;
  std::string out;
  if (!Clip(block)) return out;
  std::vector<int> columns;
  for (int c = block.col1; c <= block.col2; ++c) {
    if (!IsColHidden(c)) columns.push_back(c);
  }
  auto line = [&](auto cellText) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) out += separator;
      field(out, cellText(columns[i]));
    }
    out += lineEnd;
  };
  if (options.headings && std::any_of(columns.begin(), columns.end(), [&](int c) { return !ColText(c).empty(); })) {
    line([&](int c) { return ColText(c); });
  }
  for (int r = block.row1; r <= block.row2; ++r) line([&](int c) { return DisplayText(r, c); });
  return out;
}

std::string SheetModel::TabSeparatedText(const SheetRange& range, const SheetTextOptions& options) const {
  return SeparatedText(range, options, '\t', "\n", TabField);
}

std::string SheetModel::CommaSeparatedText(const SheetRange& range, const SheetTextOptions& options) const {
  return SeparatedText(range, options, ',', "\r\n", CsvField);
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

SheetCode SheetModel::WriteText(const std::string& path, const std::string& text, std::string* error) const {
  return WriteFileSafely(path, text, error) ? SheetCode::Ok : SheetCode::WriteFailed;
}

SheetCode SheetModel::WriteTabSeparated(const std::string& path, std::string* error,
                                        const SheetTextOptions& options) const {
  return WriteText(path, TabSeparatedText(UsedRange(), options), error);
}

SheetCode SheetModel::WriteCommaSeparated(const std::string& path, std::string* error,
                                          const SheetTextOptions& options) const {
  return WriteText(path, CommaSeparatedText(UsedRange(), options), error);
}

}  // namespace fw
