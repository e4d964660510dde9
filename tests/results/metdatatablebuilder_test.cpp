// The location met-data table and its builder: titles with their scenario marks, the table's
// cells (month names, five values with one decimal, the heading rows), the options' columns,
// the association with the dialog, and no hint dialog.
#include "results/metdatatablebuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/globaloptions.h"
#include "platform/application.h"
#include "resources/resources.h"
#include "results/locmetdatatable.h"
#include "results/monthlymetdata.h"
#include "resultstest.h"

namespace {

using resultstest::TestApp;

class MetDataTableTest : public fw::test::WindowTest {
 protected:
  void SetUp() override {
    resources::InstallResources();
    setenv("TZ", "UTC", 1);
    tzset();
    previous_ = SetOptions(&options);
    options.IntroOff = false;  // the builder shows no hint whatever this says
    app = std::make_unique<TestApp>("VDWIN_MENU");
    app->InitInstance();
    owner = new fw::Window(nullptr);
    for (int m = 0; m < 12; ++m) {
      data.values[0][m] = -1.25f + m;         // TMIN: half-way values round away from zero
      data.values[1][m] = 25.0f + 0.25f * m;  // quarters: exact halves at one decimal
      data.values[2][m] = 102.36f + 10.0f * m;
      data.values[3][m] = 80.0f;
      data.values[4][m] = 55.75f;
    }
  }
  void TearDown() override {
    WindowTest::TearDown();
    app.reset();
    delete owner;
    SetOptions(previous_);
  }

  TGlobalOptions options;
  TGlobalOptions* previous_ = nullptr;
  std::unique_ptr<TestApp> app;
  fw::Window* owner = nullptr;
  MonthlyMetData data;
};

TEST(MetDataTableTitle, ScenarioMarks) {
  const struct {
    bool greenhouse;
    bool irrigation;
    const char* title;
  } cases[] = {
      {true, true, "Met Data Table: GH / IR - Kisumu"},
      {true, false, "Met Data Table: GH - Kisumu"},
      {false, true, "Met Data Table: IR - Kisumu"},
      {false, false, "Met Data Table: Kisumu"},
  };
  for (const auto& c : cases) EXPECT_EQ(MetDataTableTitle("Kisumu", c.greenhouse, c.irrigation), c.title);
}

TEST_F(MetDataTableTest, YearTableOfCompareYears) {
  MetDataTableBuilder builder(app->client, owner, 42);
  options.LocMetData[2] = 0;  // RAIN
  const auto series = data.Series();
  TLocMetDataTable* table = builder.ShowYearTable(1987, "Kisumu", series.data(), true, false);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetCaption(), "Met Data Table: GH - Kisumu 1987");
  EXPECT_EQ(table->GetAssociate(), owner);
  EXPECT_EQ(table->GetGeneration(), 42);
  EXPECT_EQ(table->GetTableIndex(), 1);
  EXPECT_TRUE(table->IndexIsLocation());
  EXPECT_TRUE(table->IsVisible());
  // Its own size, not the default size of result tables, grown so that nothing is cut off.
  const fw::Rect rect = table->GetWindowRect();
  EXPECT_GE(rect.Width(), 442);
  EXPECT_GE(rect.Height(), 308);
  EXPECT_LT(rect.Width(), 760);
  const fw::Size fit = table->GetSheet()->FittingSize();
  const fw::Rect sheet = table->GetSheet()->GetWindowRect();
  EXPECT_GE(sheet.Width(), fit.cx);
  EXPECT_GE(sheet.Height(), fit.cy);
  EXPECT_EQ(table->GetRows(), 15);
  EXPECT_EQ(table->GetCols(), 7);

  const std::filesystem::path expected = std::filesystem::path(VELDRIX_TEST_FIXTURES) / "metdata_year.dump";
  std::ifstream in(expected, std::ios::binary);
  std::ostringstream want;
  want << in.rdbuf();
  const std::string dump = table->CellDump();
  if (dump != want.str()) {
    std::ofstream("metdata_year.actual", std::ios::binary) << dump;
    ADD_FAILURE() << "the dump differs from " << expected << "; this run's is in metdata_year.actual";
  }
  // The table keeps the options' columns as its own copy.
  options.LocMetData[2] = 1;
  EXPECT_EQ(table->GetColumnStates()->States[2], 0);
}

TEST_F(MetDataTableTest, LocationAndTargetTables) {
  MetDataTableBuilder builder(app->client, owner, 7);
  const auto series = data.Series();
  TLocMetDataTable* location = builder.ShowLocationTable(12, true, "Mombasa", series.data(), false, true);
  TLocMetDataTable* target = builder.ShowLocationTable(3, false, "Nairobi", series.data(), false, false);
  TLocMetDataTable* named = builder.ShowNamedTable("Somewhere", series.data(), true, true);
  ASSERT_NE(location, nullptr);
  ASSERT_NE(target, nullptr);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(location->GetCaption(), "Met Data Table: IR - Mombasa");
  EXPECT_EQ(location->GetTableIndex(), 12);
  EXPECT_TRUE(location->IndexIsLocation());
  EXPECT_EQ(target->GetCaption(), "Met Data Table: Nairobi");
  EXPECT_EQ(target->GetTableIndex(), 3);
  EXPECT_FALSE(target->IndexIsLocation());
  EXPECT_EQ(named->GetCaption(), "Met Data Table: Somewhere");
  // The "Generated:" line still carries the scenario the values were computed with.
  EXPECT_NE(named->Sheet().Model().Text(1, 1).find("[Greenhouse+Irrigation]"), std::string::npos);
  EXPECT_TRUE(named->IsActive());
  // All five columns on by default; a double click does nothing (no popup may open).
  for (int col = 1; col <= 7; ++col) EXPECT_FALSE(location->Sheet().Model().IsColHidden(col)) << col;
  location->GetSheet()->EvDoubleClick(5, 3);
  fw::test::ProcessEvents();
}

}  // namespace
