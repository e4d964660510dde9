// The map window on a small world map: painting, clicks and right clicks reported to the
// parent, the rubber-band zoom, projection prompts, printing with its title prompt, metafile
// and clipboard output, and a missing home directory.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "map/coordinate.h"
#include "map/linelayer.h"
#include "map/mapwindow.h"
#include "map/pointfile.h"
#include "map/transformation.h"
#include "maptesthelpers.h"
#include "platform/dialog.h"
#include "platform/drawingimage.h"
#include "platform/fwdefs.h"
#include "platform/qtpainterdc.h"
#include "windowtest.h"

namespace {

using maptest::BinaryOutline;
using maptest::ReadFile;
using maptest::TempDir;
using maptest::WriteFile;

// At 500 by 200 the window is wider in shape (2.5 to 1) than a world of 360 by 180 degrees (2 to
// 1), so a strip stays free at the right, where tests probe pixel (495, 100).
constexpr int kWidth = 500;
constexpr int kHeight = 200;

// The index is the place of a point in the point file, counted from 0, or -1 where the click met
// no point.
struct Posted {
  std::uint32_t message;
  int index;
};

// The parent: keeps the map messages it is posted.
class Parent : public fw::Window {
 public:
  Parent() {
    for (std::uint32_t message : {UM_MAPCLICK, UM_MAPMENU}) {
      // The message number is captured by value, because the loop variable is gone by the time a
      // handler runs.
      OnMessage(message, [this, message](fw::WParam w, fw::LParam l) {
        EXPECT_EQ(l, 0);
        // The cast goes through a signed integer of pointer size, so that an index of -1 comes out
        // as -1.
        posted.push_back({message, static_cast<int>(static_cast<std::intptr_t>(w))});
        return fw::LResult{0};
      });
    }
  }
  std::vector<Posted> posted;
};

// SetUp writes a complete small map into the temporary folder, Make opens a window on it, and the
// mouse helpers send events whose results TakePosted collects. Answers to dialogs and message
// boxes have to be set before the call that brings them up, since that call returns only after
// they are answered.
class MapWindowTest : public fw::test::WindowTest {
 protected:
  void SetUp() override {
    WriteFile(dir.File("coast.mcd"), BinaryOutline(1, {{{0, -10}, {10, 0}, {20, 10}}}));
    // The order matters: the tests expect index 0 for the point at (-30, 140) and index 1 for the
    // one at (50, 10).
    PointFile points;
    points.points = {{-30, 140, 50, -2}, {50, 10, 100, -2}};
    // A fatal failure here ends SetUp, and the test body is then not run.
    ASSERT_TRUE(WritePointFile(dir.File("points.ucd"), points));
    WriteFile(dir.File("test.rdf"),
              "Test map\n[MCD Files]\nFiles=1\nFile1=coast.mcd,0,0,128,0\n"
              "[Bounds]\nLatMin=-90\nLatMax=90\nLongMin=-180\nLongMax=180\n");
    // The map file is written last and by its own helper, so that a test can write it again with
    // another point file before it calls Make.
    WriteMapFile("points.ucd");
  }

  void WriteMapFile(const std::string& pointFiles) {
    WriteFile(dir.File("test.map"),
              "Mapping Information File\n[RDF File]\nFile=test.rdf\n[UCD Files]\nFiles=1\nFile1=" +
                  pointFiles + "\n");
  }

  // Makes, shows and paints the window.
  MapWindow* Make(const std::string& home) {
    // EXPECT is used instead of ASSERT because the ASSERT macros return without a value, which a
    // function returning a pointer does not allow.
    EXPECT_TRUE(parent.Create());
    parent.GetWidget()->resize(kWidth, kHeight);
    auto* window = new MapWindow(dir.File("test.map").c_str(), &parent, "World", home.c_str());
    EXPECT_TRUE(window->Create());
    window->GetWidget()->setGeometry(0, 0, kWidth, kHeight);
    parent.Show();
    // Grabbing renders the widget at once, so the first paint is over before the test goes on.
    // Whatever that paint asks or reports must therefore be expected before Make is called.
    Grab(window);
    return window;
  }
  MapWindow* Make() { return Make(dir.Path()); }

  static QImage Grab(MapWindow* window) { return window->GetWidget()->grab().toImage(); }

