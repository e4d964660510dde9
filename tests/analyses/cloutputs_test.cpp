// The outputs of the Compare Locations window over a run of the small selection: the value
// getters, the table windows, the yearly table, the map's point file and the map options.
#include <cmath>
#include <string>
#include <vector>

#include "comparelocfixture.h"
#include "engine/runbase.h"
#include "results/resulttables.h"

namespace {

using namespace comparelocfixture;

class CompareLocationsOutputsTest : public CompareLocationsTest {};

TEST_F(CompareLocationsOutputsTest, YearlyValuesComeInTheirOrderAndAMissingResultIsNoNumber) {
  TCLDialog* dialog = OpenAndRun(kTemperate, "(none)", "Three European stations");
  ASSERT_TRUE(dialog->IsControlEnabled(112));
  CompLoc& run = dialog->GetRun();
  // Position: result id and the factor the getter applies.
  struct Position {
    int resultId;
    float factor;
  };
  const Position positions[16] = {{14, 1},  {0, 1},   {15, 100}, {1, 100}, {2, 100},  {3, 100},  {4, 100},  {5, 100},
                                  {6, 100}, {7, 100}, {8, 100},  {9, 100}, {10, 100}, {11, 100}, {12, 100}, {13, 100}};
  for (int location = 0; location < run.GetNumLocations(); ++location) {
    SCOPED_TRACE(location);
    float values[16];
    ASSERT_TRUE(dialog->GetYearlyValues(location, 0, values));
    for (int i = 0; i < 16; ++i) {
      float expected = 0.0f;
      ASSERT_EQ(run.GetIndexValue(location, 0, positions[i].resultId, &expected), RUN_OK);
      EXPECT_FLOAT_EQ(values[i], expected * positions[i].factor) << "position " << i;
    }
  }
  // The empty slot and a location outside the run have no results: no value reads as a number.
  struct Missing {
    int location;
    int slot;
  };
  for (Missing m : {Missing{0, 1}, Missing{3, 0}, Missing{-1, 0}}) {
    float values[16];
    EXPECT_FALSE(dialog->GetYearlyValues(m.location, m.slot, values));
    for (float v : values) EXPECT_TRUE(std::isnan(v));
  }
}

TEST_F(CompareLocationsOutputsTest, WeeklyValuesAreTheRunsSeriesOrNone) {
  TCLDialog* dialog = OpenAndRun("(none)", kWeed, "Three European stations");
  ASSERT_TRUE(dialog->IsControlEnabled(112));
  const float* series[14];
  ASSERT_EQ(dialog->GetWeeklyValues(2, 1, series), RUN_OK);
  for (int id = 0; id < 14; ++id) {
    const float* expected = nullptr;
    ASSERT_EQ(dialog->GetRun().GetWeeklyIndex(2, 1, id, &expected), RUN_OK);
    ASSERT_NE(series[id], nullptr);
    for (int week = 0; week < 52; ++week) EXPECT_EQ(series[id][week], expected[week]) << id << " week " << week;
  }
  EXPECT_NE(dialog->GetWeeklyValues(2, 0, series), RUN_OK);
  for (const float* s : series) EXPECT_EQ(s, nullptr);
}

TEST_F(CompareLocationsOutputsTest, TableWindowsAreHiddenTiedToTheRunAndTitledByIt) {
  GetOptions()->CurrentGreenhouse = "Moderate warming";
  TCLDialog* dialog = Open();
  Choose(dialog, 121, kTemperate);
  Choose(dialog, 120, kWeed);
  ChooseSelection(dialog, "Three European stations");
  dialog->PressButton(105);
  RunLog log;
  DriveRun(log);
  dialog->PressButton(103);
  ASSERT_TRUE(dialog->IsControlEnabled(112));
  // Other species chosen since: the titles still name the run's.
  Choose(dialog, 121, kShrub);
  struct Case {
    bool yearly;
    const char* place;
    int location;
    const char* title;
  };
  const Case cases[] = {
      {.yearly = true,
       .place = "Three European stations",
       .location = 0,
       .title = "Yearly Table:  GH - Example te, Example Me/ Three European stati : Yearly"},
      {.yearly = false,
       .place = "Valentia",
       .location = 1,
       .title = "Weekly Table:  GH - Example te, Example Me/ Valentia : Weekly"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TTable* table = dialog->CreateTableWindow(c.yearly, c.place, c.location);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetCaption(), c.title);
    EXPECT_FALSE(table->GetWidget()->isVisible());
    EXPECT_EQ(table->GetAssociate(), dialog);
    EXPECT_EQ(table->GetGeneration(), dialog->GetRunGeneration().Current());
    EXPECT_EQ(c.yearly, dynamic_cast<TCLYearlyTable*>(table) != nullptr);
    EXPECT_EQ(!c.yearly, dynamic_cast<TCLWeeklyTable*>(table) != nullptr);
  }
}

}  // namespace
