// The outputs of the Compare Locations window over a run of the small selection: the value
// getters, the table windows, the yearly table, the map's point file, the map window and the map
// options with the legend editor behind them.
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <bitset>
#include <cmath>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "analyses/clmapformatdlg.h"
#include "analyses/mapoutput.h"
#include "comparelocfixture.h"
#include "engine/ecoindex.h"
#include "engine/runbase.h"
#include "foundation/lqrsini.h"
#include "map/pointfile.h"
#include "results/mapchild.h"
#include "results/resulttables.h"
#include "tests/map/maptesthelpers.h"

namespace {

using namespace comparelocfixture;

// Control ids of the analysis window that have a name here. The tests use others as plain numbers:
// 103 runs, 105 is the greenhouse box, 109 the map radio, 120 the second species and 121 the
// first.
constexpr int kShow = 112;
constexpr int kOptions = 106;
constexpr int kTableRadio = 110;

// Adds maps and long selections to the test folder and works the map options through queued
// scripts. The tests run the small selection first and then compare each output with the figures
// of the run it came from.
class CompareLocationsOutputsTest : public CompareLocationsTest {
 protected:
  // Two small maps, and selections of the first 999 and 1000 stations of the world.
  void PrepareFolder() override {
    // The base goes first: the selections further down are written into sel, which is not created
    // here.
    CompareLocationsTest::PrepareFolder();
    fs::create_directories(folder / "map");
    WriteText(folder / "map" / "coast.mcd", maptest::BinaryOutline(1, {{{0, -10}, {10, 0}, {20, 10}}}));
    // Both maps share these bounds and the one outline, so they differ just in their first line,
    // the text under which the map list shows them.
    const std::string bounds =
        "[MCD Files]\r\nFiles=1\r\nFile1=coast.mcd,0,0,128,0\r\n"
        "[Bounds]\r\nLatMin=-90\r\nLatMax=90\r\nLongMin=-180\r\nLongMax=180\r\n";
    WriteText(folder / "map" / "test.rdf", "Test map\r\n" + bounds);
    WriteText(folder / "map" / "other.rdf", "Another map\r\n" + bounds);
    // The first line of a selection is its title, so it is read off before the keys are collected.
    std::ifstream world(fs::path(VELDRIX_SOURCE_DIR) / "data" / "sel" / "world.sel");
    std::string line;
    std::getline(world, line);
    std::vector<std::string> keys;
    while (keys.size() < 1000 && std::getline(world, line))
      if (!line.empty()) keys.push_back(line);
    // The two sizes lie on either side of the limit at which a table counts as large. Should the
    // world hold fewer keys, the second bound of the inner loop ends the list early instead of
    // reading past it.
    for (std::size_t count : {999u, 1000u}) {
      std::string text = std::to_string(count) + " stations\n";
      for (std::size_t i = 0; i < count && i < keys.size(); ++i) text += keys[i] + "\n";
      WriteText(folder / "sel" / ("many" + std::to_string(count) + ".sel"), text);
    }
  }