  // Follows Qt's convention: the button is the one that caused the event, and the held buttons are
  // those down after it. A left press gives Left and Left, a move gives none and Left, and a
  // release gives Left and none.
  static void Mouse(MapWindow* window, QEvent::Type type, fw::Point at, Qt::MouseButton button) {
    const QPointF p(at.x, at.y);
    Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    // This must come after the held buttons are worked out, or a move would report none held and
    // would not be a drag.
    if (type == QEvent::MouseMove) button = Qt::NoButton;
    QMouseEvent event(type, p, p, button, held, Qt::NoModifier);
    // The event is delivered directly and handled before the call returns, so it can live on the
    // stack.
    QCoreApplication::sendEvent(window->GetWidget(), &event);
  }
  static void Press(MapWindow* w, fw::Point at, Qt::MouseButton b = Qt::LeftButton) {
    Mouse(w, QEvent::MouseButtonPress, at, b);
  }
  static void Release(MapWindow* w, fw::Point at) { Mouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton); }
  static void Move(MapWindow* w, fw::Point at) { Mouse(w, QEvent::MouseMove, at, Qt::LeftButton); }

  // Uses the view of the moment, so the result is stale after a zoom or a change of projection and
  // has to be asked for again.
  static fw::Point ScreenOf(MapWindow* window, double latitude, double longitude) {
    return window->GetMapDisplay()->GetDisplay()->ProjectPoint(Coordinate(latitude, longitude, false));
  }

  // The messages are posted, not sent, so pending events have to run before the list is complete.
  // The list is emptied afterwards, and each call gives just what came since the one before.
  std::vector<Posted> TakePosted() {
    fw::test::ProcessEvents();
    std::vector<Posted> out = parent.posted;
    parent.posted.clear();
    return out;
  }

  // Answers the next input dialog with the text (or cancels it) and keeps its caption and prompt.
  void AnswerInput(const std::string& text, bool ok = true) {
    // The text and the answer are captured by value, as the dialog comes up after this function
    // has returned. Two calls in a row answer two dialogs in that order.
    services.OnModal("FW_INPUTDIALOG", [this, text, ok](fw::Dialog& d) {
      // Control 101 holds the prompt and control 102 takes the typed text. Caption and prompt are
      // joined with a bar so that one string comparison checks both.
      prompts.push_back(d.GetCaption() + "|" + d.GetControlText(101));
      d.SetControlText(102, text);
      d.PressButton(ok ? fw::IDOK : fw::IDCANCEL);
    });
  }

  TempDir dir;
  Parent parent;
  // Grows with each answered dialog, so a test clears it before checking the next command.
  std::vector<std::string> prompts;
};

// All three channels must be below 64, which leaves out both the grey strip (192 each) and any
// strong pure colour.
bool IsDark(QColor c) { return c.red() < 64 && c.green() < 64 && c.blue() < 64; }

// The right and bottom edges are not counted. The rectangle must lie within the image: outside it
// pixelColor gives an invalid colour whose channels read 0, which would count as dark.
int DarkPixels(const QImage& image, int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) count += IsDark(image.pixelColor(x, y));
  return count;
}

TEST_F(MapWindowTest, PaintsTheMapWithTheGreyStripBesideIt) {
  MapWindow* window = Make();
  QImage image = Grab(window);
  const fw::Size used = window->GetMapDisplay()->GetMapSize();
  EXPECT_EQ(used.cy, kHeight);
  EXPECT_LT(used.cx, kWidth);
  // The probe sits 5 pixels in from the right edge at half height, beyond the width the map uses.
  EXPECT_EQ(image.pixelColor(kWidth - 5, kHeight / 2), QColor(192, 192, 192));
  // The point symbols are drawn in colour at their places.
  const fw::Point first = ScreenOf(window, -30, 140);
  EXPECT_NE(image.pixelColor(first.x, first.y), QColor(255, 255, 255));
  // No message box means that the map, outline and point files were all read without a complaint.
  EXPECT_TRUE(services.messageBoxes->Shown().empty());
}

TEST_F(MapWindowTest, LeftAndRightClicksPostThePointIndexToTheParent) {
  MapWindow* window = Make();
  // The third place has no point near it, so a click there is still reported, with -1.
  struct Row {
    double latitude, longitude;
    int index;
  } rows[] = {{-30, 140, 0}, {50, 10, 1}, {-60, -120, -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    const fw::Point at = ScreenOf(window, row.latitude, row.longitude);
    Press(window, at);
    Release(window, at);
    std::vector<Posted> posted = TakePosted();
    ASSERT_EQ(posted.size(), 1u);  // at the button-down only
    EXPECT_EQ(posted[0].message, UM_MAPCLICK);
    EXPECT_EQ(posted[0].index, row.index);
    // The right button reports under its own message, and its press alone is enough.
    Press(window, at, Qt::RightButton);
    posted = TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, UM_MAPMENU);
    EXPECT_EQ(posted[0].index, row.index);
  }
}

