// The map display on the recorder: fitting wide and tall areas, symbol sizes, the grey strips,
// draw order, legends, the date stamp, the printing title, zooming and the questions about a
// damaged map, which are asked once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "map/display.h"
#include "map/map.h"
#include "map/pointfile.h"
#include "maptesthelpers.h"
#include "platform/dcrecorder.h"

namespace {

using cartix::Display;
using cartix::DisplayOwner;

using fw::DrawRecord;
using fw::RecorderDC;
using maptest::BinaryOutline;
using maptest::TempDir;
using maptest::WriteFile;
using Kind = DrawRecord::Kind;

// Answers message boxes from a script and keeps what was asked.
class ScriptedOwner : public DisplayOwner {
 public:
  // Every box gets the same answer, and the three lists grow by one entry per call, so one index
  // describes one box. The parameter hides the member of the same name, hence this->flags.
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override {
    asked.push_back(text);
    captions.push_back(caption);
    this->flags.push_back(flags);
    return answer;
  }
  fw::Rect ClientRect() const override { return client; }

  int answer = DisplayOwner::AnswerYes;
  // The grey strip test expects its rectangles to end at this corner, 800,200; another size here
  // changes those strings.
  fw::Rect client{0, 0, 800, 200};
  std::vector<std::string> asked;
  std::vector<std::string> captions;
  std::vector<unsigned> flags;
};

// 12:00:00 on 15 December 2026, local time.
std::time_t Noon() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 15;
  t.tm_hour = 12;
  // A negative value lets mktime work out whether daylight saving applies on that date. Zero would
  // claim that it does not and could shift the hour that the date stamp test expects.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// A world map (direct view, -180..180 and -90..90) with one outline and one point file whose
// header makes both legends.
class DisplayTest : public ::testing::Test {
 protected:
  // The files are written anew before each test, and a failed assertion here keeps the test body
  // from running. Outline pairs and points both start with latitude, then longitude: the second
  // point lies at latitude 50, longitude 10, where the mouse test looks for it.
  void SetUp() override {
    WriteMap("coast.mcd");
    WriteFile(dir.File("coast.mcd"), BinaryOutline(1, {{{0, -10}, {10, 0}, {20, 10}}}));
    PointFile points;
    points.firstName = "Species A";
    points.secondName = "Species B";
    points.title = "EI";
    points.format = 2;
    points.classes = {{"low", 10}, {"high", 80}};
    points.points = {{-30, 140, 50, 20}, {50, 10, 100, 100}};
    ASSERT_TRUE(WritePointFile(dir.File("points.ucd"), points));
  }

  // Writes both test.rdf and test.map, replacing earlier ones, so a test can call it again with
  // another outline name and then call Make to load the changed map. The outline itself is not
  // created here: a name without a file is how a test gets a damaged map.
  void WriteMap(const std::string& outline) {
    WriteFile(dir.File("test.rdf"),
              "Test map\n[MCD Files]\nFiles=1\nFile1=" + outline +
                  ",0,0,128,0\n[Bounds]\nLatMin=-90\nLatMax=90\nLongMin=-180\nLongMax=180\n"
                  "[Legends]\nSpecies Latitude=-48\nSpecies Longitude=-38\n"
                  "Symbol Latitude=12\nSymbol Longitude=-168\nSymbol Factor=1\n");
    WriteFile(dir.File("test.map"),
              "Mapping Information File\n[RDF File]\nFile=test.rdf\n[UCD Files]\nFiles=1\n"
              "File1=points.ucd\n");
  }

  // The fixture owns the display, and a further call destroys the previous one, so a pointer from
  // an earlier call must not be used after it. Loops call this in each round to start from an
  // unchanged view.
  Display* Make(const char* file = "test.map") {
    display = std::make_unique<Display>(&owner, new Map(file, dir.Path()), Noon());
    return display.get();
  }