  // Runs the map options from the Options button with the script, which ends the dialog.
  void MapOptions(TCLDialog* dialog, std::function<void(fw::Dialog&)> script) {
    // The script is queued before the button is pressed, because the modal dialog runs and ends
    // inside PressButton. The map radio makes Options open the map's options, and a script still
    // pending afterwards means that the dialog never came up.
    services.OnModal("DLG_CLMAPFORMAT", std::move(script));
    dialog->PressButton(109);
    dialog->PressButton(kOptions);
    EXPECT_EQ(services.PendingScripts(), 0u);
  }
  // Chooses the map index (and, when given, the map by its first line) and presses OK.
  void ChooseMap(TCLDialog* dialog, int index, const char* map = nullptr) {
    MapOptions(dialog, [index, map](fw::Dialog& d) {
      // The index is a position in the radio id table, not a control id: index 0 is radio 101,
      // index 1 is 1072 and index 15 is 115.
      d.PressButton(TCLMapFormatDlg::IndexRadioIds[index]);
      if (map) ChooseIn(d, 130, map);
      d.PressButton(fw::IDOK);
    });
  }
  // Static, so that scripts without a capture can call it. A failed assertion leaves just this
  // function; the script goes on to its closing button, and the modal dialog still ends.
  static void ChooseIn(fw::Dialog& d, int id, const std::string& text) {
    auto* combo = dynamic_cast<fw::ComboBox*>(d.ChildWithId(id));
    ASSERT_NE(combo, nullptr);
    for (int i = 0; i < combo->GetCount(); ++i)
      if (combo->GetString(i) == text) {
        d.SelectRow(id, i);
        return;
      }
    ADD_FAILURE() << "no entry " << text;
  }
  // Reads the ini file itself, so a test sees what was stored and not what the window holds.
  std::string Association(const std::string& selection) const {
    return ReadMapAssociation(GetOptions()->IniFile, selection);
  }
  std::string PointFilePath() const { return (folder / "points.ucd").string(); }
};

// Compares the getter with the run's raw results, position by position, and then asks for results
// that do not exist.
TEST_F(CompareLocationsOutputsTest, YearlyValuesComeInTheirOrderAndAMissingResultIsNoNumber) {
  TCLDialog* dialog = OpenAndRun(kTemperate, "(none)", "Three European stations");
  ASSERT_TRUE(dialog->IsControlEnabled(kShow));
  CompLoc& run = dialog->GetRun();
  // Position: result id and the factor the getter applies.
  struct Position {
    int resultId;
    float factor;
  };
  // The first two values pass unscaled and the other fourteen are multiplied by 100: a result of
  // 0.25 under id 15 is expected as 25 at position 2.
  const Position positions[16] = {{14, 1},  {0, 1},   {15, 100}, {1, 100}, {2, 100},  {3, 100},  {4, 100},  {5, 100},
                                  {6, 100}, {7, 100}, {8, 100},  {9, 100}, {10, 100}, {11, 100}, {12, 100}, {13, 100}};
  for (int location = 0; location < run.GetNumLocations(); ++location) {
    SCOPED_TRACE(location);
    float values[16];
    std::bitset<16> held;
    ASSERT_TRUE(dialog->GetYearlyValues(location, 0, values, held));
    EXPECT_TRUE(held.all());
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
  // Slot 1 had no species, location 3 is one past the last of three stations, and -1 lies before
  // the first.
  for (Missing m : {Missing{0, 1}, Missing{3, 0}, Missing{-1, 0}}) {
    float values[16];
    std::bitset<16> held;
    // All bits are set beforehand, so finding none afterwards proves that the getter clears them
    // even when it fails.
    held.set();
    EXPECT_FALSE(dialog->GetYearlyValues(m.location, m.slot, values, held));
    EXPECT_TRUE(held.none());
    for (float v : values) EXPECT_TRUE(std::isnan(v));
  }
}

TEST_F(CompareLocationsOutputsTest, WeeklyValuesAreTheRunsSeriesOrNone) {
  // The species stands alone in the second slot, so its series must be found under slot 1 and not
  // move up to slot 0.
  TCLDialog* dialog = OpenAndRun("(none)", kWeed, "Three European stations");
  ASSERT_TRUE(dialog->IsControlEnabled(kShow));
  const float* series[14];
  ASSERT_EQ(dialog->GetWeeklyValues(2, 1, series), RUN_OK);
  // The weekly series are compared without any factor, unlike the yearly values, and exactly,
  // since both sides read the same stored numbers.
  for (int id = 0; id < 14; ++id) {
    const float* expected = nullptr;
    ASSERT_EQ(dialog->GetRun().GetWeeklyIndex(2, 1, id, &expected), RUN_OK);
    ASSERT_NE(series[id], nullptr);
    for (int week = 0; week < 52; ++week) EXPECT_EQ(series[id][week], expected[week]) << id << " week " << week;
  }
  // The array still holds the pointers of the successful call. The failing one has to null them,
  // or a caller could go on reading the weeks of the other species.
  EXPECT_NE(dialog->GetWeeklyValues(2, 0, series), RUN_OK);
  for (const float* s : series) EXPECT_EQ(s, nullptr);
}

// Makes the table windows directly, without the Show button, after the choices have moved away
// from those of the run.
TEST_F(CompareLocationsOutputsTest, TableWindowsAreHiddenTiedToTheRunAndTitledByIt) {
  GetOptions()->CurrentGreenhouse = "Moderate warming";
  TCLDialog* dialog = Open();
  Choose(dialog, 121, kTemperate);
  Choose(dialog, 120, kWeed);
  ChooseSelection(dialog, "Three European stations");
  // Ticked before the run, because the "GH - " in the titles comes from the scenario the run used.
  dialog->PressButton(105);
  RunLog log;
  DriveRun(log);
  dialog->PressButton(103);
  ASSERT_TRUE(dialog->IsControlEnabled(kShow));
  // Taken before the choices change, as the number that both tables must carry later.
  const std::int64_t generation = dialog->GetRunGeneration().Current();
  // Other species chosen and the greenhouse box unticked since: the titles still name the
  // run's species and scenario.
  Choose(dialog, 121, kShrub);
  dialog->PressButton(105);
  ASSERT_FALSE(dialog->GreenhouseChecked());
  struct Case {
    bool yearly;
    const char* place;
    int location;
    const char* title;
  };
  // The titles cut the species names to 10 characters and the place to 20: "Example temperate
  // insect" becomes "Example te", "Three European stations" becomes "Three European stati", and
  // "Valentia" fits whole.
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
    // The table is created hidden; making it visible is a separate step, which the Show button
    // includes.
    EXPECT_FALSE(table->GetWidget()->isVisible());
    EXPECT_EQ(table->GetAssociate(), dialog);
    // Made from the run's results after the settings changed: it belongs to that run.
    EXPECT_EQ(table->GetGeneration(), generation);
    // Comparing both casts with the flag proves the right type and also rules out the other one.
    EXPECT_EQ(c.yearly, dynamic_cast<TCLYearlyTable*>(table) != nullptr);
    EXPECT_EQ(!c.yearly, dynamic_cast<TCLWeeklyTable*>(table) != nullptr);
  }
}

// Shows the table the way the user does and compares all its cells with a stored dump, once for
// two species and once for the second alone.
TEST_F(CompareLocationsOutputsTest, YearlyTableHoldsEachLocationsRowInTheRunsLayout) {
  struct Case {
    const char* species1;
    const char* species2;
    const char* expectedFile;
  };
  const Case cases[] = {
      {kTemperate, kWeed, "yearly-both.txt"},
      {"(none)", kWeed, "yearly-second.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expectedFile);
    TCLDialog* dialog = OpenAndRun(c.species1, c.species2, "Three European stations");
    ASSERT_TRUE(dialog->IsControlEnabled(kShow));
    // The radio decides what Show makes, so it has to be pressed first. The events are processed
    // before the search for the new window.
    dialog->PressButton(kTableRadio);
    dialog->PressButton(kShow);
    fw::test::ProcessEvents();
    TCLYearlyTable* table = FindChild<TCLYearlyTable>();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->GetWidget()->isVisible());
    EXPECT_EQ(table->GetGeneration(), dialog->GetRunGeneration().Current());
    // The "Generated:" line holds the time the table was made.
    const std::string dump =
        std::regex_replace(table->CellDump(), std::regex("\"Generated:   [^\"]*\""), "\"Generated:   (time)\"");
    // The stored dump has "(time)" where the table has its time. The pattern ends at the cell's
    // closing quote, so the rest of the dump is compared unchanged.
    const std::string expected = speciestest::FileBytes(
        (fs::path(VELDRIX_SOURCE_DIR) / "tests" / "analyses" / "cloutputs" / c.expectedFile).string());
    EXPECT_EQ(dump, expected);
    // Both windows are closed and the events processed before the next case, so that its FindChild
    // cannot find this case's table.
    table->CloseWindow();
    Window()->CloseWindow();
    fw::test::ProcessEvents();
  }
}

// Tries both sides of the limit and both answers to the question.
TEST_F(CompareLocationsOutputsTest, LargeTablesAreMadeOnlyWhenTheUserAgrees) {
  struct Case {
    const char* selection;
    int answer;  // 0: no question
    bool made;
  };
  // 999 locations make the table without a question; at 1000 the answer decides.
  const Case cases[] = {
      {.selection = "999 stations", .answer = 0, .made = true},
      {.selection = "1000 stations", .answer = fw::IDNO, .made = false},
      {.selection = "1000 stations", .answer = fw::IDYES, .made = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.selection) + " " + std::to_string(c.answer));
    TCLDialog* dialog = OpenAndRun(kTemperate, "(none)", c.selection);
    ASSERT_TRUE(dialog->IsControlEnabled(kShow));
    dialog->PressButton(kTableRadio);
    // The expected answer is queued before Show, since the box is answered while the button is
    // being handled. No answer left pending means that the question was really asked.
    if (c.answer) services.messageBoxes->Expect(c.answer, "You have chosen to create a large table.");
    dialog->PressButton(kShow);
    fw::test::ProcessEvents();
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    TCLYearlyTable* table = FindChild<TCLYearlyTable>();
    EXPECT_EQ(table != nullptr, c.made);
    if (c.answer) {
      // Looked at just where a box was expected, because back() on an empty list is undefined.
      EXPECT_EQ(services.messageBoxes->Shown().back().flags, fw::MB_YESNO | fw::MB_ICONINFORMATION);
    }
    if (table) table->CloseWindow();
    Window()->CloseWindow();
    fw::test::ProcessEvents();
  }
}