TEST_F(MapWindowTest, RubberBandZoomsAndUnzoomReturns) {
  MapWindow* window = Make();
  // Taken in the full view and kept: the same pixel is pressed again after the unzoom to show that
  // the old view is back.
  const fw::Point point = ScreenOf(window, -30, 140);
  window->CmZoom();
  EXPECT_EQ(window->CursorResource(), kZoomCursor);
  EXPECT_EQ(window->GetWidget()->cursor().shape(), Qt::CrossCursor);
  // A press in zoom mode starts a band and reports no point.
  Press(window, fw::Point{point.x - 60, point.y - 30});
  EXPECT_EQ(window->GetWidget()->cursor().shape(), Qt::SizeAllCursor);
  // The band runs from 60 left to 40 right of the point and 30 above to 30 below it, so it is 100
  // by 60 pixels with the point inside.
  Move(window, fw::Point{point.x + 40, point.y + 30});
  EXPECT_TRUE(window->GetMapDisplay()->IsDragging());
  Grab(window);  // the band paints over the map
  Release(window, fw::Point{0, 0});  // the band ends where the last move put it
  std::vector<Posted> posted = TakePosted();
  // The one message is from the press. The release that ends a zooming band posts nothing.
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].index, -1);
  EXPECT_TRUE(window->IsZoomed());
  EXPECT_EQ(window->GetWidget()->cursor().shape(), Qt::ArrowCursor);
  cartix::Display* display = window->GetMapDisplay()->GetDisplay();
  EXPECT_GT(display->ViewEast() - display->ViewWest(), 0.0);
  // With 360 degrees over about 400 pixels, a band of 100 pixels spans about 90 degrees, which is
  // under the limit.
  EXPECT_LT(display->ViewEast() - display->ViewWest(), 100.0);
  // The band is 60 of the 200 pixels in height, a ratio of about 3.3, and about a quarter of the
  // width, so either way the factor is above 3.
  EXPECT_GT(display->ZoomFactor(), 3.0);
  Grab(window);
  // Points are not identified in a zoomed view; a second zoom is refused.
  const fw::Point zoomedPoint = ScreenOf(window, -30, 140);
  Press(window, zoomedPoint);
  Release(window, zoomedPoint);
  posted = TakePosted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].index, -1);
  Press(window, zoomedPoint, Qt::RightButton);
  posted = TakePosted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].index, 0);  // identification by the right button still works
  window->CmZoom();
  // The refusal shows in zoom mode staying off, so the next press is an ordinary click and not the
  // start of a band.
  EXPECT_FALSE(window->GetMapDisplay()->InZoomMode());
  window->CmUnzoom();
  EXPECT_FALSE(window->IsZoomed());
  Grab(window);
  Press(window, point);
  posted = TakePosted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].index, 0);
  window->CmUnzoom();  // not zoomed: nothing
  EXPECT_FALSE(window->IsZoomed());
}

TEST_F(MapWindowTest, ZoomModeClicksAndLinesDoNotZoom) {
  MapWindow* window = Make();
  const fw::Point point = ScreenOf(window, 50, 10);
  struct Row {
    fw::Point end;
    // A release at the very place of the press counts as a click and reports point 1. The other
    // two rows drag a band of no height and one of no width, which neither zoom nor report.
    int upIndex;  // the message at the button-up, or -9 for none
  } rows[] = {{point, 1}, {fw::Point{point.x + 30, point.y}, -9}, {fw::Point{point.x, point.y + 30}, -9}};
  for (const Row& row : rows) {
    // Zoom mode ends with each release, whether or not it zoomed, so each row has to turn it on
    // again.
    window->CmZoom();
    Press(window, point);
    if (!(row.end == point)) Move(window, row.end);
    Release(window, row.end);
    std::vector<Posted> posted = TakePosted();
    ASSERT_GE(posted.size(), 1u);
    // This is the message of the press, which in zoom mode carries -1 even though it is right on a
    // point.
    EXPECT_EQ(posted[0].index, -1);
    if (row.upIndex == -9) {
      EXPECT_EQ(posted.size(), 1u);
    } else {
      ASSERT_EQ(posted.size(), 2u);
      EXPECT_EQ(posted[1].message, UM_MAPCLICK);
      EXPECT_EQ(posted[1].index, row.upIndex);
    }
    EXPECT_FALSE(window->IsZoomed());
    EXPECT_FALSE(window->GetMapDisplay()->InZoomMode());
  }
  // Zoom asked twice before the drag: the cursor of before zoom mode comes back.
  window->CmZoom();
  window->CmZoom();
  Press(window, point);
  Release(window, point);
  // 0 is the value from before the first request. If the second request had saved the current
  // cursor as the one to restore, the zoom cursor would come back here.
  EXPECT_EQ(window->CursorResource(), 0);
}

