// The chart window: the letterbox mapping, the global kit held only while a chart draws, the
// paper styles, the metafile (header, an independent reader, a file that cannot be written),
// the clipboard picture, the printed page, the window's proportions and its closing.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "../drawing/wmf2svg.h"
#include "chartfixture.h"
#include "platform/drawingimage.h"
#include "results/clchartwindow.h"
#include "results/metchartwindow.h"
#include "tests/support/testfiles.h"

namespace {

using namespace charttest;

TEST(ChartLetterbox, CentresTheCanvasWithItsAspectKept) {
  // The aspect is height over width, and the canvas takes the largest box of that shape that fits.
  // Area 1000 by 300 at 1.05: the height limits, 300 / 1.05 = 285.7 is cut to 285, and the origin
  // is (1000 - 285.7) / 2 = 357.
  struct Case {
    const char* name;
    fw::Size area;
    float aspect;
    fw::Point origin;
    fw::Size extent;
    bool drawn;
  };
  // The float nearest to 1.05 lies slightly below it, which is why a width of 1000 expects a
  // height of 1049 and a width of 300 expects 314 rather than 315.
  const float tall = 1050.0f / 1000.0f;
  const float wide = 1050.0f / 2000.0f;
  // The origin is halved from the uncut extent. In the "low" case 100 / 1.05 = 95.24 and (151 -
  // 95.24) / 2 = 27.88 give 27, where the cut extent of 95 would give 28. That area is as wide as
  // the "just drawn" one, yet its canvas is only 95 across and is not drawn.
  const Case cases[] = {
      {.name = "wide area",
       .area = {1000, 300},
       .aspect = tall,
       .origin = {357, 0},
       .extent = {285, 300},
       .drawn = true},
      {.name = "tall area",
       .area = {300, 1000},
       .aspect = tall,
       .origin = {0, 342},
       .extent = {300, 314},
       .drawn = true},
      {.name = "exact fit",
       .area = {2000, 1000},
       .aspect = 0.5f,
       .origin = {0, 0},
       .extent = {2000, 1000},
       .drawn = true},
      {.name = "two-year canvas",
       .area = {2000, 1050},
       .aspect = wide,
       .origin = {0, 0},
       .extent = {2000, 1049},
       .drawn = true},
      {.name = "canvas size",
       .area = {1000, 1050},
       .aspect = tall,
       .origin = {0, 0},
       .extent = {1000, 1049},
       .drawn = true},
      {.name = "narrow", .area = {140, 400}, .aspect = tall, .origin = {0, 126}, .extent = {140, 146}, .drawn = false},
      {.name = "low", .area = {151, 100}, .aspect = tall, .origin = {27, 0}, .extent = {95, 100}, .drawn = false},
      {.name = "just drawn",
       .area = {151, 400},
       .aspect = tall,
       .origin = {0, 120},
       .extent = {151, 158},
       .drawn = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChartLetterbox box = LetterboxOf(c.area, c.aspect);
    EXPECT_EQ(box.origin, c.origin);
    EXPECT_EQ(box.extent, c.extent);
    EXPECT_EQ(box.drawn, c.drawn);
  }
}

class ChartWindowTest : public ChartTest {
 protected:
  // A Compare Locations graph with a title, a climate and two curves.
  TCLChartWindow* MakeChart(const char* title = "Rhodes grass/Hobart") {
    // The caller owns the chart. A test either keeps it in a unique_ptr and never creates the
    // window, or calls Create and lets the window's closing or Destroy end it; mixing the two
    // would delete it twice.
    auto* chart = new TCLChartWindow(Client(), std::string("Graph: ") + title, true);
    chart->SetInitialRect(fw::Rect{0, 0, 520, 560});
    chart->AddTitle(title);
    float rain[12];
    float temperature[52];
    float index[52];
    // Rain runs from 40 to 150 with no zero, so every one of the twelve periods has a bar for the
    // tests to count.
    for (int p = 0; p < 12; ++p) rain[p] = 40.0f + 10 * p;
    for (int q = 0; q < 52; ++q) {
      temperature[q] = 8 + q * 0.3f;
      index[q] = q / 52.0f;
    }
    chart->AddClimate(rain, temperature);
    // Both curves get the same values, from 0 to 51/52, so on the screen they differ by pen and
    // not by shape.
    chart->AddIndex("GI", index);
    chart->AddIndex("TI", index);
    chart->ShowIndices();
    return chart;
  }
  // The test's files go in a folder of its own, removed with what they left after the test.
  std::string TempDirectory() const { return ::testing::TempDir() + "charts_" + std::to_string(::getpid()); }
  std::string TempPath(const std::string& name) {
    // Created on each call, so a test can use the returned path at once; an existing folder is no
    // error.
    std::filesystem::create_directories(TempDirectory());
    return TempDirectory() + "/" + name;
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload does not throw, so cleaning up cannot stop the base class's TearDown
    // from running. A test that wrote no file has no folder to remove.
    std::filesystem::remove_all(TempDirectory(), ignored);
    ChartTest::TearDown();
  }
};

TEST_F(ChartWindowTest, TheKitHoldsTheSameToolsAfterAPaintAsBefore) {
  std::unique_ptr<TCLChartWindow> chart(MakeChart());
  // Whatever another drawing left in the slots comes back, and the empty ones stay empty.
  theDrawingKit.SetPen(new fw::Pen(fw::Color::LtCyan, 7, fw::PenStyle::Dash), 9);
  theDrawingKit.SetBrush(new fw::Brush(fw::Color::LtMagenta), 3);
  for (bool paper : {false, true}) {
    SCOPED_TRACE(paper ? "paper" : "screen");
    const auto records = Draw(*chart, paper);
    // Without this check a chart that drew nothing would pass, as the kit would be unchanged
    // anyway.
    EXPECT_FALSE(records.empty());
    ASSERT_NE(theDrawingKit.GetPen(9), nullptr);
    EXPECT_EQ(*theDrawingKit.GetPen(9), fw::Pen(fw::Color::LtCyan, 7, fw::PenStyle::Dash));
    ASSERT_NE(theDrawingKit.GetBrush(3), nullptr);
    EXPECT_EQ(*theDrawingKit.GetBrush(3), fw::Brush(fw::Color::LtMagenta));
    // Together with slot 9 above, this covers the pens a drawing might leave behind. The slots are
    // expected to have been empty before the test.
    for (int slot = 1; slot <= 8; ++slot) EXPECT_EQ(theDrawingKit.GetPen(slot), nullptr) << slot;
    for (int slot = 1; slot <= 9; ++slot) {
      EXPECT_EQ(theDrawingKit.GetFont(slot), nullptr) << slot;
      if (slot != 3) {
        EXPECT_EQ(theDrawingKit.GetBrush(slot), nullptr) << slot;
      }
    }
    EXPECT_EQ(*theDrawingKit.GetPen(0), KGDrawingKit::DefaultPen());
  }
  // The kit is global, so the two slots are emptied again for the tests that follow.
  theDrawingKit.SetPen(nullptr, 9);
  theDrawingKit.SetBrush(nullptr, 3);
}

TEST_F(ChartWindowTest, PaperStylesReplaceTheScreenOnes) {
  std::unique_ptr<TCLChartWindow> chart(MakeChart());
  const auto screen = Draw(*chart);
  const auto paper = Draw(*chart, true);
  // Every line and outline on paper is black and one unit wide; on the screen the curves are
  // red and blue and four units wide.
  for (const fw::DrawRecord& r : paper) {
    if (r.kind != fw::DrawRecord::Kind::LineTo && r.kind != fw::DrawRecord::Kind::Rectangle) continue;
    EXPECT_EQ(r.state.pen.color, fw::Color::Black) << r.ToString();
    EXPECT_EQ(r.state.pen.width, 1) << r.ToString();
  }
  EXPECT_FALSE(SegmentsWith(screen, fw::Pen(fw::Color::LtRed, 4)).empty());
  EXPECT_FALSE(SegmentsWith(screen, fw::Pen(fw::Color::LtBlue, 4)).empty());
  // With black as the only colour, line style has to take over on paper, so dotted lines must
  // appear.
  EXPECT_FALSE(SegmentsWith(paper, fw::Pen(fw::Color::Black, 1, fw::PenStyle::Dot)).empty());
  // The plot area is light grey on the screen and white on paper; the bars blue and light grey.
  EXPECT_EQ(Boxes(screen)[0].brush, fw::Brush(fw::Color::LtGray));
  // The first rectangle drawn is the plot area, so its brush tells screen from paper.
  EXPECT_EQ(Boxes(paper)[0].brush, fw::Brush(fw::Color::White));
  // One bar for each of the 12 rain values. The colours can be counted this way because the plot
  // area behind the bars has another brush in both styles.
  EXPECT_EQ(BoxesWith(screen, fw::Brush(fw::Color::LtBlue)).size(), 12u);
  EXPECT_EQ(BoxesWith(paper, fw::Brush(fw::Color::LtGray)).size(), 12u);
  // The footer's font is smaller on paper; the others are the same.
  auto footerHeight = [](const std::vector<fw::DrawRecord>& records) {
    // The footer is recognised by its form: unrotated, 21 characters long, with a space at index
    // 3. If its wording changes, the result is -1 and the height checks fail.
    for (const Written& w : Texts(records))
      if (w.font.escapement == 0 && w.text.size() == 21 && w.text[3] == ' ') return w.font.height;
    return -1;
  };
  EXPECT_EQ(footerHeight(screen), 33);
  EXPECT_EQ(footerHeight(paper), 25);
  // The text is drawn on a transparent background, in the letterboxed canvas.
  for (const fw::DrawRecord& r : screen)
    if (r.kind == fw::DrawRecord::Kind::TextOut) {
      EXPECT_EQ(r.state.bkMode, fw::BkMode::Transparent);
    }
}

TEST_F(ChartWindowTest, DrawingMapsTheCanvasAndPutsTheContextBack) {
  std::unique_ptr<TCLChartWindow> chart(MakeChart());
  fw::RecorderDC dc(fw::DeviceCaps::ForPixels(1000, 300));
  chart->DrawChart(dc, fw::Size{1000, 300}, nullptr);
  const auto records = dc.Records();
  // The first rectangle carries the mapping in force while the chart was drawing, which can no
  // longer be read from the context once DrawChart has returned.
  const auto rect = std::find_if(records.begin(), records.end(),
                                 [](const fw::DrawRecord& r) { return r.kind == fw::DrawRecord::Kind::Rectangle; });
  ASSERT_NE(rect, records.end());
  EXPECT_EQ(rect->state.mapMode, fw::MapMode::Anisotropic);
  EXPECT_EQ(rect->state.viewportOrg, (fw::Point{357, 0}));
  EXPECT_EQ(rect->state.viewportExt, (fw::Size{285, 300}));
  EXPECT_EQ(rect->state.windowExt, (fw::Size{1000, 1050}));
  EXPECT_TRUE(rect->state.clipped);
  // The clip is the letterbox in device units: its right edge is 357 + 285 = 642.
  EXPECT_EQ(rect->state.clipDevice, (fw::Rect{357, 0, 642, 300}));
  // The context started in text mode with its origin at zero, so finding them again shows that the
  // mapping was undone.
  EXPECT_EQ(dc.GetMapMode(), fw::MapMode::Text);
  EXPECT_EQ(dc.GetViewportOrg(), (fw::Point{0, 0}));
  // Too small an area draws nothing.
  fw::RecorderDC small(fw::DeviceCaps::ForPixels(151, 100));
  chart->DrawChart(small, fw::Size{151, 100}, nullptr);
  EXPECT_TRUE(small.Drawings().empty());
}

TEST_F(ChartWindowTest, TheWindowTakesTheCanvasProportionsAndClosesWithItsDialogOnlyWhenAsked) {
  struct Case {
    bool closeWithDialog;
    bool closes;
  };
  for (const Case c :
       {Case{.closeWithDialog = true, .closes = true}, Case{.closeWithDialog = false, .closes = false}}) {
    SCOPED_TRACE(c.closeWithDialog);
    options.CloseWithCtrlDlg = c.closeWithDialog;
    fw::Window dialog(nullptr);
    TCLChartWindow* chart = MakeChart();
    chart->SetAssociate(&dialog);
    ASSERT_TRUE(chart->Create());
    fw::test::ProcessEvents();
    const fw::Rect r = chart->GetWindowRect();
    // The width follows from the height and the canvas aspect: a height of 525 goes with 525 /
    // 1.05 = 500. One pixel is allowed for rounding.
    EXPECT_NEAR(r.Width(), static_cast<int>(r.Height() / chart->GetAspect()), 1);
    EXPECT_EQ(chart->GetMenuDescr().menuName, "CHART_MENU");
    EXPECT_EQ(chart->GetIconName(), "ICON_GRAPH");
    bool closed = false;
    // The widget's destroyed signal reports the closing, because the chart pointer must not be
    // used once the window is gone.
    QObject::connect(chart->GetWidget(), &QObject::destroyed, [&closed] { closed = true; });
    BroadcastControlDlgClosed(&dialog);
    // The wait ends as soon as the window closes, so 2000 ms is only an upper limit. When it
    // should stay open the whole wait passes, hence the shorter 200 ms.
    fw::test::ProcessEventsUntil([&] { return closed; }, c.closes ? 2000 : 200);
    EXPECT_EQ(closed, c.closes);
    if (!closed) {
      // A chart that stays open must drop its link, since the dialog is a local that ends with
      // this pass of the loop.
      EXPECT_EQ(chart->GetAssociate(), nullptr);
      chart->Destroy();
      fw::test::ProcessEvents();
    }
  }
}

// ----- the outputs -----

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  // A file that cannot be opened gives an empty vector, so callers check the size or contents.
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Puts two bytes together with the low one first: D7 CD becomes 0xCDD7. The index is not checked,
// so the caller must know that at + 1 is inside.
int Word(const std::vector<std::uint8_t>& b, int at) { return b[at] | (b[at + 1] << 8); }

using wmf2svg::Attribute;
using wmf2svg::Elements;

TEST_F(ChartWindowTest, SaveToMetaFileWritesThePictureAReaderDrawsAsTheScreen) {
  TCLChartWindow* chart = MakeChart();
  ASSERT_TRUE(chart->Create());
  fw::test::ProcessEvents();
  const std::string path = TempPath("graph.wmf");
  std::filesystem::remove(path);
  // The answer is queued before the command, because the dialog is asked for while EvCommand runs.
  services.fileDialogs->Expect(path);
  chart->EvCommand(CM_CHARTMETAFILE);
  ASSERT_EQ(services.fileDialogs->Requests().size(), 1u);
  EXPECT_EQ(services.fileDialogs->Requests()[0].filter, "Metafiles (*.WMF)|*.WMF");
  EXPECT_TRUE(services.fileDialogs->Requests()[0].overwritePrompt);

  const auto bytes = ReadBytes(path);
  // The placeable header takes 22 bytes and the standard metafile header 18, so more than 40 means
  // that something follows them. It also makes the Word reads below valid.
  ASSERT_GT(bytes.size(), 40u);
  const fw::Size client = chart->ClientSize();
  EXPECT_EQ(Word(bytes, 0) | (Word(bytes, 2) << 16), 0x9AC6CDD7);
  EXPECT_EQ(Word(bytes, 4), 0);
  EXPECT_EQ(Word(bytes, 6), 0);
  EXPECT_EQ(Word(bytes, 8), 0);
  // The bounds run from 0, 0 to the client size, so the picture has the proportions of the window.
  EXPECT_EQ(Word(bytes, 10), client.cx);
  EXPECT_EQ(Word(bytes, 12), client.cy);
  EXPECT_EQ(Word(bytes, 14), 100);
  int sum = 0;
  // The checksum is the exclusive or of the ten words at offsets 0 to 18; the word at 20 stores it
  // and is left out.
  for (int i = 0; i < 20; i += 2) sum ^= Word(bytes, i);
  EXPECT_EQ(Word(bytes, 20), sum);

  // The border between the panels and the zero line of the bars, where the screen has them.
  std::string failure;
  const std::string svg = wmf2svg::Convert(path, TempPath("graph.svg"), &failure);
  ASSERT_FALSE(svg.empty()) << failure;
  // The reader fits what it finds drawn into the picture's size: the lines are checked against
  // the plot area's frame (canvas 125..875 across, 65..920 down) as the reader placed it.
  const auto rects = Elements(svg, "rect");
  ASSERT_FALSE(rects.empty());
  const double left = Attribute(rects[0], "x");
  const double top = Attribute(rects[0], "y");
  const double width = Attribute(rects[0], "width");
  const double height = Attribute(rects[0], "height");
  // Maps canvas units to the reader's by way of the plot frame, which is 750 wide and 855 high.
  // Canvas x 500 is (500 - 125) / 750 = 0.5, the middle of the frame.
  auto readerX = [&](int x) { return left + (x - 125) * width / 750; };
  auto readerY = [&](int y) { return top + (y - 65) * height / 855; };
  int found = 0;
  for (const std::string& line : Elements(svg, "line")) {
    // Only level lines can be the two looked for; curve segments that slope are passed over.
    if (std::abs(Attribute(line, "y1") - Attribute(line, "y2")) > 0.5) continue;
    for (int y : {65, 380})
      if (std::abs(Attribute(line, "y1") - readerY(y)) < 2 && std::abs(Attribute(line, "x1") - readerX(125)) < 2 &&
          std::abs(Attribute(line, "x2") - readerX(875)) < 2)
        ++found;
  }
  // Both heights are counted together, so a line that is missing or drawn twice changes the total.
  EXPECT_EQ(found, 2);
  // The legend line of the first curve, red, in the gap between the panels.
  bool legend = false;
  for (const std::string& line : Elements(svg, "line"))
    if (line.find("stroke:red") != std::string::npos && std::abs(Attribute(line, "y1") - readerY(416)) < 2 &&
        std::abs(Attribute(line, "x1") - readerX(211)) < 2 && std::abs(Attribute(line, "x2") - readerX(240)) < 2)
      legend = true;
  EXPECT_TRUE(legend);
  // The title is found as a string, which shows that the metafile holds text and not a picture of
  // it.
  EXPECT_NE(svg.find("Rhodes grass/Hobart"), std::string::npos);

  // Cancelled: nothing is written.
  std::filesystem::remove(path);
  // An empty answer stands for a cancelled dialog. The file was removed just before, so its
  // absence proves that this command wrote nothing.
  services.fileDialogs->Expect(std::nullopt);
  chart->EvCommand(CM_CHARTMETAFILE);
  EXPECT_FALSE(std::filesystem::exists(path));
  chart->Destroy();
}

TEST_F(ChartWindowTest, SaveToMetaFileAsksBeforeReplacingTheFileOfTheCompletedName) {
  TCLChartWindow* chart = MakeChart();
  ASSERT_TRUE(chart->Create());
  // The typed name has no extension and the command adds ".wmf". The file at risk therefore has a
  // different name from the one picked in the dialog, and the command has to ask about it.
  const std::string typed = TempPath("asked"), path = typed + ".wmf";
  testfiles::WriteFile(path, "old");
  services.fileDialogs->Expect(typed);
  services.messageBoxes->Expect(fw::IDNO, "asked.wmf already exists");
  // Answering No brings the file dialog up again; this second answer cancels it and ends the
  // command.
  services.fileDialogs->Expect(std::nullopt);
  chart->EvCommand(CM_CHARTMETAFILE);
  EXPECT_EQ(testfiles::ReadFile(path), "old");
  services.fileDialogs->Expect(typed);
  services.messageBoxes->Expect(fw::IDYES, "asked.wmf already exists");
  chart->EvCommand(CM_CHARTMETAFILE);
  // The first word is now the low half of the metafile key, so the old text was replaced.
  EXPECT_EQ(Word(ReadBytes(path), 0), 0xCDD7);
  EXPECT_FALSE(std::filesystem::exists(typed));
  chart->Destroy();
}

TEST_F(ChartWindowTest, AMetaFileThatCannotBeWrittenIsAStopBoxNamingIt) {
  TCLChartWindow* chart = MakeChart();
  ASSERT_TRUE(chart->Create());
  // A folder of the name the dialog completes: "kept" gets ".wmf", and no question comes.
  const std::string folder = TempPath("kept.wmf");
  std::filesystem::create_directories(folder);
  struct Case {
    const char* name;
    std::string path;
  };
  // Two ways to fail: the parent folder does not exist, or the completed name "kept.wmf" belongs
  // to a folder.
  const Case cases[] = {{.name = "missing folder", .path = TempPath("no such folder") + "/graph.wmf"},
                        {.name = "a folder's name", .path = TempPath("kept")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.fileDialogs->Expect(c.path);
    services.messageBoxes->Expect(fw::IDOK, c.path);
    chart->EvCommand(CM_CHARTMETAFILE);
    ASSERT_FALSE(services.messageBoxes->Shown().empty());
    EXPECT_EQ(services.messageBoxes->Shown().back().flags & fw::MB_ICONMASK, fw::MB_ICONSTOP);
    // The failed save must leave the folder of that name in place.
    EXPECT_TRUE(std::filesystem::is_directory(folder));
  }
  // The window goes on working.
  services.clipboard->imageSizes.clear();
  chart->EvCommand(CM_CHARTCLIPBOARD);
  EXPECT_EQ(services.clipboard->imageSizes.size(), 1u);
  chart->Destroy();
}

TEST_F(ChartWindowTest, CopyToClipboardPutsAPictureOfTheClientArea) {
  TCLChartWindow* chart = MakeChart();
  ASSERT_TRUE(chart->Create());
  fw::test::ProcessEvents();
  services.clipboard->imageSizes.clear();
  chart->EvCommand(CM_CHARTCLIPBOARD);
  ASSERT_EQ(services.clipboard->imageSizes.size(), 1u);
  const fw::Size client = chart->ClientSize();
  EXPECT_EQ(services.clipboard->imageSizes[0], (std::pair<int, int>{client.cx, client.cy}));
  // The same picture in memory: white outside the plot, the plot area light grey.
  const fw::Bitmap picture =
      fw::DrawToBitmap(client, fw::Color::White, [&](fw::DC& dc) { chart->DrawChart(dc, client, nullptr); });
  const ChartLetterbox box = LetterboxOf(client, chart->GetAspect());
  EXPECT_EQ(picture.Pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
  // Canvas point 300, 900 lies inside the plot area and is carried into pixels through the
  // letterbox. With a client area of 1000 by 300 it would be x = 357 + 85 = 442 and y = 257.
  const int x = box.origin.x + static_cast<int>(300.0 * box.extent.cx / 1000);
  const int y = box.origin.y + static_cast<int>(900.0 * box.extent.cy / 1050);
  EXPECT_EQ(picture.Pixel(x, y) & 0xFFFFFF, 0xC0C0C0u);
  chart->Destroy();
}

TEST_F(ChartWindowTest, PrintingGivesOnePageWithTheChartsTitle) {
  const std::string pdf = TempPath("graph.pdf");
  std::filesystem::remove(pdf);
  // The printer service is shared by the whole program, so it is kept here and replaced by one
  // that writes a PDF file.
  auto previous = fw::GetPrinterService();
  fw::GetPrinterService() = std::make_shared<fw::PdfPrinter>(pdf);
  TCLChartWindow* chart = MakeChart("Buffel grass/Alice Springs");
  ASSERT_TRUE(chart->Create());
  chart->EvCommand(CM_CHARTPRINT);
  // Put back before the checks on the PDF, because a failing ASSERT leaves the test at once.
  fw::GetPrinterService() = previous;
  chart->Destroy();
  ASSERT_TRUE(std::filesystem::exists(pdf));

  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
  ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext is missing: install the Debian package poppler-utils";
  QProcess info;
  info.start(pdfinfo, {QString::fromStdString(pdf)});
  ASSERT_TRUE(info.waitForFinished(20000));
  // The word boundary keeps a count such as 12 from passing as 1.
  EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\\b")));
  QProcess text;
  // The "-" sends the extracted text to standard output, where the test reads it.
  text.start(pdftotext, {QString::fromStdString(pdf), "-"});
  ASSERT_TRUE(text.waitForFinished(20000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(printed.contains("Buffel grass/Alice Springs")) << printed.toStdString();
  EXPECT_TRUE(printed.contains("GI")) << printed.toStdString();
}

TEST_F(ChartWindowTest, ThePrintoutIsOnePageWithNoRangeToChoose) {
  std::unique_ptr<TCLChartWindow> chart(MakeChart());
  // The printout gets a plain pointer to the chart. The chart is declared first, so it outlives
  // the printout.
  TChartPrintout printout("Graph", chart.get());
  // The dialog offers page 1 to 1 only, and that range is what gets printed: one page.
  int minPage = -1, maxPage = -1, from = -1, to = -1;
  printout.GetDialogInfo(minPage, maxPage, from, to);
  EXPECT_EQ(minPage, 1);
  EXPECT_EQ(maxPage, 1);
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 1);
  EXPECT_TRUE(printout.HasPage(1));
  EXPECT_FALSE(printout.HasPage(2));
  {
    fw::test::ImagePrinter printer;
    EXPECT_TRUE(printer.Print(nullptr, printout, true));
    EXPECT_EQ(printer.prompts, 1);
    EXPECT_EQ(printer.pages.size(), 1u);
  }
  // The page is letterboxed into the page size with the paper styles.
  fw::RecorderDC dc(fw::DeviceCaps::ForPixels(2000, 3000));
  printout.SetPrintParams(dc, fw::Size{2000, 3000});
  printout.PrintPage(1, dc, fw::Rect{0, 0, 2000, 3000});
  const auto records = dc.Drawings();
  ASSERT_FALSE(records.empty());
  // The width limits here: 2000 * 1.05 is just under 2100 in floating point and is cut to 2099,
  // and (3000 - 2100) / 2 = 450 is left above the chart.
  EXPECT_EQ(records[0].state.viewportOrg, (fw::Point{0, 450}));
  EXPECT_EQ(records[0].state.viewportExt, (fw::Size{2000, 2099}));
  EXPECT_EQ(Boxes(records)[0].brush, fw::Brush(fw::Color::White));
}

}  // namespace
