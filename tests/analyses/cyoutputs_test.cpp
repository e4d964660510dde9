// The outputs of the Compare Years window on a copy of the default data: the yearly and weekly
// tables (rows, species blocks, values cut toward zero, the yearly EI line, sheets that hold every
// year), the graph through its selection dialog and by request, the met-data table of one year,
// stale requests, and the text file against expected files with its failures; end to end on the
// London-Heathrow weather file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../results/chartfixture.h"
#include "../support/testfiles.h"
#include "analyses/compareyears.h"
#include "analyses/fileformat.h"
#include "analyses/texttable.h"
#include "cyfixture.h"
#include "engine/ecoindex.h"
#include "engine/soilmodelguard.h"
#include "foundation/globaloptions.h"
#include "foundation/numbertext.h"
#include "nanscenario.h"
#include "results/cychartwindow.h"
#include "results/locmetdatatable.h"
#include "results/resulttables.h"
#include "results/table.h"
#include "shell/windowopeners.h"

namespace {

namespace fs = std::filesystem;

using cytest::kShrub;
using cytest::kTemperate;
using cytest::kTropical;

// The made-up three-year station of the fixtures, stored with the shipped files' layout: month,
// year, then the five values in columns of seven after four header lines.
const char* const kTestville = "Testville";
const int kStart[DATCOL_COUNT] = {1, 1, 4, 9, 16, 23, 30, 37, 44};
const int kWidth[DATCOL_COUNT] = {0, 3, 5, 7, 7, 7, 7, 7, 0};

constexpr int kGraphDialogSpecies1 = 130;
constexpr int kGraphDialogSpecies2 = 131;
constexpr int kGraphDialogYearly = 1301;
constexpr int kGraphDialogWeekly = 1311;
constexpr int kGraphDialogGI = 103;
constexpr int kGraphDialogCS = 108;

std::string ReadFile(const fs::path& path) { return speciestest::FileBytes(path.string()); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, ',')) cells.push_back(cell);
  return cells;
}

// value x scale in single precision, cut toward zero: what the yearly rows and EI values show.
int Cut(float value, float scale) { return static_cast<int>(value * scale); }

class CompareYearsOutputsTest : public cytest::CompareYearsFixture {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    cytest::CompareYearsFixture::SetUp();
    services.clock->now = 1000000000;  // Sun Sep  9 01:46 2001
    GetOptions()->CloseWithCtrlDlg = false;
  }
  void PrepareFolder() override {
    cytest::CompareYearsFixture::PrepareFolder();
    AddDataFile("testville.dat", ReadFile(fs::path(VELDRIX_TEST_FIXTURES) / "testville.dat"), kTestville);
  }

  // A window whose run over the weather file has ended with OK; "" leaves a species unchosen.
  TCYDialog* OpenWithResults(const std::string& species1, const std::string& species2, bool greenhouse = false,
                             bool irrigation = false, const std::string& file = "testville.dat") {
    TCYDialog* dialog = Open();
    if (!dialog) return nullptr;
    if (!species1.empty()) Choose(dialog, 121, species1);
    if (!species2.empty()) Choose(dialog, 120, species2);
    if (greenhouse) dialog->PressButton(105);
    if (irrigation) dialog->PressButton(104);
    ChooseDataFile(dialog, file);
    cytest::RunLog log;
    DriveRun(log);
    dialog->PressButton(103);
    EXPECT_TRUE(dialog->IsControlEnabled(112)) << "the run did not finish";
    return dialog;
  }

  // The weekly table of the dialog's results, with all columns but the ones switched off.
  TCYWeeklyTable* ShowWeeklyTable(TCYDialog* dialog, int columnOff = -1) {
    dialog->TableColumns = std::make_unique<TColumnStates>();
    (*dialog->TableColumns)[20] = 0;
    if (columnOff >= 0) (*dialog->TableColumns)[columnOff] = 0;
    ShowWith(dialog, 110);
    return FindChild<TCYWeeklyTable>();
  }
  // Closes every window, the Compare Years window with its dialog included, and waits until they
  // are gone, so that the next case finds only its own.
  void CloseAll() {
    for (fw::MdiChild* child : Client()->MdiChildren()) child->CloseWindow();
    EXPECT_TRUE(fw::test::ProcessEventsUntil([this] { return Client()->MdiChildren().empty(); }, 10000));
  }

  // Show with the radio of that id pressed first.
  void ShowWith(TCYDialog* dialog, int radio) {
    dialog->PressButton(radio);
    dialog->PressButton(112);
    fw::test::ProcessEvents();
  }

  static std::string Cell(const TTable* table, int row, int col) {
    return table->Sheet().Model().DisplayText(row, col);
  }

  float Annual(TCYDialog* dialog, int year, int slot, int id) {
    float value = -1;
    EXPECT_EQ(dialog->GetRun().GetIndexValue(year, slot, id, &value), RUN_OK);
    return value;
  }
  const float* Weekly(TCYDialog* dialog, int year, int slot, int id) {
    const float* values = nullptr;
    EXPECT_EQ(dialog->GetRun().GetWeeklyIndex(year, slot, id, &values), RUN_OK);
    return values;
  }

  // The texts a chart window drew.
  static std::vector<std::string> ChartTexts(TCYChartWindow* chart) {
    return charttest::TextStrings(charttest::Draw(*chart));
  }
  static bool Holds(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts)
      if (t == text) return true;
    return false;
  }

  // The file against tests/analyses/fixtures/<name>; a differing file is kept as <name>.actual
  // in the test's working folder of the build.
  void ExpectSameAsExpectedFile(const std::string& written, const std::string& name) {
    const fs::path expected = fs::path(VELDRIX_TEST_FIXTURES) / name;
    if (written == ReadFile(expected)) return;
    const fs::path actual = previousFolder / (name + ".actual");
    std::ofstream(actual, std::ios::binary) << written;
    ADD_FAILURE() << name << " differs from " << expected << "; this run's file is " << actual;
  }

  // The text file written through the save dialog to path.
  void CreateFile(TCYDialog* dialog, const fs::path& path) {
    services.fileDialogs->Expect(path.string());
    ShowWith(dialog, 250);
  }
};

