// The species editor on the default species: display widths, value entry and committing, the
// commit on deactivation, the editor limit, protection, saving, the text report and closing;
// and the species list.
#include <fstream>
#include <regex>
#include <sstream>

#include "foundation/datestamp.h"
#include "platform/controls.h"
#include "platform/dcrecorder.h"
#include "resources/indexpictures.h"
#include "shell/editspecies.h"
#include "shell/shellmessages.h"
#include "shell/specbmpstatic.h"
#include "shell/specieslist.h"
#include "speciesfixture.h"
#include "tests/support/testfiles.h"

namespace {

using speciestest::Listener;
using speciestest::ProgramOnDefaultData;

// Starts the program on the default species and drives its editor through control ids: 101 is the
// name field, 102 the group list, 104 the parameter list, 105 the value field and 106 the Save
// button. The helpers only touch controls, so a test sees the same path a user takes: typed text
// stays pending until something commits it.
class Editor : public ProgramOnDefaultData {
 protected:
  void SetUp() override { StartProgram(); }
  TEDDialog* Open(const std::string& name) { return OpenEditor(name); }
  // The listener is one more window in the client area that records the broadcasts it receives.
  // Tests that need the editor to be the active window activate it again after making one, and
  // activating the listener later is how they make the editor lose its activation.
  Listener* MakeListener() {
    auto* listener = new Listener(*Client());
    listener->Create();
    return listener;
  }
  // Only fills the value field. Nothing reaches the species until a commit follows, which a move
  // in the parameter list, UM_COMMITEDITS, Save, a close or a change of the active window brings
  // about.
  static void Type(TEDDialog* dialog, const std::string& text) { dialog->SetControlText(105, text); }
  static void ChooseParam(TEDDialog* dialog, int row) { dialog->SelectRow(104, row); }
  static void ChooseGroup(TEDDialog* dialog, int group) { dialog->SelectRow(102, group); }
  static int Width(TEDDialog* dialog) { return dialog->GetWindowRect().Width(); }
  // Distance from the dialog's left edge to the divider's left edge, both taken in screen
  // coordinates. It equals Width() exactly when the dialog ends at that divider, so tests need no
  // pixel numbers.
  static int DividerOffset(TEDDialog* dialog, int divider) {
    return dialog->ChildWithId(divider)->GetWindowRect().left - dialog->GetWindowRect().left;
  }
};

TEST_F(Editor, InitialWidthFollowsTheOptionsAndTheButtonsMoveBetweenWidths) {
  struct Case {
    bool paramList;
    bool interactions;
    int divider;
  };
  // The three dividers mark the three widths. The interactions option decides first: with it on,
  // the dialog ends at 109 whether or not the parameter list option is on; without it, the list
  // option chooses between 108 and 107.
  const Case cases[] = {
      {.paramList = false, .interactions = false, .divider = 107},
      {.paramList = true, .interactions = false, .divider = 108},
      {.paramList = false, .interactions = true, .divider = 109},
      {.paramList = true, .interactions = true, .divider = 109},
  };
  for (const Case& c : cases) {
    GetOptions()->DisplayPList = c.paramList;
    GetOptions()->DisplayInterList = c.interactions;
    TEDDialog* dialog = Open("Example temperate insect");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Width(dialog), DividerOffset(dialog, c.divider)) << c.paramList << c.interactions;
    // The next round opens the same species, and an editor that is still open would only come to
    // the front with its old width. Closing it and letting the events run makes the new options
    // count.
    dialog->Parent()->SendMessage(fw::WM_CLOSE);
    fw::test::ProcessEvents();
  }
  GetOptions()->DisplayPList = false;
  GetOptions()->DisplayInterList = false;
  TEDDialog* dialog = Open("Example temperate insect");
  // Taken with both options off, so at the narrowest width; the steps below end at the widest one,
  // which makes the final comparison of the frame widths meaningful.
  const fw::Rect frameBefore = dialog->Parent()->GetWindowRect();
  struct Step {
    int button;
    int divider;
  };
  // Each button leads to a fixed width and does not step from the present one: 26 gives 109 from
  // the narrowest state, from the middle one, and again when the dialog is already there. Button
  // 27 takes 109 back to 108, 23 goes down to 107 and 24 up to 108.
  const Step steps[] = {{.button = 26, .divider = 109}, {.button = 27, .divider = 108}, {.button = 23, .divider = 107},
                        {.button = 24, .divider = 108}, {.button = 26, .divider = 109}, {.button = 26, .divider = 109}};
  for (const Step& s : steps) {
    dialog->PressButton(s.button);
    EXPECT_EQ(Width(dialog), DividerOffset(dialog, s.divider)) << s.button;
  }
  EXPECT_GT(dialog->Parent()->GetWindowRect().Width(), frameBefore.Width()) << "the window fits the wider dialog";
}