TEST_F(MapWindowTest, ProjectionSwitchesPromptForEachParameter) {
  MapWindow* window = Make();
  // The answer is set first, because the command shows its prompt and waits for it before it
  // switches.
  AnswerInput("140");
  window->CmNormalMercator();
  EXPECT_EQ(prompts, (std::vector<std::string>{"Projection Parameter|Enter Central Meridian"}));
  EXPECT_EQ(window->GetProjectionName(), "NormalMercator");
  EXPECT_TRUE(window->GetMapDisplay()->IsProjected());
  Grab(window);
  // Under a projection a drag does not zoom.
  window->CmZoom();
  Press(window, fw::Point{50, 50});
  Move(window, fw::Point{150, 120});
  Release(window, fw::Point{150, 120});
  EXPECT_FALSE(window->IsZoomed());
  prompts.clear();
  AnswerInput("10");
  // Cancelling the second prompt does not call off the switch: the new projection is in force
  // afterwards.
  AnswerInput("", false);
  window->CmObliqueStereographic();
  EXPECT_EQ(prompts, (std::vector<std::string>{"Projection Parameter|Enter Central Meridian",
                                               "Projection Parameter|Enter Central Latitude"}));
  EXPECT_EQ(window->GetProjectionName(), "Oblique Stereographic");
  Grab(window);
  window->CmDirect();  // no parameters, no prompt
  EXPECT_FALSE(window->GetMapDisplay()->IsProjected());
  Grab(window);
  // The same drag as under the projection now zooms, which shows that the projection alone held it
  // back before.
  window->CmZoom();
  Press(window, fw::Point{50, 50});
  Move(window, fw::Point{150, 120});
  Release(window, fw::Point{150, 120});
  EXPECT_TRUE(window->IsZoomed());
}

TEST_F(MapWindowTest, PrintAsksForTheTitleAndPrintsOnePage) {
  MapWindow* window = Make();
  fw::test::ImagePrinter& printer = fw::test::TestPrinter();
  struct Row {
    bool answer;
    bool titled;
  } rows[] = {{true, true}, {false, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.titled);
    // Pages pile up in the test printer, so they are cleared for the count of this print to mean
    // anything.
    printer.pages.clear();
    prompts.clear();
    AnswerInput("Test Title", row.answer);
    fw::Printer fwPrinter;
    window->Print(fwPrinter);
    EXPECT_EQ(prompts, (std::vector<std::string>{"What is this?|Enter the title for the map:"}));
    ASSERT_EQ(printer.pages.size(), 1u);
    const QImage& page = printer.pages[0];
    const int centre = page.width() / 2;
    // The title is looked for in a strip 200 pixels wide and 25 high at the top centre of the
    // page. Dark pixels must be there with a title, and none without.
    EXPECT_EQ(DarkPixels(page, centre - 100, 0, centre + 100, 25) > 0, row.titled);
    EXPECT_FALSE(window->GetMapDisplay()->GetDisplay()->IsPrinting());
    // The display has to be left dirty and out of print mode, so that the screen does not go on
    // with what was set up for the page.
    EXPECT_TRUE(window->GetMapDisplay()->GetDisplay()->IsDirty());
  }
  // A screen paint while the title is asked draws nothing: no grey strip appears.
  printer.pages.clear();
  QImage duringPrompt;
  // The handler may capture locals by reference, since it runs inside CmPrint while they are
  // alive. Its grab forces a paint in the middle of the print job.
  services.OnModal("FW_INPUTDIALOG", [&](fw::Dialog& d) {
    duringPrompt = Grab(window);
    d.PressButton(fw::IDCANCEL);
  });
  window->CmPrint();
  // Proves that the prompt came up. A null image would pass the next check without showing
  // anything.
  ASSERT_FALSE(duringPrompt.isNull());
  EXPECT_NE(duringPrompt.pixelColor(kWidth - 5, kHeight / 2), QColor(192, 192, 192));
  EXPECT_EQ(printer.pages.size(), 1u);
  EXPECT_EQ(Grab(window).pixelColor(kWidth - 5, kHeight / 2), QColor(192, 192, 192));
  // A cancelled print dialog prints nothing and asks nothing.
  printer.pages.clear();
  printer.accept = false;
  window->CmPrint();
  EXPECT_TRUE(printer.pages.empty());
}

