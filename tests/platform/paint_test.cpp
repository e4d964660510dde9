// Windows that paint themselves through the device context, printouts on the scripted
// printer, the scripted file dialogs and program starts, and the real instance lock.
#include <gtest/gtest.h>

#include <QImage>
#include <QPlainTextEdit>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

#include "platform/dc.h"
#include "platform/dcrecorder.h"
#include "platform/printing.h"
#include "platform/resourceregistry.h"
#include "platform/services.h"
#include "platform/window.h"
#include "windowtest.h"

namespace {

using namespace fw;

const Color Red = Color::Rgb(255, 0, 0);

// Fills only the top left 20 by 20 units, so a larger window has both painted and unpainted ground
// to probe, and counts its Paint calls.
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
  // grab() renders the widget at once into a pixmap, so the test needs no turn of the event loop
  // before it reads pixels.
  QImage image = window.GetWidget()->grab().toImage();
  // A lower bound, since showing the window and grabbing it may each cause a paint.
  EXPECT_GE(window.paints, 1);
  EXPECT_EQ(image.pixelColor(5, 5), QColor(255, 0, 0));
  // The point lies inside the 40 by 40 widget but beyond the square's edge at 20, so a fill that
  // ignored its rectangle would be caught here.
  EXPECT_NE(image.pixelColor(30, 30), QColor(255, 0, 0));
}

// A picture of two halves, red and blue, drawn stretched into a rectangle of a moved origin.
class PictureWindow : public Window {
 public:
  void Paint(DC& dc, bool, const Rect&) override {
    // The origin must move before the picture is drawn: the logical rectangle 0,0 to 40,20 then
    // lands on device pixels 10,10 to 50,30.
    dc.SetViewportOrg(10, 10);
    dc.DrawPicture("TWO_HALVES", Rect{0, 0, 40, 20});
  }
};

TEST_F(PaintTest, PictureIsStretchedIntoItsLogicalRectangle) {
  ResourceRegistry::Instance().AddPicture("TWO_HALVES", [] {
    QImage picture(4, 2, QImage::Format_RGB32);
    // Columns 0 and 1 are red, 2 and 3 blue. Stretched from 4 by 2 to 40 by 20, each source pixel
    // covers 10 by 10, which puts the seam at device x = 10 + 2 * 10 = 30.
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 2; ++y) picture.setPixelColor(x, y, x < 2 ? QColor(255, 0, 0) : QColor(0, 0, 255));
    return picture;
  });
  EXPECT_EQ(ResourceRegistry::Instance().PictureSize("TWO_HALVES"), (Size{4, 2}));
  // An unknown name yields an empty size and no failure.
  EXPECT_EQ(ResourceRegistry::Instance().PictureSize("NO_SUCH_PICTURE"), (Size{0, 0}));
  PictureWindow window;
  ASSERT_TRUE(window.Create());
  window.GetWidget()->resize(60, 40);
  window.Show();
  QImage image = window.GetWidget()->grab().toImage();
  struct Case {
    int x, y;
    QColor colour;
  };
  // Samples at x = 29 and 31 sit on either side of the seam at 30; those at 12 and 49, with y of
  // 12 and 29, lie just within the outer edges, so a wrong scale or offset shows up.
  const Case cases[] = {{.x = 12, .y = 12, .colour = QColor(255, 0, 0)},
                        {.x = 29, .y = 29, .colour = QColor(255, 0, 0)},
                        {.x = 31, .y = 12, .colour = QColor(0, 0, 255)},
                        {.x = 49, .y = 29, .colour = QColor(0, 0, 255)}};
  for (const Case& c : cases) EXPECT_EQ(image.pixelColor(c.x, c.y), c.colour) << c.x << "," << c.y;
  // One point above and left of the moved origin, one right of x = 50 and one below y = 30;
  // neither half may spill there.
  for (QPoint outside : {QPoint(5, 5), QPoint(55, 20), QPoint(20, 35)}) {
    EXPECT_NE(image.pixelColor(outside), QColor(255, 0, 0));
    EXPECT_NE(image.pixelColor(outside), QColor(0, 0, 255));
  }
  // The same Paint runs against a recorder without any widget. The record's text keeps the logical
  // rectangle, while devicePoints holds its corners after the origin of 10,10 is added.
  RecorderDC recorder;
  window.Paint(recorder, true, Rect{});
  ASSERT_FALSE(recorder.Records().empty());
  EXPECT_EQ(recorder.Records().back().ToString(), "Picture 0,0 40,20 TWO_HALVES");
  EXPECT_EQ(recorder.Records().back().devicePoints, (std::vector<Point>{{10, 10}, {50, 30}}));
}

