// The three charts as drawn on the recorder: the Compare Locations graph (bars, index heights,
// legend, the southern year), the Compare Years graph (year labels, yearly and weekly modes) and
// the climate comparison chart (the six-month shift, the key on paper).
#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <string_view>

#include "chartfixture.h"
#include "drawing/kgmetafiledc.h"
#include "platform/qtpainterdc.h"
#include "results/clchartwindow.h"
#include "results/cychartwindow.h"
#include "results/metchartwindow.h"
#include "tests/support/testfiles.h"

namespace {

using namespace charttest;

// Monthly values 10, 20, ..., 120 mm and weekly values that name their week, so that every bar
// and point tells which month or week it shows.
std::array<float, 12> MonthRain() {
  std::array<float, 12> r{};
  for (int p = 0; p < 12; ++p) r[p] = 10.0f * (p + 1);
  return r;
}

std::array<float, 52> WeekValues(float first, float step) {
  std::array<float, 52> v{};
  for (int q = 0; q < 52; ++q) v[q] = first + step * q;
  return v;
}

std::array<float, 52> Constant(float value) { return WeekValues(value, 0); }

// The rainfall bar bottom of r mm (Compare Locations and the climate chart share the scale).
int RainY(float r) { return static_cast<int>(20 + static_cast<long double>(0.01 * r + 0.5) * 90.0f); }

class CLChartTest : public ChartTest {
 protected:
  TCLChartWindow* Make(bool north) { return new TCLChartWindow(Client(), "Graph: test", north); }
};

TEST_F(CLChartTest, RainfallBarsSpanTheirMonthsAndTheSouthStartsInJuly) {
  const int spans[12][2] = {{131, 181}, {193, 243}, {256, 306}, {318, 368}, {381, 431}, {443, 493},
                            {506, 556}, {568, 618}, {631, 681}, {693, 743}, {756, 806}, {818, 868}};
  const auto rain = MonthRain();
  const auto temperature = WeekValues(0, 0.5f);
  struct Case {
    bool north;
    int firstMonth;  // the month (0 January) shown at plot position 0
    const char* firstLetters;
  };
  for (const Case c : {Case{.north = true, .firstMonth = 0, .firstLetters = "JFMAMJ"},
                       Case{.north = false, .firstMonth = 6, .firstLetters = "JASOND"}}) {
    SCOPED_TRACE(c.north ? "north" : "south");
    std::unique_ptr<TCLChartWindow> chart(Make(c.north));
    chart->AddClimate(rain.data(), temperature.data());
    const auto records = Draw(*chart);
    const auto bars = BoxesWith(records, fw::Brush(fw::Color::LtBlue));
    ASSERT_EQ(bars.size(), 12u);
    for (int p = 0; p < 12; ++p) {
      EXPECT_EQ(bars[p].rect.left, spans[p][0]) << p;
      EXPECT_EQ(bars[p].rect.right, spans[p][1]) << p;
      EXPECT_EQ(bars[p].rect.top, 65);
      EXPECT_EQ(bars[p].rect.bottom, RainY(rain[(p + c.firstMonth) % 12])) << p;
    }
    // The month letters under the plot, and the temperature line from week 1 or week 27.
    std::string letters;
    for (const Written& w : Texts(records))
      if (w.text.size() == 1 && w.at.y == 925) letters += w.text;
    EXPECT_EQ(letters.substr(0, 6), c.firstLetters);
    const auto line = SegmentsWith(records, ScreenPen(1));
    std::vector<Segment> temperatureLine;
    for (const Segment& s : line)
      if (!(s.from.y == s.to.y && (s.from.y == 65 || s.from.y == 380))) temperatureLine.push_back(s);
    ASSERT_EQ(temperatureLine.size(), 51u);
    EXPECT_EQ(temperatureLine.front().from.x, 132);
    EXPECT_EQ(temperatureLine.back().to.x, 867);
    const int firstWeek = c.north ? 0 : 26;
    const float t = temperature[firstWeek];
    EXPECT_EQ(temperatureLine.front().from.y, static_cast<int>(20 + static_cast<long double>(3.3 - 0.07 * t) * 90.0f));
    // South: the line runs on from week 52 (position 25) to week 1 (position 26).
    if (!c.north) {
      EXPECT_EQ(temperatureLine[25].from.y,
                static_cast<int>(20 + static_cast<long double>(3.3 - 0.07 * temperature[51]) * 90.0f));
      EXPECT_EQ(temperatureLine[25].to.y,
                static_cast<int>(20 + static_cast<long double>(3.3 - 0.07 * temperature[0]) * 90.0f));
    }
  }
}

TEST_F(CLChartTest, IndexValuesAreDrawnAtTheirHeightsCutAtOneHundredPercent) {
  struct Case {
    float value;
    int y;
  };
  for (const Case c : {Case{.value = 1.3f, .y = 468}, Case{.value = 1.0f, .y = 468}, Case{.value = 0.5f, .y = 693},
                       Case{.value = 0.0f, .y = 918}, Case{.value = -0.1f, .y = 963}}) {
    SCOPED_TRACE(c.value);
    std::unique_ptr<TCLChartWindow> chart(Make(true));
    const auto values = Constant(c.value);
    chart->AddIndex("GI", values.data());
    chart->ShowIndices();
    const auto curve = SegmentsWith(Draw(*chart), ScreenPen(2));
    ASSERT_EQ(curve.size(), 52u);  // 51 segments and the legend line
    for (int q = 0; q < 51; ++q) {
      EXPECT_EQ(curve[q].from.y, c.y);
      EXPECT_EQ(curve[q].to.y, c.y);
    }
  }
}

TEST_F(CLChartTest, FourCurvesTakeTheirPensAndLegendPlacesAndAFifthIsIgnored) {
  std::unique_ptr<TCLChartWindow> chart(Make(true));
  const char* labels[5] = {"GI", "TI", "MI", "CS", "HS"};
  for (int n = 0; n < 5; ++n) {
    const auto values = Constant(0.1f * (n + 1));
    chart->AddIndex(labels[n], values.data());
  }
  EXPECT_EQ(chart->GetCurveCount(), 4);
  chart->ShowIndices();
  const auto records = Draw(*chart);
  const int legend[4][3] = {{211, 240, 254}, {355, 384, 399}, {499, 528, 543}, {644, 673, 687}};
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(labels[n]);
    const auto lines = SegmentsWith(records, ScreenPen(n + 2));
    ASSERT_EQ(lines.size(), 52u);
    const Segment& key = lines.back();
    EXPECT_EQ(key.from, (fw::Point{legend[n][0], 416}));
    EXPECT_EQ(key.to, (fw::Point{legend[n][1], 416}));
    const auto written = Texts(records);
    auto label = std::find_if(written.begin(), written.end(), [&](const Written& w) { return w.text == labels[n]; });
    ASSERT_NE(label, written.end());
    EXPECT_EQ(label->at.x, legend[n][2]);
  }
  const auto texts = TextStrings(records);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("HS")), 0);
  // The first curve is drawn last, on top of the others.
  const auto segments = Segments(records);
  EXPECT_EQ(segments.back().pen, ScreenPen(2));
  // On paper the four curves are black and one unit wide, solid, dotted, dashed and dash-dot.
  const auto paper = Draw(*chart, true);
  const fw::PenStyle styles[4] = {fw::PenStyle::Solid, fw::PenStyle::Dot, fw::PenStyle::Dash, fw::PenStyle::DashDot};
  for (int n = 0; n < 4; ++n) {
    const auto lines = SegmentsWith(paper, fw::Pen(fw::Color::Black, 1, styles[n]));
    EXPECT_GE(lines.size(), 52u) << n;
  }
}

