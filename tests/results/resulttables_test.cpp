// The result-table kinds filled from small result sets: cell dumps (text, format, width, hidden)
// against expected dumps, double clicks that post requests or open the location popups, the
// weekly-table refusals, and the column dialogs of an open table.
#include "results/resulttables.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/globaloptions.h"
#include "platform/application.h"
#include "platform/dcrecorder.h"
#include "platform/dialog.h"
#include "platform/printing.h"
#include "platform/qtpainterdc.h"
#include "platform/sheetpainter.h"
#include "resources/resources.h"
#include "resultstest.h"
#include "tablefills.h"
#include "tests/results/pagecounter.h"

namespace {

using fw::LParam;
using fw::WParam;

using resultstest::TestApp;

// Stands for an analysis control dialog: records the requests that reach it.
class Receiver : public fw::Window {
 public:
  Receiver() : fw::Window(nullptr) {
    OnMessage(UM_LOCATIONACTION, [this](WParam w, LParam l) -> fw::LResult {
      received.emplace_back(static_cast<int>(w), *reinterpret_cast<const LocationRequest*>(l));
      return 0;
    });
    generation.NewRun();
  }
  std::vector<std::pair<int, LocationRequest>> received;
  RunGeneration generation;
};

// The lines of a dump whose row lies in one of the ranges (column lines always).
std::string RowsOf(const std::string& dump, const std::vector<std::pair<int, int>>& rows) {
  if (rows.empty()) return dump;
  std::istringstream in(dump);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    bool keep = line.rfind("col ", 0) == 0;
    if (!keep && line.size() > 1 && line[0] == 'R') {
      const int row = std::atoi(line.c_str() + 1);
      for (const auto& [first, last] : rows) keep = keep || (row >= first && row <= last);
    }
    if (keep) out += line + "\n";
  }
  return out;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ResultTablesTest : public fw::test::WindowTest {
 public:
  void SetUp() override {
    resources::InstallResources();
    setenv("TZ", "UTC", 1);
    tzset();
    previous_ = SetOptions(&options);
    options.IntroOff = true;
    app = std::make_unique<TestApp>("VDWIN_MENU");
    app->InitInstance();
  }
  void TearDown() override {
    WindowTest::TearDown();
    app.reset();
    SetOptions(previous_);
  }

  // Associates, creates hidden and hands back the table; the caller fills it.
  template <class T>
  T* Make(T* table) {
    table->SetVisibleOnCreate(false);
    table->SetAssociate(&dialog, dialog.generation.Current());
    EXPECT_TRUE(table->Create());
    return table;
  }

  void ExpectDump(const std::string& dump, const std::string& name) {
    const std::filesystem::path expected = std::filesystem::path(VELDRIX_TEST_FIXTURES) / (name + ".dump");
    const std::string want = ReadFile(expected);
    if (dump != want) {
      std::ofstream(name + ".actual", std::ios::binary) << dump;
      ADD_FAILURE() << name << ": the dump differs from " << expected << "; this run's dump is in "
                    << std::filesystem::absolute(name + ".actual");
    }
  }

  TGlobalOptions options;
  TGlobalOptions* previous_ = nullptr;
  std::unique_ptr<TestApp> app;
  Receiver dialog;
  const LQRSstring species1 = "Aphid A";
  const LQRSstring species2 = "Beetle B";
  const LQRSstring location = "Testville";
};

struct DumpCase {
  const char* name;
  std::function<TTable*(ResultTablesTest&)> make;  // made, filled and with its columns set
  std::vector<std::pair<int, int>> rows = {};      // rows compared (all when empty)
  int sheetRows = 0;
};

TColumnStates Without(std::initializer_list<int> entries) {
  TColumnStates states;
  for (int e : entries) states[e] = 0;
  return states;
}

TEST_F(ResultTablesTest, CellDumps) {
  const bool maskJuly[12] = {true, true, true, true, true, true, false, true, true, true, true, true};
  const DumpCase cases[] = {
      {.name = "cl_yearly_one_species",
       .make =
           [](ResultTablesTest& t) {
             auto* table = t.Make(new TCLYearlyTable(4, &t.species1, nullptr, false, false, *t.app->client, "CL"));
             tablefills::FillCLYearly(*table);
             const TColumnStates columns = Without({11});  // CS
             table->SetColumnStates(&columns);
             return table;
           },
       .sheetRows = 14},
      {.name = "cl_yearly_two_species",
       .make =
           [](ResultTablesTest& t) {
             auto* table = t.Make(new TCLYearlyTable(4, &t.species1, &t.species2, true, false, *t.app->client, "CL"));
             tablefills::FillCLYearly(*table);
             const TColumnStates columns = Without({3, 11});  // RAIN, CS
             table->SetColumnStates(&columns);
             return table;
           },
       .sheetRows = 14},
      {.name = "mc_three_targets",
       .make =
           [&](ResultTablesTest& t) {
             const LQRSstring continents[] = {"Africa", "Europe", "Oceania"};
             const LQRSstring countries[] = {"Kenya", "Norway", "Fiji"};
             const LQRSstring states[] = {"Rift Valley", "Oslo", "nostates"};
             const LQRSstring names[] = {"Nairobi", "Blindern", "Suva"};
             auto* table = t.Make(new TMCYearlyTable(4, 3, continents, countries, states, names, false, true, maskJuly,
                                                     *t.app->client, "MC"));
             tablefills::FillMC(*table, 3);
             const TColumnStates columns = Without({0, 5});  // CONTINENT, Min. Temp.
             table->SetColumnStates(&columns);
             return table;
           },
       .sheetRows = 14},
      {.name = "cy_yearly_3_years",
       .make =
           [](ResultTablesTest& t) {
             auto* table = t.Make(
                 new TCYYearlyTable(3, 1, &t.location, &t.species1, &t.species2, false, false, *t.app->client, "CY"));
             tablefills::FillCYYearly(*table, 3, 1961);
             const TColumnStates columns = Without({6});  // GI
             table->SetColumnStates(&columns);
             return table;
           },
       .sheetRows = 13},
      {.name = "cy_yearly_30_years",
       .make =
           [](ResultTablesTest& t) {
             auto* table = t.Make(
                 new TCYYearlyTable(30, 1, &t.location, &t.species1, nullptr, false, false, *t.app->client, "CY"));
             tablefills::FillCYYearly(*table, 30, 1961);
             const TColumnStates columns;
             table->SetColumnStates(&columns);
             return table;
           },
       .rows = {{1, 6}, {61, 67}},
       .sheetRows = 67},
      {.name = "cy_weekly_3_years",
       .make =
           [](ResultTablesTest& t) {
             auto* table = t.Make(new TCYWeeklyTable(3, true, 1, &t.location, &t.species1, &t.species2, false, false,
                                                     *t.app->client, "CY"));
             const TColumnStates columns = Without({1, 5});  // TMIN, DD: the EI values stand under GI
             tablefills::FillCYWeekly(*table, 3, 1961, columns);
             table->SetColumnStates(&columns);
             return table;
           },
       .rows = {{1, 6}, {55, 61}, {167, 172}},
       .sheetRows = 172},
      {.name = "cy_weekly_30_years",
       .make =
           [](ResultTablesTest& t) {
             auto* table = t.Make(new TCYWeeklyTable(30, true, 1, &t.location, nullptr, &t.species2, false, false,
                                                     *t.app->client, "CY"));
             const TColumnStates columns = Without({0, 1, 2, 3, 4});  // no weather: column 3 goes too
             tablefills::FillCYWeekly(*table, 30, 1961, columns);
             table->SetColumnStates(&columns);
             return table;
           },
       .rows = {{1, 5}, {1650, 1657}},
       .sheetRows = 1657},
  };
  for (const DumpCase& c : cases) {
    TTable* table = c.make(*this);
    ASSERT_NE(table, nullptr) << c.name;
    EXPECT_EQ(table->GetRows(), c.sheetRows) << c.name;
    // Every row written lies inside the sheet.
    EXPECT_LE(table->Sheet().Model().LastFilledRow(), table->GetRows()) << c.name;
    ExpectDump(RowsOf(table->CellDump(), c.rows), c.name);
    table->Destroy();
    delete table;
  }
}

// A double click on the real window: what reaches the dialog, or the popup and its choice.
struct WindowClickCase {
  const char* name;
  int kind;  // 0 CL yearly (species 1), 1 MC (3 targets), 2 CY weekly (3 years, EI lines), 3 CL weekly
  int row;
  int col;
  int popupChoice = 0;  // the command chosen in the location popup; -1: no popup may open
  int popupItems = 0;   // items the popup offers
  int action = 0;       // the action posted; -1: nothing
  int slot = 0;
  int location = 0;
  int resultId = 0;
};

TEST_F(ResultTablesTest, DoubleClicksPostRequestsOrOpenThePopup) {
  const WindowClickCase cases[] = {
      {.name = "CL GI value: graph",
       .kind = 0,
       .row = 5,
       .col = 10,
       .popupChoice = -1,
       .popupItems = 0,
       .action = LA_GRAPH,
       .slot = 0,
       .location = 1,
       .resultId = 1},
      {.name = "CL DD value: popup, weekly table",
       .kind = 0,
       .row = 6,
       .col = 8,
       .popupChoice = CM_WEEKLYTABLE,
       .popupItems = 3,
       .action = LA_WEEKLYTABLE,
       .slot = -1,
       .location = 2,
       .resultId = 17},
      {.name = "CL name: popup, met data",
       .kind = 0,
       .row = 4,
       .col = 4,
       .popupChoice = CM_TABLEMETDATA,
       .popupItems = 3,
       .action = LA_METDATA,
       .slot = -1,
       .location = 0,
       .resultId = 0},
      {.name = "CL name: popup, graph",
       .kind = 0,
       .row = 7,
       .col = 1,
       .popupChoice = CM_TABLEGRAPH,
       .popupItems = 3,
       .action = LA_GRAPH,
       .slot = -1,
       .location = 3,
       .resultId = 0},
      {.name = "CL popup closed", .kind = 0, .row = 7, .col = 1, .popupChoice = 0, .popupItems = 3, .action = -1},
      {.name = "CL header row", .kind = 0, .row = 2, .col = 10, .popupChoice = -1, .action = -1},
      {.name = "CL below the rows", .kind = 0, .row = 8, .col = 10, .popupChoice = -1, .action = -1},
      {.name = "MC target 1 Total: graph",
       .kind = 1,
       .row = 7,
       .col = 13,
       .popupChoice = -1,
       .action = LA_GRAPH,
       .slot = 1,
       .location = 0,
       .resultId = 0},
      {.name = "MC spacer: popup, met data",
       .kind = 1,
       .row = 8,
       .col = 12,
       .popupChoice = CM_TABLEMETDATA,
       .popupItems = 2,
       .action = LA_METDATA,
       .slot = -1,
       .location = 1,
       .resultId = 0},
      {.name = "MC title row", .kind = 1, .row = 6, .col = 13, .popupChoice = -1, .action = -1},
      {.name = "CY DD of year 1: popup, met data of year 1",
       .kind = 2,
       .row = 60,
       .col = 10,
       .popupChoice = CM_TABLEMETDATA,
       .popupItems = 2,
       .action = LA_METDATA,
       .slot = 1,
       .location = 1,
       .resultId = 0},
      {.name = "CY DD of year 2: popup, graph asks for the slot",
       .kind = 2,
       .row = 120,
       .col = 10,
       .popupChoice = CM_TABLEGRAPH,
       .popupItems = 2,
       .action = LA_GRAPH,
       .slot = -1,
       .location = 1,
       .resultId = 0},
      {.name = "CY HS of species 2: graph",
       .kind = 2,
       .row = 7,
       .col = 32,
       .popupChoice = -1,
       .action = LA_GRAPH,
       .slot = 1,
       .location = 1,
       .resultId = 7},
      {.name = "CY header row", .kind = 2, .row = 3, .col = 10, .popupChoice = -1, .action = -1},
      {.name = "CY below the last year block", .kind = 2, .row = 170, .col = 10, .popupChoice = -1, .action = -1},
      {.name = "CL weekly GI: graph",
       .kind = 3,
       .row = 9,
       .col = 6,
       .popupChoice = -1,
       .action = LA_GRAPH,
       .slot = 0,
       .location = 7,
       .resultId = 1},
      {.name = "CL weekly week: popup, met data",
       .kind = 3,
       .row = 9,
       .col = 1,
       .popupChoice = CM_TABLEMETDATA,
       .popupItems = 2,
       .action = LA_METDATA,
       .slot = -1,
       .location = 7,
       .resultId = 0},
  };
  for (const WindowClickCase& c : cases) {
    TTable* table = nullptr;
    switch (c.kind) {
      case 0: {
        auto* t = Make(new TCLYearlyTable(4, &species1, nullptr, false, false, *app->client, "CL"));
        tablefills::FillCLYearly(*t);
        table = t;
        break;
      }
      case 1: {
        const LQRSstring names[] = {"A", "B", "C"};
        const bool mask[12] = {true, true, true, true, true, true, true, true, true, true, true, true};
        auto* t = Make(new TMCYearlyTable(4, 3, names, names, names, names, false, false, mask, *app->client, "MC"));
        tablefills::FillMC(*t, 3);
        table = t;
        break;
      }
      case 2: {
        auto* t =
            Make(new TCYWeeklyTable(3, true, 1, &location, &species1, &species2, false, false, *app->client, "CY"));
        tablefills::FillCYWeekly(*t, 3, 1990, TColumnStates());
        table = t;
        break;
      }
      default:
        table = Make(new TCLWeeklyTable(7, &location, &species1, nullptr, false, false, *app->client, "CLW"));
        break;
    }
    const TColumnStates columns;
    table->SetColumnStates(&columns);
    if (c.popupChoice >= 0) services.popupMenus->Expect(c.popupChoice);
    const std::size_t shownBefore = services.popupMenus->Shown().size();
    table->GetSheet()->EvDoubleClick(c.row, c.col);
    fw::test::ProcessEvents();
    EXPECT_EQ(services.popupMenus->Pending(), 0u) << c.name << ": the popup did not open";
    if (c.popupChoice >= 0 && services.popupMenus->Shown().size() > shownBefore) {
      const fw::test::ShownPopupMenu& popup = services.popupMenus->Shown().back();
      std::vector<std::string> texts = {"Location &Met Data", "&Graph", "&Weekly Table"};
      std::vector<int> ids = {CM_TABLEMETDATA, CM_TABLEGRAPH, CM_WEEKLYTABLE};
      texts.resize(static_cast<std::size_t>(c.popupItems));
      ids.resize(static_cast<std::size_t>(c.popupItems));
      EXPECT_EQ(popup.texts, texts) << c.name;
      EXPECT_EQ(popup.ids, ids) << c.name;
    }
    if (c.action < 0) {
      EXPECT_TRUE(dialog.received.empty()) << c.name;
    } else {
      ASSERT_EQ(dialog.received.size(), 1u) << c.name;
      const auto& [action, request] = dialog.received.front();
      EXPECT_EQ(action, c.action) << c.name;
      EXPECT_EQ(request.slot, c.slot) << c.name;
      EXPECT_EQ(request.location, c.location) << c.name;
      EXPECT_EQ(request.resultId, c.resultId) << c.name;
      EXPECT_EQ(request.stamp, dialog.generation.Current()) << c.name;
    }
    dialog.received.clear();
    table->Destroy();
    delete table;
  }
}

TEST_F(ResultTablesTest, WeeklyTableRequestsAreRefusedWithoutColumnsOrAssociate) {
  auto* table = Make(new TCLYearlyTable(4, &species1, nullptr, false, false, *app->client, "CL"));
  tablefills::FillCLYearly(*table);
  const TColumnStates columns;
  table->SetColumnStates(&columns);
  for (int e = 0; e <= 14; ++e) options.CompLocWk[e] = 0;
  services.popupMenus->Expect(CM_WEEKLYTABLE);
  services.messageBoxes->Expect(fw::IDOK, "Compare Locations (Weekly)");
  table->GetSheet()->EvDoubleClick(5, 4);
  fw::test::ProcessEvents();
  ASSERT_FALSE(services.messageBoxes->Shown().empty());
  EXPECT_EQ(services.messageBoxes->Shown().back().caption, kNoWeeklyColumnsTitle);
  EXPECT_TRUE(dialog.received.empty());

  // Without an associate the refusal is the table's own, whatever the columns.
  table->SetAssociate(nullptr);
  services.popupMenus->Expect(CM_WEEKLYTABLE);
  services.messageBoxes->Expect(fw::IDOK, "Control Dialog has been closed");
  table->GetSheet()->EvDoubleClick(5, 4);
  services.messageBoxes->Expect(fw::IDOK, "Control Dialog has been closed");
  table->GetSheet()->EvDoubleClick(5, 10);  // a graph request
  fw::test::ProcessEvents();
  EXPECT_TRUE(dialog.received.empty());
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
}

TEST_F(ResultTablesTest, ColumnDialogOfAnOpenTable) {
  auto* table = Make(new TCLYearlyTable(4, &species1, &species2, false, false, *app->client, "CL"));
  tablefills::FillCLYearly(*table);
  const TColumnStates columns;
  table->SetColumnStates(&columns);
  // Cancelled: nothing changes, although a box was switched.
  services.OnModal("DLG_TBLOPTS", [](fw::Dialog& d) {
    d.PressButton(102 + 6);  // box 7: GI
    d.PressButton(fw::IDCANCEL);
  });
  table->EditOptions();
  EXPECT_FALSE(table->Sheet().Model().IsColHidden(10));
  // Confirmed with GI and RAIN off: both GI columns and RAIN with its spacer go.
  services.OnModal("DLG_TBLOPTS", [](fw::Dialog& d) {
    d.PressButton(102 + 6);
    d.PressButton(102 + 3);  // box 4: RAIN
    d.PressButton(fw::IDOK);
  });
  table->EditOptions();
  for (int col : {5, 6, 10, 26}) EXPECT_TRUE(table->Sheet().Model().IsColHidden(col)) << col;
  for (int col : {4, 7, 9, 11, 25, 27}) EXPECT_FALSE(table->Sheet().Model().IsColHidden(col)) << col;
  EXPECT_EQ(table->GetColumnStates()->States[6], 0);
  // Shown again, a column gets back the width it had.
  services.OnModal("DLG_TBLOPTS", [](fw::Dialog& d) {
    d.PressButton(102 + 6);
    d.PressButton(fw::IDOK);
  });
  table->EditOptions();
  EXPECT_EQ(table->Sheet().Model().ColWidth(10), (4 + 2) * 256);
  EXPECT_EQ(table->Sheet().Model().ColWidth(26), (4 + 2) * 256);
}

TEST_F(ResultTablesTest, MatchClimatesLineFollowsTheFirstShownLocationColumn) {
  const LQRSstring names[] = {"A"};
  const bool mask[12] = {true, true, true, true, true, true, true, true, true, true, true, true};
  auto* table = Make(new TMCYearlyTable(4, 1, names, names, names, names, false, false, mask, *app->client, "MC"));
  tablefills::FillMC(*table, 1);
  const struct {
    std::vector<int> off;
    int column;
  } cases[] = {{{}, 1}, {{0}, 2}, {{0, 1}, 3}, {{0, 1, 2}, 4}, {{}, 1}};
  for (const auto& c : cases) {
    TColumnStates columns;
    for (int e : c.off) columns[e] = 0;
    table->SetColumnStates(&columns);
    const fw::SheetModel& model = table->Sheet().Model();
    for (int col = 1; col <= 4; ++col) {
      EXPECT_EQ(model.IsEmpty(1, col), col != c.column) << "line in column " << c.column << ", cell " << col;
    }
    EXPECT_EQ(model.Text(1, c.column).rfind("Generated:   ", 0), 0u);
    // Every month took part: no mask after the stamp.
    EXPECT_EQ(model.Text(1, c.column).find("Mask"), std::string::npos);
  }
}

TEST_F(ResultTablesTest, PrintedBandsRightOfTheLocationColumnsShowThemAgain) {
  auto* table = Make(new TCLYearlyTable(4, &species1, &species2, false, false, *app->client, "CL"));
  tablefills::FillCLYearly(*table);
  // A dragged width is kept when the column dialog shows the columns again.
  table->Sheet().SetColWidth(2, 2, 33 * 256);
  table->GetSheet()->ColumnResized(2);
  table->HideColumn(2);
  table->ShowColumn(2);
  EXPECT_EQ(table->Sheet().Model().ColWidth(2), 33 * 256);
  const fw::SheetPrintSetup& setup = table->Sheet().PrintSetup();
  EXPECT_EQ(setup.titleColFirst, 1);
  EXPECT_EQ(setup.titleColLast, 4);
  // An A4 page at 96 dots per inch holds a band of the 38 columns at a time.
  fw::RecorderDC dc;
  const fw::SheetPages pages(table->Sheet().Model(), dc, fw::Rect{0, 0, 794, 1123}, setup);
  ASSERT_GE(pages.Count(), 2);
  int bandsRight = 0;
  for (int page = 1; page <= pages.Count(); ++page) {
    fw::RecorderDC drawn;
    pages.DrawPage(page, drawn);
    std::vector<std::string> texts;
    for (const fw::DrawRecord& r : drawn.OfKind(fw::DrawRecord::Kind::ExtTextOut)) texts.push_back(r.text);
    auto holds = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
    for (const char* place : {"Malindi", "Mombasa", "Tanga", "Cusco", "LOCATION"})
      EXPECT_TRUE(holds(place)) << "page " << page << " lacks " << place;
    if (pages.PageRange(page).col1 > 4) {
      ++bandsRight;
      // The four location columns would take more than a third of the page: LOCATION alone.
      EXPECT_EQ(pages.TitleRange(page)->col1, 4);
      EXPECT_FALSE(holds("Kenya") || holds("COUNTRY")) << "page " << page;
    }
  }
  EXPECT_GE(bandsRight, 1);
}

// The species titles drawn on each page of the table's printout (laid out on the recording
// context, which measures a text as its characters times the font's mean width), each with
// whether it shows whole; and whether a text shows whole wherever it is drawn.
struct DrawnTexts {
  std::vector<std::vector<std::pair<std::string, bool>>> titles;  // of each page
  std::vector<std::pair<int, int>> bands;                         // the first page of each band and its first column
  std::vector<int> bandEnds;                                      // and its last column
  bool wholeWhereDrawn(const std::string& text) const { return !cut.contains(text) && drawn.contains(text); }
  std::set<std::string> drawn, cut;
};
DrawnTexts DrawnOnA4(TTable& table, const std::vector<std::string>& titles) {
  const fw::DeviceCaps a4 = fw::DeviceCaps::ForPixels(9583, 13699, 1200, 1200);
  fw::RecorderDC measure(a4);
  const fw::SheetPages pages(table.Sheet().Model(), measure, fw::Rect{0, 0, 9583, 13699}, table.Sheet().PrintSetup());
  DrawnTexts out;
  for (int page = 1; page <= pages.Count(); ++page) {
    if (page == 1 || pages.PageRange(page).col1 != pages.PageRange(page - 1).col1) {
      out.bands.emplace_back(page, pages.PageRange(page).col1);
      out.bandEnds.push_back(pages.PageRange(page).col2);
    }
    fw::RecorderDC drawn(a4);
    pages.DrawPage(page, drawn);
    auto& onPage = out.titles.emplace_back();
    for (const fw::DrawRecord& r : drawn.OfKind(fw::DrawRecord::Kind::ExtTextOut)) {
      if (r.points.size() != 3) continue;
      int left = r.points[1].x;
      int right = r.points[2].x;
      if (r.state.clipped) {
        left = std::max(left, r.state.clipDevice.left);
        right = std::min(right, r.state.clipDevice.right);
      }
      const int start = r.points[0].x;
      const int end = start + fw::EstimateTextExtent(r.state.font, r.text).cx;
      if (end <= left || start >= right) continue;  // wholly clipped away
      const bool whole = start >= left && end <= right;
      out.drawn.insert(r.text);
      if (!whole) out.cut.insert(r.text);
      if (std::find(titles.begin(), titles.end(), r.text) != titles.end()) onPage.emplace_back(r.text, whole);
    }
  }
  return out;
}

// Each band's first page shows, whole, the title of every block (first and last column) that
// holds some of the band's columns, and no other.
void ExpectEachBandNamesItsBlocks(const DrawnTexts& drawn, const std::vector<std::string>& titles,
                                  const std::vector<std::pair<int, int>>& blocks) {
  for (std::size_t band = 0; band < drawn.bands.size(); ++band) {
    const auto [page, first] = drawn.bands[band];
    std::vector<std::pair<std::string, bool>> named;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
      if (first <= blocks[k].second && drawn.bandEnds[band] >= blocks[k].first) named.emplace_back(titles[k], true);
    }
    std::vector<std::pair<std::string, bool>> shown = drawn.titles[static_cast<std::size_t>(page - 1)];
    std::sort(shown.begin(), shown.end());
    std::sort(named.begin(), named.end());
    EXPECT_EQ(shown, named) << "page " << page;
  }
}