TEST_F(Editor, OpensOnTheFirstGroupWithItsPictureAndValues) {
  TEDDialog* dialog = Open("Example temperate insect");
  EXPECT_EQ(dialog->GetControlText(101), "Example temperate insect");
  EXPECT_EQ(dialog->GetControlText(105), "8");
  // The date field shows the stored stamp without its first four characters, the same cut that
  // SaveThenCloseWithNoKeepsTheSavedState makes with substr(4).
  EXPECT_EQ(dialog->GetControlText(888), "Dec 15 22:00 2026");
  EXPECT_EQ(dialog->GetControlText(889), "");
  EXPECT_FALSE(dialog->IsControlEnabled(106));
  EXPECT_EQ(dialog->GroupBitmap()->GetBitmapIndex(), 0);
  const Species& species = *Store()->GetSpecies(IdOf("Example temperate insect"));
  // The text puts a tab between name and value and a carriage return between parameters, with none
  // after the last one.
  EXPECT_EQ(GroupValuesText(species, GROUP_TEMPERATURE), "DV0  \t8\rDV1  \t16\rDV2  \t25\rDV3  \t32\rPDD  \t500");
  ChooseGroup(dialog, GROUP_HEAT_STRESS);
  EXPECT_EQ(dialog->GroupBitmap()->GetBitmapIndex(), GROUP_HEAT_STRESS);
  EXPECT_STREQ(TSpecBMPStatic::BitmapName(GROUP_HEAT_STRESS), "BMP_HS");
  // Choosing a group also moves the current parameter into it, so the value field goes from DV0's
  // 8 to TTHS's 30 without a choice in the parameter list.
  EXPECT_EQ(dialog->CurrentParam(), TTHS);
  EXPECT_EQ(dialog->GetControlText(105), "30");
}

TEST_F(Editor, GroupPictureIsStretchedOverTheControl) {
  TEDDialog* dialog = Open("Example temperate insect");
  TSpecBMPStatic* picture = dialog->GroupBitmap();
  const fw::Rect client = picture->GetClientRect();
  ASSERT_GT(client.Width(), 0);
  ASSERT_NE(client.Width(), client.Height()) << "the control is not square, so the picture is distorted to fit";
  // Each group is painted into a fresh recorder, so the first record is the background of that
  // picture and not a leftover of the one before. Its last device point must be the control's far
  // corner, which shows that width and height are scaled separately.
  for (int group = 0; group < SPECIES_PARAM_GROUP_COUNT; ++group) {
    picture->SetBitmap(group);
    fw::RecorderDC dc;
    picture->Paint(dc, true, client);
    ASSERT_FALSE(dc.Drawings().empty()) << group;
    // The picture's square reaches exactly the two far edges of the control.
    const fw::DrawRecord paper = dc.Drawings().front();
    ASSERT_EQ(paper.kind, fw::DrawRecord::Kind::FillRect) << group;
    EXPECT_EQ(paper.devicePoints.back(), (fw::Point{client.Width(), client.Height()})) << group;
  }
  // An index past the last picture is held at the last one: 12 reads back as 11.
  picture->SetBitmap(12);
  EXPECT_EQ(picture->GetBitmapIndex(), 11);
  struct Named {
    int group;
    const char* name;
  };
  // Groups without a picture of their own share BMP_SMILE, as 2, 8 and 11 do here.
  for (const Named& n : {Named{.group = 0, .name = "BMP_TI"}, Named{.group = 2, .name = "BMP_SMILE"},
                         Named{.group = 5, .name = "BMP_HS"}, Named{.group = 7, .name = "BMP_WS"},
                         Named{.group = 8, .name = "BMP_SMILE"}, Named{.group = 11, .name = "BMP_SMILE"}})
    EXPECT_STREQ(TSpecBMPStatic::BitmapName(n.group), n.name) << n.group;
  // An unknown picture name is reported by the return value and leaves the device context
  // untouched, so a caller can tell it from an empty picture.
  fw::RecorderDC unknown;
  EXPECT_FALSE(resources::DrawIndexPicture("BMP_NONE", unknown));
  EXPECT_TRUE(unknown.Drawings().empty());
}

TEST_F(Editor, ValueTextAndTypedCharacters) {
  struct Shown {
    float value;
    const char* text;
  };
  // The field shows at most six significant digits and no trailing zeros: 0.1234567 becomes
  // 0.123457 and 10 has no decimal point. The shown text can therefore be less exact than the
  // stored value, which is why an unedited field must not be written back.
  for (const Shown& s :
       {Shown{.value = 12.5f, .text = "12.5"}, Shown{.value = 10, .text = "10"}, Shown{.value = 0, .text = "0"},
        Shown{.value = -0.25f, .text = "-0.25"}, Shown{.value = 0.1234567f, .text = "0.123457"}})
    EXPECT_EQ(ValueText(s.value), s.text) << s.value;

  TEDDialog* dialog = Open("Example temperate insect");
  struct Typed {
    int group;
    int row;
    bool minus;
    bool plus;
  };
  // The filter follows the range of the chosen parameter. A minus sign is let through only where
  // the minimum lies below zero, so it passes for TTCS and is refused for PDD and THCS.
  const Typed cases[] = {
      {.group = GROUP_TEMPERATURE, .row = 4, .minus = false, .plus = true},  // PDD 0..5000
      {.group = GROUP_COLD_STRESS, .row = 0, .minus = true, .plus = true},   // TTCS -30..30
      {.group = GROUP_COLD_STRESS, .row = 1, .minus = false, .plus = true},  // THCS 0..1
  };
  for (const Typed& c : cases) {
    // The group comes first because the row counts within the group's own parameter list; row 0
    // means another parameter in each group.
    ChooseGroup(dialog, c.group);
    ChooseParam(dialog, c.row);
    EXPECT_EQ(dialog->ValueFilter()->IsValidInput("-1"), c.minus) << c.group << "/" << c.row;
    EXPECT_EQ(dialog->ValueFilter()->IsValidInput("+1"), c.plus) << c.group << "/" << c.row;
  }
  // A sign is offered only for a side of zero that the range reaches: -30 to 0 gets no plus, and
  // -10 to 50 gets both. A minimum as small as -1e-8 counts as zero, so rounding noise in a limit
  // does not bring in the minus sign.
  EXPECT_STREQ(ValueCharacters(-30, 0), "-.0-9");
  EXPECT_STREQ(ValueCharacters(-1e-8f, 5), "+.0-9");
  EXPECT_STREQ(ValueCharacters(-10, 50), "-+.0-9");
}