TEST_F(CLChartTest, TheFixedLayoutHasItsTicksTitlesAndFooter) {
  std::unique_ptr<TCLChartWindow> chart(Make(true));
  chart->AddTitle("Rhodes grass/Hobart");
  const auto records = Draw(*chart);
  const auto boxes = Boxes(records);
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].rect, (fw::Rect{125, 65, 875, 920}));
  EXPECT_EQ(boxes[1].rect, (fw::Rect{125, 20, 875, 66}));
  std::set<int> rightTicks;
  for (const Segment& s : Segments(records))
    if (s.from.x == 872 && s.to.x == 878) rightTicks.insert(s.from.y);
  EXPECT_EQ(rightTicks, (std::set<int>{65, 127, 190, 254, 316}));
  std::set<int> leftTicks;
  for (const Segment& s : Segments(records))
    if (s.from.x == 122 && s.to.x == 128) leftTicks.insert(s.from.y);
  EXPECT_EQ(leftTicks, (std::set<int>{65, 155, 245, 335, 470, 695, 920}));
  const auto texts = TextStrings(records);
  for (const char* t : {"Rainfall (mm)", "Index Value (%)", "Av. Temperature (°C)", "Rhodes grass/Hobart"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
  // The footer: the window's creation time to the minute, in the small font.
  bool found = false;
  for (const Written& w : Texts(records))
    if (w.font.height == 33 && w.font.escapement == 0 && w.text.size() == 21) found = true;
  EXPECT_TRUE(found);
}

// ----- Compare Years -----

class CYChartTest : public ChartTest {};

std::vector<std::string> YearLabels(const std::vector<fw::DrawRecord>& records) {
  std::vector<std::string> out;
  for (const Written& w : Texts(records))
    if (w.font.height == 40 && w.at.y == 925) out.push_back(w.text);
  return out;
}

TEST_F(CYChartTest, YearsAreLabelledInFullUpToTwentyAndByTheirLastDigitsAfter) {
  struct Case {
    int years;
    int firstYear;
    std::vector<std::string> first;
    std::vector<std::string> last;
  };
  const Case cases[] = {
      {.years = 20, .firstYear = 1990, .first = {"1990", "1991"}, .last = {"2008", "2009"}},
      {.years = 21, .firstYear = 1995, .first = {"95", "96", "97", "98", "99", "0", "1", "2"}, .last = {"15"}},
      {.years = 1, .firstYear = 2001, .first = {"2001"}, .last = {"2001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.years);
    TCYChartWindow chart(c.years, c.firstYear, false, Client(), "Graph");
    const auto records = Draw(chart);
    const auto labels = YearLabels(records);
    ASSERT_EQ(labels.size(), static_cast<std::size_t>(c.years));
    EXPECT_TRUE(std::equal(c.first.begin(), c.first.end(), labels.begin()));
    EXPECT_TRUE(std::equal(c.last.rbegin(), c.last.rend(), labels.rbegin()));
    // One dotted separator per year, the first on the left edge, none on the right.
    const auto separators = SegmentsWith(records, ScreenPen(8));
    ASSERT_EQ(separators.size(), static_cast<std::size_t>(c.years));
    EXPECT_EQ(separators.front().from, (fw::Point{250, 65}));
    EXPECT_LT(separators.back().from.x, 1750);
  }
}

TEST_F(CYChartTest, OneYearInTheYearlyModeIsOneBarAndNoLine) {
  TCYChartWindow chart(1, 2001, true, Client(), "Graph");
  const auto before = Draw(chart);
  const auto rain = MonthRain();
  const auto tmin = Constant(5);
  const auto tmax = Constant(15);
  const auto gi = Constant(0.4f);
  const float ei = 0.3f;
  chart.AddClimate(rain.data(), tmin.data(), tmax.data());
  chart.AddIndex(0, gi.data(), false, true);
  chart.AddIndex(1, &ei, false, false);
  const auto after = Draw(chart);
  ASSERT_EQ(after.size(), before.size() + 1);
  const auto bars = BoxesWith(after, fw::Brush(fw::Color::LtBlue));
  ASSERT_EQ(bars.size(), 1u);
  // The annual rainfall: 780 mm, 65 mm a month on the yearly scale.
  EXPECT_EQ(bars[0].rect, (fw::Rect{550, 65, 1450, RainY(780.0f / 12)}));
  // Years beyond the chart's are ignored.
  chart.AddClimate(rain.data(), tmin.data(), tmax.data());
  EXPECT_EQ(Draw(chart).size(), after.size());
}

TEST_F(CYChartTest, WeeklyLinesRunOnFromYearToYear) {
  const int years = 3;
  TCYChartWindow chart(years, 2000, false, Client(), "Graph");
  for (int k = 0; k < years; ++k) {
    const auto rain = MonthRain();
    const auto tmin = WeekValues(k * 2.0f, 0.1f);
    const auto tmax = WeekValues(10 + k * 2.0f, 0.2f);
    const auto values = WeekValues(0.2f * k, 0.01f);
    chart.AddClimate(rain.data(), tmin.data(), tmax.data());
    chart.AddIndex(0, values.data(), false, true);
  }
  chart.AddIndexLabel(0, "GI");
  const auto records = Draw(chart);
  EXPECT_EQ(BoxesWith(records, fw::Brush(fw::Color::LtBlue)).size(), 36u);
  struct Line {
    const char* name;
    fw::Pen pen;
  };
  for (const Line& l : {Line{"temperature", ScreenPen(1)}, Line{"index", ScreenPen(2)}}) {
    SCOPED_TRACE(l.name);
    std::vector<Segment> line;
    for (const Segment& s : SegmentsWith(records, l.pen))
      if (s.from.y != s.to.y || (s.from.y != 65 && s.from.y != 380 && s.from.y != 416)) line.push_back(s);
    ASSERT_EQ(line.size(), static_cast<std::size_t>(52 * years - 1));
    for (std::size_t i = 1; i < line.size(); ++i) {
      EXPECT_LE(std::abs(line[i].from.x - line[i - 1].to.x), 1) << i;
      EXPECT_EQ(line[i].from.y, line[i - 1].to.y) << i;
    }
    EXPECT_EQ(line.front().from.x, 250 + static_cast<int>(0.5 * (500.0f / 52)));
  }
}

TEST_F(CYChartTest, YearlyValuesAreEndOfYearForStressesAndMeansOtherwise) {
  TCYChartWindow chart(2, 2000, true, Client(), "Graph");
  // Weekly values rising from 0.2 to 1.22: mean 0.71, last 1.22 (drawn uncut above 100 %).
  const auto values = WeekValues(0.2f, 0.02f);
  for (int k = 0; k < 2; ++k) {
    chart.AddIndex(0, values.data(), true, true);
    chart.AddIndex(1, values.data(), false, true);
  }
  const auto records = Draw(chart);
  auto y = [](float v) { return static_cast<int>(920.0L - 5 * 90.0L * v - 2); };
  float sum = 0;
  for (float v : values) sum += v;
  struct Case {
    int pen;
    float value;
  };
  for (const Case c : {Case{.pen = 2, .value = values[51]}, Case{.pen = 3, .value = sum * (1.0f / 52)}}) {
    const auto line = SegmentsWith(records, ScreenPen(c.pen));
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].from, (fw::Point{625, y(c.value)}));
    EXPECT_EQ(line[0].to, (fw::Point{250 + 1125, y(c.value)}));
  }
  EXPECT_LT(y(values[51]), 468);
}

TEST_F(CYChartTest, YearlyValuesAboveTheScaleAreDrawnAlongTheTopMarkedAndNoted) {
  // The plot's top edge is at y 65. Each curve has a lane below it for its yearly values above
  // the scale, 4 units down for curve 0 and 12 more for each next: 69, 81, 93, 105. The scale
  // ends at the last lane: a yearly value of 1.81 (y 103) lies above it, 1.80 (y 108) not. A
  // value above is drawn in its curve's lane, with an arrowhead pointing up (two lines from 14
  // units to each side and 20 below), and the note beside the plot gives it.
  auto y = [](float v) { return static_cast<int>(920.0L - 5 * 90.0L * v - 2); };
  struct Curve {
    const char* label;
    std::vector<float> values;                                // one a year
    std::vector<std::pair<fw::Point, fw::Point>> lines = {};  // from year to year
    std::vector<int> marks = {};                              // the x of each arrowhead
  };
  struct Case {
    const char* what;
    int years;
    std::vector<Curve> curves;  // curve 0, 1, ...
    std::string note;           // "" for none
  };
  const Case cases[] = {
      {.what = "into the scale and out of it",
       .years = 3,
       .curves = {{.label = "DS",
                   .values = {0.5f, 9.99f, 1.76f},
                   .lines = {{{500, y(0.5f)}, {1000, 69}}, {{1000, 69}, {1500, y(1.76f)}}},
                   .marks = {1000}}},
       .note = "^ above the scale, drawn along its top: DS 999 %"},
      {.what = "two years above, a curve below",
       .years = 2,
       .curves = {{.label = "HS", .values = {2.54f, 9.99f}, .lines = {{{625, 69}, {1375, 69}}}, .marks = {625, 1375}},
                  {.label = "DS", .values = {1.5f, 1.80f}, .lines = {{{625, y(1.5f)}, {1375, 108}}}, .marks = {}}},
       .note = "^ above the scale, drawn along its top: HS 254-999 %"},
      {.what = "two curves above, each in its lane",
       .years = 2,
       .curves = {{.label = "GI", .values = {0.2f, 0.3f}, .lines = {{{625, y(0.2f)}, {1375, y(0.3f)}}}, .marks = {}},
                  {.label = "HS", .values = {1.76f, 2.22f}, .lines = {{{625, y(1.76f)}, {1375, 81}}}, .marks = {1375}},
                  {.label = "DS", .values = {3.0f, 9.99f}, .lines = {{{625, 93}, {1375, 93}}}, .marks = {625, 1375}}},
       .note = "^ above the scale, drawn along its top: HS 222 %; DS 300-999 %"},
      {.what = "one year",
       .years = 1,
       .curves = {{.label = "WS", .values = {1.9f}, .marks = {1000}}},
       .note = "^ above the scale, drawn along its top: WS 190 %"},
      {.what = "just above the last lane",
       .years = 2,
       .curves = {{.label = "CS", .values = {0.0f, 1.81f}, .lines = {{{625, 918}, {1375, 69}}}, .marks = {1375}}},
       .note = "^ above the scale, drawn along its top: CS 181 %"},
      {.what = "all on the scale",
       .years = 2,
       .curves = {{.label = "CS", .values = {0.0f, 1.80f}, .lines = {{{625, 918}, {1375, 108}}}}},
       .note = ""},
  };
  // The arms of an arrowhead whose point is at the lane.
  auto leftArm = [](const Segment& s, int lane) {
    return s.to.y == lane && s.from.y == lane + 20 && s.to.x - s.from.x == 14;
  };
  auto rightArm = [](const Segment& s, int lane) {
    return s.from.y == lane && s.to.y == lane + 20 && s.to.x - s.from.x == 14;
  };
  auto anyLane = [](auto arm) {
    return [arm](const Segment& s) {
      for (int lane : {69, 81, 93, 105})
        if (arm(s, lane)) return true;
      return false;
    };
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCYChartWindow chart(c.years, 2000, true, Client(), "Graph");
    for (std::size_t i = 0; i < c.curves.size(); ++i) {
      const int curve = static_cast<int>(i);
      for (float v : c.curves[i].values) chart.AddIndex(curve, &v, true, false);
      chart.AddIndexLabel(curve, c.curves[i].label);
    }
    std::size_t allMarks = 0;
    const auto screen = Draw(chart);
    for (std::size_t i = 0; i < c.curves.size(); ++i) {
      const Curve& curve = c.curves[i];
      const int lane = 69 + 12 * static_cast<int>(i);
      std::vector<Segment> lines;
      std::vector<int> marks;
      for (const Segment& s : SegmentsWith(screen, ScreenPen(static_cast<int>(i) + 2))) {
        if (s.from.y == 416 && s.to.y == 416) continue;  // the legend
        if (leftArm(s, lane)) {
          marks.push_back(s.to.x);
        } else if (!rightArm(s, lane)) {
          lines.push_back(s);
        }
      }
      ASSERT_EQ(lines.size(), curve.lines.size()) << curve.label;
      for (std::size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k].from, curve.lines[k].first) << curve.label << " " << k;
        EXPECT_EQ(lines[k].to, curve.lines[k].second) << curve.label << " " << k;
      }
      EXPECT_EQ(marks, curve.marks) << curve.label;
      allMarks += curve.marks.size();
    }
    // On paper too (its curve pens are not told apart from the frame's here).
    for (const bool paper : {false, true}) {
      SCOPED_TRACE(paper ? "paper" : "screen");
      const auto records = Draw(chart, paper);
      const auto segments = Segments(records);
      EXPECT_EQ(static_cast<std::size_t>(std::count_if(segments.begin(), segments.end(), anyLane(leftArm))), allMarks);
      EXPECT_EQ(static_cast<std::size_t>(std::count_if(segments.begin(), segments.end(), anyLane(rightArm))), allMarks);
      EXPECT_EQ(OffScaleNote(records), c.note);
    }
  }
}