// A location row written at once holds what its location and then each run's numbers put by the
// cursor hold, the cursor left where they leave it; also where the sheet cannot take the row at
// once and it is written the slow way.
TEST_F(ResultTablesTest, ALocationRowAtOnceHoldsWhatItsCellsOneByOneHold) {
  using Run = fw::SheetModel::NumberRun;
  float values[31];
  for (int k = 0; k < 31; ++k) values[k] = 37.5f * static_cast<float>(k) - 100.0f;
  struct Place {
    std::string name, continent, country, state;
  };
  const std::vector<Place> places = {{"Malindi", "Africa", "Kenya", "Coast"},
                                     {"Mombasa", "Africa", "Kenya", "Coast"},
                                     {"Lamu", "Africa", "Kenya", "nostates"},
                                     {"Tanga", "Africa", "Tanzania", "Coast"},
                                     {std::string(200, 'x'), "Europe", "Spain", "Murcia"},
                                     {"Cartagena", "Europe", "Spain", "Murcia"}};
  struct Case {
    const char* what;
    std::vector<Run> runs;
  };
  const Case cases[] = {
      {.what = "the rainfall and both species",
       .runs = {{.col = 6, .count = 1, .values = values},
                {.col = 8, .count = 15, .values = values + 1},
                {.col = 24, .count = 15, .values = values + 16}}},
      {.what = "values a run does not hold left out",
       .runs = {{.col = 6, .count = 1, .values = values},
                {.col = 9, .count = 3, .values = values + 2},
                {.col = 13, .count = 10, .values = values + 6},
                {.col = 24, .count = 14, .values = values + 16}}},
      {.what = "more runs than the sheet takes at once",
       .runs = {{.col = 6, .count = 1, .values = values},
                {.col = 8, .count = 2, .values = values + 1},
                {.col = 11, .count = 2, .values = values + 3},
                {.col = 14, .count = 2, .values = values + 5},
                {.col = 17, .count = 2, .values = values + 7},
                {.col = 20, .count = 2, .values = values + 9},
                {.col = 24, .count = 15, .values = values + 16}}},
      {.what = "the location alone", .runs = {}},
  };
  const std::regex generated("\"Generated:   [^\"]*\"");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int count = static_cast<int>(places.size());
    auto* atOnce = Make(new TCLYearlyTable(count, &species1, &species2, false, false, *app->client, "CL"));
    auto* oneByOne = Make(new TCLYearlyTable(count, &species1, &species2, false, false, *app->client, "CL"));
    for (const Place& p : places) {
      atOnce->PutLocationRow(p.name, p.continent, p.country, p.state, c.runs.data(), static_cast<int>(c.runs.size()));
      oneByOne->PutLocation(p.name, p.continent, p.country, p.state);
      for (const Run& run : c.runs) {
        oneByOne->GoToColumn(run.col);
        oneByOne->PutNumbers(run.values, run.count, 0);
      }
      EXPECT_EQ(atOnce->GetRow(), oneByOne->GetRow());
      EXPECT_EQ(atOnce->GetColumn(), oneByOne->GetColumn());
    }
    EXPECT_EQ(std::regex_replace(atOnce->CellDump(), generated, "(time)"),
              std::regex_replace(oneByOne->CellDump(), generated, "(time)"));
    atOnce->CloseWindow();
    oneByOne->CloseWindow();
  }
}