TEST_F(Editor, BadTextRestoresTheStoredValue) {
  TEDDialog* dialog = Open("Example temperate insect");
  Listener* listener = MakeListener();
  Client()->Activate(FindChild<TMDIEditSpecies>());
  const Species& species = *Store()->GetSpecies(IdOf("Example temperate insect"));
  float min = 0, max = 0;
  bool zero = false;
  // The limits are read from the species and formatted with %g, so the expected message follows
  // the parameter's range and no second copy of the numbers has to be kept here.
  species.GetParamRange(DV0, min, max, zero, true);
  char range[128];
  std::snprintf(range, sizeof range, "Value out of Range.\nValid Range is %g...%g.", min, max);
  struct Case {
    const char* typed;
    std::string message;
  };
  // The first three fail as text: a letter, an empty field, and 8.5.1, which uses only permitted
  // characters but is no number. The last one parses well and fails on the range, hence the other
  // message.
  const Case cases[] = {
      {.typed = "1x", .message = "Invalid charaters in number field."},
      {.typed = "", .message = "Invalid charaters in number field."},
      {.typed = "8.5.1", .message = "Invalid charaters in number field."},
      {.typed = "12345678", .message = range},
  };
  for (const Case& c : cases) {
    Type(dialog, c.typed);
    services.messageBoxes->Expect(fw::IDOK, c.message);
    // Moving to row 2 first commits the value of the row being left. The refusal must undo the
    // move as well: the current parameter stays DV0 and the field shows 8 again, so each case
    // starts from the same state.
    ChooseParam(dialog, 2);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u) << c.typed;
    EXPECT_EQ(dialog->GetControlText(105), "8") << c.typed;
    EXPECT_EQ(dialog->CurrentParam(), DV0) << c.typed;
    EXPECT_EQ(species.GetParam(DV0), 8.0f);
  }
  EXPECT_TRUE(listener->changed.empty());
}

TEST_F(Editor, BrowsingChangesNothing) {
  // A value with more digits than the field shows.
  Store()->GetSpecies(IdOf("Example temperate insect"))->SetParam(DPT0, 8.1234567f, true);
  // Writes the long value to the file before its bytes are taken, so that the comparison after the
  // close would show a write caused by browsing.
  ASSERT_TRUE(Store()->WriteAll());
  const std::string file = speciestest::FileBytes(SpeciesFile());
  // A copy, not a reference: a reference would follow the species in the store and the comparison
  // at the end would hold even after a change.
  const Species before = *Store()->GetSpecies(IdOf("Example temperate insect"));
  TEDDialog* dialog = Open("Example temperate insect");
  Listener* listener = MakeListener();
  Client()->Activate(FindChild<TMDIEditSpecies>());
  // Each move commits the field being left. The walk passes DPT0, whose 8.1234567 is shown as
  // 8.12346; a commit that parsed the shown text without an edit would cut the stored value to
  // that.
  for (int group = 0; group < SPECIES_PARAM_GROUP_COUNT; ++group) {
    ChooseGroup(dialog, group);
    for (int row = 0; row < GetSpeciesParamGroupSize(group); ++row) ChooseParam(dialog, row);
  }
  // Leaving the editor and coming back runs the commit on deactivation, and the message after it
  // asks for a commit directly. Its reply 0 means that nothing was refused.
  Client()->Activate(listener);
  Client()->Activate(FindChild<TMDIEditSpecies>());
  EXPECT_EQ(FindChild<TMDIEditSpecies>()->SendMessage(UM_COMMITEDITS), 0);
  const Species& after = *Store()->GetSpecies(IdOf("Example temperate insect"));
  for (int p = 0; p < SPECIES_PARAM_COUNT; ++p) EXPECT_EQ(after.GetParam(p), before.GetParam(p)) << p;
  EXPECT_EQ(after.GetName(), before.GetName());
  EXPECT_TRUE(listener->changed.empty());
  EXPECT_EQ(listener->settings, 0);
  EXPECT_FALSE(dialog->HasUnsavedChanges());
  // No answer is lined up for a question about saving, since the close of an unchanged species has
  // nothing to ask.
  dialog->Parent()->SendMessage(fw::WM_CLOSE);
  EXPECT_EQ(speciestest::FileBytes(SpeciesFile()), file);
}

