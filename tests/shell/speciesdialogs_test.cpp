// The species-name check, the new-species dialog with its overwrite question, and the soil model
// dialog reached from the species editor, on a running program with the default species.
#include <QListWidget>
#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/controls.h"
#include "shell/editspecies.h"
#include "shell/newspeciesdialog.h"
#include "shell/shellmessages.h"
#include "speciesfixture.h"
#include "tests/support/testfiles.h"

namespace {

using speciestest::Listener;
using speciestest::ProgramOnDefaultData;

class SpeciesDialogs : public ProgramOnDefaultData {
 protected:
  void SetUp() override { StartProgram(); }

  // Runs the New command with a script that types the name, picks the model and presses OK,
  // then lets `more` answer what follows (and press Cancel when the dialog stays open).
  void RunNew(const std::string& name, const std::string& model, std::function<void(fw::Dialog&)> more = {}) {
    services.OnModal("DLG_NEWSPECIES", [=](fw::Dialog& dialog) {
      dialog.SetControlText(102, name);
      auto* list = dynamic_cast<fw::ListBox*>(dialog.ChildWithId(803));
      ASSERT_NE(list, nullptr);
      list->SetSelIndex(list->FindExactString(model));
      dialog.PressButton(fw::IDOK);
      if (more) more(dialog);
    });
    Frame()->RouteCommand(812);
    fw::test::ProcessEvents();
  }
  TMDIEditSpecies* Editor() const { return FindChild<TMDIEditSpecies>(); }
};

// The species lists of the choice dialogs (Edit, Delete, Export) and of New show a name of the
// longest length a species name may have (49 characters) whole.
TEST_F(SpeciesDialogs, SpeciesListsShowTheLongestNameWhole) {
  const std::string longName = "Example cold-tolerant shrub of the high moorlands";
  ASSERT_EQ(longName.size(), 49u);
  Store()->GetSpecies(IdOf("Example cold-tolerant shrub"))->SetName(longName);
  std::vector<std::string> measured;
  auto measure = [&](fw::Dialog& d) {
    auto* list = qobject_cast<QListWidget*>(d.ChildWithId(803)->GetWidget());
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->findItems(QString::fromStdString(longName), Qt::MatchExactly).isEmpty()) << d.ResourceName();
    const int needed = list->fontMetrics().horizontalAdvance(QString::fromStdString(longName)) + 8;
    EXPECT_GE(list->viewport()->width(), needed) << d.ResourceName();
    measured.push_back(d.ResourceName());
    d.PressButton(fw::IDCANCEL);
  };
  for (const char* resource : {"DLG_EDSELECT", "DLG_DELSELECT", "DLG_EDSELECT", "DLG_NEWSPECIES"})
    services.OnModal(resource, measure);
  for (int command : {811, 813, 815, 812}) Frame()->RouteCommand(command);
  EXPECT_EQ(measured, (std::vector<std::string>{"DLG_EDSELECT", "DLG_DELSELECT", "DLG_EDSELECT", "DLG_NEWSPECIES"}));
}