TEST_F(MapWindowTest, TheScreenCopiesSymbolPicturesAndAPrintoutDrawsEverySymbol) {
  MapWindow* window = Make();
  // Make has already painted and filled the store of pictures, so it is emptied to show that a
  // screen paint fills it again.
  fw::QtPainterDC::ClearFigurePictures();
  Grab(window);
  EXPECT_GT(fw::QtPainterDC::FigurePictureCount(), 0u);
  // Emptied once more, so that a picture found after printing could only come from the printout.
  fw::QtPainterDC::ClearFigurePictures();
  AnswerInput("", false);
  fw::Printer printer;
  window->Print(printer);
  ASSERT_EQ(fw::test::TestPrinter().pages.size(), 1u);
  EXPECT_EQ(fw::QtPainterDC::FigurePictureCount(), 0u);
}

TEST_F(MapWindowTest, WritesAPlaceableMetafile) {
  MapWindow* window = Make();
  const std::string path = dir.File("out.wmf");
  services.fileDialogs->Expect(path);
  window->CmWriteMetafile();
  ASSERT_EQ(services.fileDialogs->Requests().size(), 1u);
  const fw::FileDialogRequest& request = services.fileDialogs->Requests()[0];
  EXPECT_EQ(request.filter, "Metafiles (*.WMF)|*.WMF");
  EXPECT_EQ(request.defaultExtension, "wmf");
  EXPECT_EQ(request.initialDirectory, ".");
  EXPECT_TRUE(request.overwritePrompt);
  const std::string bytes = ReadFile(path);
  // A placeable header takes 22 bytes and the standard metafile header 18, so a file with any
  // records is longer than 40. The check also keeps the word reads below within the string.
  ASSERT_GT(bytes.size(), 22u + 18u);
  auto word = [&](std::size_t at) {
    // Words are stored low byte first: bytes D7 CD give 0xCDD7. The casts to unsigned char keep
    // bytes above 0x7F from turning negative and filling the upper bits.
    return static_cast<int>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
  };
  EXPECT_EQ(word(0), 0xCDD7);
  EXPECT_EQ(word(2), 0x9AC6);
  const fw::Size used = window->GetMapDisplay()->GetMapSize();
  EXPECT_EQ(word(6), 0);        // left
  EXPECT_EQ(word(8), 0);        // top
  EXPECT_EQ(word(10), used.cx); // right
  EXPECT_EQ(word(12), used.cy); // bottom
  EXPECT_EQ(word(14), 100);     // units per inch
  int checksum = 0;
  // The checksum is the exclusive or of the ten words at offsets 0 to 18, and it is stored in the
  // eleventh, at offset 20.
  for (std::size_t at = 0; at < 20; at += 2) checksum ^= word(at);
  EXPECT_EQ(word(20), checksum);
  EXPECT_EQ(word(22), 1);  // a disk metafile follows
  EXPECT_TRUE(services.messageBoxes->Shown().empty());
}

TEST_F(MapWindowTest, MetafileAsksBeforeReplacingTheFileOfTheCompletedName) {
  MapWindow* window = Make();
  // The typed name has no extension and the window adds .WMF. The file dialog sees only the typed
  // name, so the question about replacing has to come from the window.
  const std::string typed = dir.File("asked"), path = typed + ".WMF";
  WriteFile(path, "old");
  services.fileDialogs->Expect(typed);
  services.messageBoxes->Expect(fw::IDNO, "asked.WMF already exists");
  // After No the file dialog comes up again, and this second answer cancels it.
  services.fileDialogs->Expect(std::nullopt);
  window->CmWriteMetafile();
  EXPECT_EQ(ReadFile(path), "old");
  services.fileDialogs->Expect(typed);
  services.messageBoxes->Expect(fw::IDYES, "asked.WMF already exists");
  window->CmWriteMetafile();
  // The four bytes are the placeable key, low byte first, so the old text has been replaced by a
  // metafile.
  EXPECT_EQ(ReadFile(path).substr(0, 4), "\xD7\xCD\xC6\x9A");
  EXPECT_FALSE(std::filesystem::exists(typed));
}