TEST_F(Editor, AChangeOfAtLeastTheSmallestStepBroadcasts) {
  TEDDialog* dialog = Open("Example temperate insect");
  Listener* listener = MakeListener();
  Client()->Activate(FindChild<TMDIEditSpecies>());
  const int id = IdOf("Example temperate insect");
  Type(dialog, "8.5");
  ChooseParam(dialog, 1);
  EXPECT_EQ(Store()->GetSpecies(id)->GetParam(DV0), 8.5f);
  EXPECT_EQ(listener->changed, std::vector<int>{id});
  EXPECT_TRUE(dialog->IsControlEnabled(106));
  // The same value typed again is no change.
  ChooseParam(dialog, 0);
  // The text differs from the shown 8.5 but the number does not. The commit compares values, so
  // the count of broadcasts stays at one.
  Type(dialog, "8.50");
  ChooseParam(dialog, 1);
  EXPECT_EQ(listener->changed.size(), 1u);
  EXPECT_EQ(speciestest::FileBytes(SpeciesFile()).find("DV0    8.500000"), std::string::npos)
      << "committing writes no file";
}

TEST_F(Editor, ARefusedCommitKeepsTheEditorActive) {
  TEDDialog* dialog = Open("Example temperate insect");
  auto* editor = FindChild<TMDIEditSpecies>();
  Listener* listener = MakeListener();
  Client()->Activate(editor);
  ASSERT_TRUE(editor->IsActive());
  Type(dialog, "99");
  services.messageBoxes->Expect(fw::IDOK, "Value out of Range.");
  // Activating another window makes the editor commit. The value 99 is refused, so the editor has
  // to be the active window again once the events have run.
  Client()->Activate(listener);
  fw::test::ProcessEvents();
  EXPECT_TRUE(editor->IsActive());
  // The commands that ask first do nothing while the value cannot be stored.
  Type(dialog, "99");
  // A refusal puts the stored value back into the field, so 99 is typed a second time to give the
  // command something pending.
  services.messageBoxes->Expect(fw::IDOK, "Value out of Range.");
  Frame()->RouteCommand(816);
  fw::test::ProcessEvents();
  EXPECT_EQ(FindChild<TSpeciesList>(), nullptr);
}

TEST_F(Editor, FlushBeforeARunStoresOrReportsThroughTheFlag) {
  TEDDialog* dialog = Open("Example temperate insect");
  Listener* listener = MakeListener();
  const int id = IdOf("Example temperate insect");
  struct Case {
    const char* typed;
    bool flag;
    float stored;
  };
  // The refused 99 clears the flag, leaves 8 stored and shows no box. The valid 9.5 is stored and
  // the flag stays set. With nothing typed there is nothing to refuse, and the flag stays set too.
  const Case cases[] = {
      {.typed = "99", .flag = false, .stored = 8.0f},
      {.typed = "9.5", .flag = true, .stored = 9.5f},
      {.typed = nullptr, .flag = true, .stored = 9.5f},
  };
  for (const Case& c : cases) {
    if (c.typed) Type(dialog, c.typed);
    bool flag = true;
    // The message carries the address of a local flag, so it has to be handled before the
    // broadcast returns. The flag starts as true and an editor that cannot store its value clears
    // it; one refusal is enough to stop the caller.
    fw::BroadcastToMdiChildren(UM_FLUSHSPECIES, reinterpret_cast<fw::WParam>(&flag));
    EXPECT_EQ(flag, c.flag) << (c.typed ? c.typed : "nothing typed");
    EXPECT_EQ(Store()->GetSpecies(id)->GetParam(DV0), c.stored);
  }
  // The dialog whose flag was cleared asks every editor to commit: the error shows then.
  Type(dialog, "99");
  services.messageBoxes->Expect(fw::IDOK, "Value out of Range.");
  fw::BroadcastToMdiChildren(UM_COMMITEDITS);
  // Of all the commits in this test only 9.5 changed the species, so exactly one change was
  // broadcast; the refused values sent none.
  EXPECT_EQ(listener->changed, std::vector<int>{id});
}

TEST_F(Editor, EditParametersChoosesASpecies) {
  services.OnModal("DLG_EDSELECT", [](fw::Dialog& choice) {
    auto* list = dynamic_cast<fw::ListBox*>(choice.ChildWithId(803));
    list->SetSelIndex(list->FindExactString("Example tropical insect"));
    choice.PressButton(fw::IDOK);
  });
  Frame()->RouteCommand(811);
  fw::test::ProcessEvents();
  ASSERT_NE(FindChild<TMDIEditSpecies>(), nullptr);
  EXPECT_EQ(FindChild<TMDIEditSpecies>()->GetSpeciesName(), "Example tropical insect");
  // Cancel must open nothing: the count stays at the one editor from the choice before.
  services.OnModal("DLG_EDSELECT", [](fw::Dialog& choice) { choice.PressButton(fw::IDCANCEL); });
  Frame()->RouteCommand(811);
  EXPECT_EQ(CountChildren<TMDIEditSpecies>(), 1);
}

TEST_F(Editor, NewWithThreeEditorsOpenMakesTheCopyAndSaysSo) {
  Open("Example temperate insect");
  Open("Example tropical insect");
  Open("Example Mediterranean weed");
  services.OnModal("DLG_NEWSPECIES", [](fw::Dialog& dialog) {
    dialog.SetControlText(102, "Fourth");
    dialog.PressButton(fw::IDOK);
  });
  // The limit concerns open editors, not species. The copy is made and can be found by its name;
  // only its editor does not open, and the box tells the user why.
  services.messageBoxes->Expect(fw::IDOK, "The maximum of 3 Parameter Edit Sessions has been reached.");
  Frame()->RouteCommand(812);
  EXPECT_GT(IdOf("Fourth"), 0);
  EXPECT_EQ(CountChildren<TMDIEditSpecies>(), 3);
}