TEST_F(SpeciesDialogs, NameCheckCases) {
  const int tropical = IdOf("Example tropical insect");
  const std::string mustEnter = "\nA species name must be entered...";
  auto nothingKept = [](const std::string& name) {
    return "\nThe species name \"" + name +
           "\" cannot be stored: a stored name has no blank, '!' or '\"' at either end.\nPlease select another name...";
  };
  struct Case {
    std::string name;
    int ownId;
    bool accepted;
    std::string result;  // the accepted name or the message
  };
  const Case cases[] = {
      {.name = "", .ownId = 0, .accepted = false, .result = mustEnter},
      {.name = "    ", .ownId = 0, .accepted = false, .result = mustEnter},
      {.name = "Bad\tname",
       .ownId = 0,
       .accepted = false,
       .result = "\nThe species name \"Bad\tname\" contains illegal characters.\nPlease select another name..."},
      {.name = "Caf\xE9",
       .ownId = 0,
       .accepted = false,
       .result = "\nThe species name \"Caf\xE9\" contains illegal characters.\nPlease select another name..."},
      {.name = "Example tropical insect",
       .ownId = 0,
       .accepted = false,
       .result = "The species name \"Example tropical insect\" is currently in use.\nPlease select another name..."},
      {.name = "  Example tropical insect ",
       .ownId = 0,
       .accepted = false,
       .result = "The species name \"Example tropical insect\" is currently in use.\nPlease select another name..."},
      {.name = "Example tropical insect", .ownId = tropical, .accepted = true, .result = "Example tropical insect"},
      {.name = "  Apple  ", .ownId = 0, .accepted = true, .result = "Apple"},
      {.name = "example tropical insect", .ownId = 0, .accepted = true, .result = "example tropical insect"},
      // The species file keeps a name without '!' and '"' at its ends: what it keeps is checked
      // and accepted, and a name of which it keeps nothing is refused with the reason.
      {.name = "!", .ownId = 0, .accepted = false, .result = nothingKept("!")},
      {.name = " ! \" ", .ownId = 0, .accepted = false, .result = nothingKept("! \"")},
      {.name = "Weed!", .ownId = 0, .accepted = true, .result = "Weed"},
      {.name = "\"Quoted moth\"", .ownId = 0, .accepted = true, .result = "Quoted moth"},
      {.name = "Example tropical insect!",
       .ownId = 0,
       .accepted = false,
       .result = "The species name \"Example tropical insect!\" (stored as \"Example tropical insect\") is currently "
                 "in use.\nPlease select another name..."},
      {.name = "!Example tropical insect", .ownId = tropical, .accepted = true, .result = "Example tropical insect"},
  };
  for (const Case& c : cases) {
    LQRSstring message = "untouched", accepted;
    EXPECT_EQ(CheckSpeciesNameText(c.name, c.ownId, message, accepted), c.accepted) << c.name;
    EXPECT_EQ(c.accepted ? std::string(accepted) : std::string(message), c.result) << c.name;
    if (c.accepted) {
      EXPECT_EQ(message, "untouched") << c.name;
    }
  }
}

TEST_F(SpeciesDialogs, NewCopiesTheModelAndOpensItsEditor) {
  RunNew("  My weed  ", "Example Mediterranean weed");
  const int id = IdOf("My weed");
  ASSERT_GT(id, 0);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->GetSpeciesName(), "My weed");
  EXPECT_EQ(Editor()->GetCaption(), "Edit: My weed");
  const Species* copy = Store()->GetSpecies(id);
  const Species* model = Store()->GetSpecies(IdOf("Example Mediterranean weed"));
  for (int p = 0; p < SPECIES_PARAM_COUNT; ++p) EXPECT_EQ(copy->GetParam(p), model->GetParam(p)) << p;
  EXPECT_TRUE(copy->GetCommentFile().empty());
  EXPECT_NE(speciestest::FileBytes(SpeciesFile()).find("SPECIES  My weed\r\n"), std::string::npos);
}

// A species another program added to the species file after the program read it stays there when
// Species > New then stores one, is taken into the program's list, and the user is told.
TEST_F(SpeciesDialogs, NewKeepsASpeciesAnotherProgramAddedMeanwhile) {
  {
    SpeciesStore other(SpeciesFile());
    ASSERT_TRUE(other.CopySpecies(other.GetId(LQRSstring("Example tropical insect")), LQRSstring("Added elsewhere")));
  }
  services.messageBoxes->Expect(fw::IDOK,
                                "was changed by another program since it was read here; its changes were "
                                "read in before this save:\nadded \"Added elsewhere\"");
  RunNew("My weed", "Example Mediterranean weed");
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
  const std::string stored = speciestest::FileBytes(SpeciesFile());
  EXPECT_NE(stored.find("SPECIES  Added elsewhere\r\n"), std::string::npos);
  EXPECT_NE(stored.find("SPECIES  My weed\r\n"), std::string::npos);
  EXPECT_GT(IdOf("Added elsewhere"), 0);
  EXPECT_EQ(Store()->GetCount(), 6);
}