TEST_F(MapWindowTest, MetafileCancelledOrUnwritable) {
  MapWindow* window = Make();
  services.fileDialogs->Expect(std::nullopt);
  window->CmWriteMetafile();
  const std::string unwritable = dir.File("no such folder/out.wmf");
  services.fileDialogs->Expect(unwritable);
  services.messageBoxes->Expect(fw::IDOK, "Could not write the metafile");
  window->CmWriteMetafile();
  // One box after both commands: the cancelled dialog showed none and the failed write showed one.
  ASSERT_EQ(services.messageBoxes->Shown().size(), 1u);
  EXPECT_EQ(services.messageBoxes->Shown()[0].caption, "Cartix");
  EXPECT_EQ(services.messageBoxes->Shown()[0].flags, fw::MB_ICONEXCLAMATION);
  services.messageBoxes->Expect(fw::IDOK, "Could not write the metafile");
  // Called directly, without the file dialog, the writer shows the same message and also returns
  // the failure.
  EXPECT_FALSE(window->WriteMetafile(unwritable.c_str()));
  EXPECT_FALSE(std::filesystem::exists(dir.File("no such folder")));
}

TEST_F(MapWindowTest, CopyPutsTheWindowPictureOnTheClipboard) {
  MapWindow* window = Make();
  window->CmCopy();
  ASSERT_EQ(services.clipboard->imageSizes.size(), 1u);
  // The picture has the size of the whole window, not just of the part the map uses.
  EXPECT_EQ(services.clipboard->imageSizes[0], std::make_pair(kWidth, kHeight));
}

TEST_F(MapWindowTest, CommandsReachTheWindowByTheirIds) {
  MapWindow* window = Make();
  EXPECT_TRUE(window->EvCommand(CM_MAPZOOM));
  EXPECT_TRUE(window->GetMapDisplay()->InZoomMode());
  EXPECT_TRUE(window->EvCommand(CM_MAPCOPY));
  EXPECT_EQ(services.clipboard->imageSizes.size(), 1u);
  // These are only looked up, not run, because most of them would bring up a dialog for which no
  // answer is set.
  for (int id : {CM_MAPUNZOOM, CM_MAPMETAFILE, CM_MAPPRINT, CM_MAPDIRECT, CM_MAPNORMALMERCATOR,
                 CM_MAPOBLIQUESTEREOGRAPHIC})
    EXPECT_TRUE(window->HandlesCommand(id)) << id;
  for (int id : {102, 107, 108, 109}) EXPECT_FALSE(window->HandlesCommand(id)) << id;
}

TEST_F(MapWindowTest, MissingHomeDirectoryIsToldOnceAndTheWindowStaysEmpty) {
  TempDir programFolder;
  // The program folder is static and outlives the window, so it is set again at the end, before
  // this temporary folder is removed.
  MapDisplay::SetProgramFolder(programFolder.Path());
  services.messageBoxes->Expect(fw::IDOK, "Could not read 'LQRSMAP.INI' file");
  MapWindow* window = Make("");
  EXPECT_EQ(services.messageBoxes->Shown().size(), 1u);
  EXPECT_FALSE(window->GetMapDisplay()->HasMap());
  Press(window, fw::Point{10, 10});
  Press(window, fw::Point{10, 10}, Qt::RightButton);
  std::vector<Posted> posted = TakePosted();
  // Without a map the left press still reports -1, while the right press posts nothing.
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, UM_MAPCLICK);
  EXPECT_EQ(posted[0].index, -1);
  window->CmZoom();
  // Zoom is refused without a map, so the cursor does not change.
  EXPECT_EQ(window->CursorResource(), 0);
  MapDisplay::SetProgramFolder("");
}

TEST_F(MapWindowTest, HomeDirectoryFromTheMapIniFile) {
  TempDir programFolder;
  // The entry has a second value after a comma. The map is still found, so the part before the
  // comma serves as the folder.
  WriteFile(programFolder.File("lqrsmap.ini"), "[Directories]\nHomeDir=" + dir.Path() + ",second\n");
  const std::string before = ReadFile(programFolder.File("lqrsmap.ini"));
  MapDisplay::SetProgramFolder(programFolder.Path());
  MapWindow* window = Make("");
  MapDisplay::SetProgramFolder("");
  EXPECT_TRUE(window->GetMapDisplay()->HasMap());
  // Reading the settings must leave the file as it was, byte for byte.
  EXPECT_EQ(ReadFile(programFolder.File("lqrsmap.ini")), before);
}

