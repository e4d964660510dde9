// The location picker over small directories: the rows in view, the hidden scroll bar, the keys
// at the edges, type-ahead, the selection kept across scrolling and the notifications.
#include "analyses/keycontrol.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "pickerfixture.h"
#include "resources/resources.h"
#include "tests/platform/windowtest.h"

namespace {

using pickerfixture::PickerDialog;

// Drives the location picker as a user and as program code would, through a dialog that records
// the control ids it is notified with. Each test builds a directory held in memory, opens a dialog
// over it with Open and compares the rows shown, the scroll position and the selection with
// positions in that directory. Two counts of place run through the tests: a row counts from the
// top of the list in view, a position from the start of the directory, and position = top + row.
// Notices arrive only when events are processed, so tests about them run the events before reading
// the record.
class KeyControlTest : public fw::test::WindowTest {
 protected:
  // The resources are installed before a test body can create its dialog.
  void SetUp() override { resources::InstallResources(); }

  // A picker dialog over the directory, shown.
  std::unique_ptr<PickerDialog> Open(const LocationDirectory& directory) {
    auto dialog = std::make_unique<PickerDialog>(directory);
    EXPECT_TRUE(dialog->Create());
    fw::test::ProcessEvents();
    // Cleared after the events have run, not before, because notices caused by opening arrive
    // during that run. A test then sees only what its own actions cause.
    dialog->notices.clear();
    return dialog;
  }