class TwoPages : public Printout {
 public:
  TwoPages() : Printout("Two pages") {}
  void GetDialogInfo(int& minPage, int& maxPage, int& from, int& to) override {
    minPage = from = 1;
    maxPage = to = 2;
  }
  // Agrees with the range 1 to 2 given by GetDialogInfo; the two must change together.
  bool HasPage(int page) override { return page >= 1 && page <= 2; }
  void PrintPage(int page, DC& dc, const Rect&) override {
    // Page 1 stays blank on purpose, so the test can tell the pages apart and notice a swapped
    // order.
    if (page == 2) dc.FillRect(Rect{0, 0, 10, 10}, Brush(Red));
  }
};

TEST_F(PaintTest, PrintoutPrintsEveryPageAndCancelPrintsNone) {
  Printer printer;
  TwoPages printout;
  // A reference, not a copy: the later size checks see what each Print call adds.
  auto& pages = test::TestPrinter().pages;
  EXPECT_TRUE(printer.Print(nullptr, printout, true));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].pixelColor(5, 5), QColor(255, 0, 0));
  EXPECT_EQ(pages[0].pixelColor(5, 5), QColor(255, 255, 255));
  test::TestPrinter().accept = false;
  EXPECT_FALSE(printer.Print(nullptr, printout, true));
  // Still the two pages of the first print, so the declined one added nothing.
  EXPECT_EQ(pages.size(), 2u);
}

TEST_F(PaintTest, ScriptedFileDialogsAndProgramStarts) {
  // Answers are queued in the order of the calls below: the path goes to Save, the empty optional
  // to Open, which reports it as a cancel by returning false.
  services.fileDialogs->Expect(std::string("/tmp/out.vdp"));
  services.fileDialogs->Expect(std::nullopt);
  FileDialogRequest request;
  request.title = "Export Species Filename";
  // Description and pattern alternate, each closed by a bar.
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
  // The services are global, so the scripted ones go back in; otherwise later tests would reach
  // the real ones.
  test::ScriptedServices::Instance().Install();
}

// The instance lock is per user: it lives in the user's runtime folder, so an instance of
// another user (another runtime folder) never counts as running.
TEST(RealInstanceLock, IsHeldInTheUsersRuntimeFolder) {
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  // Copied before the first setenv, which may invalidate the pointer getenv returned.
  const std::string previous = old ? old : "";
  std::string first = (std::filesystem::temp_directory_path() / "veldrix-runtime-XXXXXX").string();
  // Copied while the template still ends in XXXXXX, because mkdtemp overwrites those letters in
  // place and needs them in each call.
  std::string second = first;
  ASSERT_NE(::mkdtemp(first.data()), nullptr);
  ASSERT_NE(::mkdtemp(second.data()), nullptr);

  ::setenv("XDG_RUNTIME_DIR", first.c_str(), 1);
  InstallRealServices();
  // Holding this pointer keeps the first service alive when the next install replaces it, so it
  // can go on playing the running instance.
  const std::shared_ptr<InstanceService> running = GetServices().instance;
  EXPECT_FALSE(running->AnotherInstanceRunning());
  EXPECT_TRUE(std::filesystem::exists(first + "/veldrix.lock"));
  InstallRealServices();
  EXPECT_TRUE(GetServices().instance->AnotherInstanceRunning());  // the same user again

  ::setenv("XDG_RUNTIME_DIR", second.c_str(), 1);  // another user
  InstallRealServices();
  EXPECT_FALSE(GetServices().instance->AnotherInstanceRunning());

  test::ScriptedServices::Instance().Install();
  if (previous.empty()) {
    ::unsetenv("XDG_RUNTIME_DIR");
  } else {
    ::setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
  }
  std::filesystem::remove_all(first);
  std::filesystem::remove_all(second);
}

}  // namespace

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <filesystem>
#include <fstream>

#include "platform/editfile.h"
#include "platform/inputdialog.h"