// New with a name of which the species file keeps less than was typed asks first, naming what it
// keeps; one of which it keeps nothing is refused with the reason. Either keeps the dialog open
// with the typed name until the user agrees.
TEST_F(SpeciesDialogs, NewTellsWhatTheSpeciesFileKeepsOfTheName) {
  const std::string why = "a stored name has no blank, '!' or '\"' at either end";
  struct Row {
    std::string typed;
    std::string box;     // the question or the refusal
    int answer;          // to the box
    std::string stored;  // the new species' name; empty when the dialog stays open
  };
  const Row rows[] = {
      {.typed = "!",
       .box = "\nThe species name \"!\" cannot be stored: " + why + ".\nPlease select another name...",
       .answer = fw::IDOK,
       .stored = ""},
      {.typed = "Weed!",
       .box = "The species name \"Weed!\" is stored as \"Weed\": " + why + ".\nStore it as \"Weed\"?",
       .answer = fw::IDNO,
       .stored = ""},
      {.typed = "  Weed!",
       .box = "The species name \"Weed!\" is stored as \"Weed\": " + why + ".\nStore it as \"Weed\"?",
       .answer = fw::IDYES,
       .stored = "Weed"},
      {.typed = "\"Quoted moth\"", .box = "is stored as \"Quoted moth\"", .answer = fw::IDYES, .stored = "Quoted moth"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    const std::string before = speciestest::FileBytes(SpeciesFile());
    const int count = Store()->GetCount();
    services.messageBoxes->Expect(row.answer, row.box);
    RunNew(row.typed, "Example Mediterranean weed", [&](fw::Dialog& dialog) {
      if (!row.stored.empty()) return;
      EXPECT_TRUE(dialog.IsWindow());
      EXPECT_EQ(dialog.GetControlText(102), row.typed);
      dialog.PressButton(fw::IDCANCEL);
    });
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    ASSERT_FALSE(services.messageBoxes->Shown().empty());
    const fw::test::ShownMessageBox& shown = services.messageBoxes->Shown().back();
    EXPECT_EQ(shown.caption, kSpeciesEditorCaption);
    if (row.stored.empty()) {
      EXPECT_EQ(Store()->GetCount(), count);
      EXPECT_EQ(speciestest::FileBytes(SpeciesFile()), before);
      continue;
    }
    EXPECT_EQ(shown.flags, fw::MB_YESNO | fw::MB_ICONQUESTION);
    EXPECT_GT(IdOf(row.stored), 0);
    EXPECT_EQ(Store()->GetCount(), count + 1);
    EXPECT_NE(speciestest::FileBytes(SpeciesFile()).find("SPECIES  " + row.stored + "\r\n"), std::string::npos);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->GetSpeciesName(), row.stored);
    Frame()->RouteCommand(fw::CM_CLOSECHILDREN);
    fw::test::ProcessEvents();
  }
}

// A new name typed in the species editor is checked by the same rule when it is committed: a name
// of which the species file keeps less is taken only after the user agrees (No keeps it typed and
// pending), one of which it keeps nothing is refused and the field shows the name again.
TEST_F(SpeciesDialogs, TheEditorTellsWhatTheSpeciesFileKeepsOfANewName) {
  struct Row {
    std::string typed;
    std::string box;
    int answer;
    int reply;          // of the commit
    std::string field;  // the name field afterwards
    std::string name;   // the species' name afterwards
  };
  const std::string old = "Example Mediterranean weed";
  const Row rows[] = {
      {.typed = "\"!\"", .box = "\" cannot be stored: ", .answer = fw::IDOK, .reply = 1, .field = old, .name = old},
      {.typed = "Weed!!",
       .box = "is stored as \"Weed\"",
       .answer = fw::IDNO,
       .reply = 1,
       .field = "Weed!!",
       .name = old},
      {.typed = "Weed!!",
       .box = "is stored as \"Weed\"",
       .answer = fw::IDYES,
       .reply = 0,
       .field = "Weed",
       .name = "Weed"},
  };
  TEDDialog* editor = OpenEditor(old);
  ASSERT_NE(editor, nullptr);
  const int id = editor->GetSpeciesId();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed + " answered " + std::to_string(row.answer));
    editor->SetControlText(101, row.typed);
    services.messageBoxes->Expect(row.answer, row.box);
    EXPECT_EQ(editor->SendMessage(UM_COMMITEDITS), row.reply);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(services.messageBoxes->Shown().back().caption, kSpeciesEditorCaption);
    EXPECT_EQ(editor->GetControlText(101), row.field);
    EXPECT_EQ(Store()->GetName(id), row.name);
  }
  EXPECT_EQ(Editor()->GetCaption(), "Edit: Weed");
}