// A year whose value is no number has no point: no segment to or from it, no mark and nothing
// in the note, never "nan"; the values above the scale beside it are marked and noted as ever.
TEST_F(CYChartTest, AYearlyValueThatIsNoNumberBreaksTheLineAndIsNeitherMarkedNorNoted) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto y = [](float v) { return static_cast<int>(920.0L - 5 * 90.0L * v - 2); };
  // Five years of 300 units: their middles at 400, 700, 1000, 1300, 1600.
  struct Case {
    const char* what;
    std::vector<float> values;
    std::vector<std::pair<fw::Point, fw::Point>> lines;
    std::vector<int> marks;  // the x of each arrowhead
    std::string note;
  };
  const Case cases[] = {
      {.what = "between two years above the scale",
       .values = {2.5f, nan, 3.0f, 0.5f, 0.5f},
       .lines = {{{1000, 69}, {1300, y(0.5f)}}, {{1300, y(0.5f)}, {1600, y(0.5f)}}},
       .marks = {400, 1000},
       .note = "^ above the scale, drawn along its top: DS 250-300 %"},
      {.what = "the first and the last",
       .values = {nan, 0.5f, 0.25f, 2.0f, nan},
       .lines = {{{700, y(0.5f)}, {1000, y(0.25f)}}, {{1000, y(0.25f)}, {1300, 69}}},
       .marks = {1300},
       .note = "^ above the scale, drawn along its top: DS 200 %"},
      {.what = "every year", .values = {nan, nan, nan, nan, nan}, .lines = {}, .marks = {}, .note = ""},
      {.what = "negative",
       .values = {0.5f, -nan, 0.5f, 0.5f, 0.5f},
       .lines = {{{1000, y(0.5f)}, {1300, y(0.5f)}}, {{1300, y(0.5f)}, {1600, y(0.5f)}}},
       .marks = {},
       .note = ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCYChartWindow chart(5, 2000, true, Client(), "Graph");
    for (float v : c.values) chart.AddIndex(0, &v, true, false);
    chart.AddIndexLabel(0, "DS");
    for (const bool paper : {false, true}) {
      SCOPED_TRACE(paper ? "paper" : "screen");
      const auto records = Draw(chart, paper);
      std::vector<std::pair<fw::Point, fw::Point>> lines;
      std::vector<int> marks;
      for (const Segment& s : SegmentsWith(records, paper ? PaperPen(2) : ScreenPen(2))) {
        if (s.from.y == 416 && s.to.y == 416) continue;  // the legend
        if (!paper && (s.from.y < 65 || s.to.y < 65)) ADD_FAILURE() << "a segment above the plot";
        if (s.to.y == 69 && s.from.y == 89 && s.to.x - s.from.x == 14) marks.push_back(s.to.x);
        else if (!(s.from.y == 69 && s.to.y == 89 && s.to.x - s.from.x == 14)) lines.emplace_back(s.from, s.to);
      }
      if (!paper) {
        EXPECT_EQ(lines, c.lines);  // on paper the frame shares the curve's pen
      }
      EXPECT_EQ(marks, c.marks);
      for (const std::string& t : TextStrings(records)) {
        std::string lower = t;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
        EXPECT_EQ(lower.find("nan"), std::string::npos) << t;
      }
      EXPECT_EQ(OffScaleNote(records), c.note);
    }
  }
}

