// fw::SheetPainter draws a block of a sheet on any fw::DC, the same on the screen and on paper;
// fw::SheetPages lays a print area out on pages with headings repeated and header and footer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dc.h"
#include "platform/sheetmodel.h"

namespace fw {

struct SheetDrawOptions {
  bool headings = true;   // the column heading bar above the block
  bool gridLines = true;  // light lines between the cells
  // A band of a printout: a text of a cell left of the block is not drawn in it (it stands on the
  // band of its cell), and a text that would run on past the block's right edge is moved left
  // over the empty cells before it, as far as it needs, so that it ends at the edge whole.
  bool wholeTexts = false;
};

// The sheet's geometry on one context (in its logical units, which the screen and the printers
// use one to one with their pixels): a column's width from its 1/256 characters and the width of
// a digit of the sheet's font, a row's height from its points and the device's resolution.
class SheetPainter {
 public:
  // scale: the size the sheet is drawn at, 1 as its fonts and rows give it (a printout may be
  // drawn a little smaller).
  SheetPainter(const SheetModel& model, DC& dc, double scale = 1.0);
  // The width of a digit of a font on a context as a painter measured it, kept beside a context
  // that lives on (a view's measuring one), so that the painters made on it measure the sheet's
  // font once instead of at every change of the sheet.
  struct DigitWidth {
    SheetFont font;
    double scale = 0.0;
    int width = 0;
  };
  // The same on a context whose digit width of the sheet's font known holds, or is made to hold.
  SheetPainter(const SheetModel& model, DC& dc, DigitWidth& known, double scale = 1.0);

  int CharWidth() const { return charWidth_; }
  int ColumnWidth(int col) const;  // 0 for a hidden column
  int RowHeight(int row) const;
  int HeadingHeight() const { return headingHeight_; }
  int ColumnsWidth(int col1, int col2) const;
  // Without a pass over the rows: all but the fitted ones are of one height.
  int RowsHeight(int row1, int row2) const;
  // The size the block takes when drawn with those options.
  Size BlockSize(const SheetRange& range, const SheetDrawOptions& options) const;

  // Draws the block (and nothing outside it) with its top left corner, the heading bar's when
  // shown, at origin. Text runs on to the right over empty neighbours up to the first filled
  // cell, also from a cell left of the block; numbers stand right in their cell and show as
  // "#" marks when they do not fit, so that no number is ever shown cut.
  void Draw(const SheetRange& range, Point origin, const SheetDrawOptions& options);
  // Draws the text of the text cell (row, col) at the left of room, the row's place, clipped
  // to it.
  void DrawCellText(int row, int col, const Rect& room);

  // The context's font for a sheet font.
  Font ToFont(const SheetFont& font) const;

  // The last column the text of the text cell (row, col) runs over when drawn from its own cell,
  // and the width it needs with its margins.
  struct TextSpan {
    int lastCol = 0;
    int width = 0;
  };
  TextSpan SpanOf(int row, int col);

 private:
  SheetPainter(const SheetModel& model, DC& dc, double scale, DigitWidth* known);
  struct TextRun {
    int left = 0;   // the text's cell
    int right = 0;  // the end of the room it may use
    int lastCol = 0;
  };
  // How far the text of (row, col), whose cell starts at left, may run.
  TextRun RunOf(int row, int col, int left, std::string_view text);
  int TextWidth(const SheetFont& font, std::string_view text);
  // True when a number's text fits into room for certain without measuring it: its characters
  // are digits, signs and points, each no wider than the widest of those.
  bool SurelyFits(const SheetFont& font, std::string_view number, int room);
  void Select(const SheetFont& font);

  const SheetModel& model_;
  DC& dc_;
  double scale_ = 1.0;
  // The height of a row in points, twice over, on this context.
  int PixelHeight(int halfPoints) const;

  int charWidth_ = 8;
  int headingHeight_ = 20;
  int plainRowHeight_ = 20;  // a row of the sheet's font
  int padding_ = 2;
  const SheetFont* selected_ = nullptr;
  const SheetFont* numberFont_ = nullptr;  // whose widest number character is numberCharWidth_
  int numberCharWidth_ = 0;
};

// A header or footer after its codes: &L, &C and &R start the left, centred and right parts
// (text before any of them is centred), &P is the page number, &N the number of pages and &&
// an ampersand; any other code is kept as written.
struct PageBand {
  std::string left;
  std::string center;
  std::string right;
  friend bool operator==(const PageBand&, const PageBand&) = default;
};
PageBand ExpandPageCodes(std::string_view codes, int page, int pages);

struct SheetPrintSetup {
  std::string header;
  std::string footer;
  bool colHeadings = true;
  bool rowHeadings = false;  // kept for the sheet's callers; the sheet draws no row headings
  bool gridLines = false;
  bool hCenter = false;
  bool vCenter = false;
  bool noColor = false;            // the sheet draws in black, white and greys anyway
  std::optional<SheetRange> area;  // none: the used part of the sheet
  // Columns printed again at the left of every column band that starts right of them, so that
  // each page shows whose values it holds (0 and 0: none). They take at most a third of a
  // band: where they would take more, the key column among them is repeated alone, if it takes
  // at most a third, else none.
  int titleColFirst = 0;
  int titleColLast = 0;
  int titleColKey = 0;
  // Groups of columns first..last headed by the texts in their first column (a species' block
  // under its name): a band that holds columns of a group but not its first one shows those
  // texts again at its start.
  struct ColumnGroup {
    int first = 0;
    int last = 0;
  };
  std::vector<ColumnGroup> columnGroups;
  // The least size (1: the sheet's own) the table may be printed at so that its repeated title
  // columns add no band of pages.
  double leastScale = 1.0;
};

// The pages of a print area: rows split down the pages first, then the columns across in
// bands, each page with the column headings again, and the title columns before the band's
// own when the band starts right of them (and the widest other column fits beside them),
// with the empty columns their texts run on into. A text that would run on past a band's edge
// is drawn whole on its own band, moved left over the empty cells before it, and the headings
// of a column group stand again on each later band that holds columns of the group.
// Where the setup allows a smaller size, repeated title columns cost no band of their own when
// the table drawn smaller takes no more bands with them than it takes at its size without
// them: it is then printed at the largest such size (the header and footer keep theirs).
class SheetPages {
 public:
  SheetPages(const SheetModel& model, DC& dc, const Rect& pageRect, const SheetPrintSetup& setup);
  int Count() const { return static_cast<int>(pages_.size()); }
  // The size the table is printed at: 1 as on the screen, or less (see above).
  double Scale() const { return scale_; }
  // The block of page (from 1), and the title columns' block printed left of it.
  const SheetRange& PageRange(int page) const { return pages_[static_cast<std::size_t>(page - 1)].range; }
  std::optional<SheetRange> TitleRange(int page) const;
  // Draws page (from 1) with its header and footer on dc, which may be another context of the
  // same device than the one measured.
  void DrawPage(int page, DC& dc) const;

 private:
  const SheetModel& model_;
  Rect pageRect_;
  SheetPrintSetup setup_;
  Rect body_;
  double scale_ = 1.0;
  int titlesWidth_ = 0;  // of the title columns on this context; 0 when they are not repeated
  int titleFirst_ = 0;   // the columns repeated
  int titleLast_ = 0;
  struct Page {
    SheetRange range;
    bool titled = false;
  };
  std::vector<Page> pages_;
};

}  // namespace fw