// ---------------------------------------------------------------------------------------------
// Tables

TEST_F(CompareYearsOutputsTest, YearlyTableHasARowPerYearAndTheSpeciesBlocksWhereTheyBelong) {
  struct Case {
    const char* species1;
    const char* species2;
    int block[2];  // first column of the block of slot 0 and slot 1, 0 for none
  };
  const Case cases[] = {
      {.species1 = kTemperate, .species2 = kTropical, .block = {9, 25}},
      {.species1 = "", .species2 = kTropical, .block = {0, 9}},
      {.species1 = kTemperate, .species2 = "", .block = {9, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.species1) + " | " + c.species2);
    TCYDialog* dialog = OpenWithResults(c.species1, c.species2);
    ASSERT_NE(dialog, nullptr);
    ShowWith(dialog, 110);
    auto* table = FindChild<TCYYearlyTable>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetCaption(),
              "Table:" + LocationCaption(c.species1, c.species2, kTestville, kCompareYearsTexts[0]) + " : Yearly");
    EXPECT_EQ(table->GetAssociate(), dialog);
    // Values whose scaled fraction is at least one half would read one higher when rounded.
    int cutNotRounded = 0;
    for (int y = 0; y < 3; ++y) {
      const int row = 5 + 2 * y;
      EXPECT_EQ(Cell(table, row, 1), std::to_string(2001 + y));
      for (int col = 1; col <= 40; ++col) EXPECT_EQ(Cell(table, row + 1, col), "") << "row " << row + 1;
      for (int slot = 0; slot < 2; ++slot) {
        const int first = c.block[slot];
        if (first == 0) continue;
        const int order[15] = {RESULT_EI, RESULT_DD, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
        for (int i = 0; i < 15; ++i) {
          const float value = Annual(dialog, y, slot, order[i]);
          const float scale = order[i] == RESULT_DD ? 1.0f : 100.0f;
          EXPECT_EQ(Cell(table, row, first + i), std::to_string(Cut(value, scale)))
              << "year " << y << " slot " << slot << " id " << order[i];
          if (value * scale - std::floor(value * scale) >= 0.5f) ++cutNotRounded;
        }
      }
    }
    EXPECT_GT(cutNotRounded, 0) << "no value shows that the cells are cut, not rounded";
    EXPECT_EQ(Cell(table, 11, 1), "");
    CloseAll();
  }
}

TEST_F(CompareYearsOutputsTest, WeeklyTableHasItsYearBlocksAndTheYearlyEILine) {
  struct Case {
    const char* name;
    int columnOff;   // an entry switched off, -1 for none
    int eiRow;       // row of the yearly EI line of the first year, 0 for none
    int eiColumn;    // its species 1 value
    int secondYear;  // first row of the second year
  };
  const Case cases[] = {
      {.name = "all columns", .columnOff = -1, .eiRow = 58, .eiColumn = 10, .secondYear = 60},
      {.name = "DD off", .columnOff = 5, .eiRow = 58, .eiColumn = 11, .secondYear = 60},
      {.name = "EI off", .columnOff = 19, .eiRow = 0, .eiColumn = 0, .secondYear = 58},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCYDialog* dialog = OpenWithResults(kTemperate, kTropical);
    ASSERT_NE(dialog, nullptr);
    auto* table = ShowWeeklyTable(dialog, c.columnOff);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->GetCaption().ends_with(" : Weekly"));
    EXPECT_EQ(Cell(table, 5, 1), "2001");
    EXPECT_EQ(Cell(table, 5, 2), "1");
    EXPECT_EQ(Cell(table, 56, 2), "52");
    EXPECT_EQ(Cell(table, 57, 2), "");
    const float* tmax = nullptr;
    ASSERT_EQ(dialog->GetRun().GetMetData(0, CLIM_MAXTEMP, &tmax, false), RUN_OK);
    EXPECT_EQ(Cell(table, 6, 4), FormatFixed(tmax[1], 1));
    EXPECT_EQ(Cell(table, 6, 10), FormatFixed(Weekly(dialog, 0, 0, RESULT_DD)[1], 0));
    EXPECT_EQ(Cell(table, 6, 11), std::to_string(IndexPercentage(Weekly(dialog, 0, 0, RESULT_GI)[1])));
    EXPECT_EQ(Cell(table, 6, 26), std::to_string(IndexPercentage(Weekly(dialog, 0, 1, RESULT_GI)[1])));
    if (c.eiRow > 0) {
      EXPECT_EQ(Cell(table, c.eiRow, 2), "Yearly EI values:");
      EXPECT_EQ(Cell(table, c.eiRow, c.eiColumn), std::to_string(Cut(Annual(dialog, 0, 0, RESULT_EI), 100)));
      EXPECT_EQ(Cell(table, c.eiRow, c.eiColumn + 15), std::to_string(Cut(Annual(dialog, 0, 1, RESULT_EI), 100)));
      EXPECT_EQ(Cell(table, c.eiRow + 1, 2), "");
    }
    EXPECT_EQ(Cell(table, 58, 2), c.eiRow == 58 ? "Yearly EI values:" : "1");
    EXPECT_EQ(Cell(table, c.secondYear, 1), "2002");
    EXPECT_EQ(Cell(table, c.secondYear, 2), "1");
    CloseAll();
  }
}