// A week whose value is no number has no point: the weekly line breaks there (no segment to or
// from it), in the Compare Years graph and the Compare Locations one alike, and nothing is drawn
// towards the top of the canvas.
TEST_F(CYChartTest, AWeekThatIsNoNumberBreaksTheWeeklyLine) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<int> nanWeeks;  // 0-based
    std::size_t segments;       // of the 51 between the weeks
  };
  const Case cases[] = {
      {.what = "an inner week", .nanWeeks = {20}, .segments = 49},
      {.what = "the first and the last week", .nanWeeks = {0, 51}, .segments = 49},
      {.what = "two weeks side by side", .nanWeeks = {10, 11}, .segments = 48},
      {.what = "every week", .nanWeeks = {}, .segments = 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto values = Constant(0.5f);
    if (c.segments == 0) values.fill(nan);
    for (int q : c.nanWeeks) values[static_cast<std::size_t>(q)] = nan;
    auto curveOf = [](const std::vector<fw::DrawRecord>& records) {
      std::vector<Segment> curve;
      for (const Segment& s : SegmentsWith(records, ScreenPen(2)))
        if (!(s.from.y == 416 && s.to.y == 416)) curve.push_back(s);
      return curve;
    };
    {
      SCOPED_TRACE("Compare Years, one year");
      TCYChartWindow chart(1, 2000, false, Client(), "Graph");
      chart.AddIndex(0, values.data(), false, true);
      chart.AddIndexLabel(0, "GI");
      const auto curve = curveOf(Draw(chart));
      EXPECT_EQ(curve.size(), c.segments);
      for (const Segment& s : curve) {
        EXPECT_EQ(s.from.y, 693);
        EXPECT_EQ(s.to.y, 693);
      }
    }
    {
      SCOPED_TRACE("Compare Years, the joint into a second year");
      TCYChartWindow chart(2, 2000, false, Client(), "Graph");
      const auto whole = Constant(0.5f);
      chart.AddIndex(0, values.data(), false, true);
      chart.AddIndex(0, whole.data(), false, true);
      const auto curve = curveOf(Draw(chart));
      const bool lastNaN = std::isnan(values[51]);
      EXPECT_EQ(curve.size(), c.segments + 51 + (lastNaN ? 0 : 1));
      for (const Segment& s : curve) EXPECT_EQ(s.from.y, 693);
    }
    {
      SCOPED_TRACE("Compare Locations");
      TCLChartWindow chart(Client(), "Graph: test", true);
      chart.AddIndex("GI", values.data());
      chart.ShowIndices();
      const auto curve = curveOf(Draw(chart));
      EXPECT_EQ(curve.size(), c.segments);
      for (const Segment& s : curve) {
        EXPECT_EQ(s.from.y, 693);
        EXPECT_EQ(s.to.y, 693);
      }
    }
  }
}