TEST_F(ResultTablesTest, TheWorldTablePrintsInAsManyBandsAsWithoutLocationEachWithTheSpeciesTitleWhole) {
  // The default world yearly table: 2,242 stations, one species or two. A long name of a
  // station runs on from LOCATION into the empty column after it.
  const LQRSstring species[] = {"Example tropical insect", "Example temperate insect"};
  const std::string longName = "Vitoria Da Conquista";
  auto world = [&](int count) {
    auto* table = Make(
        new TCLYearlyTable(2242, &species[0], count == 2 ? &species[1] : nullptr, false, false, *app->client, "CL"));
    for (int i = 0; i < 2242; ++i) {
      table->PutLocation(i == 2000 ? longName : "Station " + std::to_string(i), "Africa", "Kenya", "Coast");
      const float rain = 1234.0f;
      table->PutNumbers(&rain, 1, 0);
      float values[15];
      for (int k = 0; k < 15; ++k) values[k] = 100.0f * k + 0.5f;
      for (int slot = 0; slot < count; ++slot) {
        table->MoveRight(1);
        table->PutNumbers(values, 15, 0);
      }
    }
    table->ShowTable();
    return table;
  };
  auto counter = std::make_shared<PageCounter>(1200);
  const auto saved = fw::GetPrinterService();
  fw::GetPrinterService() = counter;
  const std::vector<std::string> titles = {std::string(9, ' ') + species[0], std::string(9, ' ') + species[1]};

  // At the table's own size a digit takes 93 dots, a row 250 and the body of the page 8,983
  // dots across and 11,849 down below the headings: 47 rows a page, 48 pages a band. The first
  // band holds the four location columns of 17 digits, the narrow columns of 5, RAIN of 8 and
  // DD of 6 (92 digits, 8,556 dots); without any column repeated the 14 columns left (84
  // digits) took a second band, 96 pages in all. LOCATION on the second band needs 101
  // digits there, 9,393 dots: a third band, 144 pages.
  // Printed at 98 % (a font of 163 dots, a digit of 91, a row of 245, the species title's of
  // 327): the first band holds EI as well (98 digits, 8,918 dots), the second LOCATION and the
  // 13 left (95 digits, 8,645), 48 rows a page and 47 pages a band: 94 pages. At 99 % a digit
  // takes 92 dots and the first band no more columns.
  // The four location columns on every band took five bands (240 pages).
  TCLYearlyTable* table = world(1);
  table->EvCommand(CM_FILEPRINT);
  EXPECT_EQ(counter->pages, 2 * 47);
  // Every band names the species on its first page, whole; the long name too stands whole.
  // The species' block takes columns 7 to 22 (the second's 23 to 38).
  DrawnTexts drawn = DrawnOnA4(*table, titles);
  EXPECT_GE(drawn.bands.size(), 3u);
  ExpectEachBandNamesItsBlocks(drawn, titles, {{7, 22}});
  EXPECT_TRUE(drawn.wholeWhereDrawn(longName));
  // A COUNTRY column widened to 35 digits (3,255 dots) leaves 18,042 dots, too many for two
  // bands with or without LOCATION repeated: three bands at the table's own size, 144 pages.
  table->Sheet().SetColWidth(2, 2, 33 * 256);
  table->EvCommand(CM_FILEPRINT);
  EXPECT_EQ(counter->pages, 3 * 48);

  // Two species: the 15 columns of the second after its narrow one add 95 digits. At the
  // table's own size they took three bands without LOCATION repeated (144 pages) and take
  // four with it. At 93 % (a digit of 86 dots, a row of 233, 50 rows a page and 45 pages a
  // band) the body takes 104 digits, and three bands hold them: 104 digits, LOCATION and 83,
  // LOCATION and 84. At 94 % (a digit of 87, 103 to a body) four are needed. Each band names
  // the species whose columns it holds.
  table = world(2);
  table->EvCommand(CM_FILEPRINT);
  EXPECT_EQ(counter->pages, 3 * 45);
  drawn = DrawnOnA4(*table, titles);
  EXPECT_GE(drawn.bands.size(), 4u);
  ExpectEachBandNamesItsBlocks(drawn, titles, {{7, 22}, {23, 38}});
  fw::GetPrinterService() = saved;
}