TEST_F(MapWindowTest, ADamagedMapIsAskedAboutOnceBeforeThePaint) {
  WriteMapFile("missing.ucd");
  services.messageBoxes->Expect(fw::IDNO, "Do you wish to ignore the file and continue?");
  MapWindow* window = Make();
  Grab(window);
  Grab(window);
  // Three paints have run by now, one in Make and two here, and none of them asked again.
  EXPECT_EQ(services.messageBoxes->Shown().size(), 1u);
  // No means the map is not used at all, so it takes up no space in the window.
  EXPECT_EQ(window->GetMapDisplay()->GetMapSize(), (fw::Size{0, 0}));
}

// Points in turn on one device point are left out of the lines drawn where two already lie on
// it: every pixel stays as drawing a line to each point gives it, with every pen style.
TEST(DetailedOutline, PointsInTurnOnOnePixelDrawAsEveryPointDrawnDoes) {
    const fw::Point out = kOutsideView;
    struct Case {
        const char* what;
        std::vector<fw::Point> points;
    };
    std::vector<Case> cases = {
        {.what = "repeats at the start, inside and at the end",
         .points = {{5, 5}, {5, 5}, {5, 5}, {20, 8}, {20, 8}, {20, 8}, {20, 8}, {30, 30}, {30, 30}, {30, 30}}},
        {.what = "one pixel twice", .points = {{12, 12}, {12, 12}}},
        {.what = "one pixel many times", .points = {{12, 12}, {12, 12}, {12, 12}, {12, 12}}},
        {.what = "a point once", .points = {{12, 12}}},
        {.what = "repeats around points outside the view",
         .points = {{5, 5}, {9, 9}, {9, 9}, {9, 9}, out, {9, 9}, {9, 9}, {9, 9}, {15, 3}, out, {40, 40}, out}},
        {.what = "back and forth",
         .points = {{5, 5}, {25, 5}, {25, 5}, {25, 5}, {5, 5}, {5, 5}, {5, 5}, {25, 5}, {25, 5}, {25, 40}}},
    };
    // Short steps, most of them none, now and then out of the view.
    Case walk{.what = "a walk of short steps", .points = {}};
    // The fixed seed gives the same walk on every run, so a failure can be repeated.
    std::mt19937 random(46);
    fw::Point at{32, 32};
    for (int i = 0; i < 20000; ++i) {
        // Values 0 to 5 stand still, 6 steps back and 7 steps forward. Both coordinates rest in 9
        // of 16 steps, which gives many runs of equal points.
        const auto step = [&random] {
            const auto d = random() % 8;
            return d < 6 ? 0 : d == 6 ? -1 : 1;
        };
        // Clamping keeps the walk on the 64 by 64 bitmap. The braces fix the order of the two
        // calls, x before y, which the repeatable walk depends on.
        at = fw::Point{std::clamp(at.x + step(), 0, 63), std::clamp(at.y + step(), 0, 63)};
        // About 40 of the 20000 points become the outside marker. The position itself is kept, so
        // the walk goes on from where it was.
        walk.points.push_back(random() % 500 == 0 ? out : at);
    }
    cases.push_back(walk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Coordinate> coordinates(c.points.size());
        // The device points are set directly, without a projection, so the repeats are exactly
        // those of the case.
        for (std::size_t i = 0; i < c.points.size(); ++i) coordinates[i].SetScreenPoint(c.points[i]);
        for (int penStyle = 0; penStyle <= 4; ++penStyle) {
            SCOPED_TRACE(penStyle);
            const LineStyle style{.penStyle = penStyle, .color = fw::Color::LtBlue};
            CKLine line(nullptr, coordinates, style);
            const fw::Bitmap drawn =
                fw::DrawToBitmap(fw::Size{64, 64}, fw::Color::White, [&line](fw::DC& dc) { line.Draw(dc, false); });
            // The reference picture sends every point to the device, repeats included. An outside
            // point breaks the line, and the next visible one starts anew with MoveTo: 5,5 then
            // 9,9 then outside then 9,9 gives two separate strokes.
            const fw::Bitmap expected = fw::DrawToBitmap(fw::Size{64, 64}, fw::Color::White, [&](fw::DC& dc) {
                dc.SelectPen(fw::Pen(style.color, 1, static_cast<fw::PenStyle>(penStyle)));
                bool joined = false;
                for (const fw::Point p : c.points) {
                    if (IsOutsideView(p)) {
                        joined = false;
                    } else if (joined) {
                        dc.LineTo(p);
                    } else {
                        dc.MoveTo(p);
                        joined = true;
                    }
                }
            });
            ASSERT_FALSE(drawn.IsNull());
            // Differences are counted and checked once, so a bad case gives one failure and not
            // one for every pixel.
            int differing = 0;
            for (std::size_t i = 0; i < drawn.pixels.size(); ++i)
                differing += drawn.pixels[i] != expected.pixels[i] ? 1 : 0;
            EXPECT_EQ(differing, 0);
        }
    }
}

