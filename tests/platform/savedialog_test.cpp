// The save dialog's name and its question: a name without an extension is completed before the
// dialog looks for an existing file, and the question names the file that would be replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/safefile.h"
#include "platform/services.h"
#include "tests/support/testfiles.h"
#include "windowtest.h"

namespace {

using namespace fw;
namespace fs = std::filesystem;

constexpr const char* kTableFilter = "Tab-separated text (*.txt)|*.txt|Comma-separated values (*.csv)|*.csv|";

TEST(SavedFileName, CompletesANameWithoutAnExtension) {
  const struct {
    const char* typed;
    const char* defaultExtension = "";
    bool extensionOfFilter = false;
    const char* filter = "";
    int filterIndex = 0;
    const char* saved;
  } cases[] = {
      {.typed = "/d/table", .defaultExtension = "txt", .saved = "/d/table.txt"},
      {.typed = "/d/table.csv", .defaultExtension = "txt", .saved = "/d/table.csv"},
      {.typed = "/d.old/table", .defaultExtension = "txt", .saved = "/d.old/table.txt"},
      {.typed = "report", .defaultExtension = "txt", .saved = "report.txt"},
      // A name that ends in a point gets one extension after it.
      {.typed = "map.", .defaultExtension = "wmf", .saved = "map.wmf"},
      {.typed = "/d/table..", .defaultExtension = "txt", .saved = "/d/table.txt"},
      {.typed = "/d.old/table.", .defaultExtension = "txt", .saved = "/d.old/table.txt"},
      {.typed = "/d/table.",
       .extensionOfFilter = true,
       .filter = kTableFilter,
       .filterIndex = 1,
       .saved = "/d/table.csv"},
      {.typed = "/d/table",
       .extensionOfFilter = true,
       .filter = kTableFilter,
       .filterIndex = 0,
       .saved = "/d/table.txt"},
      {.typed = "/d/table",
       .extensionOfFilter = true,
       .filter = kTableFilter,
       .filterIndex = 1,
       .saved = "/d/table.csv"},
      {.typed = "/d/table.txt",
       .extensionOfFilter = true,
       .filter = kTableFilter,
       .filterIndex = 1,
       .saved = "/d/table.txt"},
      {.typed = "chart", .extensionOfFilter = true, .filter = "Metafiles|*.wmf;*.emf|", .saved = "chart.wmf"},
      // No single extension to give, or none asked for: the name stays as typed.
      {.typed = "x",
       .extensionOfFilter = true,
       .filter = "Species (*.vdp)|*.vdp|All Files (*.*)|*.*|",
       .filterIndex = 1,
       .saved = "x"},
      {.typed = "x", .extensionOfFilter = true, .filter = kTableFilter, .filterIndex = 5, .saved = "x"},
      {.typed = "x", .saved = "x"},
      {.typed = "", .defaultExtension = "txt", .saved = ""},
  };
  for (const auto& c : cases) {
    FileDialogRequest request;
    request.fileName = c.typed;
    request.defaultExtension = c.defaultExtension;
    request.extensionOfFilter = c.extensionOfFilter;
    request.filter = c.filter;
    request.filterIndex = c.filterIndex;
    EXPECT_EQ(SavedFileName(request), c.saved) << c.typed << " " << c.filterIndex;
  }
}

class SaveDialog : public test::WindowTest {
 protected:
  FileDialogRequest Request() const {
    FileDialogRequest request;
    request.title = "Save Result Table As";
    request.defaultExtension = "txt";
    request.overwritePrompt = true;
    return request;
  }
  testfiles::TempDir dir;
};

TEST_F(SaveDialog, AsksAboutTheCompletedNameAndYesKeepsIt) {
  testfiles::WriteFile(dir / "table.txt", "old\n");
  services.fileDialogs->Expect(dir / "table");
  services.messageBoxes->Expect(IDYES);
  FileDialogRequest request = Request();
  ASSERT_TRUE(GetServices().fileDialog->Save(nullptr, request));
  EXPECT_EQ(request.fileName, dir / "table.txt");
  ASSERT_EQ(services.messageBoxes->Shown().size(), 1u);
  const test::ShownMessageBox& box = services.messageBoxes->Shown()[0];
  EXPECT_EQ(box.text, "table.txt already exists.\nDo you want to replace it?");
  EXPECT_EQ(box.caption, "Save Result Table As");
  EXPECT_EQ(box.flags, MB_YESNO | MB_ICONEXCLAMATION);
}

TEST_F(SaveDialog, NoShowsTheDialogAgain) {
  testfiles::WriteFile(dir / "table.txt", "old\n");
  // No, then another name that is free; No again, then the dialog is cancelled.
  services.fileDialogs->Expect(dir / "table");
  services.messageBoxes->Expect(IDNO, "table.txt already exists");
  services.fileDialogs->Expect(dir / "other");
  FileDialogRequest request = Request();
  ASSERT_TRUE(GetServices().fileDialog->Save(nullptr, request));
  EXPECT_EQ(request.fileName, dir / "other.txt");
  EXPECT_EQ(services.fileDialogs->Requests().size(), 2u);

  services.fileDialogs->Expect(dir / "table.txt");
  services.messageBoxes->Expect(IDNO, "table.txt already exists");
  services.fileDialogs->Expect(std::nullopt);
  request = Request();
  EXPECT_FALSE(GetServices().fileDialog->Save(nullptr, request));
  EXPECT_EQ(testfiles::ReadFile(dir / "table.txt"), "old\n");
}

TEST_F(SaveDialog, AsksNothingWhenTheFinalNameIsFree) {
  // The name as typed exists, the one that will be written does not.
  testfiles::WriteFile(dir / "table", "old\n");
  services.fileDialogs->Expect(dir / "table");
  FileDialogRequest request = Request();
  ASSERT_TRUE(GetServices().fileDialog->Save(nullptr, request));
  EXPECT_EQ(request.fileName, dir / "table.txt");
  // Without the prompt asked for, an existing file is no question either.
  services.fileDialogs->Expect(dir / "table");
  request = Request();
  request.fileName.clear();
  request.defaultExtension.clear();
  request.overwritePrompt = false;
  ASSERT_TRUE(GetServices().fileDialog->Save(nullptr, request));
  EXPECT_EQ(request.fileName, dir / "table");
  EXPECT_TRUE(services.messageBoxes->Shown().empty());
}

// The extension the dialog adds finds a file whose extension differs only in letter case: that
// file is asked about and is the one replaced, instead of a second file beside it.
TEST_F(SaveDialog, AnAddedExtensionFindsTheFileInAnyLetterCase) {
  testfiles::WriteFile(dir / "report.TXT", "old\n");
  testfiles::WriteFile(dir / "other.Txt", "old\n");
  testfiles::WriteFile(dir / "other.txt", "old\n");
  const struct {
    std::string typed;
    const char* question;  // nullptr: none
    std::string saved;
  } cases[] = {
      {.typed = dir / "report", .question = "report.TXT already exists", .saved = dir / "report.TXT"},
      {.typed = dir / "report.", .question = "report.TXT already exists", .saved = dir / "report.TXT"},
      // The exact name first.
      {.typed = dir / "other", .question = "other.txt already exists", .saved = dir / "other.txt"},
      // A name typed with its extension is taken as typed; other names of the stem do not count.
      {.typed = dir / "report.txt", .question = nullptr, .saved = dir / "report.txt"},
      {.typed = dir / "Report", .question = nullptr, .saved = dir / "Report.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    services.fileDialogs->Expect(c.typed);
    if (c.question) services.messageBoxes->Expect(IDYES, c.question);
    FileDialogRequest request = Request();
    ASSERT_TRUE(GetServices().fileDialog->Save(nullptr, request));
    EXPECT_EQ(request.fileName, c.saved);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
  }
}

// A name that is a link is asked about by the file a save would replace, the one it leads to; a
// link to a file of the program's own is refused with that reason and the dialog comes again,
// whether the save asks about existing files or not.
TEST_F(SaveDialog, ALinkIsAskedAboutByItsFileAndOneToAnOwnFileIsRefused) {
  testfiles::InFolder working(dir.path());
  fs::create_directories(dir / "notes");
  fs::create_directories(dir / "param");
  testfiles::WriteFile(dir / "notes/old.txt", "old\n");
  testfiles::WriteFile(dir / "param/species.par", "species\n");
  const std::string species = fs::canonical(dir / "param/species.par").string();
  SetOwnFileTeller([&](const std::string& real, OwnFile) {
    return real == species ? OwnFileTold{"the species file", real} : OwnFileTold();
  });
  fs::create_symlink("notes/old.txt", dir / "mine.txt");
  fs::create_symlink(dir / "param/species.par", dir / "results.txt");
  const struct {
    const char* typed;
    bool overwritePrompt;
    const char* box;  // the first words of the box shown
    int answer;
    bool saved;
  } cases[] = {
      {.typed = "mine",
       .overwritePrompt = true,
       .box = "notes/old.txt already exists.",
       .answer = IDYES,
       .saved = true},
      {.typed = "mine",
       .overwritePrompt = true,
       .box = "notes/old.txt already exists.",
       .answer = IDNO,
       .saved = false},
      {.typed = "results",
       .overwritePrompt = true,
       .box = "Cannot write \"results.txt\": it is a symbolic link to the species file \"param/species.par\", one "
              "of the program's own files.",
       .answer = IDOK,
       .saved = false},
      {.typed = "results.txt",
       .overwritePrompt = false,
       .box = "Cannot write \"results.txt\": it is a symbolic link to the species file",
       .answer = IDOK,
       .saved = false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    services.fileDialogs->Expect(c.typed);
    services.messageBoxes->Expect(c.answer, c.box);
    if (!c.saved) services.fileDialogs->Expect(std::nullopt);
    FileDialogRequest request = Request();
    request.overwritePrompt = c.overwritePrompt;
    EXPECT_EQ(GetServices().fileDialog->Save(nullptr, request), c.saved);
    ASSERT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(services.messageBoxes->Shown().back().text.rfind(c.box, 0), 0u)
        << services.messageBoxes->Shown().back().text;
    if (c.saved) {
      EXPECT_EQ(request.fileName, "mine.txt");
    }
  }
  SetOwnFileTeller({});
  EXPECT_EQ(testfiles::ReadFile(dir / "param/species.par"), "species\n");
}

TEST_F(SaveDialog, ALinkWithoutItsFileIsAskedAbout) {
  fs::create_symlink(dir / "gone.txt", dir / "link.txt");
  services.fileDialogs->Expect(dir / "link");
  services.messageBoxes->Expect(IDNO, "link.txt already exists");
  services.fileDialogs->Expect(std::nullopt);
  FileDialogRequest request = Request();
  EXPECT_FALSE(GetServices().fileDialog->Save(nullptr, request));
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
}

}  // namespace