TEST_F(SpeciesDialogs, OverwriteAnswers) {
  const std::string before = speciestest::FileBytes(SpeciesFile());
  // No keeps the dialog open with the name; Cancel then loses nothing.
  services.messageBoxes->Expect(fw::IDNO, "Example tropical insect already exists.  Overwrite?");
  RunNew("Example tropical insect", "Example temperate insect", [](fw::Dialog& dialog) {
    EXPECT_EQ(dialog.GetControlText(102), "Example tropical insect");
    dialog.PressButton(fw::IDCANCEL);
  });
  EXPECT_EQ(Store()->GetCount(), 4);
  EXPECT_EQ(speciestest::FileBytes(SpeciesFile()), before);

  // The model itself cannot be replaced by its copy; nothing is asked or deleted.
  services.messageBoxes->Expect(fw::IDOK, "Cannot Overwrite Example temperate insect.");
  RunNew("Example temperate insect", "Example temperate insect",
         [](fw::Dialog& dialog) { dialog.PressButton(fw::IDCANCEL); });
  EXPECT_EQ(speciestest::FileBytes(SpeciesFile()), before);

  // Yes on a protected species: refused, then the name is still in use; Cancel deletes nothing.
  Store()->GetSpecies(IdOf("Example tropical insect"))->SetProtected(true);
  services.messageBoxes->Expect(fw::IDYES, "already exists.  Overwrite?");
  services.messageBoxes->Expect(fw::IDOK, "Species is currently being editted or is Protected.");
  services.messageBoxes->Expect(fw::IDOK, "is currently in use.");
  RunNew("Example tropical insect", "Example temperate insect",
         [](fw::Dialog& dialog) { dialog.PressButton(fw::IDCANCEL); });
  EXPECT_GT(IdOf("Example tropical insect"), 0);
  EXPECT_EQ(speciestest::FileBytes(SpeciesFile()), before);
  Store()->GetSpecies(IdOf("Example tropical insect"))->SetProtected(false);

  // Yes: the old species makes way for the copy of the model under its name.
  const int oldId = IdOf("Example tropical insect");
  services.messageBoxes->Expect(fw::IDYES, "already exists.  Overwrite?");
  RunNew("Example tropical insect", "Example temperate insect");
  const int newId = IdOf("Example tropical insect");
  EXPECT_GT(newId, oldId);
  EXPECT_EQ(Store()->GetCount(), 4);
  EXPECT_EQ(Store()->GetSpecies(newId)->GetParam(DV0),
            Store()->GetSpecies(IdOf("Example temperate insect"))->GetParam(DV0));
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->GetDialog()->GetSpeciesId(), newId);
}