TEST_F(CompareYearsOutputsTest, ShowRefusesATableWithoutColumnsAndOtherwiseMakesTheChosenKind) {
  struct Case {
    const char* name;
    std::vector<int> on;  // the entries of the configuration's columns that are 1, all others 0
    const char* refusal;
    int yearly;
    int weekly;
  };
  std::vector<int> all;
  for (int e = 0; e < TColumnStates::Count; ++e) all.push_back(e);
  std::vector<int> weeklyOnly = all;
  weeklyOnly.erase(weeklyOnly.begin() + 20);
  const Case cases[] = {
      {.name = "the default columns", .on = all, .refusal = nullptr, .yearly = 1, .weekly = 0},
      {.name = "only EI", .on = {19, 20}, .refusal = kCompareYearsTexts[4], .yearly = 0, .weekly = 0},
      {.name = "the weekly table", .on = weeklyOnly, .refusal = nullptr, .yearly = 0, .weekly = 1},
      {.name = "only rainfall", .on = {2}, .refusal = nullptr, .yearly = 0, .weekly = 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TColumnStates configured;
    for (int e = 0; e < TColumnStates::Count; ++e) configured[e] = 0;
    for (int e : c.on) configured[e] = 1;
    GetOptions()->CompYr = configured;
    TCYDialog* dialog = OpenWithResults(kTemperate, "");
    ASSERT_NE(dialog, nullptr);
    if (c.refusal) services.messageBoxes->Expect(fw::IDOK, c.refusal);
    ShowWith(dialog, 110);
    EXPECT_EQ(CountChildren<TCYYearlyTable>(), c.yearly);
    EXPECT_EQ(CountChildren<TCYWeeklyTable>(), c.weekly);
    // The dialog edits a copy of its own; the configuration keeps its columns.
    EXPECT_EQ(dialog->TableColumns != nullptr, c.refusal == nullptr);
    EXPECT_EQ(GetOptions()->CompYr, configured);
    CloseAll();
  }
}

TEST_F(CompareYearsOutputsTest, SeventeenYearsOfTheDefaultFileFitTheirSheets) {
  TCYDialog* dialog = OpenWithResults(kTemperate, kTropical, false, false, "heathrow.dat");
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->GetRun().GetNumYears(), 17);
  ShowWith(dialog, 110);
  auto* yearly = FindChild<TCYYearlyTable>();
  ASSERT_NE(yearly, nullptr);
  EXPECT_GE(yearly->GetRows(), 37);
  EXPECT_EQ(Cell(yearly, 37, 1), "2020");
  EXPECT_EQ(Cell(yearly, 37, 39), std::to_string(Cut(Annual(dialog, 16, 1, RESULT_HWS), 100)));

  (*dialog->TableColumns)[20] = 0;
  dialog->PressButton(112);
  fw::test::ProcessEvents();
  auto* weekly = FindChild<TCYWeeklyTable>();
  ASSERT_NE(weekly, nullptr);
  // The last year's block: 16 blocks of 55 rows before it.
  const int last = 5 + 16 * 55;
  EXPECT_GE(weekly->GetRows(), last + 53);
  EXPECT_EQ(Cell(weekly, last, 1), "2020");
  EXPECT_EQ(Cell(weekly, last + 51, 2), "52");
  EXPECT_EQ(Cell(weekly, last + 51, 38), std::to_string(IndexPercentage(Weekly(dialog, 16, 1, RESULT_HWS)[51])));
  EXPECT_EQ(Cell(weekly, last + 53, 2), "Yearly EI values:");
  EXPECT_EQ(Cell(weekly, last + 53, 25), std::to_string(Cut(Annual(dialog, 16, 1, RESULT_EI), 100)));
}

// ---------------------------------------------------------------------------------------------
// Graphs

TEST_F(CompareYearsOutputsTest, TheGraphIsChosenInItsDialogOnceAndThenDrawnWithoutAsking) {
  TCYDialog* dialog = OpenWithResults(kTemperate, kTropical);
  ASSERT_NE(dialog, nullptr);
  services.OnModal("DLG_CYGRAPHSEL", [](fw::Dialog& d) { d.PressButton(fw::IDCANCEL); });
  ShowWith(dialog, 109);
  EXPECT_EQ(CountChildren<TCYChartWindow>(), 0);
  EXPECT_FALSE(dialog->GraphChosen);

  services.OnModal("DLG_CYGRAPHSEL", [](fw::Dialog& d) {
    EXPECT_TRUE(d.IsControlChecked(kGraphDialogYearly));
    d.PressButton(kGraphDialogSpecies2);
    d.PressButton(kGraphDialogWeekly);
    d.PressButton(kGraphDialogGI);
    d.PressButton(kGraphDialogCS);
    d.PressButton(fw::IDOK);
  });
  dialog->PressButton(112);
  fw::test::ProcessEvents();
  ASSERT_EQ(CountChildren<TCYChartWindow>(), 1);
  auto* chart = FindChild<TCYChartWindow>();
  EXPECT_EQ(chart->GetCaption(), "Graph: " + std::string(kTropical).substr(0, 20) + "/" + kTestville);
  EXPECT_EQ(chart->GetYears(), 3);
  EXPECT_FALSE(chart->IsYearly());
  EXPECT_EQ(chart->GetAssociate(), dialog);
  const std::vector<std::string> texts = ChartTexts(chart);
  EXPECT_TRUE(Holds(texts, "GI"));
  EXPECT_TRUE(Holds(texts, "CS"));
  EXPECT_FALSE(Holds(texts, "EI"));
  EXPECT_EQ(dialog->GraphSlot, 1);

  // The choice is kept: the next graph asks nothing.
  dialog->PressButton(112);
  fw::test::ProcessEvents();
  EXPECT_EQ(CountChildren<TCYChartWindow>(), 2);
}