TEST_F(Editor, AtMostThreeEditorsAndAnOpenOneComesToTheFront) {
  Open("Example temperate insect");
  Open("Example tropical insect");
  Open("Example Mediterranean weed");
  EXPECT_EQ(TMDIEditSpecies::OpenCount, 3);
  services.messageBoxes->Expect(fw::IDOK, "Error:  The maximum of 3 Parameter Edit Sessions has been reached.");
  app->EditSpecies(IdOf("Example cold-tolerant shrub"));
  EXPECT_EQ(CountChildren<TMDIEditSpecies>(), 3);
  // An unknown species says nothing.
  app->EditSpecies(-1);
  app->EditSpecies(0);
  app->EditSpecies(999);
  // The open editor of a species comes to the front.
  app->EditSpecies(IdOf("Example temperate insect"));
  fw::test::ProcessEvents();
  ASSERT_NE(Client()->GetActiveMdiChild(), nullptr);
  // The cast relies on the client area holding nothing but editors in this test; with a listener
  // or a species list open, the active child could be of another type.
  EXPECT_EQ(static_cast<TMDIEditSpecies*>(Client()->GetActiveMdiChild())->GetSpeciesName(), "Example temperate insect");
  EXPECT_EQ(CountChildren<TMDIEditSpecies>(), 3);
  // Closing one allows another.
  Client()->GetActiveMdiChild()->SendMessage(fw::WM_CLOSE);
  fw::test::ProcessEvents();
  EXPECT_EQ(TMDIEditSpecies::OpenCount, 2);
  Open("Example cold-tolerant shrub");
  EXPECT_EQ(TMDIEditSpecies::OpenCount, 3);
}

TEST_F(Editor, AProtectedSpeciesCannotBeChanged) {
  Store()->GetSpecies(IdOf("Example tropical insect"))->SetProtected(true);
  TEDDialog* dialog = Open("Example tropical insect");
  EXPECT_EQ(dialog->GetControlText(889), "Protected");
  // What would change the species is disabled: name, value and Save. The lists, the report, the
  // soil model button and the width button stay usable, so a protected species can still be looked
  // at.
  for (int id : {101, 105, 106}) EXPECT_FALSE(dialog->IsControlEnabled(id)) << id;
  for (int id : {102, 104, 103, 110, 24}) EXPECT_TRUE(dialog->IsControlEnabled(id)) << id;
  // Setting the text from code gets past the disabled field. The move that follows must still not
  // commit it, so DV0 keeps 15.
  Type(dialog, "20");
  ChooseParam(dialog, 1);
  EXPECT_EQ(Store()->GetSpecies(IdOf("Example tropical insect"))->GetParam(DV0), 15.0f);
}

// The editor opens with the focus in its first control that takes it, so that the access keys
// work at once; the name field of a protected species is disabled, so the group list has it.
TEST_F(Editor, OpensWithTheFocusInItsFirstEnabledControl) {
  struct Case {
    const char* species;
    bool isProtected;
    int focused;
  };
  const Case cases[] = {
      {.species = "Example tropical insect", .isProtected = true, .focused = 102},
      {.species = "Example temperate insect", .isProtected = false, .focused = 101},
  };
  // Qt gives keyboard focus only within the active window, so the frame is activated before the
  // focus is read or a key is sent.
  fw::test::ActivateWindow(Frame()->GetWidget());
  for (const Case& c : cases) {
    Store()->GetSpecies(IdOf(c.species))->SetProtected(c.isProtected);
    Open(c.species);
    fw::test::ProcessEvents();
    EXPECT_EQ(fw::test::FocusedControlId(), c.focused) << c.species;
    // Alt+P ("&Parameters") goes to the parameter list, not to the frame's "&Preferences".
    fw::test::PressKey(Frame()->GetWidget(), Qt::Key_P, Qt::AltModifier, "p");
    EXPECT_EQ(fw::test::FocusedControlId(), 104) << c.species;
  }
}

TEST_F(Editor, ANewNameIsCheckedAndRetitlesTheWindow) {
  TEDDialog* dialog = Open("Example temperate insect");
  dialog->SetControlText(101, "Example tropical insect");
  // The name belongs to another species, so the commit replies 1 and the field returns to the old
  // name. The second name passes with its outer blanks removed, the reply is 0, and the store and
  // the window title both take the trimmed form.
  services.messageBoxes->Expect(fw::IDOK, "is currently in use.");
  EXPECT_EQ(FindChild<TMDIEditSpecies>()->SendMessage(UM_COMMITEDITS), 1);
  EXPECT_EQ(dialog->GetControlText(101), "Example temperate insect");
  dialog->SetControlText(101, "  Renamed insect ");
  EXPECT_EQ(FindChild<TMDIEditSpecies>()->SendMessage(UM_COMMITEDITS), 0);
  EXPECT_EQ(Store()->GetName(dialog->GetSpeciesId()), "Renamed insect");
  EXPECT_EQ(FindChild<TMDIEditSpecies>()->GetCaption(), "Edit: Renamed insect");
}

