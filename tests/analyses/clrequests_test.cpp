// The Compare Locations dialog's answers to its result windows' requests about one location:
// stale requests refused, the Result Details popup and its texts, the graph through the
// selection dialog, the weekly and the met-data tables, all taken from what the last run holds.
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "comparelocfixture.h"
#include "engine/ecoindex.h"
#include "map/pointfile.h"
#include "nanscenario.h"
#include "platform/dialog.h"
#include "results/assocmdichild.h"
#include "results/clchartwindow.h"
#include "results/locmetdatatable.h"
#include "results/resulttables.h"

namespace {

using namespace comparelocfixture;

// Serves as the first line of the selection file and as the name that ChooseSelection looks for,
// so the two uses have to stay the same text.
const char* const kPlaces = "A northern and a southern station";
const char* const kNorth = "Abbeville";
const char* const kSouth = "Cabramurra";  // New South Wales, 35.9 degrees south, 1482 m

// Adds to the base fixture a selection of two stations, a greenhouse and an irrigation scenario,
// and helpers that run the dialog, post requests as a result window does and find the windows that
// open. The tests compare those windows with what CompLoc holds rather than with fixed index
// values.
class CompareLocationsRequestsTest : public CompareLocationsTest {
 protected:
  void PrepareFolder() override {
    // The base class goes first: the selection file is added to the folder it prepares.
    CompareLocationsTest::PrepareFolder();
    // Title first, then one station number a line, each line ended by CR LF. Two stations make 0
    // and 1 the valid locations of a finished run; the tests for missing results use 2 and 7 as
    // numbers past its end.
    WriteText(folder / "sel" / "places.sel", std::string(kPlaces) + "\r\n7005\r\n95916\r\n");
  }
  void SetUp() override {
    CompareLocationsTest::SetUp();
    // The scenarios are only named here. A run takes them up when its box is ticked, which RunOver
    // does on request with buttons 105 (greenhouse) and 104 (irrigation).
    GetOptions()->CurrentGreenhouse = "Moderate warming";
    GetOptions()->CurrentIrrigation[1] = 10.0f;
  }

