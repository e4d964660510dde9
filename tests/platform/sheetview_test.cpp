// Tests of the sheet view (clicks reported as cells, selection by mouse and keys, the copy) and
// of the sheet printout on the scripted printer and into a PDF file.
#include "platform/sheetview.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollBar>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/printing.h"
#include "platform/sheetprintout.h"
#include "tests/support/testfiles.h"
#include "windowtest.h"

namespace {

using fw::Point;
using fw::SheetModel;
using fw::SheetRange;
using fw::SheetView;

// Drives a sheet view with synthetic Qt events and reads the effect back from the model, the
// view's geometry and its callbacks. The fixture fills a small model, puts the view on it and
// records the reported clicks. Click positions are computed from the cell rectangles the view
// itself gives, so they hold for whatever size the font comes out at. Events are delivered
// synchronously, so a check can follow on the next line. The last tests print sheets of their own
// instead, through the scripted printer or into a PDF whose text is read back.
struct Cell {
  int row;
  int col;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The inherited TearDown runs queued events and resets the services while the model and the view
// still exist, since the fixture's members are destroyed after it.
class SheetViewTest : public fw::test::WindowTest {
 protected:
  // Three rows of four columns, the second hidden, in a view larger than the sheet.
  void SetUp() override {
    model.SetMaxRow(3);
    model.SetMaxCol(4);
    for (int c = 1; c <= 4; ++c) model.SetColText(c, "C" + std::to_string(c));
    for (int r = 1; r <= 3; ++r) {
      model.SetText(r, 1, "Row " + std::to_string(r));
      // Each number spells its own place, 23 in row 2 and column 3, so expected texts can be read
      // off without a table.
      for (int c = 2; c <= 4; ++c) model.SetNumber(r, c, r * 10 + c);
    }
    // A width of 0 is what hides a column. Its cells keep 12, 22 and 32, so a copy that wrongly
    // included them would show it.
    model.SetColWidth(2, 2, 0);
    // A fatal failure in SetUp keeps googletest from running the test body, so no test works on a
    // view that was not created.
    ASSERT_TRUE(view.Create());
    view.GetWidget()->resize(600, 300);
    view.Show();
    view.onDoubleClick = [this](int row, int col) { doubleClicks.push_back({row, col}); };
    view.onRightClick = [this](int row, int col) { rightClicks.push_back({row, col}); };
  }

  // Qt delivers the mouse events of a scroll area to its viewport, while keys go to the widget
  // itself. The cast is unchecked: the view's widget has to be a QAbstractScrollArea.
  QWidget* Viewport() { return static_cast<QAbstractScrollArea*>(view.GetWidget())->viewport(); }

  // Takes viewport coordinates. A move is sent with the left button held, whatever button is
  // passed, so the view sees a drag; a plain hover has to be built by hand.
  void Mouse(QEvent::Type type, Point at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {}) {
    const QPointF local(at.x, at.y);
    QMouseEvent event(type, local, Viewport()->mapToGlobal(local), button,
                      type == QEvent::MouseMove ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons(button),
                      modifiers);
    // sendEvent returns after the event was handled, so an event on the stack is enough and the
    // result can be checked at once.
    QApplication::sendEvent(Viewport(), &event);
  }

  void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(view.GetWidget(), &event);
  }