TEST_F(CompareYearsOutputsTest, AGraphWithEIHasOneYearlyValuePerYear) {
  TCYDialog* dialog = OpenWithResults(kTemperate, "");
  ASSERT_NE(dialog, nullptr);
  services.OnModal("DLG_CYGRAPHSEL", [](fw::Dialog& d) {
    d.PressButton(kGraphDialogYearly);
    d.PressButton(102);  // EI
    d.PressButton(fw::IDOK);
  });
  ShowWith(dialog, 109);
  auto* chart = FindChild<TCYChartWindow>();
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->IsYearly());
  EXPECT_TRUE(Holds(ChartTexts(chart), "EI"));
  // Every year's EI point is drawn with the first curve's pen: lines between three years.
  const auto records = charttest::Draw(*chart);
  EXPECT_EQ(charttest::SegmentsWith(records, charttest::ScreenPen(2)).size(), 2u + 1u);
}

TEST_F(CompareYearsOutputsTest, TheYearlyGraphDrawsAStressAtTheYearsAccumulatedValue) {
  // The weekly values of a stress are rates; its yearly value, which the table and the file
  // show, accumulates them over the year's stressed spells.
  const struct {
    const char* species;
    int box;  // the stress's box in the graph dialog
    int id;
  } cases[] = {
      {.species = kTropical, .box = kGraphDialogCS, .id = RESULT_CS},
      {.species = kTemperate, .box = 112, .id = RESULT_DS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.species) + " " + GetEcoIndexTitle(c.id));
    TCYDialog* dialog = OpenWithResults(c.species, "");
    ASSERT_NE(dialog, nullptr);
    services.OnModal("DLG_CYGRAPHSEL", [&c](fw::Dialog& d) {
      d.PressButton(kGraphDialogYearly);
      d.PressButton(c.box);
      d.PressButton(fw::IDOK);
    });
    ShowWith(dialog, 109);
    auto* chart = FindChild<TCYChartWindow>();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(chart->IsYearly());
    // The index scale: 0 at 918 and 100 % 450 units higher; a year's point in its slot's middle.
    auto indexY = [](float v) { return static_cast<int>(918.0L - 450.0L * v); };
    const int years = dialog->GetRun().GetNumYears();
    bool differs = false;  // the year's value is not its last week's rate
    for (int y = 0; y < years; ++y) differs = differs || Annual(dialog, y, 0, c.id) != Weekly(dialog, y, 0, c.id)[51];
    ASSERT_TRUE(differs) << "the fixture does not tell the two values apart";
    const auto records = charttest::Draw(*chart);
    // A segment from each year's point to the next, then the legend's sample line. The plot's
    // frame ends at y 65 (190 %): a value above it is drawn along the top, at y 69, with an
    // arrowhead pointing up (two arms 20 units high), and the note beside the plot gives the
    // least and the most of those values.
    constexpr int kPanelTop = 65;
    constexpr int kAlongTop = 69;
    std::vector<charttest::Segment> segments;
    int arms = 0;
    for (const charttest::Segment& s : charttest::SegmentsWith(records, charttest::ScreenPen(2))) {
      const bool arm = std::abs(s.to.y - s.from.y) == 20 && std::min(s.from.y, s.to.y) == kAlongTop;
      if (arm) ++arms;
      else segments.push_back(s);
    }
    auto pointY = [&](int y) {
      const int at = indexY(Annual(dialog, y, 0, c.id));
      return at < kPanelTop ? kAlongTop : at;
    };
    std::vector<std::pair<fw::Point, fw::Point>> expected;
    int above = 0;
    float least = 0, most = 0;
    for (int y = 0; y < years; ++y) {
      const float value = Annual(dialog, y, 0, c.id);
      if (indexY(value) < kPanelTop) {
        least = above == 0 ? value : std::min(least, value);
        most = above == 0 ? value : std::max(most, value);
        ++above;
      }
      if (y == 0) continue;
      expected.emplace_back(fw::Point{250 + static_cast<int>((y - 0.5L) * 1500.0L / years), pointY(y - 1)},
                            fw::Point{250 + static_cast<int>((y + 0.5L) * 1500.0L / years), pointY(y)});
    }
    ASSERT_EQ(segments.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(segments[i].from, expected[i].first) << "segment " << i;
      EXPECT_EQ(segments[i].to, expected[i].second) << "segment " << i;
    }
    EXPECT_EQ(arms, 2 * above);
    const std::string note = charttest::OffScaleNote(records);
    if (above == 0) {
      EXPECT_EQ(note, "");
    } else {
      // As the yearly table shows them: whole percent, cut toward zero.
      auto percent = [](float v) { return std::to_string(Cut(v, 100)); };
      const std::string values = percent(least) == percent(most) ? percent(most) : percent(least) + "-" + percent(most);
      EXPECT_EQ(note,
                std::string("^ above the scale, drawn along its top: ") + GetEcoIndexTitle(c.id) + " " + values + " %");
    }
    CloseAll();
  }
}