// Checks the column rule at its edge: no optional column at all against a single one, the last.
TEST_F(CompareLocationsOutputsTest, TableWithoutOptionalColumnsIsRefusedFirst) {
  struct Case {
    const char* what;
    std::vector<int> shown;  // the optional columns left on
    bool made;
  };
  const Case cases[] = {
      {.what = "none of the 19", .shown = {}, .made = false},
      {.what = "only the last of them", .shown = {18}, .made = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TColumnStates& columns = GetOptions()->CompLocYr;
    // Columns 0 to 18 are the optional ones and start off, while those from 19 on stay on. The
    // refusal must therefore come from the optional columns alone, although the others are still
    // shown.
    for (int i = 0; i < TColumnStates::Count; ++i) columns[i] = i >= 19 ? 1 : 0;
    for (int i : c.shown) columns[i] = 1;
    // The refused case runs over 1000 locations on purpose: had the size been looked at first, the
    // question about a large table would come up instead of the expected message.
    TCLDialog* dialog = OpenAndRun(kTemperate, "(none)", c.made ? "Three European stations" : "1000 stations");
    dialog->PressButton(kTableRadio);
    // Even a large run asks nothing before the columns are refused.
    if (!c.made) services.messageBoxes->Expect(fw::IDOK, "No columns selected.\nPlease select some");
    dialog->PressButton(kShow);
    fw::test::ProcessEvents();
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(FindChild<TCLYearlyTable>() != nullptr, c.made);
    if (!c.made) {
      EXPECT_EQ(services.messageBoxes->Shown().back().flags, fw::MB_TASKMODAL | fw::MB_ICONEXCLAMATION);
    }
    if (TCLYearlyTable* table = FindChild<TCLYearlyTable>()) table->CloseWindow();
    Window()->CloseWindow();
    fw::test::ProcessEvents();
  }
}

// The value a point of the map holds for the index, from the run's own results.
int ExpectedPoint(CompLoc& run, int index, int location, int slot, bool omitZeros) {
  // A result that cannot be read leaves this at its former value, at first 0; the callers pass
  // locations and slots that belong to the run.
  float value = 0.0f;
  int p = 0;
  // Index 14 is no single result: it multiplies what each of the results 6 to 13 leaves over. With
  // 0.2 and 0.5 among them and the rest 0, the product is 0.8 * 0.5 = 0.4.
  if (index == 14) {
    double product = 1.0;
    // Each result is capped at 1 before it is subtracted. Above 1 the factor would turn negative,
    // and two such factors would make a positive product again.
    for (int id = 6; id <= 13; ++id) {
      run.GetIndexValue(location, slot, id, &value);
      product *= 1.0 - std::min(value, 1.0f);
    }
    p = IndexPointValue(static_cast<float>(product));
  } else if (index == 15) {
    // Generations: cut in the first slot, rounded half up in the second.
    run.GetIndexValue(location, slot, RESULT_GEN, &value);
    // A value of 2.6 gives 2 in the first slot, but floor(2.6 + 0.5) = 3 in the second.
    p = static_cast<int>(std::floor(static_cast<double>(value) + (slot == 1 ? 0.5 : 0.0)));
  } else {
    // Index 0 has to be translated, because result id 0 is a different result from EI. Indexes 1
    // to 13 are result ids as they stand.
    run.GetIndexValue(location, slot, index == 0 ? RESULT_EI : index, &value);
    p = IndexPointValue(value);
  }
  // Zeros are judged on the finished whole number: 0.4 generations in the first slot are cut to 0
  // and so become -1 when zeros are omitted.
  return p == 0 && omitZeros ? -1 : p;
}

// Writes the point file for different runs and indexes, reads it back and compares its header and
// points with the run. Then it changes a species and writes again.
TEST_F(CompareLocationsOutputsTest, PointFileHoldsTheRunsTitlesClassesAndValues) {
  struct Case {
    const char* what;
    const char* species1;
    const char* species2;
    int index;
    bool legend;
    bool omitZeros;
    bool greenhouse;
    const char* first;
    const char* second;
    const char* title;
    int format;
    int kind;
    std::vector<int> classValues;
  };
  const std::vector<int> classes = {0, 50, 70, 86};
  // The rules behind the expected values: two species give format 2 and names with "1: " and "2:
  // ", one gives format 1 and a bare name. Generations have kind 1. Classes are written when the
  // legend is on and the index is not generations, so the second case expects none in spite of its
  // legend.
  const Case cases[] = {
      {.what = "EI of both",
       .species1 = kTemperate,
       .species2 = kWeed,
       .index = 0,
       .legend = true,
       .omitZeros = false,
       .greenhouse = false,
       .first = "1: Example temperate insect",
       .second = "2: Example Mediterranean weed",
       .title = "EI",
       .format = 2,
       .kind = 0,
       .classValues = classes},
      {.what = "generations of the second alone, zeros omitted",
       .species1 = "(none)",
       .species2 = kWeed,
       .index = 15,
       .legend = true,
       .omitZeros = true,
       .greenhouse = false,
       .first = "Example Mediterranean weed",
       .second = "",
       .title = "GEN",
       .format = 1,
       .kind = 1,
       .classValues = {}},
      {.what = "generations of both: whole generations in each slot",
       .species1 = kTemperate,
       .species2 = kWeed,
       .index = 15,
       .legend = false,
       .omitZeros = false,
       .greenhouse = false,
       .first = "1: Example temperate insect",
       .second = "2: Example Mediterranean weed",
       .title = "GEN",
       .format = 2,
       .kind = 1,
       .classValues = {}},
      {.what = "core distribution of the first under a greenhouse scenario",
       .species1 = kTemperate,
       .species2 = "(none)",
       .index = 14,
       .legend = true,
       .omitZeros = false,
       .greenhouse = true,
       .first = "Example temperate insect",
       .second = "",
       .title = "Core Distn [ G",
       .format = 1,
       .kind = 0,
       .classValues = classes},
      {.what = "a stress without the legend",
       .species1 = kTemperate,
       .species2 = kTropical,
       .index = 7,
       .legend = false,
       .omitZeros = true,
       .greenhouse = false,
       .first = "1: Example temperate insect",
       .second = "2: Example tropical insect",
       .title = "HS",
       .format = 2,
       .kind = 0,
       .classValues = {}},
  };
  // Named for all cases, so that those with the box unticked also show that a scenario's name
  // alone does not change the title.
  GetOptions()->CurrentGreenhouse = "Moderate warming";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetOptions()->OmitZeros = c.omitZeros;
    TCLDialog* dialog = Open();
    Choose(dialog, 121, c.species1);
    Choose(dialog, 120, c.species2);
    ChooseSelection(dialog, "Three European stations");
    if (c.greenhouse) dialog->PressButton(105);
    RunLog log;
    DriveRun(log);
    dialog->PressButton(103);
    ASSERT_TRUE(dialog->IsControlEnabled(kShow));
    // The index is chosen after the run, because the generations radio is disabled while a species
    // is chosen that has not been run.
    MapOptions(dialog, [&c](fw::Dialog& d) {
      d.PressButton(TCLMapFormatDlg::IndexRadioIds[c.index]);
      d.SetControlCheck(171, c.legend);
      d.PressButton(fw::IDOK);
    });
    ASSERT_EQ(dialog->GetMapIndex(), c.index);
    ASSERT_EQ(GetOptions()->CLSymbolLegend, c.legend);

    LQRSstring indexTitle;
    ASSERT_TRUE(dialog->WriteMapData(PointFilePath(), c.greenhouse, false, indexTitle));
    // The file's title may carry the scenario mark, but the returned one does not: "Core Distn [
    // G" is cut after 10 characters to "Core Distn".
    EXPECT_EQ(indexTitle, std::string(c.title).substr(0, c.index == 14 ? 10 : std::string::npos));
    PointFile file;
    ASSERT_EQ(ReadPointFile(PointFilePath(), file), PointFileStatus::Ok);
    EXPECT_EQ(file.firstName, c.first);
    EXPECT_EQ(file.secondName, c.second);
    EXPECT_EQ(file.title, c.title);
    EXPECT_EQ(file.format, c.format);
    EXPECT_EQ(file.kind, c.kind);
    std::vector<int> classValues;
    for (const PointClass& pc : file.classes) classValues.push_back(pc.value);
    EXPECT_EQ(classValues, c.classValues);
    CompLoc& run = dialog->GetRun();
    ASSERT_EQ(file.points.size(), 3u);
    // When the second species ran alone, the file's first value comes from slot 1.
    const bool slot0 = c.species1 != std::string("(none)");
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const PointRecord& point = file.points[static_cast<std::size_t>(i)];
      float latitude = 0, longitude = 0;
      run.GetLocationLatitude(i, &latitude);
      run.GetLocationLongitude(i, &longitude);
      // Compared exactly: the file must keep enough of the coordinate to give back the same float.
      EXPECT_EQ(point.latitude, static_cast<double>(latitude));
      EXPECT_EQ(point.longitude, static_cast<double>(longitude));
      // The slot is passed on, not the column of the file, because the rounding of generations
      // follows the slot: the second species run alone is still rounded half up.
      EXPECT_EQ(point.value1, ExpectedPoint(run, c.index, i, slot0 ? 0 : 1, c.omitZeros));
      // -2 marks a second value that the file does not have, as distinct from -1 for an omitted
      // zero.
      EXPECT_EQ(point.value2, c.format == 2 ? ExpectedPoint(run, c.index, i, 1, c.omitZeros) : -2);
    }
    if (c.index == 15 && c.format == 2) {
      // The second species' generations include a fraction of a half or more: it is rounded
      // up, where the first species' would be cut off.
      float generations = 0;
      ASSERT_EQ(run.GetIndexValue(0, 1, RESULT_GEN, &generations), RUN_OK);
      // Makes sure that the sample data can show the difference. A fraction below a half would
      // give the same number cut or rounded, and the next line would expect one too many; 2.6 has
      // to become 2 + 1 = 3.
      ASSERT_GE(generations - std::floor(generations), 0.5f);
      EXPECT_EQ(file.points[0].value2, static_cast<int>(generations) + 1);
    }

    // Another species chosen since: the map still shows the run's, byte for byte.
    const std::string before = speciestest::FileBytes(PointFilePath());
    // For a run of one species this fills the slot the run left empty. A file made from the
    // present choices would then have two species, and the comparison below would catch it.
    Choose(dialog, slot0 ? 120 : 121, kShrub);
    ASSERT_TRUE(dialog->WriteMapData(PointFilePath(), c.greenhouse, false, indexTitle));
    EXPECT_EQ(speciestest::FileBytes(PointFilePath()), before);
    Window()->CloseWindow();
    fw::test::ProcessEvents();
  }
  // A point file that cannot be written is no success.
  TCLDialog* dialog = OpenAndRun(kTemperate, "(none)", "Three European stations");
  LQRSstring indexTitle;
  // The folders in this path are not created, so the file cannot be opened for writing.
  EXPECT_FALSE(dialog->WriteMapData((folder / "no" / "such" / "points.ucd").string(), false, false, indexTitle));
}

