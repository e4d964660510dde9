// The data-file format dialog: what it shows of a stored or default layout, the variable list
// under the radio toggles, the OK refusals, what OK stores, and the column picker's mouse
// ranges with their highlight.
#include "analyses/dlgfileformat.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <functional>
#include <string>
#include <vector>

#include "platform/dcrecorder.h"
#include "resources/resources.h"
#include "tests/platform/windowtest.h"
#include "tests/support/testfiles.h"

namespace {

using namespace datafile;

// Five lines of a monthly file, padded to 79 characters as the data-file choice hands them on.
std::string Preview() {
  // The third line carries the column titles the picker tests rely on: "year" fills columns 4 to 7
  // and "tmax" columns 17 to 20, counted from 0. Moving a title here changes the expected text and
  // pixels further down.
  const char* lines[] = {
      "London-Heathrow monthly records",           "", "mm  year  tmin   tmax   rain   rh9    rh15", "",
      " 1 1961   2.3    7.1   51.2   89.0   78.0",
  };
  std::string text;
  for (const char* line : lines) {
    std::string padded = line;
    // All five lines are shorter than 79, so this only adds blanks. The two empty lines become 79
    // blanks, which gives the highlight cells to cover where no letter is drawn.
    padded.resize(79, ' ');
    text += padded + "\r\n";
  }
  return text;
}

// The variable names in list order. If the dialog has no list box under that id, the result is
// empty and the comparison fails instead of the test crashing.
std::vector<std::string> ListTexts(fw::Dialog& d) {
  auto* list = dynamic_cast<fw::ListBox*>(d.ChildWithId(Variables));
  std::vector<std::string> texts;
  for (int i = 0; list && i < list->GetCount(); ++i) texts.push_back(list->GetString(i));
  return texts;
}

// Needs a dialog whose list still exists, because the cast is used unchecked. A caller that may
// have closed the dialog has to ask IsWindow first.
int Selected(fw::Dialog& d) { return dynamic_cast<fw::ListBox*>(d.ChildWithId(Variables))->GetSelIndex(); }

class DlgFileFormatTest : public fw::test::WindowTest {
 protected:
  void SetUp() override { resources::InstallResources(); }
  // Runs the dialog over a fresh format of "dat/x.dat" with the script; answers Execute's id.
  int Run(FileFormat& format, std::function<void(DlgFileFormat&)> script) {
    // The handler is registered before Execute, which blocks until the dialog is ended; the script
    // therefore runs from inside the Execute call below.
    services.OnModal("DLG_DATAFILE", [&](fw::Dialog& d) {
      auto* dialog = dynamic_cast<DlgFileFormat*>(&d);
      // A failed ASSERT in here leaves the lambda, not Run or the test.
      ASSERT_NE(dialog, nullptr);
      script(*dialog);
      // A script may leave the dialog open, for instance after a refused OK. Cancelling it lets
      // Execute return, and this is why tests of a refusal expect IDCANCEL as the result.
      if (d.IsWindow() && d.IsVisible()) d.PressButton(fw::IDCANCEL);
    });
    DlgFileFormat dialog(nullptr, &format, Preview());
    return dialog.Execute();
  }
  // The file lies in the fixture's temporary folder, so it does not exist until a test writes it
  // or an accepted format stores its entry.
  std::string Ini() const { return dir / "vdwin.ini"; }
  testfiles::TempDir dir;
};

// In the daily layout with humidity the list position equals the index into FormatItem order: 0 is
// the day, 7 the 3 pm humidity. Monthly lists are built from it by leaving out the first name.
const std::vector<std::string> kDailyHumidity = {"day",
                                                 "month",
                                                 "year",
                                                 "min. temperature",
                                                 "max. temperature",
                                                 "rainfall",
                                                 "9am rel. humidity",
                                                 "3pm rel. humidity"};

// The inner block ends the format's life before the file is read again, since the entry is written
// when the format is destroyed and not when OK is pressed.
TEST_F(DlgFileFormatTest, AFileWithoutEntryOpensWithTheDefaultsAndOkStoresIt) {
  {
    FileFormat format("dat/x.dat", Ini());
    int result = Run(format, [](DlgFileFormat& d) {
      EXPECT_EQ(d.GetCaption(), "Format of Data-File");
      EXPECT_EQ(ListTexts(d), kDailyHumidity);
      EXPECT_EQ(Selected(d), 0);
      EXPECT_EQ(d.GetControlText(StartColumn), "1");
      EXPECT_EQ(d.GetControlText(Width), "3");
      EXPECT_EQ(d.GetControlText(HeaderLines), "0");
      EXPECT_TRUE(d.IsControlChecked(Daily));
      EXPECT_FALSE(d.IsControlChecked(Monthly));
      EXPECT_TRUE(d.IsControlChecked(Metric));
      EXPECT_FALSE(d.IsControlChecked(Imperial));
      EXPECT_TRUE(d.IsControlChecked(RelHumidity));
      EXPECT_FALSE(d.IsControlChecked(Evaporation));
      EXPECT_EQ(d.GetControlText(LocationName), "");
      EXPECT_EQ(d.GetControlText(Latitude), "");
      // The day's columns are highlighted in the preview.
      EXPECT_EQ(d.GetPicker()->HighlightFirst(), 0);
      // The last column is exclusive and both count from 0, while the edits count from 1: start 1
      // and width 3 give 0 to 3.
      EXPECT_EQ(d.GetPicker()->HighlightLast(), 3);
      // The line break after the fifth line must not count as a sixth, empty line.
      EXPECT_EQ(d.GetPicker()->ShownLines().size(), 5u);
      d.SetControlText(LocationName, "Sydney");
      d.SetControlText(Latitude, "-33.87");
      d.PressButton(fw::IDOK);
    });
    EXPECT_EQ(result, fw::IDOK);
    EXPECT_TRUE(format.IsAccepted());
    EXPECT_EQ(testfiles::ReadFile(Ini()), "");  // written when the format goes
  }
  // The latitude is stored in whole minutes: -33.87 * 60 = -2032.2, kept as -2032. Nine pairs of
  // start and width follow, from the day (1,3) to evaporation (40,6), then the daily, metric and
  // humidity flags and the number of header lines.
  EXPECT_EQ(testfiles::ReadFile(Ini()),
            "[Dat-File Formats]\r\ndat/x.dat=Sydney,-2032,1,3,4,3,7,3,10,6,16,6,22,6,28,6,34,6,40,6,1,1,1,0\r\n\r\n");
  // The next time the stored layout is shown, the latitude in whole minutes.
  FileFormat again("dat/x.dat", Ini());
  // The script does not end the dialog, so Run cancels it. -2032 / 60 gives the -33.8667 shown,
  // which differs from the -33.87 typed before.
  Run(again, [](DlgFileFormat& d) {
    EXPECT_EQ(d.GetControlText(LocationName), "Sydney");
    EXPECT_EQ(d.GetControlText(Latitude), "-33.8667");
  });
}

TEST_F(DlgFileFormatTest, AStoredMonthlyLayoutIsShownAndMonthlyOkStoresNoDayColumn) {
  // The day has width 0 here and the daily flag is 0, so the list starts with the month. The
  // latitude of 289 minutes is shown as 289 / 60 = 4.81667.
  testfiles::WriteFile(
      Ini(),
      "[Dat-File Formats]\r\ndat/x.dat=Cayenne/Matoury,289,1,0,1,3,4,5,9,7,16,7,23,7,30,7,37,7,44,0,0,0,1,4\r\n");
  {
    FileFormat format("dat/x.dat", Ini());
    int result = Run(format, [](DlgFileFormat& d) {
      EXPECT_EQ(ListTexts(d), std::vector<std::string>(kDailyHumidity.begin() + 1, kDailyHumidity.end()));
      EXPECT_EQ(d.GetControlText(StartColumn), "1");
      EXPECT_EQ(d.GetControlText(Width), "3");
      EXPECT_TRUE(d.IsControlChecked(Monthly));
      EXPECT_TRUE(d.IsControlChecked(Imperial));
      EXPECT_EQ(d.GetControlText(HeaderLines), "4");
      EXPECT_EQ(d.GetControlText(Latitude), "4.81667");
      // Daily and back: the day's width is 0 again once the layout is monthly.
      d.PressButton(Daily);
      d.PressButton(Monthly);
      d.SetControlText(HeaderLines, "5");
      d.PressButton(fw::IDOK);
    });
    EXPECT_EQ(result, fw::IDOK);
    EXPECT_EQ(format.items[0].width, 0);
    EXPECT_EQ(format.daily, 0);
  }
  // Only the last number differs from the entry written at the start, 5 header lines instead of 4.
  // Switching to daily and back must leave no trace in the stored columns or flags.
  EXPECT_EQ(
      testfiles::ReadFile(Ini()),
      "[Dat-File Formats]\r\ndat/x.dat=Cayenne/Matoury,289,1,0,1,3,4,5,9,7,16,7,23,7,30,7,37,7,44,0,0,0,1,5\r\n\r\n");
}

// Two things move the rows: monthly drops the day, so each later variable goes up by one, and
// evaporation takes the place of both humidities. The selection has to follow the variable where
// it is still listed, and the edits have to show that variable's columns.
TEST_F(DlgFileFormatTest, RadioTogglesKeepTheListAndItsSelectionInStep) {
  struct Case {
    const char* what;
    int select;                // list position selected first
    std::vector<int> presses;  // radio buttons pressed, in order
    std::vector<std::string> list;
    int selected;
    std::string start, width;  // what the edits show afterwards
  };
  const std::vector<std::string> dailyEvaporation = {
      "day", "month", "year", "min. temperature", "max. temperature", "rainfall", "evaporation"};
  const std::vector<std::string> monthlyHumidity(kDailyHumidity.begin() + 1, kDailyHumidity.end());
  const std::vector<std::string> monthlyEvaporation(dailyEvaporation.begin() + 1, dailyEvaporation.end());
  // The expected starts and widths are those of the default layout. Year, for example, is at
  // position 2 daily and 1 monthly but shows 7 and 3 in both; evaporation shows 40 and 6 whether
  // it stands at position 6 or 5.
  const Case cases[] = {
      {.what = "3pm humidity selected becomes evaporation",
       .select = 7,
       .presses = {Evaporation},
       .list = dailyEvaporation,
       .selected = 6,
       .start = "40",
       .width = "6"},
      {.what = "9am humidity selected becomes evaporation",
       .select = 6,
       .presses = {Evaporation},
       .list = dailyEvaporation,
       .selected = 6,
       .start = "40",
       .width = "6"},
      {.what = "rainfall stays selected",
       .select = 5,
       .presses = {Evaporation},
       .list = dailyEvaporation,
       .selected = 5,
       .start = "22",
       .width = "6"},
      {.what = "evaporation back to humidity keeps the position",
       .select = 6,
       .presses = {Evaporation, RelHumidity},
       .list = kDailyHumidity,
       .selected = 6,
       .start = "28",
       .width = "6"},
      {.what = "monthly with day selected selects month",
       .select = 0,
       .presses = {Monthly},
       .list = monthlyHumidity,
       .selected = 0,
       .start = "4",
       .width = "3"},
      {.what = "monthly keeps year selected",
       .select = 2,
       .presses = {Monthly},
       .list = monthlyHumidity,
       .selected = 1,
       .start = "7",
       .width = "3"},
      {.what = "monthly and daily again keep year selected",
       .select = 2,
       .presses = {Monthly, Daily},
       .list = kDailyHumidity,
       .selected = 2,
       .start = "7",
       .width = "3"},
      {.what = "monthly 3pm humidity becomes evaporation",
       .select = 7,
       .presses = {Monthly, Evaporation},
       .list = monthlyEvaporation,
       .selected = 5,
       .start = "40",
       .width = "6"},
      {.what = "monthly evaporation and daily again",
       .select = 6,
       .presses = {Monthly, Evaporation, Daily},
       .list = dailyEvaporation,
       .selected = 6,
       .start = "40",
       .width = "6"},
      {.what = "pressing the radio that is on changes nothing",
       .select = 3,
       .presses = {Daily, RelHumidity, Metric},
       .list = kDailyHumidity,
       .selected = 3,
       .start = "10",
       .width = "6"},
  };
  for (const Case& c : cases) {
    // A new format for each case. The scripts never press OK, so Run cancels and no case finds a
    // layout left by the one before.
    FileFormat format("dat/x.dat", Ini());
    Run(format, [&](DlgFileFormat& d) {
      d.SelectRow(Variables, c.select);
      for (int id : c.presses) d.PressButton(id);
      EXPECT_EQ(ListTexts(d), c.list) << c.what;
      EXPECT_EQ(Selected(d), c.selected) << c.what;
      EXPECT_EQ(d.GetControlText(StartColumn), c.start) << c.what;
      EXPECT_EQ(d.GetControlText(Width), c.width) << c.what;
      // The list and the item mapping agree.
      for (int p = 0; p < static_cast<int>(c.list.size()); ++p)
        EXPECT_EQ(FileFormat::ItemNames[FormatItemAt(p, format.daily, format.relHumidity)], c.list[p]) << c.what;
    });
  }
}

// The two edits are shared by all variables. Choosing another row has to save what was typed for
// the old one before the new one's columns are shown; otherwise the 12 and 5 typed here would be
// lost or land in the next variable.
TEST_F(DlgFileFormatTest, EditedColumnsGoWithTheirVariable) {
  FileFormat format("dat/x.dat", Ini());
  int result = Run(format, [](DlgFileFormat& d) {
    d.SelectRow(Variables, 3);  // min. temperature
    d.SetControlText(StartColumn, "12");
    d.SetControlText(Width, "5");
    d.SelectRow(Variables, 4);
    EXPECT_EQ(d.GetControlText(StartColumn), "16");
    d.SetControlText(Width, "7");
    d.SelectRow(Variables, 3);
    EXPECT_EQ(d.GetControlText(StartColumn), "12");
    EXPECT_EQ(d.GetControlText(Width), "5");
    // Start 12 counted from 1 is column 11 from 0, and 11 + 5 = 16 is the exclusive end.
    EXPECT_EQ(d.GetPicker()->HighlightFirst(), 11);
    EXPECT_EQ(d.GetPicker()->HighlightLast(), 16);
    // The shown item's edits are taken at OK too.
    d.SetControlText(Width, "4");
    d.SetControlText(LocationName, "Here");
    // A latitude of 0 is a valid entry, the equator, and must not be taken for an empty field.
    d.SetControlText(Latitude, "0");
    d.PressButton(fw::IDOK);
  });
  EXPECT_EQ(result, fw::IDOK);
  EXPECT_EQ(format.items[3].start, 12);
  EXPECT_EQ(format.items[3].width, 4);
  EXPECT_EQ(format.items[4].start, 16);
  EXPECT_EQ(format.items[4].width, 7);
  EXPECT_FLOAT_EQ(format.latitude, 0.0f);
}

TEST_F(DlgFileFormatTest, OkRefusesIncompleteOrInvalidDetails) {
  struct Case {
    std::string name, latitude;
    std::string text, title;  // of the refusal; empty: accepted
  };
  // The stored entry separates its fields by commas, so a name with a comma would shift all that
  // follow; a slash is accepted. Blanks alone count as empty, but a leading blank before a real
  // name is kept. The limits -90 and 90 themselves are accepted, and text that is no number, such
  // as "3-4", gets the range message.
  const Case cases[] = {
      {.name = "", .latitude = "10", .text = DlgFileFormat::EnterName, .title = "Incomplete Data"},
      {.name = "   ", .latitude = "10", .text = DlgFileFormat::EnterName, .title = "Incomplete Data"},
      {.name = "Melbourne, VIC", .latitude = "-37.7", .text = DlgFileFormat::NameWithComma, .title = "Invalid Data"},
      {.name = "Melbourne", .latitude = "", .text = DlgFileFormat::EnterLatitude, .title = "Incomplete Data"},
      {.name = "Melbourne", .latitude = "  ", .text = DlgFileFormat::EnterLatitude, .title = "Incomplete Data"},
      {.name = "Melbourne", .latitude = "90.5", .text = DlgFileFormat::LatitudeRange, .title = "Invalid Data"},
      {.name = "Melbourne", .latitude = "-91", .text = DlgFileFormat::LatitudeRange, .title = "Invalid Data"},
      {.name = "Melbourne", .latitude = "3-4", .text = DlgFileFormat::LatitudeRange, .title = "Invalid Data"},
      {.name = "Melbourne", .latitude = "-", .text = DlgFileFormat::LatitudeRange, .title = "Invalid Data"},
      {.name = "Melbourne", .latitude = "-90", .text = "", .title = ""},
      {.name = "Melbourne", .latitude = "90", .text = "", .title = ""},
      {.name = " Melbourne Airport/VIC", .latitude = "-37.67", .text = "", .title = ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + "|" + c.latitude);
    // An accepted case writes its entry, which the next case would otherwise open with instead of
    // the defaults.
    std::remove(Ini().c_str());
    bool stayedOpen = false;
    {
      FileFormat format("dat/x.dat", Ini());
      // The boxes of earlier cases stay in the list, so a refusal is checked as one more than this
      // count.
      const std::size_t before = services.messageBoxes->Shown().size();
      int result = Run(format, [&](DlgFileFormat& d) {
        d.SetControlText(LocationName, c.name);
        d.SetControlText(Latitude, c.latitude);
        // The answer has to be in place before OK is pressed, because the box is shown and
        // answered during that press.
        if (!c.text.empty()) services.messageBoxes->Expect(fw::IDOK, c.text);
        d.PressButton(fw::IDOK);
        // Noted right after OK: once the script returns, Run cancels a dialog that is still open,
        // and the difference would no longer be visible.
        stayedOpen = d.IsWindow() && d.IsVisible();
      });
      if (c.text.empty()) {
        EXPECT_EQ(result, fw::IDOK);
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(format.locationName, c.name);
        // Leaving the block destroys the accepted format and writes its entry, so the check below
        // for an empty file must be skipped.
        continue;
      }
      EXPECT_EQ(result, fw::IDCANCEL);
      EXPECT_TRUE(stayedOpen);
      EXPECT_FALSE(format.IsAccepted());
      ASSERT_EQ(services.messageBoxes->Shown().size(), before + 1);
      const auto& box = services.messageBoxes->Shown().back();
      EXPECT_EQ(box.text, c.text);
      EXPECT_EQ(box.caption, c.title);
      EXPECT_EQ(box.flags & fw::MB_ICONMASK, fw::MB_ICONEXCLAMATION);
      EXPECT_TRUE(box.flags & fw::MB_TASKMODAL);
    }
    // A refused OK followed by Cancel stores nothing.
    EXPECT_EQ(testfiles::ReadFile(Ini()), "");
  }
}

// Starts may run from 0 to 120 and widths from 0 to 20, both ends included. The check covers all
// variables, not just the one shown, and a refusal brings the user back to a row where the bad
// value can be seen.
TEST_F(DlgFileFormatTest, OkRefusesColumnsTypedBeyondTheRangesOfTheEdits) {
  const std::string prefix = DlgFileFormat::ColumnRangePrefix;
  struct Case {
    const char* what;
    int row;  // typed into this row's variable
    std::string start, width;
    int then;          // the row chosen before OK (-1: none); 8 is evaporation, made the moisture input
    std::string text;  // of the refusal; empty: accepted
    int selected;      // the row selected after OK
  };
  // In the second refusal the bad width is typed at row 3 and row 6 is chosen before OK, so row 3
  // must be selected again. In the last one the 9am humidity has left the list, yet its start of
  // 999 is still refused; row 6, now evaporation, stays selected.
  const Case cases[] = {
      {.what = "the edges", .row = 5, .start = "120", .width = "20", .then = -1, .text = "", .selected = 5},
      {.what = "start",
       .row = 5,
       .start = "150",
       .width = "6",
       .then = -1,
       .text = prefix + "the start column of \"rainfall\" is 150, outside 0 to 120.",
       .selected = 5},
      {.what = "width of another variable",
       .row = 3,
       .start = "10",
       .width = "25",
       .then = 6,
       .text = prefix + "the width of \"min. temperature\" is 25, outside 0 to 20.",
       .selected = 3},
      {.what = "a variable no longer listed",
       .row = 6,
       .start = "999",
       .width = "6",
       .then = 8,
       .text = prefix + "the start column of \"9am rel. humidity\" is 999, outside 0 to 120.",
       .selected = 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(Ini().c_str());
    FileFormat format("dat/x.dat", Ini());
    int selected = -1;
    const int result = Run(format, [&](DlgFileFormat& d) {
      d.SelectRow(Variables, c.row);
      d.SetControlText(StartColumn, c.start);
      d.SetControlText(Width, c.width);
      // 8 is no row of the list, which ends at 7; it stands for the radio button that replaces the
      // humidities.
      if (c.then == 8) {
        d.PressButton(Evaporation);
      } else if (c.then >= 0) {
        d.SelectRow(Variables, c.then);
      }
      d.SetControlText(LocationName, "Here");
      d.SetControlText(Latitude, "10");
      if (!c.text.empty()) services.messageBoxes->Expect(fw::IDOK, c.text);
      d.PressButton(fw::IDOK);
      // After an accepted OK the window may be gone and its list must not be touched, so the row
      // typed into is taken instead.
      selected = d.IsWindow() ? Selected(d) : c.row;
    });
    EXPECT_EQ(result, c.text.empty() ? fw::IDOK : fw::IDCANCEL);
    EXPECT_EQ(format.IsAccepted(), c.text.empty());
    EXPECT_EQ(selected, c.selected);
    if (!c.text.empty()) {
      EXPECT_EQ(services.messageBoxes->Shown().back().caption, "Invalid Data");
    }
  }
}

// The x of a point in the middle of a column of the picker.
int ColumnX(const TPick& pick, int column) {
  // Half a character is added so that the point lies well inside the column and no rounding at a
  // cell's edge can turn it into the neighbour.
  return TPick::Margin + column * pick.GetCharWidth() + pick.GetCharWidth() / 2;
}

TEST_F(DlgFileFormatTest, DraggingInThePickerGivesStartAndWidth) {
  struct Case {
    int from, to;  // columns from 0
    std::string start, width;
    int first, last;  // the highlighted columns
  };
  // The direction of the drag does not matter: 10 to 4 and 4 to 10 both give start 4 + 1 = 5 and
  // width 10 - 4 = 6. The right column is not part of the range, so a click without a drag gives
  // width 0. A drag far beyond the text stops at column 80, hence 80 - 70 = 10.
  const Case cases[] = {
      {.from = 10, .to = 4, .start = "5", .width = "6", .first = 4, .last = 10},
      {.from = 4, .to = 10, .start = "5", .width = "6", .first = 4, .last = 10},
      {.from = 12, .to = 12, .start = "13", .width = "0", .first = 12, .last = 12},
      {.from = 0, .to = 5, .start = "1", .width = "5", .first = 0, .last = 5},
      {.from = 70, .to = 200, .start = "71", .width = "10", .first = 70, .last = 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    FileFormat format("dat/x.dat", Ini());
    Run(format, [&](DlgFileFormat& d) {
      TPick& pick = *d.GetPicker();
      d.SelectRow(Variables, 5);  // rainfall
      pick.EvLButtonDown(0, {ColumnX(pick, c.from), 10});
      // A move on the way and back does not change the result.
      pick.EvMouseMove(0, {ColumnX(pick, (c.from + c.to) / 2), 10});
      // The drag also goes down from y 10 to y 30; only the columns may count.
      pick.EvMouseMove(0, {ColumnX(pick, c.to), 30});
      pick.EvLButtonUp(0, {ColumnX(pick, c.to), 30});
      // Moving after the button is up changes nothing.
      pick.EvMouseMove(0, {ColumnX(pick, 40), 30});
      EXPECT_EQ(d.GetControlText(StartColumn), c.start);
      EXPECT_EQ(d.GetControlText(Width), c.width);
      EXPECT_EQ(pick.HighlightFirst(), c.first);
      EXPECT_EQ(pick.HighlightLast(), c.last);
      // The next variable takes its own columns; rainfall keeps the picked ones.
      d.SelectRow(Variables, 6);
      // 28 is the default start of the 9am humidity, so the pick was written to rainfall alone.
      EXPECT_EQ(d.GetControlText(StartColumn), "28");
      d.SelectRow(Variables, 5);
      EXPECT_EQ(d.GetControlText(StartColumn), c.start);
      EXPECT_EQ(d.GetControlText(Width), c.width);
    });
  }
}

TEST_F(DlgFileFormatTest, TheHighlightInvertsExactlyThePickedCharacters) {
  FileFormat format("dat/x.dat", Ini());
  Run(format, [&](DlgFileFormat& d) {
    TPick& pick = *d.GetPicker();
    pick.SetRange(4, 8);  // "year" of the third line
    fw::RecorderDC dc;
    // Painting into a recorder lets the test read single fills and texts with their colours,
    // independent of fonts and screen.
    pick.Paint(dc, true, pick.GetClientRect());
    const int w = pick.GetCharWidth(), h = pick.GetLineHeight();
    // One filled band per whole line that reaches the range; the first line is long enough.
    std::vector<fw::Rect> bands;
    for (const fw::DrawRecord& r : dc.OfKind(fw::DrawRecord::Kind::FillRect)) {
      // Other fills, such as a background, are left out; only the black bands belong to the
      // highlight.
      if (r.fillBrush.color == fw::Color::Black)
        bands.push_back({r.points[0].x, r.points[0].y, r.points[1].x, r.points[1].y});
    }
    ASSERT_FALSE(bands.empty());
    // Columns 4 to 8 become x from 4 * w + 4 to 8 * w + 4, where the added 4 is the margin. The
    // band is one line high and starts at the same margin from the top.
    EXPECT_EQ(bands[0], (fw::Rect{4 * w + 4, 4, 8 * w + 4, 4 + h}));
    // Characters of the third line: "year" in the window colour, the others in the text colour.
    std::string inverted, normal;
    for (const fw::DrawRecord& r : dc.OfKind(fw::DrawRecord::Kind::TextOut)) {
      if (r.points[0].y != 2 * h + 4) continue;
      // Each piece of text has to start on a whole column, otherwise letters would drift away from
      // the bands and from the columns the mouse picks.
      EXPECT_EQ((r.points[0].x - 4) % w, 0) << r.text;
      (r.state.textColor == fw::Color::White ? inverted : normal) += r.text;
    }
    EXPECT_EQ(inverted, "year");
    // The blanks between the titles are missing here, so they must not be recorded as text.
    EXPECT_EQ(normal, "mmtmintmaxrainrh9rh15");
  });
}

// Unlike the direct handler calls of the drag test, real Qt events go to the edit's viewport here.
// This shows that they reach the picker and that the edit does not start a text selection itself.
TEST_F(DlgFileFormatTest, TheMouseOnTheScreenPicksAndHighlights) {
  FileFormat format("dat/x.dat", Ini());
  Run(format, [&](DlgFileFormat& d) {
    TPick& pick = *d.GetPicker();
    auto* edit = qobject_cast<QPlainTextEdit*>(pick.GetWidget());
    ASSERT_NE(edit, nullptr);
    QWidget* viewport = edit->viewport();
    const QPoint offset = viewport->mapTo(edit, QPoint(0, 0));
    auto send = [&](QEvent::Type type, int column, Qt::MouseButtons buttons) {
      // ColumnX counts from the corner of the edit, but a mouse event carries a position within
      // the viewport, so the viewport's offset is taken off.
      const QPointF at(ColumnX(pick, column) - offset.x(), 2 * pick.GetLineHeight() + 6 - offset.y());
      // Qt reports a move with no button of its own; the held button appears in the buttons
      // argument. On release that argument is empty, as no button is down any more.
      QMouseEvent event(type, at, viewport->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                        buttons, Qt::NoModifier);
      QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, 15, Qt::LeftButton);
    send(QEvent::MouseMove, 18, Qt::LeftButton);
    send(QEvent::MouseMove, 21, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 21, Qt::NoButton);
    EXPECT_EQ(d.GetControlText(StartColumn), "16");
    EXPECT_EQ(d.GetControlText(Width), "6");
    // The edit made no selection of its own.
    EXPECT_FALSE(edit->textCursor().hasSelection());
    // On the screen: the picked columns of a line are dark, the columns beside them light.
    const QImage image = edit->grab().toImage();
    // One pixel below the top of the third line's band.
    const int y = 2 * pick.GetLineHeight() + 4 + 1;
    auto dark = [&](int column, int dx) {
      return qGray(image.pixel(TPick::Margin + column * pick.GetCharWidth() + dx, y)) < 80;
    };
    // Pressed at 15 and released at 21, the range is 15 to 20. The four samples lie at the outer
    // edges of columns 15 and 20 and at the facing edges of 14 and 21, so a band shifted by a
    // column fails. Columns 14 and 21 are blank in this line, so no letter can darken them.
    EXPECT_TRUE(dark(15, 1));
    EXPECT_TRUE(dark(20, pick.GetCharWidth() - 2));
    EXPECT_FALSE(dark(14, pick.GetCharWidth() - 2));
    EXPECT_FALSE(dark(21, 1));
  });
}

// What the screen shows of a preview line: for each column from 0, whether its cell is dark.
std::string DarkColumnsOnScreen(TPick& pick, int line) {
  // Pending repaints have to be carried out first, or the picture would show the previous
  // highlight.
  QApplication::processEvents();
  QWidget* edit = pick.GetWidget();
  QWidget* top = edit->window();
  const QImage screen = top->screen()->grabWindow(top->winId()).toImage();
  std::string dark;
  for (int column = 0; column < 40; ++column) {
    // The picture is of the whole top window, so the point is converted from the edit to that
    // window. It lies one pixel inside the upper left corner of the cell.
    const QPoint at = edit->mapTo(
        top, QPoint(TPick::Margin + column * pick.GetCharWidth() + 1, line * pick.GetLineHeight() + TPick::Margin + 1));
    dark += qGray(screen.pixel(at)) < 80 ? '#' : '.';
  }
  return dark;
}

TEST_F(DlgFileFormatTest, TheScreenHighlightsTheColumnsOfTheChosenVariable) {
  FileFormat format("dat/x.dat", Ini());
  Run(format, [&](DlgFileFormat& d) {
    TPick& pick = *d.GetPicker();
    // Columns 0-39 of the second preview line, 79 blanks, with from..to-1 marked.
    auto marked = [](int from, int to) {
      // The end is exclusive, as in the picker, and must not exceed 40: marked(21, 27) sets the
      // six columns 21 to 26.
      std::string text(40, '.');
      for (int column = from; column < to; ++column) text[column] = '#';
      return text;
    };
    struct Case {
      int row, start, width;  // a row of the list and its variable's default columns
    };
    // The rows jump back and forth, so a highlight left over from the previous choice would show
    // as extra dark columns on either side.
    const Case cases[] = {
        {.row = 0, .start = 1, .width = 3},  {.row = 5, .start = 22, .width = 6}, {.row = 1, .start = 4, .width = 3},
        {.row = 4, .start = 16, .width = 6}, {.row = 6, .start = 28, .width = 6},
    };
    for (const Case& c : cases) {
      d.SelectRow(Variables, c.row);
      EXPECT_EQ(DarkColumnsOnScreen(pick, 1), marked(c.start - 1, c.start - 1 + c.width)) << "row " << c.row;
    }
    // Typed columns are shown when the variable is chosen again.
    d.SetControlText(StartColumn, "2");
    d.SetControlText(Width, "4");
    // Row 6 is still selected from the last case. Leaving it saves the typed 2 and 4, and coming
    // back must show columns 1 to 4 instead of the default 27 to 32.
    d.SelectRow(Variables, 2);
    d.SelectRow(Variables, 6);
    EXPECT_EQ(DarkColumnsOnScreen(pick, 1), marked(1, 5));
  });
}

}  // namespace