// At In Salah the heat and dry stresses of the temperate insect lie above the scale in many
// years: the note gives the least and the most of them as the yearly table shows those years.
TEST_F(CompareYearsOutputsTest, TheNoteAtInSalahAgreesWithTheYearlyTable) {
  TCYDialog* dialog = OpenWithResults(kTemperate, "", false, false, "insalah.dat");
  ASSERT_NE(dialog, nullptr);
  services.OnModal("DLG_CYGRAPHSEL", [](fw::Dialog& d) {
    d.PressButton(kGraphDialogYearly);
    d.PressButton(111);  // Heat stress
    d.PressButton(112);  // Dry stress
    d.PressButton(fw::IDOK);
  });
  ShowWith(dialog, 109);
  auto* chart = FindChild<TCYChartWindow>();
  ASSERT_NE(chart, nullptr);
  const std::string note = charttest::OffScaleNote(charttest::Draw(*chart));
  ShowWith(dialog, 110);
  auto* table = FindChild<TCYYearlyTable>();
  ASSERT_NE(table, nullptr);
  // A yearly value is drawn above the scale where its height, 918 - 450 x v, lies above the
  // last curve's lane at 105; the table shows year y in row 5 + 2y, HS in column 17, DS in 18.
  const struct {
    const char* label;
    int id;
    int column;
  } curves[] = {{.label = "HS", .id = RESULT_HS, .column = 17}, {.label = "DS", .id = RESULT_DS, .column = 18}};
  std::string expected = "^ above the scale, drawn along its top:";
  bool first = true;
  for (const auto& curve : curves) {
    std::vector<int> shown;
    for (int y = 0; y < dialog->GetRun().GetNumYears(); ++y)
      if (static_cast<int>(918.0L - 450.0L * Annual(dialog, y, 0, curve.id)) < 105)
        shown.push_back(std::stoi(Cell(table, 5 + 2 * y, curve.column)));
    ASSERT_FALSE(shown.empty()) << curve.label << ": none above the scale";
    const int least = *std::min_element(shown.begin(), shown.end());
    const int most = *std::max_element(shown.begin(), shown.end());
    expected += std::string(first ? " " : "; ") + curve.label + " " + std::to_string(least) +
                (least == most ? "" : "-" + std::to_string(most)) + " %";
    first = false;
  }
  EXPECT_EQ(note, expected);
}

TEST_F(CompareYearsOutputsTest, ARequestForOneIndexDrawsItWithoutAsking) {
  TCYDialog* dialog = OpenWithResults(kTemperate, kTropical);
  ASSERT_NE(dialog, nullptr);
  // Whatever the remembered choice holds, a request names its own index and species.
  dialog->GraphChosen = true;
  dialog->GraphSlot = 0;
  dialog->GraphYearly = false;
  dialog->GraphIndices[RESULT_CS] = true;
  auto* table = ShowWeeklyTable(dialog);
  ASSERT_NE(table, nullptr);
  table->GetSheet()->EvDoubleClick(62, 26);  // week 3 of the second year, species 2's GI
  fw::test::ProcessEvents();
  auto* chart = FindChild<TCYChartWindow>();
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->GetCaption(), "Graph: " + std::string(kTropical).substr(0, 20) + "/" + kTestville);
  const std::vector<std::string> texts = ChartTexts(chart);
  EXPECT_TRUE(Holds(texts, "GI"));
  EXPECT_FALSE(Holds(texts, "CS"));
}

// ---------------------------------------------------------------------------------------------
// Met data and stale requests

TEST_F(CompareYearsOutputsTest, AMetDataRequestShowsTheYearOfItsIndexAndRefusesOthers) {
  TCYDialog* dialog = OpenWithResults(kTemperate, "");
  ASSERT_NE(dialog, nullptr);
  auto* table = ShowWeeklyTable(dialog);
  ASSERT_NE(table, nullptr);
  services.popupMenus->Expect(CM_TABLEMETDATA);
  table->GetSheet()->EvDoubleClick(60 + 4, 2);  // week 5 of the second year
  fw::test::ProcessEvents();
  auto* metData = FindChild<TLocMetDataTable>();
  ASSERT_NE(metData, nullptr);
  EXPECT_TRUE(metData->GetCaption().ends_with(std::string(kTestville) + " 2002")) << metData->GetCaption();
  const float* rain = nullptr;
  ASSERT_EQ(dialog->GetRun().GetMetData(1, CLIM_RAINFALL, &rain, true), RUN_OK);
  const std::string dump = metData->CellDump();
  EXPECT_NE(dump.find('"' + FormatFixed(rain[6], 1) + '"'), std::string::npos);
  EXPECT_EQ(metData->GetAssociate(), dialog);

  struct Case {
    int year;
  };
  const Case refused[] = {{.year = -1}, {.year = 3}, {.year = 1000}};
  for (const Case& c : refused) {
    LocationRequest request;
    request.stamp = dialog->Generation.Current();
    request.slot = c.year;
    request.location = 1;
    services.messageBoxes->Expect(fw::IDOK, "not among the results");
    dialog->SendMessage(UM_LOCATIONACTION, LA_METDATA, reinterpret_cast<fw::LParam>(&request));
    EXPECT_EQ(services.messageBoxes->Pending(), 0u) << c.year;
    EXPECT_EQ(CountChildren<TLocMetDataTable>(), 1) << c.year;
  }
}