  // The names of positions first .. first + n - 1 of the directory that exist.
  static std::vector<std::string> Names(const LocationDirectory& directory, int first, int n) {
    std::vector<std::string> names;
    // Cut at the end of the directory, so a view that reaches past the last name gives a shorter
    // result instead of an invalid position. With 3 names, first 1 and n 5, it returns the names
    // at 1 and 2. The lower end is not cut: first must not be negative.
    for (int i = first; i < first + n && i < directory.GetLocationCount(); ++i)
      names.push_back(directory.GetLocationName(i));
    return names;
  }
};

TEST_F(KeyControlTest, FewerLocationsThanRowsListsThemAllHidesTheBarAndAsksForNoMore) {
  const ListLocationDirectory three = pickerfixture::FirstPlaces(3);
  // Wraps the three places so the test can tell which positions the picker asked for. The last
  // valid one is 2, so a read past the end would show as a higher number.
  pickerfixture::RecordingDirectory recording(three);
  auto dialog = Open(recording);
  KeyControl& picker = *dialog->picker;
  // The premise of the test: were there three rows or fewer, the picker could have something to
  // scroll, and the checks below would no longer fit. A failed ASSERT ends the test here.
  ASSERT_GT(picker.GetList()->GetVisibleRows(), 3);
  EXPECT_EQ(dialog->Rows(), Names(three, 0, 3));
  EXPECT_EQ(picker.GetRangeMax(), 0);
  EXPECT_FALSE(picker.IsVisible());
  EXPECT_LE(recording.highestAsked, 2);
  // The keys stay inside the three rows.
  QWidget* list = picker.GetList()->GetWidget();
  pickerfixture::Press(list, Qt::Key_End);
  // End goes to the last location, not to the last row the list has room for. The two differ here,
  // since the list has more rows than names.
  EXPECT_EQ(picker.GetSelIndex(), 2);
  pickerfixture::Press(list, Qt::Key_Down);
  EXPECT_EQ(picker.GetSelIndex(), 2);
  pickerfixture::Press(list, Qt::Key_PageDown);
  EXPECT_EQ(picker.GetSelIndex(), 2);
  EXPECT_LE(recording.highestAsked, 2);
}

TEST_F(KeyControlTest, OneLocationMoreThanRowsScrollsByOne) {
  const ListLocationDirectory all(pickerfixture::PlaceNames());
  // A directory of exactly one location more than the list shows.
  auto probe = Open(all);
  // The number of rows follows from the layout, so it is known only once a dialog exists. A first
  // dialog over the full list is opened just to measure it and is closed before the real one.
  const int rows = probe->picker->GetList()->GetVisibleRows();
  probe.reset();
  // FirstPlaces must be able to supply rows + 1 names, so the full list has to be longer than
  // that.
  ASSERT_LT(rows + 1, all.GetLocationCount());
  const ListLocationDirectory directory = pickerfixture::FirstPlaces(rows + 1);
  auto dialog = Open(directory);
  KeyControl& picker = *dialog->picker;
  // The range is the number of locations less the rows in view: (rows + 1) - rows = 1. The scroll
  // position is therefore 0 or 1.
  EXPECT_EQ(picker.GetRangeMax(), 1);
  EXPECT_TRUE(picker.IsVisible());
  picker.SBLineDown();
  EXPECT_EQ(picker.GetTop(), 1);
  EXPECT_EQ(dialog->Rows(), Names(directory, 1, rows));
  // With top 1, the last row shows position 1 + rows - 1 = rows, which is the last location of the
  // directory.
  EXPECT_EQ(dialog->Rows().back(), directory.GetLocationName(rows));
  // The last location can be selected.
  picker.SelectIndex(rows);
  // The picker selects and reports directory positions, not rows. Position rows lies in row rows -
  // 1 here, because the list is scrolled by one.
  EXPECT_EQ(picker.GetSelIndex(), rows);
  EXPECT_STREQ(picker.GetSelName(), directory.GetLocationName(rows));
}

TEST_F(KeyControlTest, ScrollingKeepsTheListToTheRowsInViewAndTheSelectionByPosition) {
  const ListLocationDirectory directory(pickerfixture::PlaceNames());
  auto dialog = Open(directory);
  KeyControl& picker = *dialog->picker;
  const int rows = picker.GetList()->GetVisibleRows();
  // The list counts rows, but at scroll position 0 row 2 is also position 2. This is the only time
  // the test selects anything; later changes of the selection come from scrolling.
  picker.GetList()->SetSelIndex(2);
  // Line steps move one row in or out, pages and the thumb refill; the list never grows.
  struct Step {
    const char* what;
    void (*action)(KeyControl&);
    int top;  // -1: the last top position
  };
  // The steps share one dialog, and each starts where the one before ended: 0, 1, 2, 1, 20,
  // bottom, bottom, 0, 0. Reordering them changes the expected tops. The two SetPosition steps
  // pass values outside the range and expect them to be held at its ends.
  const Step steps[] = {
      {.what = "line down", .action = [](KeyControl& p) { p.SBLineDown(); }, .top = 1},
      {.what = "line down", .action = [](KeyControl& p) { p.SBLineDown(); }, .top = 2},
      {.what = "line up", .action = [](KeyControl& p) { p.SBLineUp(); }, .top = 1},
      {.what = "thumb", .action = [](KeyControl& p) { p.SBThumbPosition(20); }, .top = 20},
      {.what = "bottom", .action = [](KeyControl& p) { p.SBBottom(); }, .top = -1},
      {.what = "past the bottom", .action = [](KeyControl& p) { p.SetPosition(1000); }, .top = -1},
      {.what = "before the top", .action = [](KeyControl& p) { p.SetPosition(-5); }, .top = 0},
      {.what = "line up at the top", .action = [](KeyControl& p) { p.SBLineUp(); }, .top = 0},
  };
  for (const Step& step : steps) {
    step.action(picker);
    const int top = step.top < 0 ? picker.GetRangeMax() : step.top;
    EXPECT_EQ(picker.GetTop(), top) << step.what;
    EXPECT_EQ(picker.GetPosition(), top) << step.what;
    // Comparing the whole list also checks its length: a line step that adds a row at one end
    // without dropping one at the other would fail here.
    EXPECT_EQ(dialog->Rows(), Names(directory, top, rows)) << step.what;
    // Position 2 stays the selection: selected while in view, no row selected otherwise.
    EXPECT_EQ(picker.GetSelIndex(), top <= 2 && 2 < top + rows ? 2 : -1) << step.what;
  }
}

TEST_F(KeyControlTest, KeysAtTheEdgesOfTheRows) {
  const ListLocationDirectory directory(pickerfixture::PlaceNames());
  auto dialog = Open(directory);
  KeyControl& picker = *dialog->picker;
  const int rows = picker.GetList()->GetVisibleRows();
  const int last = directory.GetLocationCount() - 1;
  const int page = picker.PageMagnitude;
  QWidget* list = picker.GetList()->GetWidget();
  // The state before the key is given as a row, the result as a directory position. For "up
  // inside", top 5 and row 3 mean position 8, so the key must lead to 7.
  struct Case {
    const char* what;
    int top;  // scroll position before the key
    int row;  // selected row before the key, -1 none
    int key;
    int expectTop;
    int expectSelected;  // directory position selected after the key
  };
  // At this scroll position the last row holds the last location, so bottom + rows - 1 equals
  // last.
  const int bottom = picker.GetRangeMax();
  // A key first moves within the rows in view and scrolls only from the edge row, where the
  // selection then stays on that edge. Page up from row 3 at top 20 goes to row 0 without
  // scrolling; page up from row 0 scrolls by a page. At either end of the directory the top and
  // the selection stay as they are.
  const Case cases[] = {
      {.what = "down inside", .top = 0, .row = 0, .key = Qt::Key_Down, .expectTop = 0, .expectSelected = 1},
      {.what = "down on the last row",
       .top = 3,
       .row = rows - 1,
       .key = Qt::Key_Down,
       .expectTop = 4,
       .expectSelected = 4 + rows - 1},
      {.what = "right as down",
       .top = 3,
       .row = rows - 1,
       .key = Qt::Key_Right,
       .expectTop = 4,
       .expectSelected = 4 + rows - 1},
      {.what = "down on the last location",
       .top = bottom,
       .row = rows - 1,
       .key = Qt::Key_Down,
       .expectTop = bottom,
       .expectSelected = last},
      {.what = "up inside", .top = 5, .row = 3, .key = Qt::Key_Up, .expectTop = 5, .expectSelected = 7},
      {.what = "up on row 0", .top = 5, .row = 0, .key = Qt::Key_Up, .expectTop = 4, .expectSelected = 4},
      {.what = "left as up", .top = 5, .row = 0, .key = Qt::Key_Left, .expectTop = 4, .expectSelected = 4},
      {.what = "up on row 0 at the top", .top = 0, .row = 0, .key = Qt::Key_Up, .expectTop = 0, .expectSelected = 0},
      {.what = "page up inside", .top = 20, .row = 3, .key = Qt::Key_PageUp, .expectTop = 20, .expectSelected = 20},
      {.what = "page up on row 0",
       .top = 20,
       .row = 0,
       .key = Qt::Key_PageUp,
       .expectTop = 20 - page,
       .expectSelected = 20 - page},
      {.what = "page down inside",
       .top = 2,
       .row = 1,
       .key = Qt::Key_PageDown,
       .expectTop = 2,
       .expectSelected = 2 + rows - 1},
      {.what = "page down on the last row",
       .top = 2,
       .row = rows - 1,
       .key = Qt::Key_PageDown,
       .expectTop = 2 + page,
       .expectSelected = 2 + page + rows - 1},
      {.what = "end", .top = 4, .row = 2, .key = Qt::Key_End, .expectTop = bottom, .expectSelected = last},
      {.what = "home", .top = 4, .row = 2, .key = Qt::Key_Home, .expectTop = 0, .expectSelected = 0},
      {.what = "home at the top", .top = 0, .row = 3, .key = Qt::Key_Home, .expectTop = 0, .expectSelected = 0},
      {.what = "down with no row selected",
       .top = 6,
       .row = -1,
       .key = Qt::Key_Down,
       .expectTop = 6,
       .expectSelected = 6},
  };
  for (const Case& c : cases) {
    // The scroll position is set before the row. In the other order the row would be taken at the
    // old position, and the selection, kept by position, could scroll out of view: row 3 chosen at
    // top 0 is gone at top 20.
    picker.SetPosition(c.top);
    picker.GetList()->SetSelIndex(c.row);
    fw::test::ProcessEvents();
    // The setup above causes notices of its own. They are delivered and dropped here, so those
    // checked below come from the key alone.
    dialog->notices.clear();
    pickerfixture::Press(list, c.key);
    EXPECT_EQ(picker.GetTop(), c.expectTop) << c.what;
    EXPECT_EQ(picker.GetSelIndex(), c.expectSelected) << c.what;
    EXPECT_EQ(static_cast<int>(dialog->Rows().size()), rows) << c.what;
    // Every key that leaves a row selected tells the dialog, after the key is done.
    EXPECT_TRUE(dialog->notices.empty()) << c.what;
    fw::test::ProcessEvents();
    // A notice is expected even where the key moves nothing, as with down on the last location.
    EXPECT_FALSE(dialog->notices.empty()) << c.what;
  }
}

TEST_F(KeyControlTest, TypeAheadJumpsToTheFirstNameThatBeginsWithTheText) {
  const ListLocationDirectory directory(pickerfixture::PlaceNames());
  const int count = directory.GetLocationCount();
  // Finds the first name spelled exactly so, letter case included, unlike the type-ahead under
  // test. Expected names must therefore be written as the fixture has them, such as "abidjan" with
  // a small a.
  auto position = [&](const char* name) {
    for (int i = 0; i < count; ++i)
      if (std::string(directory.GetLocationName(i)) == name) return i;
    return -1;
  };
  struct Case {
    const char* typed;
    int selected;  // -1: no row
    int top;       // -1: unchanged (from the scroll position before typing)
  };
  auto dialog = Open(directory);
  KeyControl& picker = *dialog->picker;
  const int bottom = picker.GetRangeMax();
  const int columbus = position("Columbus");
  // A match is scrolled to the first row, or as near to it as the end of the range allows, hence
  // the minimum with bottom. If no name begins with the text, the name before the place where it
  // would sort is selected: "Colz" falls after both names Columbus, so the second, columbus + 1,
  // is taken.
  const Case cases[] = {
      {.typed = "a", .selected = 0, .top = 0},   // "Aberdeen"
      {.typed = "AB", .selected = 0, .top = 0},  // letter case ignored
      {.typed = "abi", .selected = position("abidjan"), .top = position("abidjan")},
      {.typed = "col", .selected = columbus, .top = std::min(bottom, columbus)},           // the first of two alike
      {.typed = "Colz", .selected = columbus + 1, .top = std::min(bottom, columbus + 1)},  // the last before it
      {.typed = "!", .selected = -1, .top = 0},                                            // before every name
      {.typed = "~", .selected = -1, .top = -1},  // after every name: unchanged
      {.typed = "zurich", .selected = count - 1, .top = bottom},
      {.typed = "Port_", .selected = position("Port_Moresby"), .top = std::min(bottom, position("Port_Moresby"))},
  };
  for (const Case& c : cases) {
    picker.GetEdit()->SetText(std::string());
    // Set after the text is emptied, because an empty text sends the list back to the top.
    // Position 7 and no selected row are the known state that "~" must leave untouched.
    picker.SetPosition(7);
    picker.GetList()->SetSelIndex(-1);
    pickerfixture::Type(picker.GetEdit()->GetWidget(), c.typed);
    EXPECT_EQ(picker.GetEdit()->GetText(), c.typed);
    EXPECT_EQ(picker.GetSelIndex(), c.selected) << c.typed;
    EXPECT_EQ(picker.GetTop(), c.top < 0 ? 7 : c.top) << c.typed;
  }
  // Backspace to the empty text returns to the top.
  picker.GetEdit()->SetText(std::string());
  pickerfixture::Type(picker.GetEdit()->GetWidget(), "za");
  // Zurich is the first name not before "za", but it does not begin with it, so the selection
  // falls back by one name. Removing the "a" makes Zurich a match again.
  EXPECT_EQ(picker.GetSelIndex(), position("Tokyo"));  // the last before "ZA"
  pickerfixture::Backspace(picker.GetEdit()->GetWidget());
  EXPECT_EQ(picker.GetEdit()->GetText(), "z");
  EXPECT_EQ(picker.GetSelIndex(), position("Zurich"));
  pickerfixture::Backspace(picker.GetEdit()->GetWidget());
  EXPECT_EQ(picker.GetEdit()->GetText(), "");
  EXPECT_EQ(picker.GetTop(), 0);
}

TEST_F(KeyControlTest, NotificationsComeAfterTheEventWithTheIdOfTheControlThatCausedThem) {
  const ListLocationDirectory directory(pickerfixture::PlaceNames());
  auto dialog = Open(directory);
  KeyControl& picker = *dialog->picker;
  // Scrolling with no row selected says nothing.
  picker.SBLineDown();
  fw::test::ProcessEvents();
  EXPECT_TRUE(dialog->notices.empty());
  // The user selects a row: the list's id.
  dialog->SelectRow(101, 2);
  EXPECT_TRUE(dialog->notices.empty());
  fw::test::ProcessEvents();
  EXPECT_EQ(dialog->notices, std::vector<int>{101});
  // Scrolling with the row still in view: the scroll bar's id.
  dialog->notices.clear();
  picker.SBLineDown();
  fw::test::ProcessEvents();
  EXPECT_EQ(dialog->notices, std::vector<int>{103});
  // Scrolled out of view: nothing; back in view: selected again, and told.
  dialog->notices.clear();
  picker.SBThumbPosition(20);
  fw::test::ProcessEvents();
  EXPECT_TRUE(dialog->notices.empty());
  EXPECT_EQ(picker.GetSelIndex(), -1);
  picker.SBTop();
  fw::test::ProcessEvents();
  // At top 0 position 3 is in row 3. The row index differs from the one the user chose, but the
  // location is the same.
  EXPECT_EQ(picker.GetSelIndex(), 3);
  EXPECT_EQ(dialog->notices, std::vector<int>{103});
  // Typing that selects a name: told too.
  dialog->notices.clear();
  pickerfixture::Type(picker.GetEdit()->GetWidget(), "D");
  fw::test::ProcessEvents();
  EXPECT_FALSE(dialog->notices.empty());
  // Only the last notice is checked, so others may come before it.
  EXPECT_EQ(dialog->notices.back(), 102);
}

TEST_F(KeyControlTest, AnEmptyDirectoryListsNothingAndSelectsNothing) {
  // With no locations there is no position a key or typed text could choose. The name of the
  // selection is then a null pointer, not an empty string, so callers must test for it.
  const ListLocationDirectory empty({});
  auto dialog = Open(empty);
  KeyControl& picker = *dialog->picker;
  EXPECT_TRUE(dialog->Rows().empty());
  EXPECT_EQ(picker.GetRangeMax(), 0);
  EXPECT_FALSE(picker.IsVisible());
  pickerfixture::Press(picker.GetList()->GetWidget(), Qt::Key_Down);
  pickerfixture::Type(picker.GetEdit()->GetWidget(), "a");
  EXPECT_EQ(picker.GetSelIndex(), -1);
  EXPECT_EQ(picker.GetSelName(), nullptr);
  fw::test::ProcessEvents();
  EXPECT_TRUE(dialog->notices.empty());
}

TEST_F(KeyControlTest, TheLayoutPutsTheEditAboveAndTheBarBesideTheList) {
  const ListLocationDirectory directory(pickerfixture::PlaceNames());
  auto dialog = Open(directory);
  KeyControl& picker = *dialog->picker;
  const fw::Rect list = picker.GetList()->GetRectInParent();
  const fw::Rect edit = picker.GetEdit()->GetRectInParent();
  const fw::Rect bar = picker.GetRectInParent();
  EXPECT_EQ(edit.left, list.left - 15);
  EXPECT_EQ(edit.bottom, list.top + 1);
  // The bar overlaps the right edge of the list by 1 and is 15 wide, from right - 1 to right + 14.
  // Its height follows the rows, plus 2, and not the list's own height.
  EXPECT_EQ(bar,
            (fw::Rect{list.right - 1, list.top, list.right + 14, list.top + 2 + picker.GetList()->GetRowsHeight()}));
  // The list shows whole rows and no scroll bar of its own.
  EXPECT_EQ(picker.GetList()->GetVisibleRows(), list.Height() / picker.GetList()->GetItemHeight());
  EXPECT_GE(list.Height() - picker.GetList()->GetRowsHeight(), 0);
  EXPECT_LT(list.Height() - picker.GetList()->GetRowsHeight(), picker.GetList()->GetItemHeight());
}

}  // namespace