// Species > New over an existing name, from a species file of two records, the model and the
// species the copy is to replace (with its comment file): the copy is stored first and the old
// species goes only once that has succeeded. A copy that cannot be stored leaves the species file,
// the old species and its comment as they were, and the box says why.
TEST_F(SpeciesDialogs, NewOverANameStoresTheCopyBeforeTheOldSpeciesGoes) {
  namespace fs = std::filesystem;
  const std::string comment = (folder / "param" / "old.cmt").string();
  const std::string model = speciestest::OrderedRecord(1, "Model", "PARAM  DV0    12\r\n");
  const std::string oldLines = "COMMENTFILE  param/old.cmt\r\nPARAM  DV0    4\r\n";
  struct Row {
    const char* what;
    std::string file;
    bool otherRemovesModel = false;  // another copy of the program deletes the model first
    rlim_t fileSizeLimit = 0;        // while the command runs; 0 for none
    std::string box;
    bool stored;
  };
  const Row rows[] = {
      {.what = "no id left",
       .file = model + speciestest::OrderedRecord(INT_MAX, "Old", oldLines),
       .box = "Error:  The new species could not be stored.\nNo species id is left: the species file holds the "
              "highest id a species may have (2147483647).",
       .stored = false},
      {.what = "a write that fails",
       .file = model + speciestest::OrderedRecord(2, "Old", oldLines),
       .fileSizeLimit = 16,
       .box = "Error:  The new species could not be stored.\nCannot write \"",
       .stored = false},
      {.what = "the model removed by another copy",
       .file = model + speciestest::OrderedRecord(2, "Old", oldLines),
       .otherRemovesModel = true,
       .box = "its changes were read in before this save:\nremoved \"Model\"",
       .stored = true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    UseSpeciesFile(row.file);
    std::ofstream(comment, std::ios::binary | std::ios::trunc) << "the old species' notes";
    const int oldId = IdOf("Old");
    ASSERT_GT(oldId, 0);
    if (row.otherRemovesModel) {
      SpeciesStore other(SpeciesFile());
      ASSERT_TRUE(other.DeleteSpecies(other.GetId(LQRSstring("Model"))));
    }
    const std::string before = speciestest::FileBytes(SpeciesFile());
    services.messageBoxes->Expect(fw::IDYES, "Old already exists.  Overwrite?");
    services.messageBoxes->Expect(fw::IDOK, row.box);
    {
      std::optional<testfiles::FileSizeLimit> limit;
      if (row.fileSizeLimit > 0) limit.emplace(row.fileSizeLimit);
      RunNew("Old", "Model");
    }
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    const int id = IdOf("Old");
    ASSERT_GT(id, 0);
    if (!row.stored) {
      EXPECT_EQ(services.messageBoxes->Shown().back().flags, fw::MB_OK | fw::MB_ICONSTOP);
      EXPECT_EQ(id, oldId);
      EXPECT_EQ(Store()->GetCount(), 2);
      EXPECT_EQ(Store()->GetSpecies(id)->GetParam(DV0), 4.0f);
      EXPECT_EQ(Store()->GetSpecies(id)->GetCommentFile(), "param/old.cmt");
      EXPECT_EQ(speciestest::FileBytes(SpeciesFile()), before);
      EXPECT_EQ(speciestest::FileBytes(comment), "the old species' notes");
      EXPECT_EQ(Editor(), nullptr);
      continue;
    }
    // The copy holds the model's values as this copy of the program had them.
    EXPECT_GT(id, oldId);
    EXPECT_EQ(Store()->GetSpecies(id)->GetParam(DV0), 12.0f);
    EXPECT_EQ(Store()->GetSpecies(id)->GetCommentFile(), "");
    const std::string stored = speciestest::FileBytes(SpeciesFile());
    EXPECT_EQ(stored.find("SPECIES  Old\r\n"), stored.rfind("SPECIES  Old\r\n"));
    EXPECT_NE(stored.find("ID  " + std::to_string(id) + "\r\nSPECIES  Old\r\n"), std::string::npos) << stored;
    // The old species' comment file goes when the program ends, once the species file holds that
    // species no more (another copy may store it again meanwhile): until then it stays.
    EXPECT_TRUE(fs::exists(comment));
    ASSERT_NE(Editor(), nullptr);
    Frame()->RouteCommand(fw::CM_CLOSECHILDREN);
    fw::test::ProcessEvents();
  }
}

class SoilModel : public SpeciesDialogs {
 protected:
  // Opens the editor on the species and presses its soil model button with the script.
  void PressSoilModel(const std::string& name, std::function<void(fw::Dialog&)> script) {
    app->EditSpecies(IdOf(name));
    ASSERT_NE(Editor(), nullptr);
    listener = new Listener(*Client());
    listener->Create();
    services.OnModal("DLG_SOILMODEL", std::move(script));
    Editor()->GetDialog()->PressButton(110);
  }
  Listener* listener = nullptr;
};

TEST_F(SoilModel, ShowsTheOptionValuesForASpeciesWithoutItsOwn) {
  PressSoilModel("Example temperate insect", [](fw::Dialog& dialog) {
    EXPECT_FALSE(dialog.IsControlChecked(103));
    EXPECT_EQ(dialog.GetControlText(101), "100");
    EXPECT_EQ(dialog.GetControlText(102), "0.8");
    EXPECT_FALSE(dialog.IsControlEnabled(101));
    EXPECT_FALSE(dialog.IsControlEnabled(102));
    dialog.PressButton(103);
    EXPECT_TRUE(dialog.IsControlEnabled(101));
    dialog.PressButton(103);
    EXPECT_FALSE(dialog.IsControlEnabled(101));
    dialog.PressButton(fw::IDOK);
  });
  EXPECT_FALSE(Editor()->GetDialog()->HasUnsavedChanges());
  EXPECT_TRUE(listener->changed.empty());
}

TEST_F(SoilModel, UntickingGivesNotSetAndBroadcasts) {
  Species* species = Store()->GetSpecies(IdOf("Example tropical insect"));
  species->SetSTRMAX(150.0f);
  species->SetPETCF(0.412345f);
  PressSoilModel("Example tropical insect", [](fw::Dialog& dialog) {
    EXPECT_TRUE(dialog.IsControlChecked(103));
    dialog.PressButton(103);
    dialog.PressButton(fw::IDOK);
  });
  EXPECT_EQ(species->GetSTRMAX(), -1.0f);
  EXPECT_EQ(species->GetPETCF(), -1.0f);
  EXPECT_EQ(listener->changed, std::vector<int>{IdOf("Example tropical insect")});
  EXPECT_TRUE(Editor()->GetDialog()->HasUnsavedChanges());
  EXPECT_TRUE(Editor()->GetDialog()->IsControlEnabled(106));
}

TEST_F(SoilModel, OkWithoutAnEditKeepsEveryDigit) {
  Species* species = Store()->GetSpecies(IdOf("Example tropical insect"));
  species->SetSTRMAX(123.4567f);
  species->SetPETCF(0.412345f);
  PressSoilModel("Example tropical insect", [](fw::Dialog& dialog) { dialog.PressButton(fw::IDOK); });
  EXPECT_EQ(species->GetSTRMAX(), 123.4567f);
  EXPECT_EQ(species->GetPETCF(), 0.412345f);
  EXPECT_TRUE(listener->changed.empty());
  EXPECT_FALSE(Editor()->GetDialog()->HasUnsavedChanges());
}

TEST_F(SoilModel, OutOfRangeStorageIsRefused) {
  PressSoilModel("Example temperate insect", [this](fw::Dialog& dialog) {
    dialog.PressButton(103);
    dialog.SetControlText(101, "250");
    services.messageBoxes->Expect(fw::IDOK, "The value must be between 0.0001 and 200.");
    dialog.PressButton(fw::IDOK);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    dialog.SetControlText(101, "150");
    dialog.PressButton(fw::IDOK);
  });
  const Species* species = Store()->GetSpecies(IdOf("Example temperate insect"));
  EXPECT_EQ(species->GetSTRMAX(), 150.0f);
  EXPECT_EQ(species->GetPETCF(), 0.8f);
  EXPECT_EQ(listener->changed.size(), 1u);
}

// A stored value outside the dialog's range (species.par and the options take it as stored) passes
// OK while its field is not edited, and is kept exactly; an edit of it is checked.
TEST_F(SoilModel, AStoredValueOutsideTheRangePassesUntilItIsEdited) {
  Species* species = Store()->GetSpecies(IdOf("Example tropical insect"));
  species->SetSTRMAX(250.0f);
  species->SetPETCF(0.3f);
  PressSoilModel("Example tropical insect", [](fw::Dialog& dialog) { dialog.PressButton(fw::IDOK); });
  EXPECT_EQ(species->GetSTRMAX(), 250.0f);
  EXPECT_EQ(species->GetPETCF(), 0.3f);

  PressSoilModel("Example tropical insect", [this](fw::Dialog& dialog) {
    dialog.SetControlText(101, "260");
    services.messageBoxes->Expect(fw::IDOK, "The value must be between 0.0001 and 200.");
    dialog.PressButton(fw::IDOK);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    dialog.PressButton(fw::IDCANCEL);
  });
  EXPECT_EQ(species->GetSTRMAX(), 250.0f);
}

TEST_F(SoilModel, ALockedSpeciesChangesNothing) {
  Species* species = Store()->GetSpecies(IdOf("Example cold-tolerant shrub"));
  species->SetProtected(true);
  species->SetSTRMAX(123.4567f);
  species->SetPETCF(0.412345f);
  PressSoilModel("Example cold-tolerant shrub", [](fw::Dialog& dialog) {
    EXPECT_FALSE(dialog.IsControlEnabled(103));
    EXPECT_FALSE(dialog.IsControlEnabled(101));
    dialog.PressButton(fw::IDOK);
  });
  EXPECT_EQ(species->GetSTRMAX(), 123.4567f);
  EXPECT_EQ(species->GetPETCF(), 0.412345f);
  EXPECT_TRUE(listener->changed.empty());
}

}  // namespace