// A rainfall or temperature that is no number or infinite (a stored scenario can warm a winter
// past what a float holds) has no bar and no point: the temperature line breaks there, in the
// weekly and yearly Compare Years graphs and the Compare Locations one, and nothing of it is
// drawn above the plot, through the title strip.
TEST_F(CYChartTest, AClimateValueThatIsNoNumberHasNoBarAndBreaksTheTemperatureLine) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::vector<std::pair<int, float>> weeks;   // 0-based week, its temperature
    std::vector<std::pair<int, float>> months;  // 0-based month, its rainfall
    std::size_t segments;                       // of the 51 between the weeks
    std::size_t bars;                           // of the 12 months
  };
  const Case cases[] = {
      {.what = "an inner week and month", .weeks = {{20, nan}}, .months = {{3, nan}}, .segments = 49, .bars = 11},
      {.what = "infinite at the first and last week and month",
       .weeks = {{0, inf}, {51, -inf}},
       .months = {{0, inf}, {11, -inf}},
       .segments = 49,
       .bars = 10},
      {.what = "two weeks side by side", .weeks = {{10, inf}, {11, nan}}, .months = {}, .segments = 48, .bars = 12},
  };
  const auto rain = MonthRain();
  const auto whole = WeekValues(0, 0.5f);
  // The temperature line's segments (the frame's lines of that pen are level; the line's are not).
  auto lineOf = [](const std::vector<fw::DrawRecord>& records) {
    std::vector<Segment> line;
    for (const Segment& s : SegmentsWith(records, ScreenPen(1)))
      if (s.from.y != s.to.y) line.push_back(s);
    return line;
  };
  auto expectInsidePlot = [](const std::vector<Segment>& line) {
    for (const Segment& s : line) {
      EXPECT_GE(std::min(s.from.y, s.to.y), 65) << s.from.x << "," << s.from.y << " " << s.to.x << "," << s.to.y;
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto temperature = whole;
    for (const auto& [q, t] : c.weeks) temperature[static_cast<std::size_t>(q)] = t;
    auto rainfall = rain;
    for (const auto& [p, r] : c.months) rainfall[static_cast<std::size_t>(p)] = r;
    const bool lastDrawn = std::isfinite(temperature[51]);
    {
      SCOPED_TRACE("Compare Years, weekly, two years");
      TCYChartWindow chart(2, 2000, false, Client(), "Graph");
      chart.AddClimate(rainfall.data(), temperature.data(), temperature.data());
      chart.AddClimate(rain.data(), whole.data(), whole.data());
      const auto records = Draw(chart);
      const auto line = lineOf(records);
      EXPECT_EQ(line.size(), c.segments + 51 + (lastDrawn ? 1 : 0));
      expectInsidePlot(line);
      EXPECT_EQ(BoxesWith(records, fw::Brush(fw::Color::LtBlue)).size(), c.bars + 12);
    }
    {
      SCOPED_TRACE("Compare Years, yearly, the third of four years");
      TCYChartWindow chart(4, 2000, true, Client(), "Graph");
      for (int k = 0; k < 4; ++k) {
        const bool odd = k == 2;
        chart.AddClimate(odd ? rainfall.data() : rain.data(), odd ? temperature.data() : whole.data(),
                         odd ? temperature.data() : whole.data());
      }
      const auto records = Draw(chart);
      // The year's mean temperature is no number either: only the joint of the first two years is
      // left. Its rainfall bar goes where a month has no number.
      // The other years' mean is 12.75 degrees, 20 + (3.3 - 0.07 x 12.75) x 90 = 236.675 on the canvas.
      const auto line = SegmentsWith(records, ScreenPen(1));
      EXPECT_EQ(
          std::count_if(line.begin(), line.end(), [](const Segment& s) { return s.from.y == 236 && s.to.y == 236; }),
          1);
      expectInsidePlot(line);
      EXPECT_EQ(BoxesWith(records, fw::Brush(fw::Color::LtBlue)).size(), c.months.empty() ? 4u : 3u);
    }
    {
      SCOPED_TRACE("Compare Locations");
      TCLChartWindow chart(Client(), "Graph: test", true);
      chart.AddClimate(rainfall.data(), temperature.data());
      const auto records = Draw(chart);
      const auto line = lineOf(records);
      EXPECT_EQ(line.size(), c.segments);
      expectInsidePlot(line);
      EXPECT_EQ(BoxesWith(records, fw::Brush(fw::Color::LtBlue)).size(), c.bars);
    }
  }
}

// Every text a chart writes through the context, with its rectangle in canvas units as the
// context measures it (an upward text runs up from its position).
struct PlacedText {
  std::string text;
  fw::Rect rect;
};
template <typename Base>
class TextRectsDC : public Base {
 public:
  using Base::Base;
  void TextOut(int x, int y, std::string_view text) override {
    const fw::Size extent = this->GetTextExtent(text);
    const bool upward = this->GetFont().escapement == 900;
    texts.push_back({std::string(text), upward ? fw::Rect{x, y - extent.cx, x + extent.cy, y}
                                               : fw::Rect{x, y, x + extent.cx, y + extent.cy}});
    Base::TextOut(x, y, text);
  }
  std::vector<PlacedText> texts;
};