TEST_F(CompareYearsOutputsTest, RequestsAreAnsweredFromTheRunUntilTheNextRunOrItsDataAreGone) {
  // What happens after the table was made.
  enum class Then {
    Nothing,
    OtherSpecies,
    NoFirstSpecies,
    Scenario,
    GlobalOptions,
    NoDataFile,
    OtherFileCancelled,
    NewRun,
    OtherFileRead,
    RunReadAnotherFile,
    OtherBase
  };
  struct Case {
    const char* name;
    Then then;
    bool answered;
  };
  const Case cases[] = {
      {.name = "nothing since", .then = Then::Nothing, .answered = true},
      {.name = "another species chosen", .then = Then::OtherSpecies, .answered = true},
      {.name = "the first species unchosen", .then = Then::NoFirstSpecies, .answered = true},
      {.name = "a scenario box ticked", .then = Then::Scenario, .answered = true},
      {.name = "the global options changed", .then = Then::GlobalOptions, .answered = true},
      {.name = "no data file chosen", .then = Then::NoDataFile, .answered = true},
      {.name = "another data file cancelled in its format dialog", .then = Then::OtherFileCancelled, .answered = true},
      {.name = "Run pressed again", .then = Then::NewRun, .answered = false},
      {.name = "another data file read", .then = Then::OtherFileRead, .answered = false},
      {.name = "the run read another file", .then = Then::RunReadAnotherFile, .answered = false},
      {.name = "another met-data base", .then = Then::OtherBase, .answered = false},
  };
  GetOptions()->CurrentGreenhouse = "Moderate warming";
  GetOptions()->CurrentIrrigation[1] = 10.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCYDialog* dialog = OpenWithResults(kTemperate, "", true);
    ASSERT_NE(dialog, nullptr);
    auto* table = ShowWeeklyTable(dialog);
    ASSERT_NE(table, nullptr);
    switch (c.then) {
      case Then::Nothing: break;
      case Then::OtherSpecies: Choose(dialog, 121, kTropical); break;
      case Then::NoFirstSpecies: Choose(dialog, 121, "(none)"); break;
      case Then::Scenario: dialog->PressButton(104); break;
      case Then::GlobalOptions: Window()->SendMessage(UM_SETTINGSCHANGED, 0, 0); break;
      case Then::NoDataFile: Choose(dialog, 101, "(none)"); break;
      case Then::OtherFileCancelled: ChooseDataFile(dialog, "heathrow.dat", fw::IDCANCEL); break;
      case Then::NewRun: dialog->Generation.NewRun(); break;
      case Then::OtherFileRead: ChooseDataFile(dialog, "heathrow.dat"); break;
      case Then::RunReadAnotherFile: {
        int badLine = 0;
        dialog->GetRun().SetDataFile("dat/testville.dat", kTestville, 51.0f, kStart, kWidth, 0, 0, 0, 4, &badLine);
        break;
      }
      case Then::OtherBase: Window()->SendMessage(UM_METBASECHANGED, 0, 0); break;
    }
    if (!c.answered) services.messageBoxes->Expect(fw::IDOK, kCompareYearsTexts[5]);
    table->GetSheet()->EvDoubleClick(6, 11);  // species 1's GI
    fw::test::ProcessEvents();
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(CountChildren<TCYChartWindow>(), c.answered ? 1 : 0);
    if (auto* chart = FindChild<TCYChartWindow>()) {
      // The run's species and scenario marks, whatever the dialog shows now.
      EXPECT_EQ(chart->GetCaption(), "Graph:  GH - " + std::string(kTemperate).substr(0, 20) + "/" + kTestville);
    }
    // The met data of a year, from the same table.
    if (c.answered) {
      services.popupMenus->Expect(CM_TABLEMETDATA);
      table->GetSheet()->EvDoubleClick(60 + 4, 2);  // week 5 of the second year
      fw::test::ProcessEvents();
      auto* metData = FindChild<TLocMetDataTable>();
      ASSERT_NE(metData, nullptr);
      EXPECT_EQ(metData->GetCaption(), std::string("Met Data Table: GH - ") + kTestville + " 2002");
    }
    CloseAll();
  }
}

TEST_F(CompareYearsOutputsTest, WeeklyTableAndDetailsRequestsDoNothing) {
  TCYDialog* dialog = OpenWithResults(kTemperate, "");
  ASSERT_NE(dialog, nullptr);
  const std::size_t childrenBefore = Client()->MdiChildren().size();
  for (int action : {LA_WEEKLYTABLE, LA_DETAILS, LA_NONE}) {
    LocationRequest request;
    request.stamp = dialog->Generation.Current();
    request.slot = 0;
    request.resultId = RESULT_GI;
    EXPECT_EQ(dialog->SendMessage(UM_LOCATIONACTION, action, reinterpret_cast<fw::LParam>(&request)), 0);
  }
  fw::test::ProcessEvents();
  EXPECT_EQ(Client()->MdiChildren().size(), childrenBefore);
}

// ---------------------------------------------------------------------------------------------
// The text file

TEST_F(CompareYearsOutputsTest, TheTextFileEqualsItsExpectedFile) {
  struct Case {
    const char* expected;
    const char* species1;
    const char* species2;
    bool greenhouse;
    bool irrigation;
    std::size_t cellsPerWeek;
  };
  const Case cases[] = {
      {.expected = "cy_file_species2.txt",
       .species1 = "",
       .species2 = kShrub,
       .greenhouse = false,
       .irrigation = false,
       .cellsPerWeek = 21},
      {.expected = "cy_file_two_species_scenario.txt",
       .species1 = kTemperate,
       .species2 = kShrub,
       .greenhouse = true,
       .irrigation = true,
       .cellsPerWeek = 35},
      {.expected = "cy_file_irrigation.txt",
       .species1 = kTemperate,
       .species2 = "",
       .greenhouse = false,
       .irrigation = true,
       .cellsPerWeek = 21},
  };
  GetOptions()->CurrentGreenhouse = "Moderate warming";
  GetOptions()->CurrentIrrigation[0] = 10.0f;
  GetOptions()->CurrentIrrigation[1] = 20.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TCYDialog* dialog = OpenWithResults(c.species1, c.species2, c.greenhouse, c.irrigation);
    ASSERT_NE(dialog, nullptr);
    const fs::path path = folder / c.expected;
    CreateFile(dialog, path);
    ASSERT_EQ(services.fileDialogs->Pending(), 0u);
    const fw::FileDialogRequest& asked = services.fileDialogs->Requests().back();
    EXPECT_EQ(asked.title, "Choose Output Table File - Select .TXT File");
    EXPECT_EQ(asked.filter, "Table File (*.txt)|*.txt|");
    EXPECT_EQ(asked.defaultExtension, "txt");
    EXPECT_TRUE(asked.overwritePrompt);
    const std::string written = ReadFile(path);
    ExpectSameAsExpectedFile(written, c.expected);

    // What the expected file holds, read back against the run.
    const std::vector<std::string> lines = Lines(written);
    ASSERT_EQ(lines.size(), 9u + 3u + 156u);
    EXPECT_EQ(lines[2].ends_with(' '), c.greenhouse || c.irrigation);
    EXPECT_EQ(lines[4], std::string("Location: ") + kTestville);
    for (int y = 0; y < 3; ++y) {
      std::string expected = std::to_string(2001 + y) + " Yearly EI values: ";
      if (*c.species1) expected += std::to_string(Cut(Annual(dialog, y, 0, RESULT_EI), 100));
      if (*c.species1 && *c.species2) expected += ", ";
      if (*c.species2) expected += std::to_string(Cut(Annual(dialog, y, 1, RESULT_EI), 100));
      EXPECT_EQ(lines[6 + y], expected);
    }
    EXPECT_EQ(Cells(lines[10]).size(), c.cellsPerWeek);
    const int slot = *c.species1 ? 0 : 1;
    bool zeroRain = false;
    for (int y = 0; y < 3; ++y) {
      for (int w = 0; w < 52; ++w) {
        const std::vector<std::string> cells = Cells(lines[12 + 52 * y + w]);
        ASSERT_EQ(cells.size(), c.cellsPerWeek) << "year " << y << " week " << w + 1;
        EXPECT_EQ(cells[0], std::to_string(2001 + y));
        EXPECT_EQ(cells[1], std::to_string(w + 1));
        EXPECT_EQ(cells[7], FormatFixed(Weekly(dialog, y, slot, RESULT_DD)[w], 1));
        EXPECT_EQ(cells[8], std::to_string(IndexPercentage(Weekly(dialog, y, slot, RESULT_GI)[w])));
        zeroRain = zeroRain || cells[4] == "0.0";
      }
    }
    // Irrigation and the scenario's rain change leave no dry week.
    if (!c.greenhouse && !c.irrigation) {
      EXPECT_TRUE(zeroRain) << "a dry week is written 0.0";
    }
    CloseAll();
  }
}