  // Needs a cell that is in view: a hidden one has an empty rectangle, whose middle is no point
  // inside a cell. Halves are cut off, so edges at 10 and 31 give 20.
  Point Middle(int row, int col) {
    const fw::Rect r = view.CellRect(row, col);
    return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  // Must stay declared before the view, which is constructed from it; members are destroyed in
  // reverse order, so the model also outlives the view.
  SheetModel model;
  SheetView view{model};
  std::vector<Cell> doubleClicks;
  std::vector<Cell> rightClicks;
};

struct ClickCase {
  const char* where;
  // Empty means that neither callback may be called for the point.
  std::optional<Cell> reported;
};

TEST_F(SheetViewTest, DoubleAndRightClicksReportCellsOnlyInsideTheSheet) {
  const fw::Rect first = view.CellRect(1, 1);
  const fw::Rect last = view.CellRect(3, 4);
  ASSERT_FALSE(first.IsEmpty());
  ASSERT_TRUE(view.CellRect(1, 2).IsEmpty()) << "a hidden column takes no room";
  struct Row {
    ClickCase c;
    Point at;
  };
  // The points come from the layout at run time. One pixel past the right edge of column 1 is
  // already column 3, because hidden column 2 lies between them with no width.
  const Row rows[] = {
      {{.where = "first cell", .reported = Cell{1, 1}}, Middle(1, 1)},
      {{.where = "last cell", .reported = Cell{3, 4}}, Middle(3, 4)},
      {{.where = "right of a hidden column", .reported = Cell{2, 3}}, Point{first.right + 1, Middle(2, 3).y}},
      {{.where = "heading bar", .reported = std::nullopt}, Point{Middle(1, 3).x, first.top - 2}},
      {{.where = "past the last column", .reported = std::nullopt}, Point{last.right + 5, Middle(2, 1).y}},
      {{.where = "below the last row", .reported = std::nullopt}, Point{Middle(1, 1).x, last.bottom + 5}},
  };
  for (const Row& row : rows) {
    // Cleared for each point, so the comparison with a list of one cell also proves that a click
    // is reported exactly once.
    doubleClicks.clear();
    rightClicks.clear();
    Mouse(QEvent::MouseButtonDblClick, row.at, Qt::LeftButton);
    Mouse(QEvent::MouseButtonPress, row.at, Qt::RightButton);
    if (row.c.reported) {
      EXPECT_EQ(doubleClicks, std::vector<Cell>{*row.c.reported}) << row.c.where;
      EXPECT_EQ(rightClicks, std::vector<Cell>{*row.c.reported}) << row.c.where;
    } else {
      EXPECT_TRUE(doubleClicks.empty()) << row.c.where;
      EXPECT_TRUE(rightClicks.empty()) << row.c.where;
    }
  }
}

// A column of the default width holds ten digits of the sheet's font: each change of the font
// lays the columns out anew, also back to a font the view measured before.
TEST_F(SheetViewTest, ColumnsFollowTheSheetsFontAsItChanges) {
  struct FontCase {
    const char* what;
    int points;
  };
  const FontCase cases[] = {
      {.what = "the first font", .points = 10},
      {.what = "a larger one", .points = 24},
      {.what = "a smaller one", .points = 6},
      {.what = "the first font again", .points = 10},
  };
  // Points become pixels through this resolution: at 96 dpi, 10 points are 10 * 96 / 72 = 13.3,
  // rounded to 13 pixels, and 24 points are 32.
  const int dpi = Viewport()->logicalDpiY();
  for (const FontCase& c : cases) {
    fw::SheetFont font;
    font.size = c.points;
    model.SetDefaultFont(font);
    QFont qfont("Arial");
    qfont.setPixelSize(static_cast<int>(std::lround(c.points * dpi / 72.0)));
    // The image serves as a paint device with the viewport's resolution for measuring the font;
    // nothing is drawn on it. Qt wants dots per metre, so 96 dpi become 96 / 0.0254, rounded to
    // 3780.
    QImage probe(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    probe.setDotsPerMeterX(dotsPerMeter);
    probe.setDotsPerMeterY(dotsPerMeter);
    const double digit = QFontMetricsF(qfont, &probe).horizontalAdvance(QStringLiteral("0"));
    // Column 3 has no width of its own in the fixture, so it follows the default. The slack is one
    // pixel for each of the ten digits, enough for a digit's width rounded to whole pixels.
    EXPECT_NEAR(view.CellRect(1, 3).Width(), 10 * digit, 10.0) << c.what;
  }
}

TEST_F(SheetViewTest, ClickDragAndShiftArrowsSelect) {
  Mouse(QEvent::MouseButtonPress, Middle(1, 1), Qt::LeftButton);
  EXPECT_EQ(model.Selection(), (SheetRange{1, 1, 1, 1}));
  Mouse(QEvent::MouseMove, Middle(2, 3), Qt::NoButton);
  EXPECT_EQ(model.Selection(), (SheetRange{1, 1, 2, 3}));
  // The active cell follows the pointer, while the cell of the press stays the start of the
  // selection.
  EXPECT_EQ(model.ActiveRow(), 2);
  // Shift and a click extend from where the selection started; arrows step over hidden columns.
  Mouse(QEvent::MouseButtonPress, Middle(3, 4), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(model.Selection(), (SheetRange{1, 1, 3, 4}));
  // A click without Shift drops the old range and starts a new one at row 3, column 1.
  Mouse(QEvent::MouseButtonPress, Middle(3, 1), Qt::LeftButton);
  Key(Qt::Key_Right);
  EXPECT_EQ(model.ActiveCol(), 3);
  // Right has moved the start to row 3, column 3. Shift+Left then skips hidden column 2 to column
  // 1 and Shift+Up goes to row 2. The range is given with its smaller row and column first,
  // although it grew up and to the left.
  Key(Qt::Key_Left, Qt::ShiftModifier);
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(model.Selection(), (SheetRange{2, 1, 3, 3}));
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(model.Selection(), (SheetRange{1, 1, 1, 1}));
  Key(Qt::Key_Up);
  EXPECT_EQ(model.ActiveRow(), 1) << "the active cell stays inside the sheet";
}

TEST_F(SheetViewTest, ControlCCopiesTheShownSelectionAsTabSeparatedText) {
  // The format makes the shown text differ from the stored number, 13.0 against 13, so the copy is
  // seen to take what the cell displays.
  model.SetNumberFormat(SheetRange{1, 3, 3, 3}, "#0.0");
  Mouse(QEvent::MouseButtonPress, Middle(1, 1), Qt::LeftButton);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  // Each copied row ends with a line feed, the last one too, and the column headings are not part
  // of the copy.
  EXPECT_EQ(services.clipboard->text, "Row 1\t13.0\nRow 2\t23.0\n") << "hidden column 2 is left out";
}

TEST_F(SheetViewTest, KeysScrollTheActiveCellIntoView) {
  // The added rows are empty; the keys can still make them active.
  model.SetMaxRow(200);
  // The active cell starts in row 1, so 60 steps down end in row 61.
  for (int i = 0; i < 60; ++i) Key(Qt::Key_Down);
  EXPECT_EQ(model.ActiveRow(), 61);
  EXPECT_GT(view.TopRow(), 1);
  EXPECT_FALSE(view.CellRect(61, 1).IsEmpty());
  EXPECT_LE(view.CellRect(61, 1).bottom, Viewport()->height());
  int row = 0, col = 0;
  // CellAt has to undo CellRect in a scrolled view as well, where positions no longer count from
  // row 1.
  ASSERT_TRUE(view.CellAt(Middle(61, 3), row, col));
  EXPECT_EQ((Cell{row, col}), (Cell{61, 3}));
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(view.TopRow(), 1);
}

TEST_F(SheetViewTest, JumpsAcrossALargeSheetScrollJustFarEnough) {
  // The sheet reaches past its last filled cell, row 250000 and column 38, so that Ctrl+End can be
  // told apart from a jump to the sheet's last row and column.
  model.SetMaxRow(260000);
  model.SetMaxCol(40);
  // Repainting is off while the 250000 cells are filled and is turned on again before anything is
  // measured.
  model.SetRepaint(false);
  for (int r = 1; r <= 250000; ++r) model.SetNumber(r, 3, r);
  model.SetText(250000, 38, "last");
  // Title rows of a larger font near the end change how many rows fit.
  for (int row : {249990, 249995}) {
    model.SetCellFont(row, 1, fw::SheetFont{"Arial", 14});
    model.FitRowHeights(SheetRange{row, 1, row, 40});
  }
  model.SetRepaint(true);
  const int height = Viewport()->height();
  const int width = Viewport()->width();
  // The top row is the first from which the target still ends inside the view.
  auto checkFits = [&](int row, int col, const char* what) {
    const fw::Rect cell = view.CellRect(row, col);
    ASSERT_FALSE(cell.IsEmpty()) << what;
    EXPECT_LE(cell.bottom, height) << what;
    EXPECT_LE(cell.right, width) << what;
    const int top = view.TopRow();
    const int left = view.LeftCol();
    ASSERT_GT(top, 1) << what;
    view.ScrollTo(top - 1, left);
    EXPECT_GT(view.CellRect(row, col).bottom, height) << what << ": one row higher would leave it out";
    // At column 1 there is nothing further left to try.
    if (left > 1) {
      view.ScrollTo(top, left - 1);
      EXPECT_GT(view.CellRect(row, col).right, width) << what << ": one column more would leave it out";
    }
    // Puts the position back, because later steps compare it or move on from it.
    view.ScrollTo(top, left);
  };
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(model.ActiveRow(), 250000);
  EXPECT_EQ(model.ActiveCol(), 38);
  checkFits(250000, 38, "Ctrl+End");
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(view.TopRow(), 1);
  EXPECT_EQ(view.LeftCol(), 1);
  view.MoveTo(123456, 20, false);
  checkFits(123456, 20, "a jump down");
  const int top = view.TopRow();
  view.MoveTo(100, 1, false);
  EXPECT_EQ(view.TopRow(), 100) << "a jump up puts the row at the top";
  EXPECT_EQ(view.LeftCol(), 1);
  view.MoveTo(123456, 20, false);
  // The same target gives the same top row whether the jump starts at row 1 or at row 100.
  EXPECT_EQ(view.TopRow(), top);
  Key(Qt::Key_PageDown);
  EXPECT_GT(model.ActiveRow(), 123456);
  checkFits(model.ActiveRow(), 20, "Page Down");
  // The scroll bar ends where the last row comes fully into view.
  auto* bar = static_cast<QAbstractScrollArea*>(view.GetWidget())->verticalScrollBar();
  bar->setValue(bar->maximum());
  EXPECT_LE(view.CellRect(260000, 1).bottom, height);
  EXPECT_GT(view.TopRow(), 1);
}

TEST_F(SheetViewTest, DraggingAHeadingsEdgeSetsTheColumnsWidth) {
  std::vector<int> resized;
  view.onColumnResized = [&](int col) { resized.push_back(col); };
  const fw::Rect third = view.CellRect(1, 3);
  // The heading bar reaches from the viewport's top down to the first row, so half of that row's
  // top lies inside the bar.
  const int headingY = third.top / 2;
  // Column 2 is hidden: the edge between columns 1 and 3 belongs to column 1.
  EXPECT_EQ(view.ColumnEdgeAt(Point{third.left, headingY}), 1);
  // An edge can be grabbed from the pixel before it too; 0 stands for no edge.
  EXPECT_EQ(view.ColumnEdgeAt(Point{third.right - 1, headingY}), 3);
  EXPECT_EQ(view.ColumnEdgeAt(Point{(third.left + third.right) / 2, headingY}), 0) << "inside a heading";
  EXPECT_EQ(view.ColumnEdgeAt(Point{third.right, third.top + 2}), 0) << "an edge below the heading bar";
  // Hovering over an edge shows the cursor of a drag.
  const QPointF edge(third.right, headingY);
  // Built by hand because the Mouse helper would report the left button as held, which is a drag
  // and not a hover.
  QMouseEvent hover(QEvent::MouseMove, edge, Viewport()->mapToGlobal(edge), Qt::NoButton, Qt::NoButton, {});
  QApplication::sendEvent(Viewport(), &hover);
  EXPECT_EQ(Viewport()->cursor().shape(), Qt::SplitHCursor);

  // Dragged 40 pixels wider: the width follows in the sheet's 1/256 characters.
  const int before = third.Width();
  const fw::SheetRange selection = model.Selection();
  Mouse(QEvent::MouseButtonPress, Point{third.right, headingY}, Qt::LeftButton);
  Mouse(QEvent::MouseMove, Point{third.right + 20, headingY}, Qt::NoButton);
  // The width is measured from where the button went down: moves to 20 and then 40 pixels add 40,
  // not 60.
  Mouse(QEvent::MouseMove, Point{third.right + 40, headingY}, Qt::NoButton);
  EXPECT_EQ(view.CellRect(1, 3).Width(), before + 40);
  EXPECT_TRUE(resized.empty()) << "told when the drag ends";
  Mouse(QEvent::MouseButtonRelease, Point{third.right + 40, headingY}, Qt::LeftButton);
  EXPECT_EQ(resized, std::vector<int>{3});
  EXPECT_EQ(view.CellRect(1, 3).Width(), before + 40);
  EXPECT_EQ(model.Selection(), selection) << "a drag selects nothing";
  EXPECT_EQ(model.ColWidth(2), 0) << "the hidden column stays hidden";
  // The width in characters: 40 pixels more of a digit's width each.
  const double digit = before * 256.0 / SheetModel::kDefaultColumnWidth;
  EXPECT_EQ(model.ColWidth(3), std::lround((before + 40) * 256.0 / digit));

  // Dragged far left: the column keeps one character and is never hidden.
  const fw::Rect first = view.CellRect(1, 1);
  Mouse(QEvent::MouseButtonPress, Point{first.right, headingY}, Qt::LeftButton);
  // The pointer ends left of the column's own left edge, where the plain sum would give a negative
  // width.
  Mouse(QEvent::MouseMove, Point{first.left - 50, headingY}, Qt::NoButton);
  Mouse(QEvent::MouseButtonRelease, Point{first.left - 50, headingY}, Qt::LeftButton);
  EXPECT_EQ(model.ColWidth(1), SheetView::kNarrowestDraggedWidth);
  // The callback comes once per drag, also when the width was held at its lower limit.
  EXPECT_EQ(resized, (std::vector<int>{3, 1}));
  EXPECT_EQ(model.TabSeparatedText(model.UsedRange()), "C1\tC3\tC4\nRow 1\t13\t14\nRow 2\t23\t24\nRow 3\t33\t34\n")
      << "the saved text does not change";
}

// The fixture of the printouts: 100 rows, so that an A4 page holds a part of them.
SheetModel PrintFixture() {
  SheetModel sheet(100, 3);
  sheet.SetColText(1, "NAME");
  sheet.SetColText(2, "TMIN");
  sheet.SetNumberFormat(SheetRange{1, 2, 100, 2}, "#0.0");
  for (int r = 1; r <= 100; ++r) {
    sheet.SetText(r, 1, "Station " + std::to_string(r));
    // Quarters make the values easy to foresee: row 100 holds 25.0, which the PDF test looks for.
    sheet.SetNumber(r, 2, r / 4.0);
  }
  return sheet;
}

fw::SheetPrintSetup TablePrintSetup() {
  fw::SheetPrintSetup setup;
  setup.header = "&CWeekly Table";
  // The codes are filled in for each page: &P/&N prints as 1/3 on the first of three pages, so the
  // number of pages must be known before the first one is drawn.
  setup.footer = "&C&P/&N";
  setup.hCenter = true;
  setup.vCenter = true;
  return setup;
}

TEST_F(SheetViewTest, PrintoutKnowsItsPageCountBeforeThePagesAreAsked) {
  const SheetModel sheet = PrintFixture();
  fw::SheetPrintout printout("Table", sheet, TablePrintSetup());
  // The printer is shared by the whole program but replaced by a fresh one before each test, so
  // the list holds the pages of this printout alone.
  auto& pages = fw::test::TestPrinter().pages;
  fw::Printer printer;
  EXPECT_TRUE(printer.Print(nullptr, printout, true));
  EXPECT_GE(printout.PageCount(), 2);
  EXPECT_EQ(static_cast<int>(pages.size()), printout.PageCount());
}

TEST_F(SheetViewTest, PrintToPdfShowsThePageNumbersOfThePages) {
  testfiles::TempDir dir;
  SheetModel sheet = PrintFixture();
  // Three pages on A4 at the printer's resolution: rows 1 to 120 of a sheet grown to 120.
  sheet.SetMaxRow(120);
  for (int r = 101; r <= 120; ++r) sheet.SetText(r, 1, "Station " + std::to_string(r));
  fw::SheetPrintout printout("Table", sheet, TablePrintSetup());
  // The PDF is made apart from the target's folder: a pipe beside the target is not opened.
  ASSERT_EQ(::mkfifo((dir / "table.pdf.partial").c_str(), 0600), 0);
  fw::PdfPrinter printer(dir / "table.pdf");
  ASSERT_TRUE(printer.Print(nullptr, printout, false));
  ASSERT_EQ(printout.PageCount(), 3);
  // The pipe must be neither replaced nor removed. Opening it for writing would block, as nobody
  // reads from it.
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "table.pdf.partial"));
  QProcess pdftotext;
  // The dash makes pdftotext write the text to its standard output, where the test reads it.
  pdftotext.start(VELDRIX_PDFTOTEXT, {QString::fromStdString(dir / "table.pdf"), "-"});
  ASSERT_TRUE(pdftotext.waitForStarted(20000))
      << "pdftotext (Debian package poppler-utils) could not be run; scripts/setup.sh installs it";
  ASSERT_TRUE(pdftotext.waitForFinished(20000));
  const std::string text = pdftotext.readAllStandardOutput().toStdString();
  for (const char* footer : {"1/3", "2/3", "3/3"}) EXPECT_NE(text.find(footer), std::string::npos) << footer;
  EXPECT_NE(text.find("Weekly Table"), std::string::npos);
  EXPECT_NE(text.find("Station 120"), std::string::npos);
  EXPECT_NE(text.find("25.0"), std::string::npos);
  // No footer may count past the last page.
  EXPECT_EQ(text.find("4/3"), std::string::npos);
}

}  // namespace
