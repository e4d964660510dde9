// Tests of the sheet view (clicks reported as cells, selection by mouse and keys, the copy) and
// of the sheet printout on the scripted printer and into a PDF file.
#include "platform/sheetview.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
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

struct Cell {
  int row;
  int col;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class SheetViewTest : public fw::test::WindowTest {
 protected:
  // Three rows of four columns, the second hidden, in a view larger than the sheet.
  void SetUp() override {
    model.SetMaxRow(3);
    model.SetMaxCol(4);
    for (int c = 1; c <= 4; ++c) model.SetColText(c, "C" + std::to_string(c));
    for (int r = 1; r <= 3; ++r) {
      model.SetText(r, 1, "Row " + std::to_string(r));
      for (int c = 2; c <= 4; ++c) model.SetNumber(r, c, r * 10 + c);
    }
    model.SetColWidth(2, 2, 0);
    ASSERT_TRUE(view.Create());
    view.GetWidget()->resize(600, 300);
    view.Show();
    view.onDoubleClick = [this](int row, int col) { doubleClicks.push_back({row, col}); };
    view.onRightClick = [this](int row, int col) { rightClicks.push_back({row, col}); };
  }

  QWidget* Viewport() { return static_cast<QAbstractScrollArea*>(view.GetWidget())->viewport(); }

  void Mouse(QEvent::Type type, Point at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {}) {
    const QPointF local(at.x, at.y);
    QMouseEvent event(type, local, Viewport()->mapToGlobal(local), button,
                      type == QEvent::MouseMove ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons(button),
                      modifiers);
    QApplication::sendEvent(Viewport(), &event);
  }

  void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(view.GetWidget(), &event);
  }

  Point Middle(int row, int col) {
    const fw::Rect r = view.CellRect(row, col);
    return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  SheetModel model;
  SheetView view{model};
  std::vector<Cell> doubleClicks;
  std::vector<Cell> rightClicks;
};

struct ClickCase {
  const char* where;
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
  const Row rows[] = {
      {{.where = "first cell", .reported = Cell{1, 1}}, Middle(1, 1)},
      {{.where = "last cell", .reported = Cell{3, 4}}, Middle(3, 4)},
      {{.where = "right of a hidden column", .reported = Cell{2, 3}}, Point{first.right + 1, Middle(2, 3).y}},
      {{.where = "heading bar", .reported = std::nullopt}, Point{Middle(1, 3).x, first.top - 2}},
      {{.where = "past the last column", .reported = std::nullopt}, Point{last.right + 5, Middle(2, 1).y}},
      {{.where = "below the last row", .reported = std::nullopt}, Point{Middle(1, 1).x, last.bottom + 5}},
  };
  for (const Row& row : rows) {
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

TEST_F(SheetViewTest, ClickDragAndShiftArrowsSelect) {
  Mouse(QEvent::MouseButtonPress, Middle(1, 1), Qt::LeftButton);
  EXPECT_EQ(model.Selection(), (SheetRange{1, 1, 1, 1}));
  Mouse(QEvent::MouseMove, Middle(2, 3), Qt::NoButton);
  EXPECT_EQ(model.Selection(), (SheetRange{1, 1, 2, 3}));
  EXPECT_EQ(model.ActiveRow(), 2);
  // Shift and a click extend from where the selection started; arrows step over hidden columns.
  Mouse(QEvent::MouseButtonPress, Middle(3, 4), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(model.Selection(), (SheetRange{1, 1, 3, 4}));
  Mouse(QEvent::MouseButtonPress, Middle(3, 1), Qt::LeftButton);
  Key(Qt::Key_Right);
  EXPECT_EQ(model.ActiveCol(), 3);
  Key(Qt::Key_Left, Qt::ShiftModifier);
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(model.Selection(), (SheetRange{2, 1, 3, 3}));
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(model.Selection(), (SheetRange{1, 1, 1, 1}));
  Key(Qt::Key_Up);
  EXPECT_EQ(model.ActiveRow(), 1) << "the active cell stays inside the sheet";
}

TEST_F(SheetViewTest, ControlCCopiesTheShownSelectionAsTabSeparatedText) {
  model.SetNumberFormat(SheetRange{1, 3, 3, 3}, "#0.0");
  Mouse(QEvent::MouseButtonPress, Middle(1, 1), Qt::LeftButton);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(services.clipboard->text, "Row 1\t13.0\nRow 2\t23.0\n") << "hidden column 2 is left out";
}

TEST_F(SheetViewTest, KeysScrollTheActiveCellIntoView) {
  model.SetMaxRow(200);
  for (int i = 0; i < 60; ++i) Key(Qt::Key_Down);
  EXPECT_EQ(model.ActiveRow(), 61);
  EXPECT_GT(view.TopRow(), 1);
  EXPECT_FALSE(view.CellRect(61, 1).IsEmpty());
  EXPECT_LE(view.CellRect(61, 1).bottom, Viewport()->height());
  int row = 0, col = 0;
  ASSERT_TRUE(view.CellAt(Middle(61, 3), row, col));
  EXPECT_EQ((Cell{row, col}), (Cell{61, 3}));
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(view.TopRow(), 1);
}

// The fixture of the printouts: 100 rows, so that an A4 page holds a part of them.
SheetModel PrintFixture() {
  SheetModel sheet(100, 3);
  sheet.SetColText(1, "NAME");
  sheet.SetColText(2, "TMIN");
  sheet.SetNumberFormat(SheetRange{1, 2, 100, 2}, "#0.0");
  for (int r = 1; r <= 100; ++r) {
    sheet.SetText(r, 1, "Station " + std::to_string(r));
    sheet.SetNumber(r, 2, r / 4.0);
  }
  return sheet;
}

fw::SheetPrintSetup TablePrintSetup() {
  fw::SheetPrintSetup setup;
  setup.header = "&CWeekly Table";
  setup.footer = "&C&P/&N";
  setup.hCenter = true;
  setup.vCenter = true;
  return setup;
}

TEST_F(SheetViewTest, PrintoutKnowsItsPageCountBeforeThePagesAreAsked) {
  const SheetModel sheet = PrintFixture();
  fw::SheetPrintout printout("Table", sheet, TablePrintSetup());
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
  fw::PdfPrinter printer(dir / "table.pdf");
  ASSERT_TRUE(printer.Print(nullptr, printout, false));
  ASSERT_EQ(printout.PageCount(), 3);
  QProcess pdftotext;
  pdftotext.start(VELDRIX_PDFTOTEXT, {QString::fromStdString(dir / "table.pdf"), "-"});
  ASSERT_TRUE(pdftotext.waitForStarted(20000))
      << "pdftotext (Debian package poppler-utils) could not be run; scripts/setup.sh installs it";
  ASSERT_TRUE(pdftotext.waitForFinished(20000));
  const std::string text = pdftotext.readAllStandardOutput().toStdString();
  for (const char* footer : {"1/3", "2/3", "3/3"}) EXPECT_NE(text.find(footer), std::string::npos) << footer;
  EXPECT_NE(text.find("Weekly Table"), std::string::npos);
  EXPECT_NE(text.find("Station 120"), std::string::npos);
  EXPECT_NE(text.find("25.0"), std::string::npos);
  EXPECT_EQ(text.find("4/3"), std::string::npos);
}

}  // namespace