// A year's result that is no number shows as "NaN" in the yearly table and is written "NaN" in
// the text file (its yearly EI and its weekly values), never as a figure or an empty cell.
TEST_F(CompareYearsOutputsTest, AResultThatIsNoNumberIsNaNInTheTableAndTheTextFile) {
  nanscenario::MakeResultsNoNumber("Moderate warming");
  GetOptions()->CurrentGreenhouse = "Moderate warming";
  TCYDialog* dialog = OpenWithResults(kTemperate, "", true);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(std::isnan(Annual(dialog, 0, 0, RESULT_EI))) << "the scenario gives no result that is no number";
  ASSERT_FALSE(std::isnan(Annual(dialog, 0, 0, RESULT_MI))) << "every result is no number";

  // The yearly table: year y in row 5 + 2y; EI in column 9, DD in 10, then GI .. HWS.
  ShowWith(dialog, 110);
  auto* yearly = FindChild<TCYYearlyTable>();
  ASSERT_NE(yearly, nullptr);
  const int years = dialog->GetRun().GetNumYears();
  int nanCells = 0;
  for (int y = 0; y < years; ++y) {
    SCOPED_TRACE(y);
    for (int id : {RESULT_EI, RESULT_DD, RESULT_GI, RESULT_TI, RESULT_MI, RESULT_HS}) {
      const int col = id == RESULT_EI ? 9 : 9 + id + 1;
      const float value = Annual(dialog, y, 0, id);
      const std::string shown = Cell(yearly, 5 + 2 * y, col);
      if (std::isnan(value)) {
        EXPECT_EQ(shown, "NaN") << "column " << col;
        ++nanCells;
      } else {
        EXPECT_EQ(shown, std::to_string(Cut(value, id == RESULT_DD ? 1.0f : 100.0f))) << "column " << col;
      }
    }
  }
  EXPECT_GE(nanCells, years);

  // The text file: the yearly EI lines, then a line a week with DD, GI and TI in cells 7 to 9.
  const fs::path path = folder / "nan.txt";
  CreateFile(dialog, path);
  const std::vector<std::string> lines = Lines(ReadFile(path));
  ASSERT_EQ(lines.size(), 9u + static_cast<std::size_t>(years) + 52u * static_cast<std::size_t>(years));
  for (int y = 0; y < years; ++y) {
    const std::string ei = std::isnan(Annual(dialog, y, 0, RESULT_EI))
                               ? std::string("NaN")
                               : std::to_string(Cut(Annual(dialog, y, 0, RESULT_EI), 100));
    EXPECT_EQ(lines[6 + static_cast<std::size_t>(y)], std::to_string(2001 + y) + " Yearly EI values: " + ei);
  }
  int nanWeeks = 0;
  for (int y = 0; y < years; ++y)
    for (int w = 0; w < 52; ++w) {
      const std::vector<std::string> cells = Cells(lines[9 + static_cast<std::size_t>(years + 52 * y + w)]);
      ASSERT_GE(cells.size(), 10u);
      const float dd = Weekly(dialog, y, 0, RESULT_DD)[w];
      const float gi = Weekly(dialog, y, 0, RESULT_GI)[w];
      EXPECT_EQ(cells[7], std::isnan(dd) ? std::string("NaN") : FormatFixed(dd, 1)) << y << " " << w;
      EXPECT_EQ(cells[8], std::isnan(gi) ? std::string("NaN") : std::to_string(IndexPercentage(gi))) << y << " " << w;
      nanWeeks += std::isnan(dd) || std::isnan(gi) ? 1 : 0;
    }
  EXPECT_GT(nanWeeks, 0);
  CloseAll();
}

