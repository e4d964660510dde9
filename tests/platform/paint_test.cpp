// Windows that paint themselves through the device context, printouts on the scripted
// printer, and the scripted file dialogs and program starts.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "platform/dc.h"
#include "platform/printing.h"
#include "platform/services.h"
#include "platform/window.h"
#include "windowtest.h"

namespace {

using namespace fw;

const Color Red = Color::Rgb(255, 0, 0);

class RedSquare : public Window {
 public:
  void Paint(DC& dc, bool, const Rect&) override {
    ++paints;
    dc.FillRect(Rect{0, 0, 20, 20}, Brush(Red));
  }
  int paints = 0;
};

class PaintTest : public test::WindowTest {};

TEST_F(PaintTest, WindowPaintsThroughTheDeviceContext) {
  RedSquare window;
  ASSERT_TRUE(window.Create());
  window.GetWidget()->resize(40, 40);
  window.Show();
  QImage image = window.GetWidget()->grab().toImage();
  EXPECT_GE(window.paints, 1);
  EXPECT_EQ(image.pixelColor(5, 5), QColor(255, 0, 0));
  EXPECT_NE(image.pixelColor(30, 30), QColor(255, 0, 0));
}

class TwoPages : public Printout {
 public:
  TwoPages() : Printout("Two pages") {}
  void GetDialogInfo(int& minPage, int& maxPage, int& from, int& to) override {
    minPage = from = 1;
    maxPage = to = 2;
  }
  bool HasPage(int page) override { return page >= 1 && page <= 2; }
  void PrintPage(int page, DC& dc, const Rect&) override {
    if (page == 2) dc.FillRect(Rect{0, 0, 10, 10}, Brush(Red));
  }
};

TEST_F(PaintTest, PrintoutPrintsEveryPageAndCancelPrintsNone) {
  Printer printer;
  TwoPages printout;
  auto& pages = test::TestPrinter().pages;
  EXPECT_TRUE(printer.Print(nullptr, printout, true));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].pixelColor(5, 5), QColor(255, 0, 0));
  EXPECT_EQ(pages[0].pixelColor(5, 5), QColor(255, 255, 255));
  test::TestPrinter().accept = false;
  EXPECT_FALSE(printer.Print(nullptr, printout, true));
  EXPECT_EQ(pages.size(), 2u);
}

TEST_F(PaintTest, ScriptedFileDialogsAndProgramStarts) {
  services.fileDialogs->Expect(std::string("/tmp/out.vdp"));
  services.fileDialogs->Expect(std::nullopt);
  FileDialogRequest request;
  request.title = "Export Species Filename";
  request.filter = "Species Files (*.vdp)|*.vdp|All Files (*.*)|*.*|";
  EXPECT_TRUE(GetServices().fileDialog->Save(nullptr, request));
  EXPECT_EQ(request.fileName, "/tmp/out.vdp");
  EXPECT_FALSE(GetServices().fileDialog->Open(nullptr, request));
  EXPECT_EQ(services.fileDialogs->Requests()[0].title, "Export Species Filename");

  services.processes->result = START_FILE_NOT_FOUND;
  EXPECT_EQ(GetServices().process->Start("wxvault", {"/data/metdata.bmt", "/data/sel dir"}), START_FILE_NOT_FOUND);
  ASSERT_EQ(services.processes->starts.size(), 1u);
  // The arguments stay separate: a blank inside one is no separator.
  EXPECT_EQ(services.processes->starts[0].arguments[1], "/data/sel dir");
}

TEST(RealProcessStart, NeverGoesThroughAShell) {
  InstallRealServices();
  // A name with shell syntax is a file name like any other: nothing runs.
  EXPECT_EQ(GetServices().process->Start("true; touch /tmp/veldrix-shell-test", {}), START_FILE_NOT_FOUND);
  test::ScriptedServices::Instance().Install();
}

}  // namespace