// Another copy changes the species of an editor open here with nothing unsaved: the next write
// here takes the change into that species, says so, and the editor shows the stored values; a
// value typed into the other editor and not yet committed stays as typed.
TEST_F(Editor, ASpeciesChangedByAnotherCopyIsShownByItsEditor) {
  TEDDialog* temperate = Open("Example temperate insect");
  TEDDialog* tropical = Open("Example tropical insect");
  // Left uncommitted on purpose: this is the pending text that reading the other copy's changes
  // must not overwrite.
  Type(tropical, "21");
  {
    // A second store on the same file plays the other copy of the program. It changes DV0 of both
    // species to 9.5 and goes out of scope before the program here writes.
    SpeciesStore other(SpeciesFile());
    for (const char* name : {"Example temperate insect", "Example tropical insect"}) {
      const int id = other.GetId(name);
      Species* species = other.BeginEdit(id);
      ASSERT_NE(species, nullptr);
      species->SetParam(DV0, 9.5f, true);
      ASSERT_TRUE(other.EndEdit(id, true));
    }
  }
  services.messageBoxes->Expect(fw::IDOK,
                                "changed \"Example temperate insect\" (open in an editor here, which "
                                "shows the stored values now)");
  // The store learns of the other copy's changes when it writes. This write reads them in first,
  // which raises the box and refreshes the editor that has nothing pending.
  ASSERT_TRUE(Store()->CopySpecies(-1, "Copied meanwhile"));
  fw::test::ProcessEvents();
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
  EXPECT_EQ(Store()->GetSpecies(IdOf("Example temperate insect"))->GetParam(DV0), 9.5f);
  EXPECT_EQ(temperate->GetControlText(105), "9.5");
  // The list of the group's values is refreshed together with the value field. Taking over stored
  // values is no edit, so the editor has nothing unsaved afterwards.
  EXPECT_EQ(temperate->GetControlText(500), "DV0     9.5\nDV1     16\nDV2     25\nDV3     32\nPDD     500");
  EXPECT_FALSE(temperate->HasUnsavedChanges());
  EXPECT_EQ(tropical->GetControlText(105), "21");
}

class Saving : public Editor {
 protected:
  // Finds the species' record by its name line and then the first MODIFIED line after it, so
  // stamps of earlier records are passed over. The 10 is the length of "MODIFIED" with its two
  // blanks. A species that is not in the file gives an empty string.
  static std::string ModifiedOf(const std::string& file, const std::string& name) {
    const std::size_t at = file.find("SPECIES  " + name + "\r\n");
    if (at == std::string::npos) return "";
    const std::size_t line = file.find("MODIFIED  ", at);
    return file.substr(line + 10, file.find("\r\n", line) - line - 10);
  }
  // Accepts the present minute and the one before it, because the clock may move on between save
  // and check: a stamp made at 10:04:59 and compared at 10:05:00 still counts.
  static bool IsNow(const std::string& stamp) {
    return stamp == std::string(DateStamp("")) || stamp == std::string(DateStamp("", std::time(nullptr) - 60));
  }
};

TEST_F(Saving, CloseWithoutChangesAsksNothing) {
  const std::string file = speciestest::FileBytes(SpeciesFile());
  TEDDialog* dialog = Open("Example temperate insect");
  dialog->PressButton(fw::IDOK);
  fw::test::ProcessEvents();
  EXPECT_EQ(CountChildren<TMDIEditSpecies>(), 0);
  // Closing must also end the edit in the store, even when nothing was changed.
  EXPECT_FALSE(Store()->IsInEdit(IdOf("Example temperate insect")));
  EXPECT_EQ(speciestest::FileBytes(SpeciesFile()), file);
}

TEST_F(Saving, SaveThenCloseWithNoKeepsTheSavedState) {
  const int id = IdOf("Example temperate insect");
  TEDDialog* dialog = Open("Example temperate insect");
  Type(dialog, "9");
  // Save commits the pending 9 itself; no move in the parameter list is needed before it.
  dialog->PressButton(106);
  const std::string saved = speciestest::FileBytes(SpeciesFile());
  EXPECT_NE(saved.find("PARAM  DV0    9.000000"), std::string::npos);
  EXPECT_TRUE(IsNow(ModifiedOf(saved, "Example temperate insect")));
  EXPECT_FALSE(dialog->IsControlEnabled(106));
  EXPECT_EQ(dialog->GetControlText(888), std::string(Store()->GetSpecies(id)->GetModified()).substr(4));
  ChooseParam(dialog, 1);
  Type(dialog, "17");
  // This move commits 17, so DV1 is changed in memory but not in the file. Answering No goes back
  // to the last save and not to the state at opening: DV0 stays 9 and DV1 returns to 16.
  ChooseParam(dialog, 2);
  services.messageBoxes->Expect(fw::IDNO, "Changes have been made to the species data.  Do you want to save?");
  dialog->Parent()->SendMessage(fw::WM_CLOSE);
  fw::test::ProcessEvents();
  EXPECT_EQ(Store()->GetSpecies(id)->GetParam(DV0), 9.0f);
  EXPECT_EQ(Store()->GetSpecies(id)->GetParam(DV1), 16.0f);
  EXPECT_EQ(speciestest::FileBytes(SpeciesFile()), saved);
  EXPECT_FALSE(Store()->IsInEdit(id));
}