TEST_F(CompareYearsOutputsTest, AResultFileThatCannotBeWrittenIsReportedAndNoHalfFileIsLeft) {
  struct Case {
    const char* name;
    std::string target;       // relative to the program's folder unless absolute
    const char* oldContents;  // a file of that name before, or null
    bool diskFull;
    const char* linkTo = nullptr;  // the name is a link to this
  };
  const Case cases[] = {
      // A name typed in the dialog gets ".txt": a device is reached through a link of that name.
      {.name = "a link to a device that is always full",
       .target = "full.txt",
       .oldContents = nullptr,
       .diskFull = false,
       .linkTo = "/dev/full"},
      {.name = "a folder that does not exist", .target = "missing/out.txt", .oldContents = nullptr, .diskFull = false},
      {.name = "a full disk over an older file",
       .target = "old.txt",
       .oldContents = "the older results\n",
       .diskFull = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCYDialog* dialog = OpenWithResults(kTemperate, "");
    ASSERT_NE(dialog, nullptr);
    const fs::path path = c.target.starts_with("/") ? fs::path(c.target) : folder / c.target;
    if (c.oldContents) testfiles::WriteFile(path.string(), c.oldContents);
    if (c.linkTo) fs::create_symlink(c.linkTo, path);
    // The save dialog asks before an existing file is replaced.
    // A link is asked about by the file it leads to.
    if (fs::exists(path))
      services.messageBoxes->Expect(fw::IDYES,
                                    (c.linkTo ? std::string(c.linkTo) : path.filename().string()) + " already exists");
    services.messageBoxes->Expect(fw::IDOK, path.string());
    {
      std::optional<testfiles::FileSizeLimit> full;
      if (c.diskFull) full.emplace(64);
      CreateFile(dialog, path);
    }
    ASSERT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_NE(services.messageBoxes->Shown().back().flags & fw::MB_ICONSTOP, 0u);
    if (c.oldContents) {
      EXPECT_EQ(ReadFile(path), c.oldContents);
    } else if (c.linkTo) {
      EXPECT_EQ(fs::read_symlink(path), c.linkTo);
    } else {
      EXPECT_FALSE(fs::exists(path));
    }
    // No temporary file stays beside the results.
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    CloseAll();
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// A name typed without an extension is written with ".txt", the file the dialog asks about.
TEST_F(CompareYearsOutputsTest, TheSaveDialogAsksAboutTheFileOfTheCompletedName) {
  TCYDialog* dialog = OpenWithResults(kTemperate, "");
  ASSERT_NE(dialog, nullptr);
  testfiles::WriteFile((folder / "years.txt").string(), "older\n");
  services.fileDialogs->Expect((folder / "years").string());
  services.messageBoxes->Expect(fw::IDNO, "years.txt already exists");
  services.fileDialogs->Expect(std::nullopt);
  ShowWith(dialog, 250);
  EXPECT_EQ(ReadFile(folder / "years.txt"), "older\n");
  services.messageBoxes->Expect(fw::IDYES, "years.txt already exists");
  CreateFile(dialog, folder / "years");
  EXPECT_EQ(ReadFile(folder / "years.txt").rfind("CY Table: ", 0), 0u);
  EXPECT_FALSE(fs::exists(folder / "years"));
}

TEST_F(CompareYearsOutputsTest, CancelInTheSaveDialogWritesNothing) {
  TCYDialog* dialog = OpenWithResults(kTemperate, "");
  ASSERT_NE(dialog, nullptr);
  const auto before = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
  services.fileDialogs->Expect(std::nullopt);
  ShowWith(dialog, 250);
  EXPECT_EQ(services.fileDialogs->Pending(), 0u);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), before);
  EXPECT_EQ(dialog->GetControlText(112), "&Create");
}

// ---------------------------------------------------------------------------------------------
// End to end

TEST_F(CompareYearsOutputsTest, EveryYearOfTheLondonHeathrowFileHasTheEIOfTheEngine) {
  // The shipped layout of the file confirmed as it stands, then the run dialog to its end.
  TCYDialog* dialog = OpenWithResults(kTemperate, "", false, false, "heathrow.dat");
  ASSERT_NE(dialog, nullptr);

  const fs::path path = folder / "heathrow.txt";
  CreateFile(dialog, path);
  const std::vector<std::string> lines = Lines(ReadFile(path));
  ASSERT_GT(lines.size(), 6u + 17u);

  // The engine on its own over the same file with its stored layout.
  const FileFormat format("dat/heathrow.dat");
  std::int32_t start[FileFormat::ItemCount];
  std::int32_t width[FileFormat::ItemCount];
  format.GetColumns(start, width);
  CompYears run(GetScenarioSet(), Store());
  ASSERT_EQ(run.SetSpecies(0, kTemperate), RUN_OK);
  int badLine = 0;
  // The years are read with the soil-model values of the species, as the run dialog reads them.
  const SoilModelGuard soil(kTemperate, "");
  ASSERT_EQ(run.SetDataFile("dat/heathrow.dat", format.locationName, format.latitude, start, width, format.daily,
                            format.metric ? 0 : 1, format.relHumidity ? 0 : 1, format.headerLines, &badLine),
            RUN_OK);
  int percent = 0;
  int code = RUN_OK;
  for (int calls = 0; code == RUN_OK && calls < 100; ++calls) code = run.Run(100, &percent);
  ASSERT_EQ(code, RUN_DONE);
  ASSERT_EQ(run.GetNumYears(), 17);
  EXPECT_EQ(lines[4], "Location: " + format.locationName);
  for (int y = 0; y < run.GetNumYears(); ++y) {
    float ei = -1;
    ASSERT_EQ(run.GetIndexValue(y, 0, RESULT_EI, &ei), RUN_OK);
    EXPECT_EQ(lines[6 + static_cast<std::size_t>(y)],
              std::to_string(run.GetYear(y)) + " Yearly EI values: " + std::to_string(Cut(ei, 100)));
  }
  EXPECT_EQ(run.GetYear(0), 2004);
  EXPECT_EQ(lines[6 + 17], "");
}

}  // namespace