TEST_F(ResultTablesTest, EveryPrintedBandOfTheMatchTableNamesItsTargets) {
  const LQRSstring continents[] = {"Africa", "Europe", "Oceania"};
  const LQRSstring countries[] = {"Kenya", "Norway", "Fiji"};
  const LQRSstring states[] = {"Rift Valley", "Oslo", "nostates"};
  const LQRSstring names[] = {"Nairobi Dagoretti Corner", "Blindern", "Suva"};
  const bool mask[12] = {true, true, true, true, true, true, true, true, true, true, true, true};
  auto* table =
      Make(new TMCYearlyTable(4, 3, continents, countries, states, names, false, false, mask, *app->client, "MC"));
  tablefills::FillMC(*table, 3);
  table->ShowTable();
  // Each target's block is its narrow column, where its four heading lines stand, and six
  // columns of values: 5 to 11, 12 to 18, 19 to 25.
  std::vector<std::string> headings;
  for (const LQRSstring& name : names) headings.push_back(std::string(9, ' ') + name);
  const DrawnTexts drawn = DrawnOnA4(*table, headings);
  EXPECT_GE(drawn.bands.size(), 3u);
  ExpectEachBandNamesItsBlocks(drawn, headings, {{5, 11}, {12, 18}, {19, 25}});
}

}  // namespace