  // Members are destroyed in reverse order: the display goes first, while the owner it points to
  // and the folder of its files still exist.
  TempDir dir;
  ScriptedOwner owner;
  std::unique_ptr<Display> display;
};

// Gives the first index at or after from, or -1 when there is none. Callers must rule out -1
// before they use the result as an index.
int IndexOf(const std::vector<DrawRecord>& records, Kind kind, int from = 0) {
  for (int i = from; i < static_cast<int>(records.size()); ++i) {
    if (records[i].kind == kind) return i;
  }
  return -1;
}

TEST_F(DisplayTest, ADisplayThatHasDrawnNothingHasZeroSize) {
  Display* d = Make();
  EXPECT_EQ(d->GetMapSize(), (fw::Size{0, 0}));
  // A display without a map is allowed: it draws nothing, keeps its zero size and shows no box.
  Display none(&owner, nullptr);
  RecorderDC dc;
  none.DrawMap(dc, true, fw::Size{800, 200}, "");
  EXPECT_EQ(none.GetMapSize(), (fw::Size{0, 0}));
  EXPECT_TRUE(dc.Records().empty());
  EXPECT_TRUE(owner.asked.empty());
}

// The whole world is twice as wide as high in the direct view; its east edge is drawn at
// 179.999, so a fitted width falls just short of the full one.
TEST_F(DisplayTest, FittingWideAndTallAreas) {
  // Worked for 800 x 200: the height limits the map, and 359.999 degrees at 200 / 180 units each
  // give 399.99, cut to 399; 399 / 75 is cut to 5. In the 1500 x 750 row the lost unit matters
  // twice: 1499 / 75 gives 19, where a full 1500 would give 20.
  struct Row {
    int width, height;
    int usedWidth, usedHeight;
    int symbolSize;  // larger of the used sizes / 75, times the symbol factor 1
  } rows[] = {
      {800, 200, 399, 200, 5},
      {400, 800, 400, 200, 5},
      {1500, 750, 1499, 750, 19},
      {10, 10, 10, 5, 1},  // never below 1
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
    Display* d = Make();
    RecorderDC dc;
    d->DrawMap(dc, false, fw::Size{r.width, r.height}, "");
    EXPECT_EQ(d->GetMapSize(), (fw::Size{r.usedWidth, r.usedHeight}));
    EXPECT_EQ(d->GetMap()->SymbolSize(), r.symbolSize);
    EXPECT_FALSE(d->IsDirty());
  }
}

TEST_F(DisplayTest, AnEastBoundOf180IsDrawnAs179999UntilReset) {
  Display* d = Make();
  EXPECT_EQ(d->ViewEast(), 180.0);
  RecorderDC dc;
  d->DrawMap(dc, false, fw::Size{800, 400}, "");
  // Drawing itself changes the stored edge, so a caller that reads the view after a drawing sees
  // the shortened value, not the bound from the file.
  EXPECT_EQ(d->ViewEast(), 179.999);
  d->ResetView();
  EXPECT_EQ(d->ViewEast(), 180.0);
}

TEST_F(DisplayTest, GreyStripsFillTheClientAreaBesideTheMapOnScreenOnly) {
  Display* d = Make();
  RecorderDC dc;
  d->DrawMap(dc, true, fw::Size{800, 200}, "");
  auto rects = dc.OfKind(Kind::Rectangle);
  // Only a lower bound, since the map and its legends draw rectangles too. The strips come first,
  // which is why indexes 0 and 1 are theirs.
  ASSERT_GE(rects.size(), 2u);
  EXPECT_EQ(rects[0].ToString(), "Rectangle 399,0 800,200");
  // The map uses the full height of 200, so the strip below it has no height, yet it is still
  // recorded.
  EXPECT_EQ(rects[1].ToString(), "Rectangle 0,200 800,200");
  EXPECT_EQ(rects[0].state.brush, fw::Brush(fw::Color::LtGray));
  EXPECT_EQ(rects[0].state.pen, fw::Pen(fw::Color::LtGray));
  EXPECT_EQ(dc.GetBrush(), fw::Brush());  // pen and brush are put back

  RecorderDC printer;
  // The arguments of the drawing stay the same as on screen, so the printing state alone accounts
  // for the missing strips.
  d->SetPrinting(true);
  d->DrawMap(printer, true, fw::Size{800, 200}, "");
  for (const auto& r : printer.OfKind(Kind::Rectangle)) {
    EXPECT_NE(r.state.brush, fw::Brush(fw::Color::LtGray)) << r.ToString();
  }
}

TEST_F(DisplayTest, PointsThenOutlinesThenLegendsThenTheDateStamp) {
  Display* d = Make();
  RecorderDC dc;
  d->DrawMap(dc, true, fw::Size{800, 400}, "");
  const std::vector<DrawRecord> r = dc.Drawings();
  const int background = IndexOf(r, Kind::Rectangle);
  const int firstPie = IndexOf(r, Kind::Pie);
  const int outline = IndexOf(r, Kind::LineTo);
  // These three stop the test when a kind is missing; a -1 would otherwise pass the order checks
  // or be used as an index below.
  ASSERT_GE(background, 0);
  ASSERT_GE(firstPie, 0);
  ASSERT_GE(outline, 0);
  EXPECT_LT(background, firstPie);
  EXPECT_LT(firstPie, outline);
  // The points are drawn in colour; the hatched (100, 100) point first.
  EXPECT_EQ(r[firstPie].state.brush, fw::Brush(fw::Color::LtRed, fw::HatchStyle::BDiagonal));
  // The legends' texts come after the outline, the date stamp last.
  const int legendText = IndexOf(r, Kind::TextOut, outline);
  ASSERT_GE(legendText, 0);
  EXPECT_EQ(r[legendText].text, "EI");
  ASSERT_EQ(r.back().kind, Kind::TextOut);
  EXPECT_EQ(r.back().text, std::string(d->DateText()));
  // "Dec 15 12:00:00 2026" takes 20 characters, and the weekday with its blank 4 more. A line end,
  // such as ctime appends, would make it 25.
  EXPECT_EQ(std::string(d->DateText()).size(), 24u);
  EXPECT_NE(std::string(d->DateText()).find("Dec 15 12:00:00 2026"), std::string::npos);
}

TEST_F(DisplayTest, TheDateStampIsSizedFromTheDeviceAndTheSymbols) {
  struct Row {
    int width, height;
    // The minus sign asks for a character height rather than a cell height. Fractions are cut, not
    // rounded: 7.5 becomes -7 and 4.5 becomes -4.
    int fontHeight;  // -(smaller of 2.5 m and 1.5 s), m = 768 / 203 = 3 on the recorder
    fw::Point at;
  } rows[] = {
      {800, 400, -7, {3, 1}},   // s = 10: 2.5 m = 7.5 is smaller
      {300, 150, -4, {2, 1}},   // s = 3: 1.5 s = 4.5
  };
  for (const Row& r : rows) {
    Display* d = Make();
    RecorderDC dc;
    d->DrawMap(dc, false, fw::Size{r.width, r.height}, "");
    // Without printing there is no title, so the stamp is the last drawing.
    const DrawRecord stamp = dc.Drawings().back();
    EXPECT_EQ(stamp.state.font.height, r.fontHeight);
    EXPECT_EQ(stamp.state.font.pitchAndFamily, 0x12);
    EXPECT_EQ(stamp.state.font.quality, 2);
    EXPECT_TRUE(stamp.state.font.faceName.empty());
    EXPECT_EQ(stamp.points[0], r.at);
    EXPECT_EQ(dc.GetFont(), fw::Font::SystemFont());  // the font is put back
  }
}

TEST_F(DisplayTest, PrintingAddsACentredTitleAndBlackLegends) {
  Display* d = Make();
  // SetPrinting returns the state it replaces: false here, and true at the end of the test.
  EXPECT_FALSE(d->SetPrinting(true));
  RecorderDC dc;
  d->DrawMap(dc, false, fw::Size{800, 400}, "Cartix Map");
  // The title follows even the date stamp, which makes it the last drawing when printing.
  const DrawRecord title = dc.Drawings().back();
  ASSERT_EQ(title.text, "Cartix Map");
  // h = 5 m = 15, a character height: the recorder's cell is 18 and a character 9 wide.
  EXPECT_EQ(title.state.font.height, -15);
  // "Cartix Map" has 10 characters of 9 units, 90 in all; half of that, 45, is taken from 400, the
  // middle of the 800 units asked for.
  EXPECT_EQ(title.points[0], (fw::Point{400 - 45, 1}));
  // The legends' frames are black on paper; the points stay in colour.
  bool sawLegendFrame = false;
  for (const auto& r : dc.OfKind(Kind::Rectangle)) {
    EXPECT_NE(r.state.pen.color, fw::Color::LtRed) << r.ToString();
    // Without this flag the loop would also pass when no rectangle had been drawn at all.
    sawLegendFrame = true;
  }
  EXPECT_TRUE(sawLegendFrame);
  auto pies = dc.OfKind(Kind::Pie);
  ASSERT_FALSE(pies.empty());
  // Points are drawn before the legends, so the first pie belongs to a point and not to a legend
  // sample.
  EXPECT_EQ(pies[0].state.brush.color, fw::Color::LtRed);
  EXPECT_TRUE(d->SetPrinting(false));
}

TEST_F(DisplayTest, ADeviceWithoutAHeightGetsNoStampAndNoTitle) {
  Display* d = Make();
  d->SetPrinting(true);
  RecorderDC dc;
  fw::DeviceCaps caps;
  // The stamp and the title take their size from the device's height, so zero leaves them none.
  // Texts of the legends may still appear, hence the comparison by text and not a demand for no
  // texts.
  caps.vertSize = 0;
  dc.SetDeviceCaps(caps);
  d->DrawMap(dc, false, fw::Size{800, 400}, "Cartix Map");
  for (const auto& t : dc.OfKind(Kind::TextOut)) {
    EXPECT_NE(t.text, "Cartix Map");
    EXPECT_NE(t.text, std::string(d->DateText()));
  }
}

TEST_F(DisplayTest, AZoomToAQuarterOfTheLongitudesHasFactorFourAndNoLegends) {
  Display* d = Make();
  RecorderDC first;
  d->DrawMap(first, false, fw::Size{800, 400}, "");
  // 800 units for 360 degrees: from x 0 to 200 is 90 degrees.
  ASSERT_TRUE(d->ZoomTo(fw::Point{200, 100}, fw::Point{0, 300}));
  EXPECT_TRUE(d->IsZoomed());
  EXPECT_NEAR(d->ViewWest(), -180.0, 0.25);
  EXPECT_NEAR(d->ViewEast(), -90.0, 0.25);
  EXPECT_NEAR(d->ViewNorth(), 45.0, 0.25);
  EXPECT_NEAR(d->ViewSouth(), -45.0, 0.25);
  EXPECT_NEAR(d->ZoomFactor(), 360.0 / (d->ViewEast() - d->ViewWest()), 1e-9);
  EXPECT_NEAR(d->ZoomFactor(), 4.0, 0.01);
  EXPECT_FALSE(d->ZoomTo(fw::Point{0, 0}, fw::Point{10, 10}));  // one level only
  d->MarkDirty();
  RecorderDC zoomed;
  d->DrawMap(zoomed, false, fw::Size{800, 400}, "");
  // The zoomed view is about square: 400 x 400 / 75 = 5, times the zoom factor.
  EXPECT_EQ(d->GetMapSize().cy, 400);
  // The size is cut to a whole number before the factor is applied: 400 / 75 becomes 5 and then
  // about 20, not 5.33 times 4, about 21.3.
  EXPECT_DOUBLE_EQ(d->GetMap()->SymbolSize(), 5 * d->ZoomFactor());
  // "EI" is the title of the species legend, so its absence shows that the legend was left out;
  // other texts are allowed.
  for (const auto& t : zoomed.OfKind(Kind::TextOut)) EXPECT_NE(t.text, "EI");
  d->ResetView();
  EXPECT_FALSE(d->IsZoomed());
}

TEST_F(DisplayTest, AProjectedViewRefusesEveryZoom) {
  Display* d = Make();
  EXPECT_GE(d->SelectProjection("NormalMercator"), 0);
  EXPECT_TRUE(d->IsProjected());
  RecorderDC dc;
  d->DrawMap(dc, false, fw::Size{800, 400}, "");
  EXPECT_FALSE(d->ZoomTo(fw::Point{10, 10}, fw::Point{100, 100}));
  EXPECT_FALSE(d->IsZoomed());
  // The -1 stands for the direct view here; the choice does take effect, as the next check shows.
  EXPECT_EQ(d->SelectProjection("Direct (Longitude; Latitude)"), -1);
  EXPECT_FALSE(d->IsProjected());
}

TEST_F(DisplayTest, AMapThatDidNotLoadIsReportedOnceAndNeverDrawn) {
  Display* d = Make("missing.map");
  ASSERT_FALSE(d->HasMap());
  for (int paint = 0; paint < 3; ++paint) {
    RecorderDC dc;
    d->DrawMap(dc, true, fw::Size{800, 400}, "");
    EXPECT_TRUE(dc.Records().empty());
  }
  ASSERT_EQ(owner.asked.size(), 1u);
  // The message has a general first line, then a blank line and the reason with the full path.
  EXPECT_EQ(owner.asked[0], "Could not read .RDF file name\n\nThe map index file " + dir.File("missing.map") +
                                " could not be read: the file does not exist.");
  EXPECT_EQ(owner.captions[0], "Cartix");
  EXPECT_EQ(owner.flags[0], 0x30u);
  EXPECT_EQ(d->GetMapSize(), (fw::Size{0, 0}));
}

TEST_F(DisplayTest, TheQuestionAboutAFileThatFailedIsAskedOnceAndItsAnswerKept) {
  // The 7 serves as an answer other than AnswerYes. Both rounds share one owner, so its lists are
  // cleared for the count of one box to hold.
  for (int answer : {DisplayOwner::AnswerYes, 7}) {
    SCOPED_TRACE(answer);
    owner.asked.clear();
    owner.flags.clear();
    owner.answer = answer;
    WriteMap("nowhere.mcd");
    Display* d = Make();
    // Unlike a missing map file, a missing outline leaves a map that can be drawn; the failure is
    // kept in its error text.
    ASSERT_TRUE(d->HasMap());
    ASSERT_FALSE(d->GetMap()->ErrorText().empty());
    for (int paint = 0; paint < 3; ++paint) {
      RecorderDC dc;
      d->DrawMap(dc, false, fw::Size{800, 400}, "");
      // With AnswerYes each of the three paints draws; with the other answer each stays empty,
      // though the question is not repeated.
      EXPECT_EQ(dc.Drawings().empty(), answer != DisplayOwner::AnswerYes);
    }
    ASSERT_EQ(owner.asked.size(), 1u);
    const std::string file = dir.File("nowhere.mcd");
    EXPECT_EQ(owner.asked[0], "Could not read " + file + ".\n\nThe outline file " + file +
                                  " could not be read: the file does not exist.\n\n"
                                  "Do you wish to ignore the file and continue?");
    EXPECT_EQ(owner.flags[0], 0x24u);
  }
}

TEST_F(DisplayTest, RemarksOfLoadingAreToldOnceAndTheMapIsDrawn) {
  WriteFile(dir.File("test.rdf"),
            "Test map\n[MCD Files]\nFiles=1\nFile1=coast.mcd\n[Bounds]\nLatMin=-90\nLatMax=90\nLongMin=-180\n"
            "LongMax=180\n[Description]\nProjection=Bonne\nCentral Meridian=10\n");
  // The .rdf file is opened directly here, without the .map file that would add the points.
  Display* d = Make("test.rdf");
  for (int paint = 0; paint < 2; ++paint) {
    RecorderDC dc;
    d->DrawMap(dc, false, fw::Size{800, 400}, "");
    EXPECT_FALSE(dc.Drawings().empty());
  }
  ASSERT_EQ(owner.asked.size(), 1u);
  EXPECT_EQ(owner.asked[0],
            "The projection Bonne needs valid standard parallels (not given: Standard Parallel); the map is shown in "
            "the direct view.");
  EXPECT_EQ(owner.flags[0], 0x40u);
  EXPECT_FALSE(d->IsProjected());
}

TEST_F(DisplayTest, ALoadedMapWithoutErrorsAsksNothing) {
  Display* d = Make();
  EXPECT_TRUE(d->CheckMap());
  RecorderDC dc;
  d->DrawMap(dc, false, fw::Size{800, 400}, "");
  EXPECT_TRUE(owner.asked.empty());
}

TEST_F(DisplayTest, PointsAreFoundUnderTheMouse) {
  Display* d = Make();
  RecorderDC dc;
  d->DrawMap(dc, false, fw::Size{720, 360}, "");
  // 2 units a degree: latitude 50, longitude 10 lies at (380, 80).
  int layer = 0;
  EXPECT_EQ(d->FindPoint(fw::Point{380, 80}, &layer), 1);
  EXPECT_EQ(layer, 1);
  // This spot is longitude -177.5, latitude -87.5, far from both points; -1 means that nothing was
  // found.
  EXPECT_EQ(d->FindPoint(fw::Point{5, 355}, &layer), -1);
}

}  // namespace