// The curves' lines of the note, after the rows of its heading, one after the other in rows a
// line apart, each read across the rows it takes: a row that goes on from a "-" joins the next
// at once, any other row with a blank.
std::vector<std::string> NoteCurves(const std::vector<PlacedText>& texts) {
  std::vector<std::string> curves;
  int row = 0;
  bool goesOn = false;
  bool heading = true;  // up to the row that ends in "top:"
  for (const PlacedText& t : texts) {
    if (t.rect.left != TCYChartWindow::NoteLeft) continue;
    if (t.rect.top != TCYChartWindow::NoteTop + row * TCYChartWindow::NoteLineStep) curves.push_back("(misplaced)");
    ++row;
    if (heading) {
      heading = t.text.size() < 4 || t.text.substr(t.text.size() - 4) != "top:";
      continue;
    }
    if (goesOn) curves.back() += (curves.back().back() == '-' ? "" : " ") + t.text;
    else curves.push_back(t.text);
    // A curve's line ends with its unit.
    goesOn = t.text.back() != '%';
  }
  return curves;
}

// No two texts of the yearly graph overlap, with one curve or four above the scale, nor does a
// text leave the canvas, however wide the values of the note and at whatever size the window
// draws it (the screen's fonts keep whole pixels, so a text takes more of some canvases than of
// others; about 1000 wide is the graph maximised in the frame's first size): measured on a real
// painter with the screen's fonts and the paper's, and in a metafile.
TEST_F(CYChartTest, TheNoteOfValuesAboveTheScaleOverlapsNoOtherText) {
  struct Curve {
    const char* label;
    std::vector<float> values;
  };
  struct Case {
    const char* what;
    std::vector<Curve> curves;
    // The note's curve lines, each as read across the lines it takes.
    std::vector<std::string> note;
  };
  // An infinite value, as the yearly table shows it: the limit of int.
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {.what = "one curve above",
       .curves = {{.label = "DS", .values = {0.5f, 9.99f, 3.0f, 0.4f, 0.3f, 0.2f, 0.1f}}},
       .note = {"DS 300-999 %"}},
      {.what = "four stresses above, from 200 to 999 %",
       .curves = {{.label = "CDS", .values = {2.0f, 9.99f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f}},
                  {.label = "CWS", .values = {9.99f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f}},
                  {.label = "HDS", .values = {2.0f, 3.0f, 9.99f, 4.0f, 5.0f, 6.0f, 7.0f}},
                  {.label = "HWS", .values = {2.0f, 3.0f, 4.0f, 9.99f, 5.0f, 6.0f, 7.0f}}},
       .note = {"CDS 200-999 %", "CWS 200-999 %", "HDS 200-999 %", "HWS 200-999 %"}},
      {.what = "four stresses at the limit of int",
       .curves = {{.label = "CDS", .values = {inf, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
                  {.label = "CWS", .values = {inf, inf, inf, inf, inf, inf, inf}},
                  {.label = "HDS", .values = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 3e7f}},
                  {.label = "HWS", .values = {inf, 0.5f, inf, 0.5f, inf, 0.5f, inf}}},
       .note = {"CDS 2147483647 %", "CWS 2147483647 %", "HDS 2147483647 %", "HWS 2147483647 %"}},
      {.what = "four ranges up to the limit of int",
       .curves = {{.label = "CDS", .values = {2.0f, inf, 3.0f, 0.5f, 0.5f, 0.5f, 0.5f}},
                  {.label = "CWS", .values = {9.99f, 2e7f, inf, 0.5f, 0.5f, 0.5f, 0.5f}},
                  {.label = "HDS", .values = {0.5f, 0.5f, 2.0e7f, 2.1e7f, 0.5f, 0.5f, 0.5f}},
                  {.label = "HWS", .values = {inf, 2.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}}},
       .note = {"CDS 200-2147483647 %", "CWS 999-2147483647 %", "HDS 2000000000-2100000000 %", "HWS 200-2147483647 %"}},
  };
  const auto rain = MonthRain();
  const auto tmin = Constant(10.0f);
  const auto tmax = Constant(25.0f);
  auto expectApart = [](const std::vector<PlacedText>& texts, int width, int height) {
    ASSERT_FALSE(texts.empty());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const fw::Rect& a = texts[i].rect;
      EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= width && a.bottom <= height)
          << texts[i].text << " leaves the canvas";
      for (std::size_t j = i + 1; j < texts.size(); ++j) {
        const fw::Rect& b = texts[j].rect;
        const bool overlap = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        EXPECT_FALSE(overlap) << "\"" << texts[i].text << "\" and \"" << texts[j].text << "\"";
      }
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCYChartWindow chart(7, 2001, true, Client(), "Graph");
    chart.AddTitle("[ G ] Example temperate insect/IN SALAH");
    for (int k = 0; k < 7; ++k) chart.AddClimate(rain.data(), tmin.data(), tmax.data());
    for (std::size_t i = 0; i < c.curves.size(); ++i) {
      for (float v : c.curves[i].values) chart.AddIndex(static_cast<int>(i), &v, true, false);
      chart.AddIndexLabel(static_cast<int>(i), c.curves[i].label);
    }
    const int width = chart.GetCanvasWidth();
    const int height = chart.GetCanvasHeight();
    const fw::Size size{width, height};
    for (const int drawn : {width, 1500, 1200, 998, 996, 990, 960, 800, 640, 480}) {
      SCOPED_TRACE(drawn);
      const fw::Size window{drawn, drawn * height / width + 1};
      const fw::Rect page{0, 0, window.cx, window.cy};
      for (const bool paper : {false, true}) {
        SCOPED_TRACE(paper ? "paper" : "screen");
        QImage image(window.cx, window.cy, QImage::Format_RGB32);
        image.fill(Qt::white);
        TextRectsDC<fw::QtPainterDC> dc(image);
        chart.DrawChart(dc, window, paper ? &page : nullptr);
        expectApart(dc.texts, width, height);
        EXPECT_EQ(NoteCurves(dc.texts), c.note);
      }
    }
    {
      SCOPED_TRACE("metafile");
      testfiles::TempDir dir;
      const std::string file = dir / "chart.wmf";
      TextRectsDC<KGMetaFileDC> dc(file.c_str(), width, height);
      chart.DrawChart(dc, size, nullptr);
      expectApart(dc.texts, width, height);
      EXPECT_EQ(NoteCurves(dc.texts), c.note);
    }
  }
}

TEST_F(CYChartTest, CurvesOutsideTheFourAndSingleValuesInTheWeeklyModeAreIgnored) {
  TCYChartWindow chart(2, 2000, false, Client(), "Graph");
  const auto before = Draw(chart).size();
  const float ei = 0.5f;
  const auto values = Constant(0.5f);
  chart.AddIndex(1, &ei, false, false);
  chart.AddIndex(4, values.data(), false, true);
  chart.AddIndex(-1, values.data(), false, true);
  chart.AddIndexLabel(7, "EI");
  EXPECT_EQ(Draw(chart).size(), before);
}

