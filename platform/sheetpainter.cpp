// Drawing a sheet over fw::DC and laying it out on pages.
#include "platform/sheetpainter.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "foundation/numbertext.h"

namespace fw {

namespace {

const Color kGridColor = Color::Rgb(208, 208, 208);
const Color kHeadingFill = Color::Rgb(232, 232, 232);
const Color kHeadingLine = Color::Gray;

// The product is formed in double, so a large width times a digit width can't overflow int, and
// the result is rounded to the nearest whole number: Scale(2400, 7, 256) is 65.625 and gives 66.
int Scale(int value, int numerator, int denominator) {
  return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Geometry

SheetPainter::SheetPainter(const SheetModel& model, DC& dc, double scale) : SheetPainter(model, dc, scale, nullptr) {}

// Takes a digit width measured earlier and writes back a new one when it doesn't apply, so a
// caller that builds many painters can skip the measuring.
SheetPainter::SheetPainter(const SheetModel& model, DC& dc, DigitWidth& known, double scale)
    : SheetPainter(model, dc, scale, &known) {}

SheetPainter::SheetPainter(const SheetModel& model, DC& dc, double scale, DigitWidth* known)
    : model_(model), dc_(dc), scale_(scale) {
  const SheetFont& font = model_.DefaultFont();
  // The width holds for one font at one scale, so both must match exactly; a width of zero counts
  // as not measured yet.
  if (known && known->width > 0 && known->scale == scale && known->font == font) {
    charWidth_ = known->width;
  } else {
    // Measuring selects the default font into the DC and leaves it there. The result is kept at 1
    // or more because column widths and padding derive from it.
    charWidth_ = std::max(1, TextWidth(font, "0"));
    if (known) *known = DigitWidth{font, scale, charWidth_};
  }
  // A quarter of a digit on each side of a text: a digit of 8 pixels gives 2, one of 3 pixels
  // still gives 1.
  padding_ = std::max(1, charWidth_ / 4);
  plainRowHeight_ = PixelHeight(SheetModel::RowHeightForFontSize(font.size));
  headingHeight_ = plainRowHeight_;
}

// An inch has 144 half points, so 30 half points at scale 1 and 96 pixels per inch make 20 pixels.
// Heights that would round to zero become 1.
int SheetPainter::PixelHeight(int halfPoints) const {
  return std::max(1, static_cast<int>(std::lround(halfPoints * scale_ * dc_.Caps().logPixelsY / 144)));
}

// Model widths are in 1/256 of a digit: 2560 with 7-pixel digits is 70 pixels. Each column is
// rounded on its own, so the width of a block has to be the sum of these values, not the scaled
// sum of the model's.
int SheetPainter::ColumnWidth(int col) const { return Scale(model_.ColWidth(col), charWidth_, 256); }

// Row numbers start at 1; anything below that gets the plain height without asking the model.
int SheetPainter::RowHeight(int row) const {
  return row >= 1 ? PixelHeight(model_.RowHeightHalfPoints(row)) : plainRowHeight_;
}

int SheetPainter::ColumnsWidth(int col1, int col2) const {
  int width = 0;
  for (int c = col1; c <= col2; ++c) width += ColumnWidth(c);
  return width;
}

// Takes every row as plain and then corrects just the fitted ones, so the cost doesn't grow with
// the row count. Ten plain rows of 20 pixels with one fitted to 35 give 200 + 15 = 215. The result
// must agree with the sum of RowHeight, since Draw stacks rows by that and clips to this.
int SheetPainter::RowsHeight(int row1, int row2) const {
  if (row2 < row1) return 0;
  int height = (row2 - row1 + 1) * plainRowHeight_;
  const std::map<int, int>& fitted = model_.FittedRowHeights();
  for (auto it = fitted.lower_bound(row1); it != fitted.end() && it->first <= row2; ++it) {
    height += PixelHeight(it->second) - plainRowHeight_;
  }
  return height;
}

// Expects a normalized range: with the corners swapped both sums come out as zero. The heading row
// adds to the height alone.
Size SheetPainter::BlockSize(const SheetRange& range, const SheetDrawOptions& options) const {
  return Size{ColumnsWidth(range.col1, range.col2),
              RowsHeight(range.row1, range.row2) + (options.headings ? headingHeight_ : 0)};
}

// A negative height is GDI's way to ask for the height of the characters rather than of the whole
// line. 10 points at 96 pixels per inch and scale 1 give -13.
Font SheetPainter::ToFont(const SheetFont& font) const {
  return Font(font.face, -std::max(1, static_cast<int>(std::lround(font.size * scale_ * dc_.Caps().logPixelsY / 72))));
}

// Skips the DC call when an equal font is already in place. It remembers the address of the font,
// not a copy, so the font must stay alive, and selected_ must be cleared whenever the DC's font
// may have changed by another route.
void SheetPainter::Select(const SheetFont& font) {
  if (selected_ && *selected_ == font) return;
  dc_.SelectFont(ToFont(font));
  selected_ = &font;
}

// Leaves the measured font selected in the DC.
int SheetPainter::TextWidth(const SheetFont& font, std::string_view text) {
  Select(font);
  return dc_.GetTextExtent(text).cx;
}

// A cheap test that spares most numbers a measuring call. True means the text fits; false means
// just that it isn't known, and the caller has to measure.
bool SheetPainter::SurelyFits(const SheetFont& font, std::string_view number, int room) {
  static constexpr std::string_view kNumberChars = "0123456789-.";
  if (number.find_first_not_of(kNumberChars) != std::string_view::npos) return false;
  // The widest number character is kept for the last font asked about, told apart by address.
  if (numberFont_ != &font) {
    numberFont_ = &font;
    numberCharWidth_ = 0;
    for (char c : kNumberChars) numberCharWidth_ = std::max(numberCharWidth_, TextWidth(font, std::string_view(&c, 1)));
  }
  // One character to spare for what shaping may add.
  return static_cast<int>(number.size() + 1) * numberCharWidth_ <= room;
}

// Finds how far a text reaches by adding empty cells to its right until it fits. In columns of 50
// pixels a text needing 120 grows from 50 to 100 to 150 and ends two columns on. A filled cell or
// the sheet's last column stops it sooner, and the text is then cut there. The end of a drawn
// block plays no part here.
SheetPainter::TextRun SheetPainter::RunOf(int row, int col, int left, std::string_view text) {
  TextRun run{left, left + ColumnWidth(col), col};
  const int needed = TextWidth(model_.CellFont(row, col), text) + 2 * padding_;
  for (int next = col + 1; run.right - run.left < needed && next <= model_.Cols(); ++next) {
    // A hidden column is stepped over even when it holds something, so it doesn't stop the text.
    if (model_.IsColHidden(next)) continue;
    if (!model_.IsEmpty(row, next)) break;
    run.right += ColumnWidth(next);
    run.lastCol = next;
  }
  return run;
}

// The run is measured from zero because just its last column is wanted. The width is what the text
// needs with padding, which may be more or less than the run offers.
SheetPainter::TextSpan SheetPainter::SpanOf(int row, int col) {
  const std::string_view text = model_.Text(row, col);
  const TextRun run = RunOf(row, col, 0, text);
  return TextSpan{run.lastCol, TextWidth(model_.CellFont(row, col), text) + 2 * padding_};
}

// ---------------------------------------------------------------------------------------------
// Drawing

void SheetPainter::Draw(const SheetRange& block, Point origin, const SheetDrawOptions& options) {
  const SheetRange range = block.Normalized();
  const Size size = BlockSize(range, options);
  // Clip, colours, font, pen and alignment set below are all undone by the RestoreDC at the end.
  const int saved = dc_.SaveDC();
  dc_.IntersectClipRect(Rect{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy});
  dc_.SetBkMode(BkMode::Transparent);
  dc_.SetTextColor(Color::Black);
  // Other code may have selected a font since the last call, so the remembered one can't be relied
  // on.
  selected_ = nullptr;

  // Left edges of the block's columns, and one past the last.
  std::vector<int> left(static_cast<std::size_t>(range.ColCount() + 1));
  // With the block at 10 and columns of 50 and 60 pixels the edges are 10, 60 and 120. The extra
  // entry lets colLeft(c + 1) work for the last column.
  left[0] = origin.x;
  for (int c = range.col1; c <= range.col2; ++c) {
    const auto i = static_cast<std::size_t>(c - range.col1);
    left[i + 1] = left[i] + ColumnWidth(c);
  }
  auto colLeft = [&](int c) { return left[static_cast<std::size_t>(c - range.col1)]; };

  int top = origin.y;
  if (options.headings) {
    const Rect bar{origin.x, top, origin.x + size.cx, top + headingHeight_};
    dc_.FillRect(bar, Brush(kHeadingFill));
    dc_.SelectPen(Pen(kHeadingLine, 0));
    dc_.SetTextAlign(TextAlign::Center | TextAlign::Bottom);
    for (int c = range.col1; c <= range.col2; ++c) {
      if (model_.IsColHidden(c)) continue;
      const Rect cell{colLeft(c), top, colLeft(c + 1), top + headingHeight_};
      // The line takes the last pixel inside the cell, as the grid lines do, so the two meet.
      dc_.MoveTo(cell.right - 1, cell.top);
      dc_.LineTo(cell.right - 1, cell.bottom);
      const std::string& text = model_.ColText(c);
      if (!text.empty()) {
        Select(model_.DefaultFont());
        dc_.ExtTextOut((cell.left + cell.right) / 2, cell.bottom - padding_, TextOutOption::Clipped, &cell, text);
      }
    }
    dc_.MoveTo(bar.left, bar.bottom - 1);
    dc_.LineTo(bar.right, bar.bottom - 1);
    top = bar.bottom;
  }

  struct Item {
    int x;
    int y;
    unsigned align;
    Rect clip;
    std::string text;
    const SheetFont* font;
  };
  // Texts are gathered first and drawn last: the grid needs to know which lines they cover, and
  // must lie beneath them.
  std::vector<Item> items;
  // covered[r][i]: the line right of column col1 + i in row r is under running text.
  std::vector<std::vector<bool>> covered(static_cast<std::size_t>(range.RowCount()),
                                         std::vector<bool>(static_cast<std::size_t>(range.ColCount())));
  int rowTop = top;
  for (int r = range.row1; r <= range.row2; ++r) {
    const int rowBottom = rowTop + RowHeight(r);
    auto& lines = covered[static_cast<std::size_t>(r - range.row1)];
    int taken = origin.x;  // the right end of what stands before in the row
    // Places one text of this row: finds its run, marks the column lines it crosses and queues it.
    // Cells must come from left to right, since taken holds the end of the one before.
    auto addText = [&](int c, int x, std::string_view text) {
      TextRun run = RunOf(r, c, x, text);
      if (run.right <= origin.x) return;  // a text from the left that ends before the block
      // Columns left of the block have no entry in lines, so marking starts at the block's first
      // column.
      int first = std::max(c, range.col1);
      if (options.wholeTexts && run.lastCol > range.col2) {
        const int edge = origin.x + size.cx;
        // Moves the text left just as far as it needs to end at the block's edge, but not over
        // what stands before it. With the edge at 300, a need of 120 and a start at 250, it begins
        // at 180, or at taken if that is further right.
        run.left = std::max(taken, std::min(run.left, edge - (TextWidth(model_.CellFont(r, c), text) + 2 * padding_)));
        run.right = edge;
        while (first > range.col1 && colLeft(first) > run.left) --first;
      }
      // The line right of the run's last column stays, as the text ends there. A run that goes on
      // past the block hides the block's right edge line too.
      for (int k = first; k < std::min(run.lastCol, range.col2 + 1); ++k) {
        lines[static_cast<std::size_t>(k - range.col1)] = true;
      }
      items.push_back({run.left + padding_, rowBottom - padding_, TextAlign::Left | TextAlign::Bottom,
                       Rect{run.left, rowTop, run.right - padding_, rowBottom}, std::string(text),
                       &model_.CellFont(r, c)});
      taken = run.right;
    };
    // A text that starts left of the block may run into it.
    int x = origin.x;
    // Looks for the nearest visible filled cell to the left. Nothing further away matters, because
    // its text would stop at that cell, and a number there doesn't run over. With wholeTexts the
    // search is skipped.
    for (int c = range.col1 - 1; !options.wholeTexts && c >= 1; --c) {
      x -= ColumnWidth(c);
      if (model_.IsColHidden(c) || model_.IsEmpty(r, c)) continue;
      if (model_.Kind(r, c) == CellKind::Text) addText(c, x, model_.Text(r, c));
      break;
    }
    for (int c = range.col1; c <= range.col2; ++c) {
      if (model_.IsColHidden(c) || model_.IsEmpty(r, c)) continue;
      const Rect cell{colLeft(c), rowTop, colLeft(c + 1), rowBottom};
      if (model_.Kind(r, c) == CellKind::Text) {
        addText(c, cell.left, model_.Text(r, c));
        continue;
      }
      std::string text = model_.DisplayText(r, c);
      const SheetFont& font = model_.CellFont(r, c);
      const int room = cell.Width() - 2 * padding_;
      // The exact measuring is done just when the quick test can't settle it.
      if (!SurelyFits(font, text, room) && TextWidth(font, text) > room) {
        const int mark = std::max(1, TextWidth(font, "#"));
        // A number too wide is replaced by marks rather than cut, since cut digits would read as
        // another value. A room of 30 with marks of 7 pixels gives 4; a column with no room still
        // gets one, clipped to the cell.
        text.assign(static_cast<std::size_t>(std::max(1, room / mark)), '#');
      }
      items.push_back(
          {cell.right - padding_, rowBottom - padding_, TextAlign::Right | TextAlign::Bottom, cell, text, &font});
      taken = cell.right;
    }
    rowTop = rowBottom;
  }

  if (options.gridLines) {
    dc_.SelectPen(Pen(kGridColor, 0));
    // This pass walks the rows again with the same heights as the text pass, so lines and texts
    // line up.
    rowTop = top;
    for (int r = range.row1; r <= range.row2; ++r) {
      const int rowBottom = rowTop + RowHeight(r);
      const auto& lines = covered[static_cast<std::size_t>(r - range.row1)];
      for (int c = range.col1; c <= range.col2; ++c) {
        if (model_.IsColHidden(c) || lines[static_cast<std::size_t>(c - range.col1)]) continue;
        dc_.MoveTo(colLeft(c + 1) - 1, rowTop);
        dc_.LineTo(colLeft(c + 1) - 1, rowBottom);
      }
      // Row lines run the full width; running texts interrupt just the column lines.
      dc_.MoveTo(origin.x, rowBottom - 1);
      dc_.LineTo(origin.x + size.cx, rowBottom - 1);
      rowTop = rowBottom;
    }
  }

  // A value that no item has, so the first item sets its alignment.
  unsigned align = ~0u;
  for (const Item& item : items) {
    if (item.align != align) {
      dc_.SetTextAlign(item.align);
      align = item.align;
    }
    Select(*item.font);
    dc_.ExtTextOut(item.x, item.y, TextOutOption::Clipped, &item.clip, item.text);
  }
  dc_.RestoreDC(saved);
  // RestoreDC has put the earlier font back, so the remembered one no longer holds.
  selected_ = nullptr;
}

// Draws the text of a cell in a place other than its own, cut at the room's right padding.
// DrawPage uses it to repeat group headings, after the block and its grid are drawn.
void SheetPainter::DrawCellText(int row, int col, const Rect& room) {
  const int saved = dc_.SaveDC();
  dc_.SetBkMode(BkMode::Transparent);
  dc_.SetTextColor(Color::Black);
  dc_.SetTextAlign(TextAlign::Left | TextAlign::Bottom);
  selected_ = nullptr;
  Select(model_.CellFont(row, col));
  const Rect clip{room.left, room.top, room.right - padding_, room.bottom};
  dc_.ExtTextOut(room.left + padding_, room.bottom - padding_, TextOutOption::Clipped, &clip, model_.Text(row, col));
  dc_.RestoreDC(saved);
  selected_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Pages

PageBand ExpandPageCodes(std::string_view codes, int page, int pages) {
  // Text before any section code goes to the center. "&LReport&RPage &P of &N" on page 2 of 5
  // gives "Report" on the left and "Page 2 of 5" on the right.
  PageBand band;
  std::string* part = &band.center;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const char c = codes[i];
    // An ampersand at the very end has no code after it and stands for itself.
    if (c != '&' || i + 1 == codes.size()) {
      *part += c;
      continue;
    }
    const char code = codes[++i];
    // Codes work in either case. The cast is needed because toupper is undefined for negative char
    // values.
    switch (std::toupper(static_cast<unsigned char>(code))) {
      case 'L': part = &band.left; break;
      case 'C': part = &band.center; break;
      case 'R': part = &band.right; break;
      case 'P': *part += FormatInt(page); break;
      case 'N': *part += FormatInt(pages); break;
      case '&': *part += '&'; break;
      // An unknown code is kept as written, ampersand included.
      default: part->append({'&', code});
    }
  }
  return band;
}

SheetPages::SheetPages(const SheetModel& model, DC& dc, const Rect& pageRect, const SheetPrintSetup& setup)
    : model_(model), pageRect_(pageRect), setup_(setup) {
  // A quarter inch of margin inside the printable area, and a band for header and footer.
  const int margin = dc.Caps().logPixelsY / 4;
  // Uses the painter's default scale, so the band stays the same when the table is shrunk later.
  const int band = 2 * SheetPainter(model_, dc).HeadingHeight();
  body_ = Rect{pageRect.left + margin, pageRect.top + margin + band, pageRect.right - margin,
               pageRect.bottom - margin - band};
  SheetRange area = setup_.area.value_or(model_.UsedRange()).Normalized();
  // An area beyond the sheet shrinks to its nearest row or column, so at least one cell is left.
  // The clamp requires the model to have at least one row and one column.
  area.row1 = std::clamp(area.row1, 1, model_.Rows());
  area.row2 = std::clamp(area.row2, 1, model_.Rows());
  area.col1 = std::clamp(area.col1, 1, model_.Cols());
  area.col2 = std::clamp(area.col2, 1, model_.Cols());
  const int body = body_.Width();
  // Looks at the printed rows alone; a column filled elsewhere counts as empty, and so does a
  // hidden one.
  auto emptyColumn = [&](int col) {
    if (model_.IsColHidden(col)) return true;
    for (int r = area.row1; r <= area.row2; ++r) {
      if (!model_.IsEmpty(r, col)) return false;
    }
    return true;
  };

  // Splits first..last into runs that fit into the room each start leaves (each at least one long).
  auto split = [](int first, int last, auto room, auto length) {
    std::vector<std::pair<int, int>> runs;
    for (int start = first; start <= last;) {
      int used = 0;
      int end = start;
      for (int k = start; k <= last; ++k) {
        const int l = length(k);
        // The check on used lets an item too long for the page through as the first, so each run
        // moves forward. A room of 100 and lengths 40, 50, 30, 120 give the runs 40 + 50, 30 and
        // 120.
        if (used > 0 && used + l > room(start)) break;
        used += l;
        end = k;
      }
      runs.emplace_back(start, end);
      start = end + 1;
    }
    return runs;
  };

  // The pages of the table drawn at a scale, with the title columns repeated or without them.
  struct Layout {
    // Both lists hold first and last numbers, inclusive: bands of columns and blocks of rows. A
    // titlesWidth of zero means that no title columns are repeated.
    std::vector<std::pair<int, int>> bands;
    std::vector<std::pair<int, int>> blocks;
    int titleFirst = 0;
    int titleLast = 0;
    int titlesWidth = 0;
  };
  auto layOut = [&](double scale, bool withTitles) {
    // Rounding differs with the scale, so every width and height is measured anew instead of
    // scaling an earlier layout.
    SheetPainter painter(model_, dc, scale);
    Layout layout;
    // The title columns repeated: all of them, or the key column alone, where they take at most
    // a third of the body and the widest other column still fits beside them. The empty columns
    // after them that the texts of the last one run on into go with them, so that none is cut.
    auto repeated = [&](int first, int last) {
      first = std::max(first, 1);
      last = std::min(last, model_.Cols());
      if (first > last) return false;
      int reach = last;
      for (int r = area.row1; r <= area.row2; ++r) {
        if (model_.Kind(r, last) == CellKind::Text) reach = std::max(reach, painter.SpanOf(r, last).lastCol);
      }
      while (last < reach && emptyColumn(last + 1)) ++last;
      const int width = painter.ColumnsWidth(first, last);
      int widest = 0;
      for (int c = area.col1; c <= area.col2; ++c) {
        if (c < first || c > last) widest = std::max(widest, painter.ColumnWidth(c));
      }
      // In a body of 600 pixels, titles of 200 pass if no other column is wider than 400; titles
      // of 210 are refused. Nothing is written to layout until this test is passed.
      if (width == 0 || 3 * width > body || width + widest > body) return false;
      layout.titleFirst = first;
      layout.titleLast = last;
      layout.titlesWidth = width;
      return true;
    };
    // The key column is tried just when the full set is refused and the key lies within it.
    if (withTitles && !repeated(setup_.titleColFirst, setup_.titleColLast) &&
        setup_.titleColKey >= setup_.titleColFirst && setup_.titleColKey <= setup_.titleColLast) {
      repeated(setup_.titleColKey, setup_.titleColKey);
    }
    // Column bands across the body, the title columns taking their room from those they precede.
    layout.bands = split(
        area.col1, area.col2,
        [&](int start) {
          // A band starting within the title columns shows them itself and gets the whole body.
          // One starting after them loses the width of the repeated ones: 600 - 150 leaves 450.
          // The test must match the one that sets titled below.
          return body - (layout.titlesWidth > 0 && start > setup_.titleColLast ? layout.titlesWidth : 0);
        },
        [&](int c) { return painter.ColumnWidth(c); });
    // Row blocks down the body below the headings.
    const int room = body_.Height() - (setup_.colHeadings ? painter.HeadingHeight() : 0);
    layout.blocks = split(
        area.row1, area.row2, [room](int) { return room; }, [&](int r) { return painter.RowHeight(r); });
    return layout;
  };

  Layout layout = layOut(1.0, true);
  if (layout.titlesWidth > 0) {
    // Repeated title columns that add a band: the largest smaller size at which they add none.
    const std::size_t plainBands = layOut(1.0, false).bands.size();
    const long least = std::lround(setup_.leastScale * 100);
    // Counting in whole percent keeps the steps exact. The loop ends at the first scale that fits;
    // if none does down to the least, the full-size layout with its extra band stays.
    for (long percent = 99; layout.bands.size() > plainBands && percent >= least; --percent) {
      Layout smaller = layOut(static_cast<double>(percent) / 100, true);
      // At a smaller scale the titles may be refused by rounding, and such a layout isn't taken.
      if (smaller.titlesWidth > 0 && smaller.bands.size() <= plainBands) {
        layout = std::move(smaller);
        scale_ = static_cast<double>(percent) / 100;
      }
    }
  }
  titleFirst_ = layout.titleFirst;
  titleLast_ = layout.titleLast;
  titlesWidth_ = layout.titlesWidth;
  // A band starting right of all the title columns shows the repeated ones first.
  for (const auto& [col1, col2] : layout.bands) {
    const bool titled = titlesWidth_ > 0 && col1 > setup_.titleColLast;
    // Pages go down all the rows of one band before moving to the next band.
    for (const auto& [row1, row2] : layout.blocks) pages_.push_back(Page{SheetRange{row1, col1, row2, col2}, titled});
  }
}

// Pages count from 1, and the caller must have checked the number. The titles take the page's own
// rows, so they line up with the band beside them.
std::optional<SheetRange> SheetPages::TitleRange(int page) const {
  const Page& p = pages_[static_cast<std::size_t>(page - 1)];
  if (!p.titled) return std::nullopt;
  return SheetRange{p.range.row1, titleFirst_, p.range.row2, titleLast_};
}

void SheetPages::DrawPage(int page, DC& dc) const {
  if (page < 1 || page > Count()) return;
  // Must be the scale the pages were split at, or the range wouldn't fit the body. The body is
  // kept in pixels, so dc needs the resolution of the one given to the constructor.
  SheetPainter painter(model_, dc, scale_);
  const SheetRange& range = PageRange(page);
  const std::optional<SheetRange> titles = TitleRange(page);
  // Neighbouring columns may be on another page, so a text is moved left within its block instead
  // of being cut at the edge.
  const SheetDrawOptions options{.headings = setup_.colHeadings, .gridLines = setup_.gridLines, .wholeTexts = true};
  Size size = painter.BlockSize(range, options);
  const int titlesWidth = titles ? painter.BlockSize(*titles, options).cx : 0;
  size.cx += titlesWidth;
  Point origin{body_.left, body_.top};
  // A table larger than the body starts at the body's edge instead of being moved out over the
  // margin.
  if (setup_.hCenter) origin.x += std::max(0, (body_.Width() - size.cx) / 2);
  if (setup_.vCenter) origin.y += std::max(0, (body_.Height() - size.cy) / 2);
  if (titles) painter.Draw(*titles, origin, options);
  const int bandLeft = origin.x + titlesWidth;
  painter.Draw(range, Point{bandLeft, origin.y}, options);

  // The headings of a column group that began on an earlier band, again at this band's start
  // over the empty cells of their rows. One too long for them moves left over the repeated
  // columns' cells when those are empty too, and then takes the blank paper beside the table.
  auto emptyWidth = [&](int row, int col1, int col2) {  // from col1 up to a filled cell or col2
    int width = 0;
    for (int c = col1; c <= col2 && (model_.IsColHidden(c) || model_.IsEmpty(row, c)); ++c) {
      width += painter.ColumnWidth(c);
    }
    return width;
  };
  const int bandRight = origin.x + size.cx;
  for (const SheetPrintSetup::ColumnGroup& group : setup_.columnGroups) {
    // Just groups that began before this band and reach into it need their heading again.
    if (group.first >= range.col1 || group.last < range.col1 || model_.IsColHidden(group.first)) continue;
    // The group's columns on this band take up no width, so there is nothing to head.
    if (painter.ColumnsWidth(range.col1, std::min(group.last, range.col2)) == 0) continue;
    int top = origin.y + (options.headings ? painter.HeadingHeight() : 0);
    // The top moves on in the loop header so that the continue statements below don't skip it.
    for (int r = range.row1; r <= range.row2; top += painter.RowHeight(r), ++r) {
      if (model_.Kind(r, group.first) != CellKind::Text) continue;
      int right = bandLeft + emptyWidth(r, range.col1, range.col2);
      // The band's first visible cell in this row is filled, so the heading has no place.
      if (right == bandLeft) continue;
      const int width = painter.SpanOf(r, group.first).width;
      // The heading may move left just when the repeated columns are empty in this row across
      // their whole width.
      const bool openLeft = !titles || emptyWidth(r, titles->col1, titles->col2) == titlesWidth;
      int left = bandLeft;
      // Each step applies just while the heading is still too narrow. With a need of 200, the
      // table at 40, the band at 100 and empty cells up to 180, left moves to 40; if 180 is also
      // the table's right edge, right then grows to 240, the body permitting.
      if (right - left < width && openLeft) left = std::max(origin.x, right - width);
      if (right - left < width && right == bandRight) right = std::min(body_.right, left + width);
      if (right - left < width && openLeft) left = std::max(body_.left, right - width);
      painter.DrawCellText(r, group.first, Rect{left, top, right, top + painter.RowHeight(r)});
    }
  }

  const int saved = dc.SaveDC();
  dc.SetBkMode(BkMode::Transparent);
  dc.SetTextColor(Color::Black);
  // Takes the font at the painter's default scale, not scale_, so header and footer keep their
  // size on a shrunk table.
  dc.SelectFont(SheetPainter(model_, dc).ToFont(model_.DefaultFont()));
  auto writeBand = [&](const std::string& codes, int y, unsigned vertical) {
    const PageBand text = ExpandPageCodes(codes, page, Count());
    const std::pair<const std::string*, std::pair<unsigned, int>> parts[] = {
        {&text.left, {TextAlign::Left, body_.left}},
        {&text.center, {TextAlign::Center, (body_.left + body_.right) / 2}},
        {&text.right, {TextAlign::Right, body_.right}},
    };
    for (const auto& [part, where] : parts) {
      if (part->empty()) continue;
      // The header hangs down from its y and the footer stands on its own, so both grow into the
      // bands left free for them.
      dc.SetTextAlign(where.first | vertical);
      dc.TextOut(where.second, y, *part);
    }
  };
  // Must stay the same as the margin the constructor used for the body, or the bands would no
  // longer match it.
  const int margin = dc.Caps().logPixelsY / 4;
  writeBand(setup_.header, pageRect_.top + margin, TextAlign::Top);
  writeBand(setup_.footer, pageRect_.bottom - margin, TextAlign::Bottom);
  dc.RestoreDC(saved);
}

}  // namespace fw