  // A window whose last run (to the end) holds the species ("(none)" for an empty slot).
  TCLDialog* RunOver(const std::string& species1, const std::string& species2, bool greenhouse = false,
                     bool irrigation = false) {
    // Both species slots are set even when one stays empty, so that a test decides the slot as
    // well as the species: a lone species may sit in slot 0 (control 121) or slot 1 (control 120).
    TCLDialog* dialog = Open();
    Choose(dialog, 121, species1);
    Choose(dialog, 120, species2);
    ChooseSelection(dialog, kPlaces);
    if (greenhouse) dialog->PressButton(105);
    if (irrigation) dialog->PressButton(104);
    RunLog log;
    // DriveRun has to be set up before button 103 is pressed, because the run is over when
    // PressButton returns: the next line already expects its results.
    DriveRun(log);
    dialog->PressButton(103);
    // Control 112 is Show, enabled once a run has ended with results. This check doesn't stop the
    // test, so a failed run is followed by further failures in the caller.
    EXPECT_TRUE(dialog->IsControlEnabled(112)) << "the run did not end";
    return dialog;
  }
  // A result window of the dialog's results as they are now, as Show makes one.
  TAssocMDIChild* ResultWindow(TCLDialog* dialog) {
    auto* window = new TAssocMDIChild(*Client(), "Result");
    window->Create();
    // The window keeps the generation that is current now. A later run moves the dialog on to
    // another one, and that difference is how a request from this window is found to be stale.
    window->SetAssociate(dialog, dialog->GetRunGeneration().Current());
    return window;
  }
  // With the defaults this is a map's request, which names no species or result; a table's request
  // gives both slot and resultId. Location -1 with LA_DETAILS asks for the popup to be closed.
  static void Request(TAssocMDIChild* from, LocationAction action, int location, int slot = -1, int resultId = 0) {
    LocationRequest request;
    request.location = location;
    request.slot = slot;
    request.resultId = resultId;
    // The request is posted, not sent, so the events must be processed before a caller can look
    // for the answer. A failing assertion leaves this helper only, and the calling test goes on.
    ASSERT_TRUE(from->PostLocationRequest(action, request));
    fw::test::ProcessEvents();
  }
  // Finds a station by name, so that tests needn't know in which order the run processed the
  // selection. If the name is missing the test fails, but -1 is still returned, which in an
  // LA_DETAILS request means close.
  static int Location(TCLDialog* dialog, const std::string& name) {
    for (int i = 0; i < dialog->GetRun().GetNumProcessed(); ++i) {
      std::string found;
      if (dialog->GetRun().GetLocationName(i, found) == RUN_OK && found == name) return i;
    }
    ADD_FAILURE() << "the run holds no " << name;
    return -1;
  }
  // The open Result Details popup, or null.
  fw::Dialog* Popup() const {
    // The popup is a child of the client window but not an MDI child, so it is looked for among
    // all children. IsWindow passes over a dialog object whose window is already gone.
    for (fw::Window* child : Client()->Children())
      if (auto* dialog = dynamic_cast<fw::Dialog*>(child))
        if (dialog->ResourceName() == "DLG_CLMAPRES" && dialog->IsWindow()) return dialog;
    return nullptr;
  }
  // The windows of type W in the order of MdiChildren. The graph test counts on a new window
  // coming last when it reads charts[1] and charts[2].
  template <typename W>
  std::vector<W*> Children() const {
    std::vector<W*> found;
    for (fw::MdiChild* child : Client()->MdiChildren())
      if (auto* window = dynamic_cast<W*>(child)) found.push_back(window);
    return found;
  }
  // Must be called before the request it is meant for. The tests then check that Pending() is 0,
  // which shows that the message box really came up.
  void ExpectRefusal() { services.messageBoxes->Expect(fw::IDOK, kNotCurrentRunData); }
  // The popup's value column of a slot as the engine's results give it.
  static std::string Column(TCLDialog* dialog, int slot, int location) {
    // The order of the popup's rows: 15 (EI) stands first, then 1 to 13. A change of the rows in
    // the popup has to be followed here, in the same list of the NaN test and in kDashes.
    const int ids[] = {15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    std::string column;
    for (int id : ids) {
      float value = 0.0f;
      EXPECT_EQ(dialog->GetRun().GetIndexValue(location, slot, id, &value), RUN_OK);
      char field[16];
      // Whole percent, right-aligned in three places: 0.456 gives 45.6 + 0.5 = 46.1, cut to 46 and
      // written as " 46", while 1.0 fills the field as "100".
      std::snprintf(field, sizeof field, "%3d", static_cast<int>(value * 100.0f + 0.5f));
      // The separator goes before every row but the first, so the text has no "\r" at its end.
      column += (column.empty() ? "" : "\r") + std::string(field);
    }
    return column;
  }
};

// The column of a species the run doesn't have: one dash for each row that Column writes, with the
// same separators.
const std::string kDashes = "-\r-\r-\r-\r-\r-\r-\r-\r-\r-\r-\r-\r-\r-";

// Each case makes a result window, lets one thing happen and then posts a request from that
// window. Changed settings, even a deleted species, leave the run's results answerable; a new run
// or another met-data base makes requests for content refused. Closing the popup must work in
// either state, or an old map could leave it open.
TEST_F(CompareLocationsRequestsTest, RequestsAreAnsweredFromTheRunUntilTheNextRunOrAnotherBase) {
  // What happens after the window was made.
  enum class Then { Nothing, NewRun, OtherSpecies, Scenario, GlobalOptions, SpeciesSaved, SpeciesDeleted, OtherBase };
  struct Case {
    const char* what;
    bool ran = true;  // the dialog has results
    Then then = Then::Nothing;
    LocationAction action = LA_METDATA;
    bool closeRequest = false;  // the request that closes the Result Details
    bool answered = false;
  };
  // A case that doesn't set answered expects the refusal box, since the field defaults to false.
  const Case cases[] = {
      {.what = "current window", .answered = true},
      {.what = "made before the last run", .then = Then::NewRun},
      {.what = "another species chosen since", .then = Then::OtherSpecies, .answered = true},
      {.what = "a scenario box ticked since", .then = Then::Scenario, .answered = true},
      {.what = "the global options changed since", .then = Then::GlobalOptions, .answered = true},
      {.what = "the run's species saved since", .then = Then::SpeciesSaved, .answered = true},
      {.what = "the run's species deleted since", .then = Then::SpeciesDeleted, .answered = true},
      {.what = "another met-data base since", .then = Then::OtherBase},
      {.what = "dialog without results", .ran = false},
      {.what = "old map closing the popup",
       .then = Then::NewRun,
       .action = LA_DETAILS,
       .closeRequest = true,
       .answered = true},
      {.what = "closing after another base",
       .then = Then::OtherBase,
       .action = LA_DETAILS,
       .closeRequest = true,
       .answered = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a run the dialog still gets a species and a selection below, so that the missing
    // results are the only reason for the refusal.
    TCLDialog* dialog = c.ran ? RunOver(kTemperate, "(none)") : Open();
    if (!c.ran) {
      Choose(dialog, 121, kTemperate);
      ChooseSelection(dialog, kPlaces);
    }
    // Made before the switch below, so in the NewRun cases it carries the generation of the
    // earlier run.
    TAssocMDIChild* window = ResultWindow(dialog);
    // The popup has to be open beforehand, otherwise its absence after the request would prove
    // nothing.
    if (c.closeRequest) dialog->ShowResultDetails(0);
    const int temperate = GetSpeciesStore()->GetId(kTemperate);
    // A full copy taken while the species is still in the store; the SpeciesDeleted case adds it
    // again from this copy at its end.
    const Species stored(*GetSpeciesStore()->GetSpecies(temperate));
    switch (c.then) {
      case Then::Nothing: break;
      case Then::NewRun: {
        Choose(dialog, 120, kWeed);
        RunLog log;
        DriveRun(log);
        dialog->PressButton(103);
        break;
      }
      case Then::OtherSpecies: Choose(dialog, 120, kWeed); break;
      case Then::Scenario: dialog->PressButton(105); break;
      case Then::GlobalOptions: Window()->SendMessage(UM_SETTINGSCHANGED, 0, 0); break;
      // The last argument is the id of the species that was saved, here the one the run was made
      // with.
      case Then::SpeciesSaved: Window()->SendMessage(UM_SPECIESCHANGED, 0, temperate); break;
      case Then::SpeciesDeleted:
        ASSERT_TRUE(GetSpeciesStore()->RemoveSpecies(temperate, false));
        // The deletion is followed by the message that tells the window of changed settings, so
        // the request comes after the dialog has handled both.
        Window()->SendMessage(UM_SETTINGSCHANGED, 0, 0);
        break;
      case Then::OtherBase: Window()->SendMessage(UM_METBASECHANGED, 0, 0); break;
    }
    // A finished new run enables Show again, so it is left out along with the case where nothing
    // happens. The change of base is not checked here either.
    if (c.then != Then::Nothing && c.then != Then::NewRun && c.then != Then::OtherBase) {
      EXPECT_FALSE(dialog->IsControlEnabled(112)) << "a settings change disables Show";
    }
    // Counted before the request, so that an answer shows as exactly one table more and a refusal
    // as no change.
    const std::size_t tables = Children<TLocMetDataTable>().size();
    if (!c.answered) ExpectRefusal();
    Request(window, c.action, c.closeRequest ? -1 : 0);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    if (c.closeRequest) EXPECT_EQ(Popup(), nullptr);
    else EXPECT_EQ(Children<TLocMetDataTable>().size(), tables + (c.answered ? 1 : 0));
    // Closing the Compare Locations window isn't relied on to close the tables, so they are closed
    // one by one. Every case then starts with neither.
    Window()->CloseWindow();
    for (TLocMetDataTable* table : Children<TLocMetDataTable>()) table->CloseWindow();
    fw::test::ProcessEvents();
    // The species back in the store, for the next case.
    if (c.then == Then::SpeciesDeleted) {
      ASSERT_TRUE(GetSpeciesStore()->AddSpecies(&stored));
    }
  }
}

TEST_F(CompareLocationsRequestsTest, ResultDetailsShowTheLocationAndEachSpeciesOfTheRun) {
  struct Case {
    const char* species1;
    const char* species2;
    int column1Slot;  // the slot whose values the first column shows, -1 for dashes
    int column2Slot;
  };
  // The columns follow the species the run has, not their slots: in the third case the only
  // species is in slot 1, yet its values stand in the first column and the dashes in the second.
  const Case cases[] = {
      {.species1 = kTemperate, .species2 = kTropical, .column1Slot = 0, .column2Slot = 1},
      {.species1 = kTemperate, .species2 = "(none)", .column1Slot = 0, .column2Slot = -1},
      {.species1 = "(none)", .species2 = kTropical, .column1Slot = 1, .column2Slot = -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.species1) + " | " + c.species2);
    TCLDialog* dialog = RunOver(c.species1, c.species2);
    TAssocMDIChild* map = ResultWindow(dialog);
    const int south = Location(dialog, kSouth);
    Request(map, LA_DETAILS, south);
    fw::Dialog* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetCaption(), "Result Details");
    EXPECT_EQ(popup->GetControlText(101), kSouth);
    EXPECT_EQ(popup->GetControlText(110), "New South Wales");
    EXPECT_EQ(popup->GetControlText(111), "Australia");
    EXPECT_EQ(popup->GetControlText(112), "South-West Pacific");
    EXPECT_EQ(popup->GetControlText(102), "1482 m");
    // Reads the two value columns: control 121 is the first and 120 the second, the same numbers
    // as the species boxes of the main dialog but another window.
    auto text = [popup](int id) { return dynamic_cast<fw::Static*>(popup->ChildWithId(id))->GetText(); };
    EXPECT_EQ(text(121), c.column1Slot < 0 ? kDashes : Column(dialog, c.column1Slot, south));
    EXPECT_EQ(text(120), c.column2Slot < 0 ? kDashes : Column(dialog, c.column2Slot, south));

    // Another location refills the open popup in its place; a state "nostates" shows empty.
    const fw::Rect placed = popup->GetWindowRect();
    Request(map, LA_DETAILS, Location(dialog, kNorth));
    // The same pointer means that the popup was refilled, not closed and made again; the position
    // checks below would not tell the two apart for certain.
    EXPECT_EQ(Popup(), popup);
    EXPECT_EQ(popup->GetControlText(101), kNorth);
    EXPECT_EQ(popup->GetControlText(110), "");
    EXPECT_EQ(popup->GetControlText(102), "72 m");
    EXPECT_EQ(popup->GetWindowRect().left, placed.left);
    EXPECT_EQ(popup->GetWindowRect().top, placed.top);

    // Closed by the user, the next request makes a new one; leaving the map closes it.
    popup->PressButton(fw::IDCANCEL);
    fw::test::ProcessEvents();
    EXPECT_EQ(Popup(), nullptr);
    Request(map, LA_DETAILS, south);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->GetControlText(101), kSouth);
    Request(map, LA_DETAILS, -1);
    EXPECT_EQ(Popup(), nullptr);
    Request(map, LA_DETAILS, -1);  // nothing to close
    Window()->CloseWindow();
    fw::test::ProcessEvents();
  }
}