// Follows one window from having no map through a cancelled and a confirmed choice to a map folder
// that fails.
TEST_F(CompareLocationsOutputsTest, MapAsksForAMapFirstAndOpensTiedToTheRun) {
  TCLDialog* dialog = OpenAndRun(kTemperate, kWeed, "Three European stations");
  ASSERT_TRUE(dialog->IsControlEnabled(kShow));
  // The rest of the test needs this start: with a map already remembered for the selection, the
  // message would not come.
  ASSERT_EQ(dialog->GetMapFile(), "");

  // No map chosen: the message, then the options; cancelled, nothing is made.
  services.messageBoxes->Expect(fw::IDOK, "Please specify a map to display.");
  services.OnModal("DLG_CLMAPFORMAT", [](fw::Dialog& d) { d.PressButton(fw::IDCANCEL); });
  dialog->PressButton(kShow);
  EXPECT_EQ(services.messageBoxes->Shown().back().caption, "Map Message");
  EXPECT_EQ(services.messageBoxes->Shown().back().flags, fw::MB_TASKMODAL | fw::MB_ICONEXCLAMATION);
  EXPECT_EQ(FindChild<MapChild>(), nullptr);

  // Chosen there: the map opens, and the map is remembered for the selection.
  services.messageBoxes->Expect(fw::IDOK, "Please specify a map to display.");
  // Cancel left the window without a map, so the same message and the same options come a second
  // time.
  services.OnModal("DLG_CLMAPFORMAT", [](fw::Dialog& d) {
    ChooseIn(d, 130, "Test map");
    d.PressButton(fw::IDOK);
  });
  dialog->PressButton(kShow);
  fw::test::ProcessEvents();
  MapChild* map = FindChild<MapChild>();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetCaption(),
            "Map: EI - Example temperate insect, Example Mediterranean weed / Three European stations");
  EXPECT_EQ(map->GetAssociate(), dialog);
  EXPECT_EQ(map->GetGeneration(), dialog->GetRunGeneration().Current());
  EXPECT_EQ(map->GetSlot(), -1);
  EXPECT_TRUE(map->OffersWeeklyTable());
  // The two working files in the map folder are gone again once the window is open.
  EXPECT_FALSE(fs::exists(folder / "map" / "vdwin.map"));
  EXPECT_FALSE(fs::exists(folder / "map" / "vdwin.ucd"));
  EXPECT_EQ(Association("small.sel"), "test.rdf");
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);

  // Another selection and back: the remembered map comes with it.
  ChooseSelection(dialog, "Nowhere at all");
  // A selection without a remembered map empties the choice; the map of the previous selection is
  // not carried over.
  EXPECT_EQ(dialog->GetMapFile(), "");
  ChooseSelection(dialog, "Three European stations");
  EXPECT_EQ(dialog->GetMapFile(), "test.rdf");

  // A map folder that cannot be written: a stop box that names the file, and no window.
  RunLog log;
  // The selection has been changed and chosen again, so it is run once more before Show is
  // pressed.
  DriveRun(log);
  dialog->PressButton(103);
  // Closed first, so that the last search of the test could find a map only if the failing attempt
  // had made one.
  map->CloseWindow();
  fw::test::ProcessEvents();
  // The window still holds its map file, so this time Show gets past the question for a map and
  // fails on writing to the folder.
  GetOptions()->MapDirectory = (folder / "no" / "such").string();
  services.messageBoxes->Expect(fw::IDOK, "vdwin.");
  dialog->PressButton(kShow);
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
  // Masked, so that just the icon is compared and the box's other flags stay open.
  EXPECT_EQ(services.messageBoxes->Shown().back().flags & fw::MB_ICONMASK, fw::MB_ICONSTOP);
  EXPECT_NE(services.messageBoxes->Shown().back().text.find(kTemporaryMapFileProblem), std::string::npos);
  EXPECT_EQ(FindChild<MapChild>(), nullptr);
}