namespace {

using namespace fw;

class Clicks : public Window {
 public:
  void EvLButtonDown(unsigned keys, const Point& p) override { downs.push_back({keys, p}); }
  void EvKeyDown(unsigned key, unsigned, unsigned) override { keysDown.push_back(key); }
  std::vector<std::pair<unsigned, Point>> downs;
  std::vector<unsigned> keysDown;
};

class InputTest : public test::WindowTest {};

TEST_F(InputTest, MouseAndKeysReachThePlainWindow) {
  Clicks window;
  ASSERT_TRUE(window.Create());
  window.GetWidget()->resize(50, 50);
  window.Show();
  // Built by hand and delivered synchronously by sendEvent, so the result can be checked right
  // after it.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(7, 9), QPointF(7, 9), Qt::LeftButton, Qt::LeftButton,
                    Qt::ShiftModifier);
  QCoreApplication::sendEvent(window.GetWidget(), &press);
  ASSERT_EQ(window.downs.size(), 1u);
  EXPECT_EQ(window.downs[0].second, (Point{7, 9}));
  // Tests the one bit, as the mask may carry other flags too.
  EXPECT_TRUE(window.downs[0].first & MK_SHIFT);
  // One key whose Qt code has to be translated to a VK_ code, and one letter whose Qt code already
  // equals its ASCII value.
  for (int key : {int(Qt::Key_Left), int(Qt::Key_Z)}) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(window.GetWidget(), &event);
  }
  EXPECT_EQ(window.keysDown, (std::vector<unsigned>{VK_LEFT, 'Z'}));
}

TEST_F(InputTest, InputDialogAnswersIntoTheBufferWithinItsSize) {
  char buffer[16] = "start";
  // Registered before Execute, which would otherwise find no one to answer the modal dialog.
  services.OnModal("FW_INPUTDIALOG", [](Dialog& d) {
    EXPECT_EQ(d.GetControlText(101), "Enter the title for the map:");
    EXPECT_EQ(d.GetControlText(102), "start");
    d.SetControlText(102, "A title far longer than fifteen");
    d.PressButton(IDOK);
  });
  InputDialog dialog(nullptr, "What is this?", "Enter the title for the map:", buffer, sizeof buffer);
  EXPECT_EQ(dialog.Execute(), IDOK);
  // The buffer of 16 bytes holds 15 characters and the terminator, so the answer is cut after
  // "lon".
  EXPECT_STREQ(buffer, "A title far lon");
}

TEST_F(InputTest, EditFileReadsAndSavesOnlyWhenModified) {
  auto folder = std::filesystem::temp_directory_path() / ("veldrix-editfile-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::string path = (folder / "comment.cmt").string();
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // control reads it; binary mode keeps the CR LF as written.
  std::ofstream(path, std::ios::binary) << "first\r\nsecond";
  Window parent;
  ASSERT_TRUE(parent.Create());
  auto* edit = new EditFile(&parent, 101, "", 0, 0, 200, 100, path);
  edit->Create();
  EXPECT_EQ(edit->GetText(), "first\nsecond");
  EXPECT_EQ(edit->GetNumLines(), 2);
  // With the file gone, any write by Save would create it again, which makes its absence proof
  // that nothing was written.
  std::filesystem::remove(path);
  EXPECT_TRUE(edit->Save());  // unchanged: nothing written
  EXPECT_FALSE(std::filesystem::exists(path));
  edit->SetText("new\ntext");
  // Marks the document as changed by hand, as typing would, so that Save has a reason to write.
  qobject_cast<QPlainTextEdit*>(edit->GetWidget())->document()->setModified(true);
  EXPECT_TRUE(edit->Save());
  std::ifstream in(path, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The line feed of the control goes back to the file as CR LF, the reverse of the conversion on
  // reading.
  EXPECT_EQ(written, "new\r\ntext");
  std::filesystem::remove_all(folder);
}

TEST_F(InputTest, ClipboardDoubleRecordsPictures) {
  // The pixels stay unset because only the size is recorded and compared, as width then height.
  QImage picture(30, 20, QImage::Format_RGB32);
  GetServices().clipboard->SetImage(picture);
  ASSERT_EQ(services.clipboard->imageSizes.size(), 1u);
  EXPECT_EQ(services.clipboard->imageSizes[0], std::make_pair(30, 20));
}

}  // namespace