TEST_F(Saving, CloseAnswers) {
  const int id = IdOf("Example tropical insect");
  const std::string file = speciestest::FileBytes(SpeciesFile());
  TEDDialog* dialog = Open("Example tropical insect");
  Type(dialog, "16");
  // Cancel keeps the editor open and the file as it was. The edit survives too: the second close
  // asks again without new typing, and its Yes writes 16.
  services.messageBoxes->Expect(fw::IDCANCEL, "Do you want to save?");
  dialog->Parent()->SendMessage(fw::WM_CLOSE);
  fw::test::ProcessEvents();
  ASSERT_EQ(CountChildren<TMDIEditSpecies>(), 1);
  EXPECT_EQ(speciestest::FileBytes(SpeciesFile()), file);
  services.messageBoxes->Expect(fw::IDYES, "Do you want to save?");
  dialog->Parent()->SendMessage(fw::WM_CLOSE);
  fw::test::ProcessEvents();
  EXPECT_EQ(CountChildren<TMDIEditSpecies>(), 0);
  const std::string written = speciestest::FileBytes(SpeciesFile());
  EXPECT_NE(written.find("PARAM  DV0    16.000000"), std::string::npos);
  EXPECT_TRUE(IsNow(ModifiedOf(written, "Example tropical insect")));
  EXPECT_FALSE(Store()->IsInEdit(id));
  // A completed save leaves no temporary file beside the species file.
  for (const auto& entry : std::filesystem::directory_iterator(folder / "param"))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(Saving, AFailedCommentStoreKeepsTheSpeciesUnsaved) {
  TEDDialog* dialog = Open("Example temperate insect");
  // The working copy named here does not exist, so storing the comment fails. Save then stays
  // enabled and the species counts as unsaved, which keeps the change from being lost silently.
  dialog->AcceptCommentEdit("notes", (folder / "missing-work-copy.ccc").string());
  services.messageBoxes->Expect(fw::IDOK, "Unable to save any comment file changes.");
  dialog->PressButton(106);
  EXPECT_TRUE(dialog->IsControlEnabled(106));
  EXPECT_TRUE(dialog->HasUnsavedChanges());
  services.messageBoxes->Expect(fw::IDYES, "Do you want to save?");
  // The close asks twice: first whether to save, and, when the comment fails again, whether to
  // close without it. No keeps the editor open.
  services.messageBoxes->Expect(fw::IDNO, "Unable to save comment file.  Close anyway?");
  dialog->Parent()->SendMessage(fw::WM_CLOSE);
  fw::test::ProcessEvents();
  EXPECT_EQ(CountChildren<TMDIEditSpecies>(), 1);

  // A working copy that exists is stored under the new name, and the old file goes.
  std::ofstream(folder / "work.ccc", std::ios::binary) << "new comment\n";
  dialog->AcceptCommentEdit("notes", (folder / "work.ccc").string());
  dialog->PressButton(106);
  EXPECT_EQ(speciestest::FileBytes((folder / "param" / "notes.cmt").string()), "new comment\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "param" / "tempins.cmt"));
  EXPECT_EQ(Store()->GetSpecies(IdOf("Example temperate insect"))->GetCommentFile(), "param/notes.cmt");
  EXPECT_FALSE(dialog->HasUnsavedChanges());
}

// A comment file that cannot be stored is told with the reason, at Save and at the close; what is
// in its place stays as it was.
TEST_F(Saving, ACommentFileThatCannotBeStoredIsToldWithItsReason) {
  struct Case {
    const char* kind;
    void (*make)(const std::filesystem::path&);
  };
  // Both put something at the target path that is not a regular file. The store must refuse them
  // before writing; opening a pipe for writing, for example, can wait for a reader without end.
  const Case cases[] = {
      {.kind = "pipe", .make = [](const std::filesystem::path& p) { ASSERT_TRUE(testfiles::MakePipe(p.string())); }},
      {.kind = "folder", .make = [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::filesystem::path target = folder / "param" / "notes.cmt";
    c.make(target);
    TEDDialog* dialog = Open("Example temperate insect");
    std::ofstream(folder / "work.ccc", std::ios::binary) << "new comment\n";
    dialog->AcceptCommentEdit("notes", (folder / "work.ccc").string());
    const std::string reason = "\n\nReason: Cannot write \"" + target.string() + "\": it is not a regular file.";
    services.messageBoxes->Expect(fw::IDOK, "Unable to save any comment file changes." + reason);
    dialog->PressButton(106);
    EXPECT_TRUE(dialog->HasUnsavedChanges());
    services.messageBoxes->Expect(fw::IDYES, "Do you want to save?");
    // Yes closes the editor without the comment. The old comment file must survive, because the
    // new one never took its place, and it also gives the second round the same start.
    services.messageBoxes->Expect(fw::IDYES, "Unable to save comment file.  Close anyway?" + reason);
    dialog->Parent()->SendMessage(fw::WM_CLOSE);
    fw::test::ProcessEvents();
    EXPECT_EQ(CountChildren<TMDIEditSpecies>(), 0);
    EXPECT_FALSE(std::filesystem::is_regular_file(target));
    EXPECT_TRUE(std::filesystem::exists(folder / "param" / "tempins.cmt"));
    // Clears the path so that the next case can put its own object there.
    std::filesystem::remove(target);
  }
}

TEST_F(Saving, TextReportShowsTheValuesInEdit) {
  TEDDialog* dialog = Open("Example temperate insect");
  // The value is neither committed by a move nor saved, yet the report has to contain it.
  Type(dialog, "7.25");
  const std::string report = (folder / "report.txt").string();
  services.fileDialogs->Expect(report);
  dialog->PressButton(103);
  ASSERT_EQ(services.fileDialogs->Requests().size(), 1u);
  EXPECT_EQ(services.fileDialogs->Requests()[0].filter, "Text Data (*.txt)|*.txt");
  EXPECT_TRUE(services.fileDialogs->Requests()[0].overwritePrompt);
  EXPECT_NE(speciestest::FileBytes(report).find("7.25"), std::string::npos);
  // An empty answer stands for a cancelled file dialog; the press must then end without a message
  // box.
  services.fileDialogs->Expect(std::nullopt);
  dialog->PressButton(103);
}

// The report's default extension is "txt" and finds an existing file in any letter case: a name
// typed without one, beside "<name>.TXT", is asked about and written as that file.
TEST_F(Saving, TextReportAsksAboutTheFileOfTheCompletedName) {
  TEDDialog* dialog = Open("Example temperate insect");
  const std::string typed = (folder / "report").string(), path = typed + ".TXT";
  std::ofstream(path, std::ios::binary) << "older\n";
  // The answers are used in this order: the typed name, No to the overwrite question, and then a
  // cancel, because No brings the file dialog back instead of ending the command.
  services.fileDialogs->Expect(typed);
  services.messageBoxes->Expect(fw::IDNO, "report.TXT already exists");
  services.fileDialogs->Expect(std::nullopt);
  dialog->PressButton(103);
  EXPECT_EQ(speciestest::FileBytes(path), "older\n");
  services.fileDialogs->Expect(typed);
  services.messageBoxes->Expect(fw::IDYES, "report.TXT already exists");
  dialog->PressButton(103);
  EXPECT_NE(speciestest::FileBytes(path).find("Example temperate insect"), std::string::npos);
  // The report went into the existing .TXT file, so nothing may appear under the bare name that
  // was typed.
  EXPECT_FALSE(std::filesystem::exists(typed));
}

class SpeciesList : public Editor {};

TEST_F(SpeciesList, OneSortedListAtTheRightThatFollowsTheStore) {
  Frame()->RouteCommand(816);
  Frame()->RouteCommand(816);
  fw::test::ProcessEvents();
  EXPECT_EQ(CountChildren<TSpeciesList>(), 1);
  TSpeciesList* list = FindChild<TSpeciesList>();
  std::vector<std::string> names;
  for (int i = 0; i < list->GetList()->GetCount(); ++i) names.push_back(list->GetList()->GetString(i));
  // The order ignores letter case: "cold" comes before "Mediterranean" and "temperate" after it.
  // Sorting by character codes would put the capital M first.
  EXPECT_EQ(names, (std::vector<std::string>{"Example cold-tolerant shrub", "Example Mediterranean weed",
                                             "Example temperate insect", "Example tropical insect"}));
  EXPECT_EQ(list->GetList()->GetSelIndex(), 0);
  EXPECT_EQ(list->GetList()->GetMaxExtent(), list->GetList()->TextWidth("Example Mediterranean weed"));
  EXPECT_EQ(list->GetList()->GetHorizontalExtent(), list->GetList()->GetMaxExtent());
  // The list takes the right edge of the client area at full height: for a width of 1003 it starts
  // at 803 and is 200 wide.
  EXPECT_EQ(TSpeciesList::InitialRect(fw::Rect{0, 0, 1003, 600}), (fw::Rect{803, 0, 1003, 600}));
  const fw::Rect placed = list->GetWindowRect();
  // The window rectangle is in screen coordinates, so its corner is converted before it is
  // compared with a rectangle of the client area.
  const fw::Point topLeft = Client()->ScreenToClient(fw::Point{placed.left, placed.top});
  const fw::Rect expected = TSpeciesList::InitialRect(Client()->GetClientRect());
  EXPECT_EQ(topLeft, (fw::Point{expected.left, expected.top}));
  EXPECT_EQ(placed.Width(), expected.Width());
  EXPECT_EQ(placed.Height(), expected.Height());

  // A selection other than the first one, so that the check after the copy can show that refilling
  // the list puts it back to 0.
  list->GetList()->SetSelIndex(2);
  ASSERT_TRUE(Store()->CopySpecies(IdOf("Example temperate insect"), "A new one with a much longer name than before"));
  EXPECT_EQ(list->GetList()->GetCount(), 5);
  EXPECT_EQ(list->GetList()->GetSelIndex(), 0);
  EXPECT_EQ(list->GetList()->GetString(0), "A new one with a much longer name than before");
  const int wide = list->GetList()->GetMaxExtent();
  // The widest name goes, and the extent must shrink with it; it is measured again from the names
  // left and does not merely grow.
  ASSERT_TRUE(Store()->DeleteSpecies(IdOf("A new one with a much longer name than before")));
  EXPECT_LT(list->GetList()->GetMaxExtent(), wide);

  EXPECT_EQ(list->GetList()->GetHorizontalExtent(), list->GetList()->GetMaxExtent());
  // After the deletion the list holds the four default names again, so index 3 is the last of
  // them, the tropical insect.
  list->GetList()->DoubleClick(3);
  fw::test::ProcessEvents();
  ASSERT_NE(FindChild<TMDIEditSpecies>(), nullptr);
  EXPECT_EQ(FindChild<TMDIEditSpecies>()->GetSpeciesName(), "Example tropical insect");
}

}  // namespace