// The MDI system keys in the program's own children, pressed where the focus is: Ctrl+F6 and
// Ctrl+Shift+F6 go from a map to a table to a species editor and back, Ctrl+F4 closes each.
TEST_F(CompareLocationsOutputsTest, TheSystemKeysWorkInAMapATableAndAnEditor) {
  TCLDialog* dialog = OpenAndRun(kTemperate, "(none)", "Three European stations");
  ASSERT_TRUE(dialog->IsControlEnabled(kShow));
  ChooseMap(dialog, 0, "Test map");
  dialog->PressButton(109);
  dialog->PressButton(kShow);
  fw::test::ProcessEvents();
  dialog->PressButton(kTableRadio);
  dialog->PressButton(kShow);
  fw::test::ProcessEvents();
  MapChild* map = FindChild<MapChild>();
  TCLYearlyTable* table = FindChild<TCLYearlyTable>();
  ASSERT_NE(map, nullptr);
  ASSERT_NE(table, nullptr);
  ASSERT_NE(OpenEditor(kWeed), nullptr);
  // The editor was opened last and is the active child, so the key steps below start from it.
  fw::MdiChild* editor = Client()->GetActiveMdiChild();
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor, table);
  // Qt reports a focus widget only for an active window, and the key helper below asks for one.
  QApplication::setActiveWindow(Frame()->GetWidget());
  // The key goes to the widget with the focus, as a real key press would. A map, table or editor
  // that kept the key to itself would therefore fail the test; the frame is the target just when
  // nothing has the focus.
  auto key = [this](int k, Qt::KeyboardModifiers modifiers) {
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : Frame()->GetWidget(), static_cast<Qt::Key>(k), modifiers);
    fw::test::ProcessEvents();
  };
  // The children in the order they were made: the analysis window, the map, the table, the editor.
  const Qt::KeyboardModifiers back = Qt::ControlModifier | Qt::ShiftModifier;
  // From the editor two steps back reach the table and the map, and two steps forward return over
  // the table to the editor. The round never wraps past the analysis window.
  key(Qt::Key_F6, back);
  EXPECT_EQ(Client()->GetActiveMdiChild(), table);
  key(Qt::Key_F6, back);
  EXPECT_EQ(Client()->GetActiveMdiChild(), map);
  key(Qt::Key_F6, Qt::ControlModifier);
  EXPECT_EQ(Client()->GetActiveMdiChild(), table);
  key(Qt::Key_F6, Qt::ControlModifier);
  EXPECT_EQ(Client()->GetActiveMdiChild(), editor);
  // Each child is activated before its key press, since it cannot be relied on that closing one
  // makes the next in this list active.
  for (fw::MdiChild* child : {editor, static_cast<fw::MdiChild*>(table), static_cast<fw::MdiChild*>(map)}) {
    Client()->Activate(child);
    fw::test::ProcessEvents();
    // The token is taken while the child lives. Closing may destroy it later from the event loop,
    // when the pointer can no longer be used; the expired token shows that it is gone, within at
    // most five seconds.
    std::weak_ptr<int> life = child->LifeToken();
    key(Qt::Key_F4, Qt::ControlModifier);
    EXPECT_TRUE(fw::test::ProcessEventsUntil([&] { return life.expired(); }, 5000));
  }
  EXPECT_EQ(FindChild<MapChild>(), nullptr);
  EXPECT_EQ(FindChild<TCLYearlyTable>(), nullptr);
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
}