// A detailed outline far beyond the 64 MB that outline files were once held to, ten million
// points in 160 MB (a full-resolution coastline has millions), is read and drawn whole. The
// file is made sparse: its points between the first two and the last are zeros, the point
// (0, 0).
TEST(DetailedOutline, MillionsOfPointsAreReadAndDrawn) {
    constexpr std::uintmax_t kPoints = 10'000'000;
    maptest::TempDir dir;
    const std::string path = dir.File("detailed.mcd");
    {
        std::string head;
        maptest::PutInt16(head, 1);
        for (double v : {10.0, -10.0, -10.0, 10.0}) maptest::PutDouble(head, v);
        std::string tail;
        for (double v : {10.0, 10.0, 999.0, 0.0}) maptest::PutDouble(tail, v);
        // The block closes the stream at its end, so everything is on disk before the size is
        // checked and the layer reads the file.
        std::ofstream out(path, std::ios::binary);
        out << head;
        // The last point has index kPoints - 1 and each takes 16 bytes after the 2-byte count, so
        // it starts at 159,999,986. The skipped range reads as zero bytes, and eight of those are
        // the double 0.0.
        out.seekp(static_cast<std::streamoff>(2 + (kPoints - 1) * 16));
        out << tail;
        ASSERT_TRUE(out.good());
  }
  // One pair more than the points, for the terminator: 2 + 10,000,001 * 16 = 160,000,018 bytes.
  ASSERT_EQ(std::filesystem::file_size(path), 2 + (kPoints + 1) * 16);
  LineLayer layer(nullptr, path, true, LineStyle{}, false);
  ASSERT_TRUE(layer.Read()) << layer.FailureReason();
  ASSERT_EQ(layer.Outline()->LineCount(), 1);
  EXPECT_EQ(layer.Outline()->PointCount(), static_cast<long>(kPoints));
  // 20 degrees each way of (0, 0) over 200 pixels, 5 a degree (a little less, as the
  // radians and the cut toward zero give it): (latitude, longitude) (10, -10) near (50, 50).
  Transformation t;
  t.SetWindow(-20, 20, 20, -20);
  t.SetScale(-20 * kRadiansPerDegree, 20 * kRadiansPerDegree, 5 * kDegreesPerRadian);
  // Has to come before the screen points are read or the layer is drawn, as it sets them.
  layer.Project(&t);
  const auto& points = layer.Outline()->Line(0).Points();
  // One pixel of slack takes up the cut toward zero. The last point (10, 10) falls at x = (10 +
  // 20) * 5 = 150 and y = (20 - 10) * 5 = 50.
  auto near = [](fw::Point p, int x, int y) { return std::abs(p.x - x) <= 1 && std::abs(p.y - y) <= 1; };
  const fw::Point first = points.front().ScreenPoint();
  // Index 2 is the first of the zero points, since 0 and 1 were written in the head.
  const fw::Point origin = points[2].ScreenPoint();
  const fw::Point last = points.back().ScreenPoint();
  EXPECT_TRUE(near(first, 50, 50));
  EXPECT_TRUE(near(origin, 100, 100));
  EXPECT_TRUE(near(points[kPoints / 2].ScreenPoint(), 100, 100));
  EXPECT_TRUE(near(last, 150, 50));
  // Drawn: the lines from the first point to (-10, 10), back through (0, 0) and to the last.
  const fw::Bitmap image =
    fw::DrawToBitmap(fw::Size{200, 200}, fw::Color::White, [&layer](fw::DC& dc) { layer.Draw(dc, false); });
  ASSERT_FALSE(image.IsNull());
  auto halfway = [](fw::Point a, fw::Point b) { return fw::Point{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
  // The samples are near (50, 50), (125, 75) and (75, 75). The second lies only on the final line,
  // so it shows that drawing went on past the millions of equal points.
  for (const fw::Point p : {first, halfway(origin, last), halfway(first, origin)})
    EXPECT_EQ(image.Pixel(p.x, p.y) & 0xFFFFFFu, 0u) << p.x << "," << p.y;
  // No line goes below y = 150, where (-10, 10) falls, so this pixel must still be background. The
  // mask drops the top byte, which is not part of the colour.
  EXPECT_EQ(image.Pixel(100, 170) & 0xFFFFFFu, 0xFFFFFFu);
}

}  // namespace
