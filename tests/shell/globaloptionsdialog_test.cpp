// The Global Options dialog: the transfer record filled from and stored into the options
// record, the dialog as the "&Others" command runs it (OK, Cancel, refused values, the
// broadcast), and the integer range validator of its match number.
#include "shell/globaloptionsdialog.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/globaloptions.h"
#include "metdata/metdatabase.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "resources/resources.h"
#include "shell/rangevalidator.h"
#include "shell/shellmessages.h"
#include "windowtest.h"

namespace {

// The records that drive the table tests: the option values and what the dialog shows of them.
struct OptionValues {
  // These names differ from those of the options record: brief stands for DisplayPList and full
  // for DisplayInterList. Initialisers are positional, so the field order here fixes the column
  // order of each table row below.
  bool beep, closeWithDialog, introOff, brief, full;
  float matchLevel;
  std::int32_t matchNumber;
  float moisture, evapotranspiration, ratio;
};

// Sets ten fields and leaves the rest of the record alone, so a path such as Specfile has to be
// set separately.
void Apply(const OptionValues& v, TGlobalOptions& o) {
  o.EndofRunBeep = v.beep;
  o.CloseWithCtrlDlg = v.closeWithDialog;
  o.IntroOff = v.introOff;
  o.DisplayPList = v.brief;
  o.DisplayInterList = v.full;
  o.MCMinIndexToMap = v.matchLevel;
  o.MCMatchNumber = v.matchNumber;
  o.MaxSoilMoistureStorage = v.moisture;
  o.EvapotransporationCoefficient = v.evapotranspiration;
  o.RH3to9Ratio = v.ratio;
}

// Floats are compared with EXPECT_EQ, not with a tolerance: a value that went through the dialog's
// six-digit text and lost its last digit fails here. The where text tells which table row or step
// failed.
void ExpectOptions(const OptionValues& v, const TGlobalOptions& o, const std::string& where) {
  EXPECT_EQ(o.EndofRunBeep, v.beep) << where;
  EXPECT_EQ(o.CloseWithCtrlDlg, v.closeWithDialog) << where;
  EXPECT_EQ(o.IntroOff, v.introOff) << where;
  EXPECT_EQ(o.DisplayPList, v.brief) << where;
  EXPECT_EQ(o.DisplayInterList, v.full) << where;
  EXPECT_EQ(o.MCMinIndexToMap, v.matchLevel) << where;
  EXPECT_EQ(o.MCMatchNumber, v.matchNumber) << where;
  EXPECT_EQ(o.MaxSoilMoistureStorage, v.moisture) << where;
  EXPECT_EQ(o.EvapotransporationCoefficient, v.evapotranspiration) << where;
  EXPECT_EQ(o.RH3to9Ratio, v.ratio) << where;
}

// Check states are 0 or 1, the texts are what the edit fields hold. Two columns are derived:
// introductions is the reverse of introOff, and none is 1 only when both brief and full are false.
struct Shown {
  std::int32_t beep, closeWithDialog, introductions, none, brief, full;
  const char *matchLevel, *matchNumber, *moisture, *evapotranspiration, *ratio;
};

// Both the fixture and the store test start from these values. With neither list flag set, the
// dialog shows its "none" choice.
const OptionValues kDefaults{true, true, false, false, false, 0.5f, 100, 100.0f, 0.8f, 0.85f};

// Takes each row there and back: the options are applied, turned into the transfer record,
// compared with the expected display, then stored again without an edit, which must leave every
// one of the ten values as it was.
TEST(GlobalOptionsTransfer, FillShowsTheOptionsAndStoreGivesThemBack) {
  struct Case {
    const char* name;
    OptionValues values;
    Shown shown;
  };
  const Case cases[] = {
      {"defaults", kDefaults, {1, 1, 1, 1, 0, 0, "0.5", "100", "100", "0.8", "0.85"}},
      {"introductions off", {false, false, true, false, false, 0.25f, 7, 50, 1, 1}, {0, 0, 0, 1, 0, 0, "0.25", "7", "50", "1", "1"}},
      {"brief list", {true, true, false, true, false, 1, 0, 200, 1.5f, 0.5f}, {1, 1, 1, 0, 1, 0, "1", "0", "200", "1.5", "0.5"}},
      {"full list", {true, false, false, false, true, 0, 2147483647, 0.0001f, 0.4f, 1.2f}, {1, 0, 1, 0, 0, 1, "0", "2147483647", "0.0001", "0.4", "1.2"}},
      {"both lists", {false, true, false, true, true, 0.5f, 100, 100, 0.8f, 0.85f}, {0, 1, 1, 0, 1, 1, "0.5", "100", "100", "0.8", "0.85"}},
      // Shown to six digits; the exact value survives the way back.
      {"seven digits", {true, true, false, false, false, 0.1234567f, 100, 123.4567f, 0.8123456f, 0.8765432f},
       {1, 1, 1, 1, 0, 0, "0.123457", "100", "123.457", "0.812346", "0.876543"}},
  };
  for (const Case& c : cases) {
    // A fresh record for each row, so that nothing carries over from the row before.
    TGlobalOptions options;
    Apply(c.values, options);
    GlobalOptionsTransfer t;
    TGlobalOptionsDialog::FillTransfer(t, options);
    const Shown& s = c.shown;
    EXPECT_EQ(t.beep, s.beep) << c.name;
    EXPECT_EQ(t.closeWithDialog, s.closeWithDialog) << c.name;
    EXPECT_EQ(t.introductions, s.introductions) << c.name;
    EXPECT_EQ(t.listNone, s.none) << c.name;
    EXPECT_EQ(t.listBrief, s.brief) << c.name;
    EXPECT_EQ(t.listFull, s.full) << c.name;
    EXPECT_STREQ(t.matchLevel, s.matchLevel) << c.name;
    EXPECT_STREQ(t.matchNumber, s.matchNumber) << c.name;
    EXPECT_STREQ(t.moistureStorage, s.moisture) << c.name;
    EXPECT_STREQ(t.evapotranspiration, s.evapotranspiration) << c.name;
    EXPECT_STREQ(t.humidityRatio, s.ratio) << c.name;

    // The store gets the same options record that the fill read, because an unedited text must
    // keep the stored float. Reading "0.812346" back as a number would give 0.812346 instead of
    // 0.8123456.
    TGlobalOptionsDialog::StoreTransfer(t, options);
    ExpectOptions(c.values, options, c.name);
  }
}

// Plays the user's part without a dialog: fills the transfer record from known options, overwrites
// each of its fields with the row's entries, stores it and compares the options that result.
TEST(GlobalOptionsTransfer, StoreReadsTheFieldsAsTheUserLeftThem) {
  struct Case {
    const char* name;
    Shown record;
    OptionValues stored;
  };
  const Case cases[] = {
      {"everything changed", {0, 0, 0, 0, 0, 1, ".5", "250", "150", "1.2", "1.1"},
       {false, false, true, false, true, 0.5f, 250, 150, 1.2f, 1.1f}},
      {"none picked", {1, 1, 1, 1, 0, 0, "0", "0", "100", "0.8", "0.85"},
       {true, true, false, false, false, 0, 0, 100, 0.8f, 0.85f}},
      {"both lists kept", {1, 1, 1, 0, 1, 1, "1", "1", "100", "0.8", "0.85"},
       {true, true, false, true, true, 1, 1, 100, 0.8f, 0.85f}},
      // A text other than the one shown is the user's value; the shown one keeps every digit.
      {"typed rounded", {1, 1, 1, 1, 0, 0, "0.5", "100", "100", "0.81235", "0.85"},
       {true, true, false, false, false, 0.5f, 100, 100, 0.81235f, 0.85f}},
      {"shown text kept", {1, 1, 1, 1, 0, 0, "0.5", "100", "100", "0.812346", "0.85"},
       {true, true, false, false, false, 0.5f, 100, 100, 0.8123456f, 0.85f}},
  };
  for (const Case& c : cases) {
    TGlobalOptions options;
    Apply(kDefaults, options);
    // Must come after Apply, which sets 0.8, and before the fill, which then shows "0.812346". A
    // row holding that very text keeps 0.8123456, while "0.81235" or "0.8" counts as an edit and
    // is stored as typed.
    options.EvapotransporationCoefficient = 0.8123456f;
    GlobalOptionsTransfer t;
    TGlobalOptionsDialog::FillTransfer(t, options);
    t.beep = c.record.beep;
    t.closeWithDialog = c.record.closeWithDialog;
    t.introductions = c.record.introductions;
    t.listNone = c.record.none;
    t.listBrief = c.record.brief;
    t.listFull = c.record.full;
    // The copy replaces the text that the fill wrote, terminator included, so a text added to the
    // table has to fit its field in the transfer record.
    std::strcpy(t.matchLevel, c.record.matchLevel);
    std::strcpy(t.matchNumber, c.record.matchNumber);
    std::strcpy(t.moistureStorage, c.record.moisture);
    std::strcpy(t.evapotranspiration, c.record.evapotranspiration);
    std::strcpy(t.humidityRatio, c.record.ratio);
    TGlobalOptionsDialog::StoreTransfer(t, options);
    ExpectOptions(c.stored, options, c.name);
  }
}

// Checks finished texts first, then partly typed ones, which follow looser rules, and last the
// wording of the message.
TEST(RangeValidator, WholeTextMustBeOneIntegerInRange) {
  struct Case {
    std::int32_t min, max;
    const char* text;
    bool valid;
  };
  // The upper bound is the largest 32-bit integer, so the conversion itself is tested as well:
  // 2147483648 must be refused, not wrap round to a negative number, and twenty nines must not be
  // cut to something that fits.
  const Case cases[] = {
      {0, INT32_MAX, "0", true},
      {0, INT32_MAX, "2147483647", true},
      {0, INT32_MAX, "2147483648", false},            // one past the range
      {0, INT32_MAX, "99999999999999999999", false},  // too long to convert
      {0, INT32_MAX, "-1", false},
      {0, INT32_MAX, "+12", true},
      {0, INT32_MAX, "1.5", false},
      {0, INT32_MAX, "1-2", false},
      {0, INT32_MAX, "", false},
      {0, INT32_MAX, "12a", false},
      {-10, 10, "-10", true},
      {-10, 10, "-11", false},
      {10, -10, "-5", true},  // bounds given the wrong way round are exchanged
  };
  for (const Case& c : cases) {
    TRangeValidator validator(c.min, c.max);
    EXPECT_EQ(validator.IsValid(c.text), c.valid) << c.text << " in " << c.min << ".." << c.max;
  }
  // For text still being typed the characters matter: a range without negatives refuses even a
  // lone minus sign, and a decimal point is refused because only integers are wanted. A range from
  // -5 to 5 lets the minus sign through.
  TRangeValidator positive(0, 100);
  EXPECT_FALSE(positive.IsValidInput("-"));
  EXPECT_FALSE(positive.IsValidInput("1."));
  EXPECT_TRUE(positive.IsValidInput("+42"));
  TRangeValidator signed_(-5, 5);
  EXPECT_TRUE(signed_.IsValidInput("-3"));
  EXPECT_EQ(positive.ErrorText(), "Value is not in the range 0 to 100.");
}

// The application with an MDI frame and one MDI child that counts the settings broadcasts.
class OptionsApp : public fw::Application {
 public:
  // The test of refused values expects this name as the caption of the validator's message box;
  // the frame below bears the same name.
  OptionsApp() : Application("VELDRIX") {}
  // Runs as part of InitInstance. The client has to exist before the frame that takes it, and both
  // pointers are kept because the fixture needs the client for its child window and the frame to
  // run the command.
  void InitMainWindow() override {
    client = new fw::MdiClient;
    frame = new fw::MdiFrame("VELDRIX", client);
    SetMainWindow(frame);
  }
  fw::MdiClient* client = nullptr;
  fw::MdiFrame* frame = nullptr;
};

// Sets up the program-wide state that the command reads, namely the current options, the help file
// and the climate database path, together with an application whose child window counts
// broadcasts. Tests script the dialog through services.OnModal and then call Run.
class GlobalOptionsDialogTest : public fw::test::WindowTest {
 protected:
  void SetUp() override {
    resources::InstallResources();
    DlgGlyph::SetDefaultHelpFile("vdhelp.hlp");
    // The path need not exist: the tests only expect it back as text in control 116.
    setMetDatabase("/nowhere/climate/metdata.bmt");
    app = std::make_unique<OptionsApp>();
    // Creates the frame and client, so it must come before the child, which is built on
    // app->client.
    app->InitInstance();
    auto* child = new fw::MdiChild(*app->client, "Analysis");
    // Counting in a child window shows that the message travels beyond the frame to the MDI
    // children. The count starts at 0 for each test because the fixture is built anew.
    child->OnMessage(UM_SETTINGSCHANGED, [this](fw::WParam, fw::LParam) -> fw::LResult {
      ++broadcasts;
      return 0;
    });
    child->Create();
    Apply(kDefaults, options);
    options.Specfile = "/work/param/species.par";
  }
  // The application and its windows go first, while the settings they may use still stand. The
  // help file and database path are program-wide, so they are cleared to keep them from reaching
  // the next test.
  void TearDown() override {
    app.reset();
    DlgGlyph::SetDefaultHelpFile(nullptr);
    setMetDatabase(nullptr);
    fw::test::WindowTest::TearDown();
  }
  // Returns the dialog's result, IDOK or IDCANCEL. The modal script must be registered beforehand,
  // since the dialog opens and closes within this call.
  int Run() { return RunOptionsCommand(app->frame); }