// Reads the state of the generations radio from inside the options, with and without a run, and
// then checks how a chosen index falls back.
TEST_F(CompareLocationsOutputsTest, GenerationsCanBeMappedOnlyAfterARunOfSpeciesWithThem) {
  struct Case {
    const char* what;
    const char* species1;
    const char* species2;
    bool run;
    bool generations;  // radio 115 enabled
  };
  // One species without generations is enough to disable the radio, even beside another that has
  // them. With no species chosen it stays enabled.
  const Case cases[] = {
      {.what = "no species", .species1 = "(none)", .species2 = "(none)", .run = false, .generations = true},
      {.what = "a species, no run", .species1 = kTemperate, .species2 = "(none)", .run = false, .generations = false},
      {.what = "after a run", .species1 = kTemperate, .species2 = kWeed, .run = true, .generations = true},
      {.what = "second without", .species1 = kTemperate, .species2 = kShrub, .run = true, .generations = false},
      {.what = "second alone without", .species1 = "(none)", .species2 = kShrub, .run = true, .generations = false},
  };
  // With PDD at 0 the shrub has no generations. This is set before the first window opens, so it
  // holds for all cases and for the run at the end.
  EditSpecies(kShrub, [](Species& s) { s.SetParam(PDD, 0.0f, true); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCLDialog* dialog = Open();
    Choose(dialog, 121, c.species1);
    Choose(dialog, 120, c.species2);
    ChooseSelection(dialog, "Three European stations");
    if (c.run) {
      RunLog log;
      DriveRun(log);
      dialog->PressButton(103);
    }
    bool enabled = false;
    // The radio is pressed just where it is enabled, so the stored index tells the same story: 15
    // where it could be chosen, otherwise still 0.
    MapOptions(dialog, [&enabled](fw::Dialog& d) {
      enabled = d.IsControlEnabled(115);
      if (enabled) d.PressButton(115);
      d.PressButton(fw::IDOK);
    });
    EXPECT_EQ(enabled, c.generations);
    EXPECT_EQ(dialog->GetMapIndex(), c.generations ? 15 : 0);
    Window()->CloseWindow();
    fw::test::ProcessEvents();
  }

  // Generations chosen, then a run without them: the index is EI again, even on Cancel.
  TCLDialog* dialog = OpenAndRun(kTemperate, "(none)", "Three European stations");
  // Chosen while the run still has generations; the run of the shrub below then takes the ground
  // from under it.
  ChooseMap(dialog, 15);
  ASSERT_EQ(dialog->GetMapIndex(), 15);
  Choose(dialog, 121, kShrub);
  RunLog log;
  DriveRun(log);
  dialog->PressButton(103);
  // Both flags start with the opposite of what is expected, so a script that did not run would
  // fail the checks.
  bool checked15 = true;
  bool checked0 = false;
  MapOptions(dialog, [&](fw::Dialog& d) {
    checked15 = d.IsControlChecked(115);
    checked0 = d.IsControlChecked(101);
    d.PressButton(fw::IDCANCEL);
  });
  EXPECT_FALSE(checked15);
  EXPECT_TRUE(checked0);
  EXPECT_EQ(dialog->GetMapIndex(), 0);
}

// The cases share one window, and after each of them the window, the options and the ini file are
// compared.
TEST_F(CompareLocationsOutputsTest, MapOptionsStoreTheirChoicesOnlyOnOk) {
  TCLDialog* dialog = Open();
  // Before a selection is chosen, OK stores no association.
  ChooseMap(dialog, 0, "Another map");
  // The window itself keeps the map, although there is no selection yet under which it could be
  // stored.
  EXPECT_EQ(dialog->GetMapFile(), "other.rdf");
  EXPECT_EQ(Association("small.sel"), "");
  EXPECT_EQ(Association("(none)"), "");

  ChooseSelection(dialog, "Three European stations");
  struct Case {
    const char* what;
    std::function<void(fw::Dialog&)> steps;
    int button;
    int index;
    const char* mapFile;
    bool legend;
    const char* association;
  };
  // The order matters, as each case starts from what the one before left: the index and map of the
  // first carry through the next two, and the legend switched off in the third is still off in the
  // fourth.
  const Case cases[] = {
      {.what = "a radio of another group box unchecks the one checked",
       .steps =
           [](fw::Dialog& d) {
             EXPECT_TRUE(d.IsControlChecked(101));
             d.PressButton(102);  // Hot/Wet
             EXPECT_FALSE(d.IsControlChecked(101));
             d.PressButton(1072);  // Growth
             EXPECT_FALSE(d.IsControlChecked(102));
             ChooseIn(d, 130, "Test map");
           },
       .button = fw::IDOK,
       .index = 1,
       .mapFile = "test.rdf",
       .legend = true,
       .association = "test.rdf"},
      {.what = "Cancel keeps everything",
       .steps =
           [](fw::Dialog& d) {
             // The reopened dialog shows what the first case stored with OK.
             EXPECT_TRUE(d.IsControlChecked(1072));
             EXPECT_EQ(d.GetControlText(130), "Test map");
             // Index, legend and map are all changed before Cancel, so each of the three is shown
             // to be dropped.
             d.PressButton(102);
             d.SetControlCheck(171, false);
             ChooseIn(d, 130, "Another map");
           },
       .button = fw::IDCANCEL,
       .index = 1,
       .mapFile = "test.rdf",
       .legend = true,
       .association = "test.rdf"},
      {.what = "the legend off for every window",
       .steps = [](fw::Dialog& d) { d.SetControlCheck(171, false); },
       .button = fw::IDOK,
       .index = 1,
       .mapFile = "test.rdf",
       .legend = false,
       .association = "test.rdf"},
      {.what = "no map: emptied, and no association written",
       .steps = [](fw::Dialog& d) { ChooseIn(d, 130, "(none)"); },
       .button = fw::IDOK,
       .index = 1,
       .mapFile = "",
       .legend = false,
       .association = "test.rdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapOptions(dialog, [&c](fw::Dialog& d) {
      c.steps(d);
      d.PressButton(c.button);
    });
    EXPECT_EQ(dialog->GetMapIndex(), c.index);
    EXPECT_EQ(dialog->GetMapFile(), c.mapFile);
    EXPECT_EQ(GetOptions()->CLSymbolLegend, c.legend);
    EXPECT_EQ(Association("small.sel"), c.association);
  }

  // A remembered map that is no longer listed opens the list at its first entry.
  ASSERT_TRUE(WriteMapAssociation(GetOptions()->IniFile, "none.sel", "gone.rdf"));
  // The window takes the remembered name unchecked, so it holds "gone.rdf" although no such map is
  // in the folder.
  ChooseSelection(dialog, "Nowhere at all");
  ASSERT_EQ(dialog->GetMapFile(), "gone.rdf");
  std::string shown;
  // The list is read while the dialog is open, and Cancel keeps its "(none)" from replacing the
  // remembered name.
  MapOptions(dialog, [&shown](fw::Dialog& d) {
    shown = d.GetControlText(130);
    d.PressButton(fw::IDCANCEL);
  });
  EXPECT_EQ(shown, "(none)");

  // Help opens the dialog's own page.
  MapOptions(dialog, [](fw::Dialog& d) {
    d.PressButton(fw::IDHELP);
    d.PressButton(fw::IDCANCEL);
  });
  // Asserted first, because back() in the next line needs at least one call.
  ASSERT_FALSE(services.help->calls.empty());
  EXPECT_EQ(services.help->calls.back().data, 16);
}

// Nests two dialogs, OK in the inner one and Cancel in the outer. No species, selection or run is
// needed for it.
TEST_F(CompareLocationsOutputsTest, LegendEditedFromTheOptionsStaysWhenTheOptionsAreCancelled) {
  TCLDialog* dialog = Open();
  ASSERT_EQ(GetOptions()->CLSymbols[0].label, "0");
  MapOptions(dialog, [this](fw::Dialog& d) {
    // Queued from inside the options' script, because button 170 opens the editor while the
    // options are still up. The pending count in MapOptions then covers this script too.
    services.OnModal("DLG_EDLEGEND", [](fw::Dialog& legend) {
      legend.SelectRow(101, 0);
      legend.SetControlText(106, "none");
      legend.PressButton(fw::IDOK);
    });
    d.PressButton(170);
    d.PressButton(fw::IDCANCEL);
  });
  // The editor's OK writes straight to the program's options, so the later Cancel has nothing to
  // take back.
  EXPECT_EQ(GetOptions()->CLSymbols[0].label, "none");
  // The edit renames a class; it neither adds nor removes one.
  EXPECT_EQ(GetOptions()->CLSymbols.Count(), 4);
}

}  // namespace
