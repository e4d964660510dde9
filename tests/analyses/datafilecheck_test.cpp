// The check of a chosen Compare Years data file: the messages and answers for a file that cannot
// be opened, is too short, is cancelled, has values out of range, a bad record or one year only,
// and that a layout confirmed with OK stays stored whatever the reading found.
#include "analyses/datafilecheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "analyses/fileformat.h"
#include "engine/compyears.h"
#include "foundation/globaloptions.h"
#include "platform/dialog.h"
#include "resources/resources.h"
#include "tests/platform/windowtest.h"
#include "tests/support/testfiles.h"

namespace {

// A monthly file in the layout of the shipped weather files: four header lines, then month,
// year, minimum and maximum temperature, rainfall and the two humidities. badLine (from 1)
// gets an unreadable year, rangeLine a humidity of 120 %.
std::string MonthlyFile(int years, int badLine = 0, int rangeLine = 0) {
  std::string text = "Somewhere\nsource\nnotes\n mo year   tmin   tmax   rain    rh9    rh3\n";
  int line = 4;
  for (int y = 0; y < years; ++y) {
    for (int m = 1; m <= 12; ++m) {
      ++line;
      char record[80];
      std::snprintf(record, sizeof record, "%3d%5d%7.1f%7.1f%7.0f%7.1f%7.1f\n", m, 2001 + y, 5.0 + m, 12.0 + m,
                    40.0 + m, line == rangeLine ? 120.0 : 80.0, 65.0);
      std::string r = record;
      if (line == badLine) r.replace(3, 5, "  abc");
      text += r;
    }
  }
  return text;
}

class DataFileCheckTest : public fw::test::WindowTest {
 protected:
  void SetUp() override {
    resources::InstallResources();
    options.IniFile = dir / "vdwin.ini";
    path = dir / "station.dat";
  }
  // The stored layout of the shipped files, under the test file's key.
  void StoreLayout() {
    testfiles::WriteFile(options.IniFile, "[Dat-File Formats]\r\n" + std::string(DataFileKey(path)) +
                                              "=Somewhere,3088,1,0,1,3,4,5,9,7,16,7,23,7,30,7,37,7,44,0,0,1,1,4\r\n");
  }
  testfiles::TempDir dir;
  TGlobalOptions options;
  ScopedOptions scoped{&options};
  std::string path;
  CompYears run{nullptr, nullptr};
  // The window a check is made from: the wait box a check shows, once closed, goes with it, as
  // with the Compare Years window.
  fw::Window owner{nullptr, "Compare Years"};
};

TEST_F(DataFileCheckTest, MessagesAndAnswersForEachKindOfFile) {
  struct Case {
    const char* what;
    std::string file;  // empty: no file at all
    bool dialog;       // the format dialog opens
    bool ok;           // and is ended with OK
    std::string message;
    int answer;  // to the message
    bool accepted;
    int years;  // read into the run when accepted
    std::function<void(const std::string&)> make = nullptr;  // puts something else in the file's place
  };
  const std::string cannotOpen = std::string(DataFileCheck::CannotOpen).append("\n\"") + path + "\": ";
  const Case cases[] = {
      {.what = "missing",
       .file = "",
       .dialog = false,
       .ok = false,
       .message = cannotOpen + "the file does not exist.",
       .answer = fw::IDOK,
       .accepted = false,
       .years = 0},
      {.what = "a pipe",
       .file = "",
       .dialog = false,
       .ok = false,
       .message = cannotOpen + "it is a pipe.",
       .answer = fw::IDOK,
       .accepted = false,
       .years = 0,
       .make = [](const std::string& p) { ASSERT_TRUE(testfiles::MakePipe(p)); }},
      {.what = "a sparse file of 30 GB",
       .file = "",
       .dialog = false,
       .ok = false,
       .message = cannotOpen + "it is larger than 64 MB, more than a file of its kind holds.",
       .answer = fw::IDOK,
       .accepted = false,
       .years = 0,
       .make =
           [](const std::string& p) {
             testfiles::WriteFile(p, MonthlyFile(3));
             std::filesystem::resize_file(p, 30ull << 30);
           }},
      {.what = "fewer than five lines",
       .file = "a\nb\nc\nd\n",
       .dialog = false,
       .ok = false,
       .message = DataFileCheck::CannotOpen,
       .answer = fw::IDOK,
       .accepted = false,
       .years = 0},
      {.what = "cancelled",
       .file = MonthlyFile(3),
       .dialog = true,
       .ok = false,
       .message = "",
       .answer = 0,
       .accepted = false,
       .years = 0},
      {.what = "three good years",
       .file = MonthlyFile(3),
       .dialog = true,
       .ok = true,
       .message = "",
       .answer = 0,
       .accepted = true,
       .years = 3},
      {.what = "out of range, Yes",
       .file = MonthlyFile(3, 0, 20),
       .dialog = true,
       .ok = true,
       .message = "Out of range warning in line 20 of file.\nOK to proceed?",
       .answer = fw::IDYES,
       .accepted = true,
       .years = 3},
      {.what = "out of range, No",
       .file = MonthlyFile(3, 0, 20),
       .dialog = true,
       .ok = true,
       .message = "Out of range warning in line 20 of file.\nOK to proceed?",
       .answer = fw::IDNO,
       .accepted = false,
       .years = 0},
      {.what = "a bad record",
       .file = MonthlyFile(3, 18),
       .dialog = true,
       .ok = true,
       .message = "Error in line 18 of file.\nTry a different format or edit the file.",
       .answer = fw::IDOK,
       .accepted = false,
       .years = 0},
      {.what = "one year",
       .file = MonthlyFile(1),
       .dialog = true,
       .ok = true,
       .message = DataFileCheck::OneYear,
       .answer = fw::IDOK,
       .accepted = false,
       .years = 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(path.c_str());
    if (!c.file.empty()) testfiles::WriteFile(path, c.file);
    if (c.make) c.make(path);
    StoreLayout();
    const std::string storedBefore = testfiles::ReadFile(options.IniFile);
    bool opened = false;
    if (c.dialog) {
      services.OnModal("DLG_DATAFILE", [&](fw::Dialog& d) {
        opened = true;
        EXPECT_EQ(d.GetControlText(1048), "Somewhere");
        d.SetControlText(1049, "-33.87");  // a change, so that storing it shows
        d.PressButton(c.ok ? fw::IDOK : fw::IDCANCEL);
      });
    }
    if (!c.message.empty()) services.messageBoxes->Expect(c.answer, c.message);
    const std::size_t before = services.messageBoxes->Shown().size();
    DataFileCheck check(&owner, run);
    EXPECT_EQ(check.Check(path), c.accepted);
    fw::test::ProcessEvents();
    EXPECT_EQ(opened, c.dialog);
    if (c.accepted) {
      EXPECT_EQ(run.GetNumYears(), c.years);
    }
    ASSERT_EQ(services.messageBoxes->Shown().size(), before + (c.message.empty() ? 0 : 1));
    if (!c.message.empty()) {
      const auto& box = services.messageBoxes->Shown().back();
      EXPECT_EQ(box.text, c.message);
      EXPECT_EQ(box.caption, "VELDRIX - Compare Years");
      EXPECT_EQ(box.flags & fw::MB_ICONMASK, fw::MB_ICONEXCLAMATION);
      EXPECT_EQ(box.flags & fw::MB_BUTTONMASK, c.answer == fw::IDOK ? fw::MB_OK : fw::MB_YESNO);
    }
    // A layout confirmed with OK stays stored even when the file is refused; otherwise nothing changes.
    const std::string stored = testfiles::ReadFile(options.IniFile);
    if (c.ok) {
      EXPECT_NE(stored.find("=Somewhere,-2032,"), std::string::npos) << stored;
    } else {
      EXPECT_EQ(stored, storedBefore);
    }
    services.Reset();
  }
}

TEST_F(DataFileCheckTest, AStoredFormatWithAColumnOutOfRangeIsNamedAndTheDefaultsAreShown) {
  testfiles::WriteFile(path, MonthlyFile(3));
  const std::string stored = "[Dat-File Formats]\r\n" + std::string(DataFileKey(path)) +
                             "=Somewhere,3088,1,0,1,3,4,5,-2147483648,7,16,7,23,7,30,7,37,7,44,0,0,1,1,4\r\n";
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    testfiles::WriteFile(options.IniFile, stored);
    const std::string text = "\n\nThe format stored for " + std::string(DataFileKey(path)) +
                             " cannot be used:\nthe start column of \"min. temperature\" is -2147483648, outside 0 "
                             "to 120.\n\nThe format dialog opens with the default layout.";
    services.messageBoxes->Expect(fw::IDOK, text);
    bool opened = false;
    services.OnModal("DLG_DATAFILE", [&](fw::Dialog& d) {
      opened = true;
      // The box came first.
      EXPECT_EQ(services.messageBoxes->Shown().size(), 1u);
      EXPECT_EQ(d.GetControlText(1048), "");
      EXPECT_EQ(d.GetControlText(1042), "1");
      EXPECT_EQ(d.GetControlText(1045), "0");
      EXPECT_TRUE(d.IsControlChecked(1046));  // daily
      if (!ok) return d.PressButton(fw::IDCANCEL);
      d.PressButton(1047);  // monthly
      d.SetControlText(1045, "4");
      d.SetControlText(1048, "Somewhere");
      d.SetControlText(1049, "51.47");
      // The columns of the file, month to 3 pm humidity.
      const char* columns[][2] = {{"1", "3"},  {"4", "5"},  {"9", "7"}, {"16", "7"},
                                  {"23", "7"}, {"30", "7"}, {"37", "7"}};
      for (int row = 0; row < 7; ++row) {
        d.SelectRow(1041, row);
        d.SetControlText(1042, columns[row][0]);
        d.SetControlText(1043, columns[row][1]);
      }
      d.PressButton(fw::IDOK);
    });
    DataFileCheck check(&owner, run);
    EXPECT_EQ(check.Check(path), ok);
    EXPECT_TRUE(opened);
    ASSERT_EQ(services.messageBoxes->Shown().size(), 1u);
    EXPECT_EQ(services.messageBoxes->Shown()[0].caption, "VELDRIX - Compare Years");
    // Refused and cancelled: the entry stays as stored; after OK the confirmed layout replaces it.
    const std::string after = testfiles::ReadFile(options.IniFile);
    if (ok) {
      EXPECT_EQ(run.GetNumYears(), 3);
      EXPECT_NE(after.find("=Somewhere,3088,1,0,1,3,4,5,9,7,16,7,23,7,30,7,37,7,40,6,0,1,1,4\r\n"), std::string::npos)
          << after;
    } else {
      EXPECT_EQ(after, stored);
    }
    services.Reset();
  }
}

}  // namespace