  TGlobalOptions options;
  // Makes the record above the current options, which is how the command finds it without being
  // passed it. It must be declared after options: members are destroyed in reverse order, so the
  // record outlives this pointer to it.
  ScopedOptions scoped{&options};
  std::unique_ptr<OptionsApp> app;
  int broadcasts = 0;
};

// Covers what each control shows at the start, the Help button, and that Cancel drops edits.
TEST_F(GlobalOptionsDialogTest, ShowsTheOptionsAndCancelChangesNothing) {
  options.IntroOff = true;
  options.EvapotransporationCoefficient = 0.8123456f;
  services.OnModal("DLG_GLOBALOPTIONS", [&](fw::Dialog& d) {
    EXPECT_EQ(d.GetCaption(), "Global Options");
    EXPECT_TRUE(d.IsControlChecked(101));
    EXPECT_TRUE(d.IsControlChecked(102));
    EXPECT_FALSE(d.IsControlChecked(107));  // introductions are off
    EXPECT_TRUE(d.IsControlChecked(103));
    EXPECT_FALSE(d.IsControlChecked(104));
    EXPECT_FALSE(d.IsControlChecked(106));
    EXPECT_EQ(d.GetControlText(105), "0.5");
    EXPECT_EQ(d.GetControlText(108), "100");
    EXPECT_EQ(d.GetControlText(110), "100");
    EXPECT_EQ(d.GetControlText(111), "0.812346");
    EXPECT_EQ(d.GetControlText(113), "0.85");
    EXPECT_EQ(d.GetControlText(116), "/nowhere/climate/metdata.bmt");
    EXPECT_EQ(d.GetControlText(115), "/work/param/species.par");
    // The soil-model constants are shown but cannot be changed here.
    EXPECT_FALSE(d.IsControlEnabled(110));
    EXPECT_FALSE(d.IsControlEnabled(111));
    EXPECT_TRUE(d.IsControlEnabled(105));
    EXPECT_TRUE(d.IsControlEnabled(113));
    // Help must leave the dialog open, as the steps after it still work on its controls. The
    // recorded call is checked once the dialog has closed.
    d.PressButton(fw::IDHELP);
    // Changes made before Cancel are dropped.
    d.SetControlCheck(101, false);
    // 0.9 lies within 0 to 1, so it is Cancel that drops the value and not the validator.
    d.SetControlText(105, "0.9");
    d.PressButton(fw::IDCANCEL);
  });
  EXPECT_EQ(Run(), fw::IDCANCEL);
  // The expected values are the defaults plus the two changes made before the dialog opened, not
  // those made inside it.
  OptionValues unchanged = kDefaults;
  unchanged.introOff = true;
  unchanged.evapotranspiration = 0.8123456f;
  ExpectOptions(unchanged, options, "after Cancel");
  EXPECT_EQ(broadcasts, 0);
  ASSERT_EQ(services.help->calls.size(), 1u);
  EXPECT_EQ(services.help->calls[0].file, "vdhelp.hlp");
  EXPECT_EQ(services.help->calls[0].command, fw::HELP_CONTEXT);
  EXPECT_EQ(services.help->calls[0].data, 55);
}

TEST_F(GlobalOptionsDialogTest, OkStoresWhatTheUserSetAndTellsTheWindows) {
  options.IntroOff = true;
  options.MaxSoilMoistureStorage = 123.4567f;
  options.EvapotransporationCoefficient = 0.8123456f;
  services.OnModal("DLG_GLOBALOPTIONS", [&](fw::Dialog& d) {
    // Pressing a check box toggles it: 101 starts checked and goes off, while 107 starts unchecked
    // because IntroOff is set, and goes on, which stores IntroOff as false.
    d.PressButton(101);  // beep off
    d.PressButton(107);  // introductions on again
    d.PressButton(106);  // full list
    EXPECT_FALSE(d.IsControlChecked(103));
    // These entries try the edges: ".5" has no leading digit and reads as 0.5, 0 is the lowest
    // match number allowed, and 1.2 is the top of the ratio's range.
    d.SetControlText(105, ".5");
    d.SetControlText(108, "0");
    d.SetControlText(113, "1.2");
    d.PressButton(fw::IDOK);
  });
  EXPECT_EQ(Run(), fw::IDOK);
  // The constants stay exact though the dialog showed them to six digits.
  ExpectOptions({false, true, false, false, true, 0.5f, 0, 123.4567f, 0.8123456f, 1.2f}, options, "after OK");
  EXPECT_EQ(broadcasts, 1);
}

// The options record can hold both list flags at once, though a user's click picks just one radio
// button. The dialog must show such a state and keep it through OK, until a click settles it.
TEST_F(GlobalOptionsDialogTest, BothListFlagsShowBothAndStayUnlessTheUserPicks) {
  struct Case {
    int press;  // radio to click, 0 none
    bool brief, full;
  };
  for (Case c : {Case{0, true, true}, Case{103, false, false}, Case{104, true, false}}) {
    // Set again on each pass, because the OK of the pass before may have stored other flags.
    options.DisplayPList = true;
    options.DisplayInterList = true;
    services.OnModal("DLG_GLOBALOPTIONS", [&](fw::Dialog& d) {
      EXPECT_FALSE(d.IsControlChecked(103));
      EXPECT_TRUE(d.IsControlChecked(104));
      EXPECT_TRUE(d.IsControlChecked(106));
      // Clicking 104, which is already checked, still counts as a pick: it clears 106, so only the
      // brief list remains.
      if (c.press) d.PressButton(c.press);
      d.PressButton(fw::IDOK);
    });
    EXPECT_EQ(Run(), fw::IDOK);
    EXPECT_EQ(options.DisplayPList, c.brief) << c.press;
    EXPECT_EQ(options.DisplayInterList, c.full) << c.press;
  }
  // One broadcast for each of the three OKs, even for the pass in which nothing was changed.
  EXPECT_EQ(broadcasts, 3);
}

// Each row enters one bad text, presses OK and expects one message, an open dialog and untouched
// options. Cancel then ends the dialog.
TEST_F(GlobalOptionsDialogTest, ValuesOutOfRangeKeepTheDialogOpenWithTheValidatorsMessage) {
  struct Case {
    int id;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {105, "1.5", "The value must be between 0 and 1."},
      {105, "1.2.3", "The value must be between 0 and 1."},
      {105, "", "The value must be between 0 and 1."},
      {113, "0.49", "The value must be between 0.5 and 1.2."},
      {113, "1.3", "The value must be between 0.5 and 1.2."},
      {108, "-1", "Value is not in the range 0 to 2147483647."},
      {108, "2147483648", "Value is not in the range 0 to 2147483647."},
      {108, "12.5", "Value is not in the range 0 to 2147483647."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
    bool stayedOpen = false;
    services.OnModal("DLG_GLOBALOPTIONS", [&](fw::Dialog& d) {
      // A valid change beside the bad one: a refused OK must store nothing at all, so the beep
      // option has to stay on.
      d.SetControlCheck(101, false);
      d.SetControlText(c.id, c.text);
      // Has to be registered before OK is pressed, because the message box comes up inside that
      // call.
      services.messageBoxes->Expect(fw::IDOK, c.message);
      d.PressButton(fw::IDOK);
      // Recorded here because the dialog is gone by the time Run returns.
      stayedOpen = d.IsWindow() && d.IsVisible();
      d.PressButton(fw::IDCANCEL);
    });
    // The list of shown boxes grows over all rows, so each row counts from where it began.
    std::size_t before = services.messageBoxes->Shown().size();
    EXPECT_EQ(Run(), fw::IDCANCEL);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(services.messageBoxes->Shown().size(), before + 1);
    const auto& box = services.messageBoxes->Shown().back();
    EXPECT_EQ(box.caption, "VELDRIX");
    EXPECT_EQ(box.flags & fw::MB_ICONMASK, fw::MB_ICONEXCLAMATION);
    ExpectOptions(kDefaults, options, "after a refused OK");
  }
  EXPECT_EQ(broadcasts, 0);
}

TEST_F(GlobalOptionsDialogTest, StoredValuesOutsideTheirRangeBlockOkOnlyOnceEdited) {
  // A disabled edit cannot be mended, and a value read as stored is refused only once edited.
  options.MaxSoilMoistureStorage = 500;
  options.EvapotransporationCoefficient = 2;
  // Shown as "1.5", outside the 0 to 1 that the edit allows. As the text stays as filled, OK
  // accepts it and stores 1.5 again; the same holds for -3 as the match number and 0.3456789 as
  // the ratio.
  options.MCMinIndexToMap = 1.5f;
  options.MCMatchNumber = -3;
  options.RH3to9Ratio = 0.3456789f;
  services.OnModal("DLG_GLOBALOPTIONS", [&](fw::Dialog& d) { d.PressButton(fw::IDOK); });
  EXPECT_EQ(Run(), fw::IDOK);
  EXPECT_EQ(options.MaxSoilMoistureStorage, 500.0f);
  EXPECT_EQ(options.EvapotransporationCoefficient, 2.0f);
  EXPECT_EQ(options.MCMinIndexToMap, 1.5f);
  EXPECT_EQ(options.MCMatchNumber, -3);
  EXPECT_EQ(options.RH3to9Ratio, 0.3456789f);  // every digit, though six were shown
  EXPECT_EQ(broadcasts, 1);

  // Edited to another value outside the range, the field is refused.
  services.messageBoxes->Expect(fw::IDOK, "The value must be between 0 and 1.");
  services.OnModal("DLG_GLOBALOPTIONS", [&](fw::Dialog& d) {
    // Differs from the "1.5" on show, so it counts as an edit and is checked against the range.
    // After the refusal and Cancel the option still holds 1.5.
    d.SetControlText(105, "1.25");
    d.PressButton(fw::IDOK);
    d.PressButton(fw::IDCANCEL);
  });
  EXPECT_EQ(Run(), fw::IDCANCEL);
  EXPECT_EQ(options.MCMinIndexToMap, 1.5f);
}

}  // namespace

namespace {

// The three list-display radio buttons are one Tab stop; the arrow keys choose within them.
TEST_F(GlobalOptionsDialogTest, TheListDisplayChoiceIsOneTabStop) {
  // Makes 104 the checked button of its group, and so the one where Tab enters the group.
  options.DisplayPList = true;
  std::vector<int> order;
  int afterDown = 0;
  services.OnModal("DLG_GLOBALOPTIONS", [&](fw::Dialog& d) {
    // Qt gives keyboard focus only within the active window, so this comes before any focus or key
    // step.
    fw::test::ActivateWindow(d.GetWidget());
    d.ControlWidget(101)->setFocus();
    // Tabs from 101 until the focus is back there, noting each stop. The empty test guards back()
    // on the first pass, and the limit of 12, just above the ten stops expected, ends the loop if
    // the focus never returns.
    for (int i = 0; i < 12 && (order.empty() || order.back() != 101); ++i) {
      fw::test::PressKey(d.GetWidget(), Qt::Key_Tab);
      order.push_back(fw::test::FocusedControlId());
    }
    // Down moves from 104 to 106 and also checks it, as arrow keys do in a Qt radio group. The OK
    // that follows therefore stores the full list in place of the brief one.
    d.ControlWidget(104)->setFocus();
    fw::test::PressKey(d.GetWidget(), Qt::Key_Down);
    afterDown = fw::test::FocusedControlId();
    d.PressButton(fw::IDOK);
  });
  EXPECT_EQ(Run(), fw::IDOK);
  // Brief stands for its group; the disabled soil-model edits are passed over.
  EXPECT_EQ(order, (std::vector<int>{102, 107, 104, 105, 108, 113, fw::IDOK, fw::IDCANCEL, fw::IDHELP, 101}));
  EXPECT_EQ(afterDown, 106);
  EXPECT_TRUE(options.DisplayInterList);
  EXPECT_FALSE(options.DisplayPList);
}

}  // namespace