// ----- the climate comparison chart -----

class MetChartTest : public ChartTest {};

TEST_F(MetChartTest, OppositeHemispheresOutsideTheEquatorBandShiftTheLocation) {
  struct Case {
    float target;
    float location;
    float band;
    int shifted;
  };
  const Case cases[] = {
      {.target = 35, .location = -30, .band = 10, .shifted = 1},
      {.target = -30, .location = 35, .band = 10, .shifted = 1},
      {.target = 5, .location = -30, .band = 10, .shifted = 0},
      {.target = 35, .location = 30, .band = 10, .shifted = 0},
      {.target = 10, .location = -30, .band = 10, .shifted = 0},
      {.target = 35, .location = -5, .band = 0, .shifted = 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClimateChartShift(c.target, c.location, c.band), c.shifted) << c.target << " " << c.location;
}

TEST_F(MetChartTest, AShiftedLocationShowsJulyAndWeek27FirstAndSaysSo) {
  const auto targetRain = MonthRain();
  const auto locationRain = MonthRain();
  const auto targetT = Constant(10);
  const auto locationMin = WeekValues(-10, 1);
  const auto locationMax = WeekValues(0, 1);
  const auto humidity = Constant(50);
  for (int shifted : {1, 0}) {
    SCOPED_TRACE(shifted);
    TMetChartWindow chart(shifted, Client(), "Graph: Madrid / Perth");
    chart.AddLegend("Madrid", "Perth");
    chart.AddRainfall(targetRain.data(), locationRain.data());
    chart.AddTemperature(targetT.data(), targetT.data(), locationMin.data(), locationMax.data());
    chart.AddHumidity(humidity.data(), humidity.data(), humidity.data(), humidity.data());
    const auto records = Draw(chart);
    const auto target = BoxesWith(records, fw::Brush(fw::Color::LtBlue));
    const auto location = BoxesWith(records, fw::Brush(fw::Color::LtRed));
    ASSERT_EQ(target.size(), 13u);  // the swatch and 12 bars
    ASSERT_EQ(location.size(), 13u);
    EXPECT_EQ(target[1].rect, (fw::Rect{258, 65, 291, RainY(targetRain[0])}));
    EXPECT_EQ(location[1].rect, (fw::Rect{291, 65, 325, RainY(locationRain[shifted ? 6 : 0])}));
    // The location's minimum temperature line starts with week 27 when shifted.
    const auto lines = SegmentsWith(records, ScreenPen(2));
    ASSERT_GE(lines.size(), 51u);
    const float first = locationMin[shifted ? 26 : 0];
    EXPECT_EQ(lines[0].from.y, static_cast<int>(20 + static_cast<long double>(10 - (first + 10) * 0.08) * 90.0f));
    const auto texts = TextStrings(records);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("Perth shifted by 6 months")), shifted);
  }
}

TEST_F(MetChartTest, TheScalesHaveTheirTicksAndTemperaturesAreNotLimited) {
  TMetChartWindow chart(0, Client(), "Graph");
  const auto cold = Constant(-20);
  const auto hot = Constant(45);
  const auto humidity = Constant(100);
  chart.AddTemperature(cold.data(), hot.data(), cold.data(), hot.data());
  chart.AddHumidity(humidity.data(), humidity.data(), humidity.data(), humidity.data());
  const auto records = Draw(chart);
  std::set<int> leftTicks;
  for (const Segment& s : Segments(records))
    if (s.from.x == 247 && s.to.x == 253) leftTicks.insert(s.from.y);
  EXPECT_EQ(leftTicks, (std::set<int>{65, 155, 245, 335, 425, 560, 631, 703, 776, 847, 920}));
  const auto target = SegmentsWith(records, ScreenPen(3));
  ASSERT_EQ(target.size(), 51u * 3);
  EXPECT_EQ(target[0].from.y, 992);    // -20 °C, below the scale
  EXPECT_EQ(target[51].from.y, 523);   // 45 °C, into the upper panel
  EXPECT_EQ(target[102].from.y, 153);  // 100 % humidity
}

TEST_F(MetChartTest, OnPaperTheFourHumidityLinesDifferAndTheKeyShowsEach) {
  TMetChartWindow chart(0, Client(), "Graph");
  const auto rain = MonthRain();
  const auto t = Constant(15);
  const auto h9 = Constant(80);
  const auto h3 = Constant(40);
  chart.AddLegend("Target", "Location");
  chart.AddRainfall(rain.data(), rain.data());
  chart.AddTemperature(t.data(), t.data(), t.data(), t.data());
  chart.AddHumidity(h9.data(), h3.data(), h9.data(), h3.data());

  // The pen of each humidity line, by its height: 80 % or 40 % for the target and the location.
  auto humidityPens = [](const std::vector<fw::DrawRecord>& records) {
    std::vector<fw::Pen> pens;
    for (const Segment& s : Segments(records))
      if (s.from.x == 259 && (s.from.y == 207 || s.from.y == 315)) pens.push_back(s.pen);
    return pens;
  };
  const auto paper = Draw(chart, true);
  const auto pens = humidityPens(paper);
  ASSERT_EQ(pens.size(), 4u);  // target 9 am, target 3 pm, location 9 am, location 3 pm
  for (std::size_t i = 0; i < pens.size(); ++i)
    for (std::size_t j = i + 1; j < pens.size(); ++j) EXPECT_FALSE(pens[i] == pens[j]) << i << " " << j;
  // Each line's pen has a key sample at the key's height, and each time is named once per place.
  const auto key = [](const std::vector<fw::DrawRecord>& records) {
    std::vector<Segment> out;
    for (const Segment& s : Segments(records))
      if (s.from.y == 470 && s.to.y == 470) out.push_back(s);
    return out;
  };
  const auto paperKey = key(paper);
  for (const fw::Pen& pen : pens)
    EXPECT_TRUE(std::any_of(paperKey.begin(), paperKey.end(), [&](const Segment& s) { return s.pen == pen; }));
  auto texts = TextStrings(paper);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("9 am")), 2);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("3 pm")), 2);

  // The screen keeps one sample per time: the wide solid pen for 9 am, the dotted one for 3 pm.
  const auto screen = Draw(chart);
  const auto screenKey = key(screen);
  ASSERT_EQ(screenKey.size(), 2u);
  EXPECT_EQ(screenKey[0].from, (fw::Point{480, 470}));
  EXPECT_EQ(screenKey[0].to, (fw::Point{519, 470}));
  EXPECT_EQ(screenKey[0].pen, ScreenPen(1));
  EXPECT_EQ(screenKey[1].from, (fw::Point{826, 470}));
  EXPECT_EQ(screenKey[1].pen, ScreenPen(8));
  texts = TextStrings(screen);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("9 am")), 1);
  const auto screenPens = humidityPens(screen);
  ASSERT_EQ(screenPens.size(), 4u);
  EXPECT_EQ(screenPens[0], ScreenPen(3));
  EXPECT_EQ(screenPens[1], ScreenPen(7));
  EXPECT_EQ(screenPens[2], ScreenPen(2));
  EXPECT_EQ(screenPens[3], ScreenPen(6));
}

