// The system printer's print dialog with its file choice: the name is asked about as a save's
// is, the dialog never opens the chosen file, and the file is written as every save is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/safefile.h"
#include "platform/dc.h"
#include "platform/printing.h"
#include "platform/services.h"
#include "tests/support/ownfilenames.h"
#include "tests/support/testfiles.h"
#include "windowtest.h"

namespace {

using namespace fw;
namespace fs = std::filesystem;

class Square : public Printout {
 public:
  Square() : Printout("Square") {}
  void PrintPage(int, DC& dc, const Rect&) override { dc.FillRect(Rect{0, 0, 100, 100}, Brush(Color{0, 0, 0})); }
};

// Answers the print dialogs as they come up, one answer each: a name chooses the file printer
// and that name and presses Print; an empty answer presses Cancel.
class PrintDialogAnswers {
 public:
  explicit PrintDialogAnswers(std::vector<std::string> answers) : answers_(std::move(answers)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
    timer_.start(10);
  }
  std::size_t Left() const { return answers_.size() - next_; }

 private:
  void Answer() {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog || dialog->property("answered").toBool()) return;
    dialog->setProperty("answered", true);
    auto* printers = dialog->findChild<QComboBox*>("printers");
    auto* file = dialog->findChild<QLineEdit*>("filename");
    if (next_ >= answers_.size() || answers_[next_].empty() || !printers || !file) {
      EXPECT_TRUE(printers && file) << "the print dialog has no file printer";
      EXPECT_LT(next_, answers_.size()) << "a print dialog more than expected";
      ++next_;
      dialog->reject();
      return;
    }
    printers->setCurrentIndex(printers->count() - 1);
    file->setText(QString::fromStdString(answers_[next_++]));
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    buttons->button(QDialogButtonBox::Ok)->click();
  }

  std::vector<std::string> answers_;
  std::size_t next_ = 0;
  QTimer timer_;
};

class PrintDialogTest : public test::WindowTest {
 protected:
  testfiles::TempDir dir;
};

TEST_F(PrintDialogTest, TheChosenFileIsAskedAboutAndWrittenAsASave) {
  testfiles::InFolder working(dir.path());
  const std::string old = "%PDF-1.4 an older report\n";
  testfiles::WriteFile(dir / "old.pdf", old);
  ASSERT_EQ(::mkfifo((dir / "pipe.pdf").c_str(), 0600), 0);
  fs::create_symlink("old.pdf", dir / "link.pdf");
  const std::shared_ptr<PrinterService> printer = MakeSystemPrinter();
  const struct {
    const char* name;
    const char* question;  // nullptr: none
    int answer = IDYES;
    const char* failure = nullptr;  // the reason told, when the print fails
    bool diskFull = false;
    bool printed;
  } cases[] = {
      // A pipe is never opened by the dialog (it would wait there for a reader), and refused.
      {.name = "pipe.pdf",
       .question = "pipe.pdf already exists",
       .failure = "it is not a regular file",
       .printed = false},
      {.name = "old.pdf", .question = "old.pdf already exists", .answer = IDNO, .printed = false},
      // A link is asked about by the file it leads to.
      {.name = "link.pdf", .question = "old.pdf already exists", .answer = IDNO, .printed = false},
      // A full disk: the old file stays whole, and the next print (below) is whole again.
      {.name = "old.pdf",
       .question = "old.pdf already exists",
       .failure = "the document could not be made whole",
       .diskFull = true,
       .printed = false},
      {.name = "old.pdf", .question = "old.pdf already exists", .printed = true},
      {.name = "new.pdf", .question = nullptr, .printed = true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.question) services.messageBoxes->Expect(c.answer, std::string(c.question) + ".\nDo you want to replace it?");
    if (c.failure) services.messageBoxes->Expect(IDOK, c.failure);
    // No, or a name refused, shows the dialog again, which is then cancelled.
    PrintDialogAnswers answers(c.printed || c.failure ? std::vector<std::string>{dir / c.name}
                                                      : std::vector<std::string>{dir / c.name, ""});
    Square printout;
    {
      std::optional<testfiles::FileSizeLimit> full;
      if (c.diskFull) full.emplace(256);
      EXPECT_EQ(printer->Print(nullptr, printout, true), c.printed);
    }
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(answers.Left(), 0u);
    if (!c.printed) {
      EXPECT_EQ(testfiles::ReadFile(dir / "old.pdf"), old);
    }
  }
  EXPECT_TRUE(fs::is_fifo(dir / "pipe.pdf"));
  EXPECT_TRUE(fs::is_symlink(dir / "link.pdf"));
  for (const char* name : {"old.pdf", "new.pdf"}) {
    const std::string printed = testfiles::ReadFile(dir / name);
    EXPECT_EQ(printed.rfind("%PDF-", 0), 0u) << name;
    EXPECT_NE(printed, old) << name;
  }
  // Nothing else was made or left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4);
}

// Printing into a file never lands on one of the program's own files, by any name: each is refused,
// every question answered Yes, and the file stays as it was.
TEST_F(PrintDialogTest, PrintingOntoTheSpeciesFileIsRefusedByAnyName) {
  testfiles::InFolder working(dir.path());
  fs::create_directory(dir / "param");
  testfiles::WriteFile(dir / "param/species.par", "species\n");
  const std::string species = fs::canonical(dir / "param/species.par").string();
  ::SetOwnFileTeller([&](const std::string& real, OwnFile) {
    return real == species ? OwnFileTold{"the species file", real} : OwnFileTold();
  });
  const std::shared_ptr<PrinterService> printer = MakeSystemPrinter();
  for (const auto& c : testfiles::NamesOfTheSpeciesFile(dir.path())) {
    SCOPED_TRACE(c.how);
    if (c.swappedAtQuestion) {
      services.messageBoxes->Expect(IDYES, "notes/species.par already exists.",
                                    [&] { testfiles::SwapToTheSpeciesFolder(dir.path()); });
      services.messageBoxes->Expect(IDOK, "\"Square\" could not be printed.\n\nCannot write \"" + c.name +
                                              "\": it is " + testfiles::kSpeciesFileRefused);
    } else {
      services.messageBoxes->Expect(IDOK, "Cannot write \"" + c.name + "\": it is ");
    }
    PrintDialogAnswers answers(c.swappedAtQuestion ? std::vector<std::string>{c.name}
                                                   : std::vector<std::string>{c.name, ""});
    Square printout;
    EXPECT_FALSE(printer->Print(nullptr, printout, true));
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(answers.Left(), 0u);
    EXPECT_NE(services.messageBoxes->Shown().back().text.find(testfiles::kSpeciesFileRefused), std::string::npos)
        << services.messageBoxes->Shown().back().text;
    EXPECT_EQ(testfiles::ReadFile(dir / "param/species.par"), "species\n");
  }
  ::SetOwnFileTeller({});
  EXPECT_EQ(testfiles::ReadFile(dir / "notes/species.par"), "the user's\n");
}

}  // namespace