// A run whose results are partly no number: the yearly table and the Result Details show
// "NaN" for each of them and the other results as ever, and the map gives such a location no
// symbol, as one without a result.
TEST_F(CompareLocationsRequestsTest, AResultThatIsNoNumberShowsAsNaNAndHasNoSymbolOnTheMap) {
  // Has to come before the run, and the run has to tick the greenhouse box (the true below): the
  // scenario changed here is the one SetUp makes current.
  nanscenario::MakeResultsNoNumber("Moderate warming");
  TCLDialog* dialog = RunOver(kTemperate, "(none)", true);
  CompLoc& run = dialog->GetRun();
  const int north = Location(dialog, kNorth);
  auto value = [&](int id) {
    float v = 0.0f;
    EXPECT_EQ(run.GetIndexValue(north, 0, id, &v), RUN_OK);
    return v;
  };
  // The two assertions guard the test itself: with no NaN, or with nothing but NaN, it could not
  // show that both kinds stand correctly side by side.
  ASSERT_TRUE(std::isnan(value(RESULT_EI))) << "the scenario gives no result that is no number";
  ASSERT_FALSE(std::isnan(value(RESULT_MI))) << "every result is no number";

  // The Result Details: EI, then GI .. HWS, whole percent.
  TAssocMDIChild* window = ResultWindow(dialog);
  Request(window, LA_DETAILS, north);
  fw::Dialog* popup = Popup();
  ASSERT_NE(popup, nullptr);
  std::string column;
  for (int id : {15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
    char field[16];
    std::snprintf(field, sizeof field, "%3d", static_cast<int>(value(id) * 100.0f + 0.5f));
    column += (column.empty() ? "" : "\r") + (std::isnan(value(id)) ? std::string("NaN") : std::string(field));
  }
  EXPECT_EQ(dynamic_cast<fw::Static*>(popup->ChildWithId(121))->GetText(), column);
  EXPECT_NE(column.find("NaN"), std::string::npos);
  Request(window, LA_DETAILS, -1);
  window->CloseWindow();
  fw::test::ProcessEvents();

  // The yearly table: the location's row under the headings, each cell of a result that is no
  // number "NaN", the others a number.
  dialog->PressButton(110);
  // Show opens the kind of result chosen with button 110, here the yearly table; the events are
  // processed before the window is looked for.
  dialog->PressButton(112);
  fw::test::ProcessEvents();
  auto* table = FindChild<TCLYearlyTable>();
  ASSERT_NE(table, nullptr);
  auto cell = [table](int row, int col) { return table->Sheet().Model().DisplayText(row, col); };
  int row = 0;
  // Rows count from 1, so row 0 means not found yet and also ends the outer loop. The name may
  // stand in any of the first ten columns, which keeps the test free of the table's exact layout.
  for (int r = 1; r <= table->GetRows() && !row; ++r)
    for (int c = 1; c <= 10; ++c)
      if (cell(r, c) == kNorth) row = r;
  ASSERT_GT(row, 0);
  const struct {
    const char* heading;
    int id;
  } columns[] = {{"DD", RESULT_DD}, {"EI", RESULT_EI}, {"GI", RESULT_GI},  {"TI", RESULT_TI},
                 {"MI", RESULT_MI}, {"CS", RESULT_CS}, {"HWS", RESULT_HWS}};
  int nanCells = 0;
  for (const auto& c : columns) {
    SCOPED_TRACE(c.heading);
    int col = 0;
    // The column is found by its heading, again with 0 for not found. The first match within 60
    // columns is taken.
    for (int k = 1; k <= 60 && !col; ++k)
      if (table->Sheet().Model().ColText(k) == c.heading) col = k;
    ASSERT_GT(col, 0);
    if (std::isnan(value(c.id))) {
      EXPECT_EQ(cell(row, col), "NaN");
      ++nanCells;
    } else if (std::isinf(value(c.id))) {
      EXPECT_EQ(cell(row, col), value(c.id) > 0 ? "inf" : "-inf");
    } else {
      EXPECT_FALSE(cell(row, col).empty());
      // Passes text made of digits, minus signs and points only: "12.5" is accepted, while "NaN"
      // or a number with an exponent is not.
      EXPECT_EQ(cell(row, col).find_first_not_of("-0123456789."), std::string::npos) << cell(row, col);
    }
  }
  // EI alone would give one; a second NaN cell shows that the table writes it for other results
  // too.
  EXPECT_GE(nanCells, 2);
  table->CloseWindow();
  fw::test::ProcessEvents();

  // The map of EI: no symbol for the location, -1 in the point file.
  ASSERT_EQ(dialog->GetMapIndex(), 0);
  LQRSstring indexTitle;
  const std::string points = (folder / "points.ucd").string();
  ASSERT_TRUE(dialog->WriteMapData(points, true, false, indexTitle));
  PointFile file;
  ASSERT_EQ(ReadPointFile(points, file), PointFileStatus::Ok);
  // The points are read by the run's location number, so the file must have an entry even for the
  // location that gets no symbol.
  ASSERT_GT(file.points.size(), static_cast<std::size_t>(north));
  EXPECT_EQ(file.points[static_cast<std::size_t>(north)].value1, -1);
  Window()->CloseWindow();
  fw::test::ProcessEvents();
}

TEST_F(CompareLocationsRequestsTest, ResultDetailsCloseWithTheirDialog) {
  TCLDialog* dialog = RunOver(kTemperate, "(none)");
  // Called directly instead of through a posted request, as no result window is needed to open the
  // popup.
  dialog->ShowResultDetails(0);
  ASSERT_NE(Popup(), nullptr);
  Window()->CloseWindow();
  fw::test::ProcessEvents();
  EXPECT_EQ(Popup(), nullptr);
  // Popup() skips dialogs without a window, so it can't tell whether the object itself was
  // deleted. This loop looks for any dialog object still among the client's children.
  for (fw::Window* child : Client()->Children())
    EXPECT_EQ(dynamic_cast<fw::Dialog*>(child), nullptr) << "the popup object is left over";
}

TEST_F(CompareLocationsRequestsTest, RequestsAfterASettingsChangeShowTheRunsSpeciesAndScenario) {
  // The lone species is put in slot 1 with greenhouse on and irrigation off. Each of these is
  // turned round below, so any answer taken from the dialog's present state would differ from the
  // run's.
  TCLDialog* dialog = RunOver("(none)", kTropical, true, false);
  TAssocMDIChild* map = ResultWindow(dialog);
  const int south = Location(dialog, kSouth);
  // The user picks other species and scenario boxes: the run's windows are still answered, with
  // what the run held and the marks it ran with.
  Choose(dialog, 121, kTemperate);
  Choose(dialog, 120, "(none)");
  dialog->PressButton(105);  // greenhouse off
  dialog->PressButton(104);  // irrigation on
  // Makes sure the boxes now say the opposite of the run; the captions below must show "GH" and no
  // "IR" all the same.
  ASSERT_FALSE(dialog->GreenhouseChecked());
  ASSERT_TRUE(dialog->IrrigationChecked());

  Request(map, LA_DETAILS, south);
  ASSERT_NE(Popup(), nullptr);
  EXPECT_EQ(dynamic_cast<fw::Static*>(Popup()->ChildWithId(121))->GetText(), Column(dialog, 1, south));
  EXPECT_EQ(dynamic_cast<fw::Static*>(Popup()->ChildWithId(120))->GetText(), kDashes);

  Request(map, LA_WEEKLYTABLE, south);
  std::vector<TCLWeeklyTable*> weekly = Children<TCLWeeklyTable>();
  ASSERT_EQ(weekly.size(), 1u);
  // The species name is cut to its first 20 characters, which makes "Example tropical ins" out of
  // kTropical.
  EXPECT_EQ(weekly[0]->GetCaption(), std::string("Weekly Table:  GH - Example tropical ins/ ") + kSouth + " : Weekly");
  EXPECT_EQ(weekly[0]->GetGeneration(), dialog->GetRunGeneration().Current());
  // Its generated line carries the run's marks, not the boxes' of now.
  EXPECT_NE(weekly[0]->Sheet().Model().DisplayText(1, 1).find("[Greenhouse]"), std::string::npos)
      << weekly[0]->Sheet().Model().DisplayText(1, 1);

  Request(map, LA_METDATA, south);
  std::vector<TLocMetDataTable*> met = Children<TLocMetDataTable>();
  ASSERT_EQ(met.size(), 1u);
  EXPECT_EQ(met[0]->GetCaption(), std::string("Met Data Table: GH - ") + kSouth);

  // The graph dialog offers the run's species only.
  services.OnModal("DLG_CLGRAPHSEL", [](fw::Dialog& selection) {
    // Control 130 stands for slot 0, empty in this run although a species is now chosen in the
    // main dialog, so it is disabled. Control 131 for slot 1 is checked without a click, being the
    // only choice.
    EXPECT_EQ(selection.GetControlText(130), "(none)");
    EXPECT_FALSE(selection.IsControlEnabled(130));
    EXPECT_TRUE(selection.IsControlChecked(131));
    selection.PressButton(103);  // GI
    selection.PressButton(fw::IDOK);
  });
  Request(map, LA_GRAPH, south);
  std::vector<TCLChartWindow*> charts = Children<TCLChartWindow>();
  ASSERT_EQ(charts.size(), 1u);
  EXPECT_EQ(charts[0]->GetCaption(),
            std::string("Graph:  GH - ") + std::string(kTropical).substr(0, 20) + "/" + kSouth);
}

// Each case asks for something the finished run lacks: a location past the last (2, 7) or below
// zero, the empty slot 1, or a graph of result 15. All of them must end in the same refusal box
// with no window or popup opened.
TEST_F(CompareLocationsRequestsTest, MissingResultsAreNoLongerAvailableWhateverTheAction) {
  TCLDialog* dialog = RunOver(kTemperate, "(none)");
  struct Case {
    const char* what;
    std::function<void()> request;
  };
  const Case cases[] = {
      {"weekly table", [dialog] { dialog->ShowWeeklyTable(7); }},
      {"graph of a table", [dialog] { dialog->ShowGraph(7, 0, 1); }},
      {"graph of an empty slot", [dialog] { dialog->ShowGraph(0, 1, 1); }},
      {"graph of EI", [dialog] { dialog->ShowGraph(0, 0, 15); }},
      {"graph of a map", [dialog] { dialog->ShowGraph(-3, -1, 0); }},
      {"details", [dialog] { dialog->ShowResultDetails(2); }},
      {"met data", [dialog] { dialog->ShowMetData(2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All MDI children are counted, whatever their type, so a wrong or half-made window is noticed
    // as well.
    const std::size_t windows = Client()->MdiChildren().size();
    ExpectRefusal();
    c.request();
    fw::test::ProcessEvents();
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(Client()->MdiChildren().size(), windows);
    EXPECT_EQ(Popup(), nullptr);
  }
  // A run cancelled after its first slice holds the first location only.
  Choose(dialog, 120, kWeed);
  RunLog log;
  DriveRun(log, 5);
  dialog->PressButton(103);
  // A cancelled run leaves Show disabled, yet the location it finished can still be asked for: 0
  // is answered below, while 1 is refused because only one was processed.
  ASSERT_FALSE(dialog->IsControlEnabled(112));
  ASSERT_EQ(dialog->GetRun().GetNumProcessed(), 1);
  ExpectRefusal();
  dialog->ShowResultDetails(1);
  EXPECT_EQ(Popup(), nullptr);
  dialog->ShowResultDetails(0);
  EXPECT_NE(Popup(), nullptr);
}

TEST_F(CompareLocationsRequestsTest, GraphOfAMapGoesThroughTheSelectionDialogAndRemembersIt) {
  TCLDialog* dialog = RunOver(kTemperate, kTropical, true, true);
  TAssocMDIChild* map = ResultWindow(dialog);
  const int south = Location(dialog, kSouth);
  // Gets one entry each time the selection dialog opens under a handler from answer. The handlers
  // hold it by reference, so it has to outlive them.
  std::vector<std::vector<bool>> offered;
  // Records the boxes the dialog opens with, then checks the boxes and the species given.
  auto answer = [this, &offered](std::vector<int> boxes, int speciesRadio, int button) {
    // The handler runs later, when the request opens the dialog, so the arguments of answer are
    // captured by value. A speciesRadio of 0 leaves the dialog's own choice of species.
    services.OnModal("DLG_CLGRAPHSEL", [&offered, boxes, speciesRadio, button](fw::Dialog& selection) {
      std::vector<bool> checked;
      // The boxes are read before any is pressed, so the entry holds what the dialog remembered
      // and not what this handler chooses.
      for (int id : TCLDlgGroupBox::BoxIds) checked.push_back(selection.IsControlChecked(id));
      offered.push_back(checked);
      for (int id : boxes) selection.PressButton(id);
      if (speciesRadio) selection.PressButton(speciesRadio);
      selection.PressButton(button);
    });
  };
  const std::vector<bool> none(13, false);

  // Cancel: no chart, nothing remembered.
  answer({103, 111}, 0, fw::IDCANCEL);
  Request(map, LA_GRAPH, south);
  EXPECT_TRUE(Children<TCLChartWindow>().empty());

  // OK with GI and HS of species 2: one chart of two curves.
  answer({103, 111}, 131, fw::IDOK);
  Request(map, LA_GRAPH, south);
  std::vector<TCLChartWindow*> charts = Children<TCLChartWindow>();
  ASSERT_EQ(charts.size(), 1u);
  EXPECT_EQ(charts[0]->GetCaption(), "Graph:  GH / IR - Example tropical ins/Cabramurra");
  EXPECT_EQ(charts[0]->GetCurveCount(), 2);
  EXPECT_FALSE(charts[0]->IsNorth());
  EXPECT_EQ(charts[0]->GetAssociate(), dialog);

  // The next map graph opens with GI and HS checked.
  answer({}, 0, fw::IDOK);
  // No species button is pressed this time. The caption below names the first species although
  // species 2 was chosen before: the indices are remembered, the species is not.
  Request(map, LA_GRAPH, Location(dialog, kNorth));
  ASSERT_EQ(offered.size(), 3u);
  EXPECT_EQ(offered[0], none);
  EXPECT_EQ(offered[1], none) << "a cancelled dialog changed the remembered indices";
  std::vector<bool> remembered = none;
  // Positions follow BoxIds: box 103 (GI) is at 0 and box 111 (HS) at 6.
  remembered[0] = remembered[6] = true;
  EXPECT_EQ(offered[2], remembered);
  charts = Children<TCLChartWindow>();
  ASSERT_EQ(charts.size(), 2u);
  EXPECT_TRUE(charts[1]->IsNorth());
  EXPECT_EQ(charts[1]->GetCaption(), "Graph:  GH / IR - Example temperate in/Abbeville");

  // A table's request for HS of species 2: no dialog, one curve; the selection is cleared.
  Request(map, LA_GRAPH, south, 1, RESULT_HS);
  charts = Children<TCLChartWindow>();
  ASSERT_EQ(charts.size(), 3u);
  EXPECT_EQ(charts[2]->GetCurveCount(), 1);
  EXPECT_EQ(charts[2]->GetCaption(), "Graph:  GH / IR - Example tropical ins/Cabramurra");
  answer({}, 0, fw::IDCANCEL);
  Request(map, LA_GRAPH, south);
  ASSERT_EQ(offered.size(), 4u);
  EXPECT_EQ(offered[3], none);
}

TEST_F(CompareLocationsRequestsTest, MetDataTableHoldsTheRunsMonthlyClimate) {
  TCLDialog* dialog = RunOver(kTemperate, "(none)", true, false);
  TAssocMDIChild* table = ResultWindow(dialog);
  const int south = Location(dialog, kSouth);
  Request(table, LA_METDATA, south);
  std::vector<TLocMetDataTable*> tables = Children<TLocMetDataTable>();
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0]->GetCaption(), "Met Data Table: GH - Cabramurra");
  EXPECT_EQ(tables[0]->GetAssociate(), dialog);
  // January and July of each series, with the run's greenhouse scenario.
  const fw::SheetModel& sheet = tables[0]->Sheet().Model();
  // Headings may stand above the data, so the January row is searched for; the other months are
  // counted from it.
  int january = -1;
  for (int row = 1; row <= tables[0]->GetRows() && january < 0; ++row)
    if (sheet.DisplayText(row, 1) == "January") january = row;
  ASSERT_GT(january, 0);
  for (int series = 0; series < 5; ++series) {
    const float* monthly = nullptr;
    // The last argument selects monthly values, indexed by month from 0; the weekly table's test
    // passes false and reads 52 weeks from the same call.
    ASSERT_EQ(dialog->GetRun().GetMetData(south, series, &monthly, true), RUN_OK);
    for (int month : {0, 6}) {
      char expected[32];
      std::snprintf(expected, sizeof expected, "%.1f", monthly[month]);
      // Series 0 to 4 stand in columns 3 to 7. July of series 2, for example, is read six rows
      // below January in column 5.
      EXPECT_EQ(sheet.DisplayText(january + month, 3 + series), expected) << "series " << series << " month " << month;
    }
  }
}

// The yearly and weekly tables show a please-wait box of the dialog's; none of them stays with
// the dialog once closed, however often the user shows them.
TEST_F(CompareLocationsRequestsTest, ThePleaseWaitBoxesOfTablesDoNotStayWithTheDialog) {
  TCLDialog* dialog = RunOver(kTemperate, kTropical);
  // The list is compared by pointer and order after each round, so a box that was left behind
  // fails the test, and so does one that replaced an earlier child.
  const std::vector<fw::Window*> before = dialog->Children();
  // Several rounds, since boxes that stay would pile up with each table shown.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    dialog->PressButton(110);
    dialog->PressButton(112);
    fw::test::ProcessEvents();
    std::vector<TCLYearlyTable*> yearly = Children<TCLYearlyTable>();
    ASSERT_EQ(yearly.size(), 1u);
    yearly[0]->CloseWindow();
    TAssocMDIChild* map = ResultWindow(dialog);
    Request(map, LA_WEEKLYTABLE, Location(dialog, kSouth));
    std::vector<TCLWeeklyTable*> weekly = Children<TCLWeeklyTable>();
    ASSERT_EQ(weekly.size(), 1u);
    weekly[0]->CloseWindow();
    // The helper window and both tables are closed within the round, so that the next one finds
    // exactly one table of each type.
    map->CloseWindow();
    fw::test::ProcessEvents();
    EXPECT_EQ(dialog->Children(), before);
  }
}

TEST_F(CompareLocationsRequestsTest, WeeklyTableHasAWeekARowForEachSpeciesOfTheRun) {
  struct Case {
    const char* species1;
    const char* species2;
    // A species in slot 1 alone takes the first block of columns, so the position in this list and
    // not the slot number decides the column.
    std::vector<int> runSlots;  // the run's slots, in the order of their columns
  };
  const Case cases[] = {
      {.species1 = kTemperate, .species2 = kTropical, .runSlots = {0, 1}},
      {.species1 = "(none)", .species2 = kTropical, .runSlots = {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.species1) + " | " + c.species2);
    TCLDialog* dialog = RunOver(c.species1, c.species2);
    TAssocMDIChild* map = ResultWindow(dialog);
    const int south = Location(dialog, kSouth);
    Request(map, LA_WEEKLYTABLE, south);
    std::vector<TCLWeeklyTable*> tables = Children<TCLWeeklyTable>();
    ASSERT_EQ(tables.size(), 1u);
    TCLWeeklyTable* table = tables[0];
    EXPECT_TRUE(table->IsVisible());
    EXPECT_EQ(table->GetAssociate(), dialog);
    const fw::SheetModel& sheet = table->Sheet().Model();
    int first = -1;
    // The first row whose first column reads "1" is week 1; week w then stands at first + w - 1.
    for (int row = 1; row <= table->GetRows() && first < 0; ++row)
      if (sheet.DisplayText(row, 1) == "1") first = row;
    ASSERT_GT(first, 0);
    const float* rain = nullptr;
    // Series 2 is the rainfall, here by week, and the table shows it in column 3 as a whole
    // number.
    ASSERT_EQ(dialog->GetRun().GetMetData(south, 2, &rain, false), RUN_OK);
    auto whole = [](float value) {
      char text[32];
      std::snprintf(text, sizeof text, "%.0f", value);
      return std::string(text);
    };
    for (int week = 0; week < 52; ++week) {
      const int row = first + week;
      ASSERT_EQ(sheet.DisplayText(row, 1), std::to_string(week + 1));
      EXPECT_EQ(sheet.DisplayText(row, 3), whole(rain[week])) << "week " << week + 1;
      // The blocks of the species start at column 5. Each has COMPONENT_COUNT columns, DD first,
      // and one more column separates it from the next, hence the step at the end of the loop.
      int col = 5;
      for (int slot : c.runSlots) {
        const float* series[COMPONENT_COUNT] = {};
        ASSERT_EQ(dialog->GetRun().GetWeeklyIndices(south, slot, series), RUN_OK);
        // DD is printed as the value itself, rounded; the other components are fractions shown as
        // whole percent, so 0.456 reads "46".
        EXPECT_EQ(sheet.DisplayText(row, col), whole(series[0][week])) << "DD of week " << week + 1;
        for (int id = 1; id < COMPONENT_COUNT; ++id)
          EXPECT_EQ(sheet.DisplayText(row, col + id),
                    std::to_string(static_cast<int>(series[id][week] * 100.0f + 0.5f)))
              << GetEcoIndexTitle(id) << " of week " << week + 1;
        col += COMPONENT_COUNT + 1;
      }
    }
    // Week 52 is at first + 51, so this is the row right after it and must be empty.
    EXPECT_EQ(sheet.DisplayText(first + 52, 1), "") << "a row after week 52";
    Window()->CloseWindow();
    table->CloseWindow();
    fw::test::ProcessEvents();
  }
}

}  // namespace