// ----- values far off every scale -----

// Huge scenario values give climates and indices far off the scales, up to infinite ones and ones
// that are not numbers. Each chart draws them at the edge of what a drawing holds (the 16-bit
// range of a metafile), never past it.
class FarOffScaleTest : public ChartTest {};

constexpr int kEdge = 32767;

// Every point a chart drew lies within the range.
void ExpectWithinTheRange(const std::vector<fw::DrawRecord>& records) {
  for (const fw::DrawRecord& r : records)
    for (const fw::Point& p : r.points) {
      EXPECT_LE(std::abs(p.x), kEdge) << static_cast<int>(r.kind);
      EXPECT_LE(std::abs(p.y), kEdge) << static_cast<int>(r.kind);
    }
}

TEST_F(FarOffScaleTest, EachChartDrawsThemAtTheEdgeOfTheRange) {
  const float infinite = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float value;
    // A rainfall or temperature that is no number or infinite has no bar and no line.
    int rainBottom;    // of the rainfall bars, which grow downwards from the plot's top
    int temperatureY;  // of the temperature lines, high values upwards
    int indexY;        // of a weekly index line, cut at 100 %; none for a value that is no number
  };
  const Case cases[] = {
      {.what = "the largest float",
       .value = std::numeric_limits<float>::max(),
       .rainBottom = kEdge,
       .temperatureY = -kEdge,
       .indexY = 468},
      {.what = "infinity", .value = infinite, .rainBottom = 0, .temperatureY = 0, .indexY = 468},
      {.what = "the least float",
       .value = -std::numeric_limits<float>::max(),
       .rainBottom = -kEdge,
       .temperatureY = kEdge,
       .indexY = kEdge},
      {.what = "minus infinity", .value = -infinite, .rainBottom = 0, .temperatureY = 0, .indexY = kEdge},
      {.what = "not a number",
       .value = std::numeric_limits<float>::quiet_NaN(),
       .rainBottom = 0,
       .temperatureY = 0,
       .indexY = 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<float, 12> rain{};
    rain.fill(c.value);
    const auto weeks = Constant(c.value);
    {
      TCLChartWindow chart(Client(), "Graph: test", true);
      chart.AddClimate(rain.data(), weeks.data());
      chart.AddIndex("GI", weeks.data());
      chart.ShowIndices();
      const auto records = Draw(chart);
      ExpectWithinTheRange(records);
      const auto bars = BoxesWith(records, fw::Brush(fw::Color::LtBlue));
      const auto temperature = SegmentsWith(records, ScreenPen(1));
      const bool drawn = std::isfinite(c.value);
      EXPECT_EQ(std::any_of(temperature.begin(), temperature.end(), [](const Segment& s) { return s.from.x == 132; }),
                drawn);
      if (drawn) {
        ASSERT_EQ(bars.size(), 12u);
        EXPECT_EQ(bars[0].rect.bottom, c.rainBottom);
        EXPECT_TRUE(std::any_of(temperature.begin(), temperature.end(),
                                [&](const Segment& s) { return s.from.x == 132 && s.from.y == c.temperatureY; }));
      } else {
        EXPECT_TRUE(bars.empty());
      }
      const auto index = SegmentsWith(records, ScreenPen(2));
      ASSERT_FALSE(index.empty());
      if (std::isnan(c.value)) {
        // The legend's sample line alone.
        ASSERT_EQ(index.size(), 1u);
        EXPECT_EQ(index[0].from.y, 416);
      } else {
        EXPECT_EQ(index[0].from.y, c.indexY);
      }
    }
    {
      TCYChartWindow chart(1, 2001, false, Client(), "Graph");
      chart.AddClimate(rain.data(), weeks.data(), weeks.data());
      chart.AddIndex(0, weeks.data(), false, true);
      chart.AddIndexLabel(0, "GI");
      const auto records = Draw(chart);
      ExpectWithinTheRange(records);
      const auto bars = BoxesWith(records, fw::Brush(fw::Color::LtBlue));
      if (!std::isfinite(c.value)) {
        EXPECT_TRUE(bars.empty());
      } else {
        ASSERT_EQ(bars.size(), 12u);
        EXPECT_EQ(bars[0].rect.bottom, c.rainBottom);
      }
    }
    {
      TMetChartWindow chart(0, Client(), "Graph");
      chart.AddRainfall(rain.data(), rain.data());
      chart.AddTemperature(weeks.data(), weeks.data(), weeks.data(), weeks.data());
      chart.AddHumidity(weeks.data(), weeks.data(), weeks.data(), weeks.data());
      const auto records = Draw(chart);
      ExpectWithinTheRange(records);
      const auto target = SegmentsWith(records, ScreenPen(3));
      if (!std::isfinite(c.value)) {
        EXPECT_TRUE(std::none_of(target.begin(), target.end(), [](const Segment& s) { return s.from.y != s.to.y; }));
      } else {
        ASSERT_FALSE(target.empty());
        EXPECT_EQ(target[0].from.y, c.temperatureY);
      }
    }
  }
}

// A yearly value off the scale is noted with its percentage as the yearly table shows it, of any
// size: cut toward zero and held at the largest int, 2,147,483,647.
TEST_F(FarOffScaleTest, TheCompareYearsNoteGivesAnyValueAboveTheScale) {
  const struct {
    float value;
    const char* note;
  } cases[] = {{.value = 1e30f, .note = "^ above the scale, drawn along its top: DS 2147483647 %"},
               {.value = std::numeric_limits<float>::infinity(),
                .note = "^ above the scale, drawn along its top: DS 2147483647 %"},
               {.value = 4.0299997f, .note = "^ above the scale, drawn along its top: DS 402 %"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    TCYChartWindow chart(1, 2000, true, Client(), "Graph");
    chart.AddIndex(0, &c.value, true, false);
    chart.AddIndexLabel(0, "DS");
    const auto records = Draw(chart);
    ExpectWithinTheRange(records);
    EXPECT_EQ(OffScaleNote(records), c.note);
  }
}

}  // namespace
