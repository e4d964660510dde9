// The Species and Operations commands of the menu on a running program: Delete, Export, Import,
// the sibling programs (recorded and, with fake programs, really started), the command road of
// every menu item, Print and Print Selection through the active child, and a whole session.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "engine/speciesimport.h"
#include "platform/controls.h"
#include "shell/editspecies.h"
#include "shell/shellmessages.h"
#include "shell/specieslist.h"
#include "speciesfixture.h"
#include "tests/support/ownfilenames.h"
#include "tests/support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using speciestest::FileBytes;
using speciestest::ProgramOnDefaultData;

constexpr const char* kTemperate = "Example temperate insect";
constexpr const char* kTropical = "Example tropical insect";
constexpr const char* kEssential = "Error:  The following ESSENTIAL parameters are missing, or out of range: \n";
using ShownBox = fw::test::ShownMessageBox;

class SpeciesCommands : public ProgramOnDefaultData {
 protected:
  void SetUp() override { StartProgram(); }
  // The species choice dialog picks the species (or cancels on an empty name) and presses OK.
  void Choose(const char* resource, const std::string& name, std::string* caption = nullptr) {
    services.OnModal(resource, [=](fw::Dialog& dialog) {
      if (caption) *caption = dialog.GetCaption();
      if (name.empty()) {
        dialog.PressButton(fw::IDCANCEL);
        return;
      }
      auto* list = dynamic_cast<fw::ListBox*>(dialog.ChildWithId(803));
      ASSERT_NE(list, nullptr);
      list->SetSelIndex(list->FindExactString(name));
      dialog.PressButton(fw::IDOK);
    });
  }
  void Command(int id) {
    Frame()->RouteCommand(id);
    fw::test::ProcessEvents();
  }
  std::string Path(const std::string& name) const { return (folder / name).string(); }
  std::string CommentPath(const std::string& name) const { return (folder / "param" / (name + ".cmt")).string(); }
  void Export(const std::string& species, const std::string& file) {
    Choose("DLG_EDSELECT", species);
    services.fileDialogs->Expect(file);
    services.messageBoxes->Expect(fw::IDOK, "Species sucessfully exported.");
    Command(815);
  }
  // Import answers the file dialog; the boxes that follow are expected by the caller.
  void Import(const std::string& file) {
    services.fileDialogs->Expect(file);
    Command(814);
  }
  void ExpectBox(int answer, const std::string& text, std::function<void()> whileShown = {}) {
    services.messageBoxes->Expect(answer, text, std::move(whileShown));
  }
  const std::vector<ShownBox>& Boxes() const { return services.messageBoxes->Shown(); }
  // The lines of a file, each passed through edit, which may change it; false leaves it out.
  static std::string EditedLines(const std::string& file, const std::function<bool(std::string&)>& edit) {
    std::istringstream lines(FileBytes(file));
    std::string text;
    for (std::string line; std::getline(lines, line);)
      if (edit(line)) text += line + "\n";
    return text;
  }
};

TEST_F(SpeciesCommands, DeleteRefusesProtectedAndEditedSpeciesAndAsksFirst) {
  Store()->FindByName(kTropical)->SetProtected(true);
  Choose("DLG_DELSELECT", kTropical);
  ExpectBox(fw::IDOK, "Error:  Species is protected.  Cannot delete...");
  Command(813);
  TEDDialog* editor = OpenEditor(kTemperate);
  ASSERT_NE(editor, nullptr);
  Choose("DLG_DELSELECT", kTemperate);
  ExpectBox(fw::IDOK, "Error:  Species is currently being edited.  Cannot delete...");
  Command(813);
  editor->Parent()->SendMessage(fw::WM_CLOSE);
  fw::test::ProcessEvents();

  const std::string before = FileBytes(SpeciesFile());
  Choose("DLG_DELSELECT", kTemperate);
  ExpectBox(fw::IDNO, "Warning:  Species may be used in current runs.\nContinue with Delete?");
  Command(813);
  EXPECT_EQ(FileBytes(SpeciesFile()), before);

  Choose("DLG_DELSELECT", kTemperate);
  ExpectBox(fw::IDYES, "Continue with Delete?");
  ExpectBox(fw::IDOK, "Species successfully deleted.");
  Command(813);
  EXPECT_EQ(IdOf(kTemperate), -1);
  EXPECT_EQ(FileBytes(SpeciesFile()).find(kTemperate), std::string::npos);
  // The comment file stays while another copy may still store the species again; it goes at the
  // end, with the species gone from the file.
  EXPECT_TRUE(fs::exists(CommentPath("tempins")));
  EXPECT_TRUE(fs::exists(CommentPath("tropins")));
  for (const ShownBox& box : Boxes()) EXPECT_EQ(box.caption, "VELDRIX");
  // Cancel does nothing.
  Choose("DLG_DELSELECT", "");
  Command(813);
  app.reset();
  EXPECT_FALSE(fs::exists(CommentPath("tempins")));
  EXPECT_TRUE(fs::exists(CommentPath("tropins")));
}

// Species > Export never lands on the species file, by any name: each is refused, every question
// answered Yes, and the species file stays as it was.
TEST_F(SpeciesCommands, ExportOntoTheSpeciesFileIsRefusedByAnyName) {
  const std::string before = FileBytes(SpeciesFile());
  for (const auto& c : testfiles::NamesOfTheSpeciesFile(folder)) {
    SCOPED_TRACE(c.how);
    Choose("DLG_EDSELECT", kTemperate);
    services.fileDialogs->Expect(c.name);
    if (c.swappedAtQuestion) {
      ExpectBox(fw::IDYES, "notes/species.par already exists.", [&] { testfiles::SwapToTheSpeciesFolder(folder); });
      ExpectBox(fw::IDOK, std::string("Error opening file for writing.\n\nReason: Cannot write \"") + c.name +
                              "\": it is " + testfiles::kSpeciesFileRefused);
    } else {
      ExpectBox(fw::IDOK, "Cannot write \"" + c.name + "\": it is ");
      services.fileDialogs->Expect(std::nullopt);
    }
    Command(815);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_NE(Boxes().back().text.find(testfiles::kSpeciesFileRefused), std::string::npos) << Boxes().back().text;
    EXPECT_EQ(FileBytes(SpeciesFile()), before);
  }
  EXPECT_EQ(FileBytes(Path("notes/species.par")), "the user's\n");
}

TEST_F(SpeciesCommands, ExportThenImportGivesTheSameSpeciesAndKeepsItsComment) {
  const std::string file = Path("temperate.vdp");
  std::string caption;
  Choose("DLG_EDSELECT", kTemperate, &caption);
  services.fileDialogs->Expect(file);
  ExpectBox(fw::IDOK, "Species sucessfully exported.");
  Command(815);
  EXPECT_EQ(caption, "Species to Export");
  const fw::FileDialogRequest& request = services.fileDialogs->Requests().back();
  EXPECT_EQ(request.title, "Export Species Filename");
  EXPECT_EQ(request.filter, "Species Files (*.vdp)|*.vdp|All Files (*.*)|*.*|");
  EXPECT_TRUE(request.overwritePrompt);
  const Species original = *Store()->FindByName(kTemperate);
  const std::string comment = FileBytes(CommentPath("tempins"));

  // The same species again: the user is asked, and Yes replaces it with its comment in place.
  ExpectBox(fw::IDOK, "The species has an associated comment file \"param\\tempins.cmt\".");
  ExpectBox(fw::IDYES, std::string(kTemperate) + " already exists.  Overwrite?");
  ExpectBox(fw::IDOK, std::string(kTemperate) + " sucessfully Imported.");
  Import(file);
  const Species* back = Store()->FindByName(kTemperate);
  ASSERT_NE(back, nullptr);
  for (int i = 0; i < SPECIES_PARAM_COUNT; ++i) EXPECT_FLOAT_EQ(back->GetParam(i), original.GetParam(i)) << i;
  EXPECT_EQ(back->GetModified(), original.GetModified());
  EXPECT_EQ(back->GetCommentFile(), "param/tempins.cmt");
  EXPECT_EQ(FileBytes(CommentPath("tempins")), comment);
  EXPECT_NE(FileBytes(SpeciesFile()).find("COMMENTFILE  param/tempins.cmt"), std::string::npos);
  EXPECT_EQ(Store()->GetCount(), 4);
}

TEST_F(SpeciesCommands, ImportOverAnExistingSpecies) {
  const std::string file = Path("tropical.vdp");
  Export(kTropical, file);
  const std::string before = FileBytes(SpeciesFile());
  struct Case {
    const char* title;
    bool protect;
    int answer;
    const char* last;  // the box after the question, or none
  };
  const Case cases[] = {
      {.title = "No", .protect = false, .answer = fw::IDNO, .last = nullptr},
      {.title = "Yes on a protected species",
       .protect = true,
       .answer = fw::IDYES,
       .last = "Cannot Overwrite Example tropical insect.  Species is currently being edited or is Protected."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Store()->FindByName(kTropical)->SetProtected(c.protect);
    ExpectBox(fw::IDOK, "associated comment file");
    ExpectBox(c.answer, "already exists.  Overwrite?");
    if (c.last) ExpectBox(fw::IDOK, c.last);
    Import(file);
    EXPECT_EQ(FileBytes(SpeciesFile()), before);
    EXPECT_TRUE(fs::exists(CommentPath("tropins")));
    EXPECT_EQ(Store()->GetCount(), 4);
  }
  // A new name is simply added; the comment file of the species it was exported from stays that
  // species' own.
  const std::string renamed = FileBytes(file).replace(9, std::string(kTropical).size(), "Imported moth");
  std::ofstream(file, std::ios::binary | std::ios::trunc) << renamed;
  ExpectBox(fw::IDOK, "is the comment of the species \"Example tropical insect\"");
  ExpectBox(fw::IDOK, "Imported moth sucessfully Imported.");
  Import(file);
  EXPECT_EQ(Store()->GetCount(), 5);
  EXPECT_EQ(Store()->FindByName("Imported moth")->GetCommentFile(), "");
}

// An exchange file whose species, under a name of its own, names the comment file of another
// species (exported, then renamed in the file): the imported species is not given that file, so
// that editing its comment cannot write over the other's, and the user is told. A comment file no
// other species names is taken as before.
TEST_F(SpeciesCommands, AnImportedSpeciesIsNotGivenAnotherSpeciesCommentFile) {
  const std::string exported = Path("temperate.vdp");
  Export(kTemperate, exported);
  const Species original = *Store()->FindByName(kTemperate);
  Store()->FindByName(kTropical)->SetCommentFile("param/later.cmt", false);  // a file not written yet
  const std::string temperateNotes = FileBytes(CommentPath("tempins"));
  struct Row {
    std::string named;        // by the exchange file's COMMENTFILE line
    std::string box;          // the notice about it
    std::string commentFile;  // the imported species' comment file
  };
  const std::string notKept = "\" named by the species is not kept with it: it is the comment of the species \"";
  const Row rows[] = {
      {.named = "param\\tempins.cmt",
       .box = "The comment file \"param\\tempins.cmt" + notKept + kTemperate + "\"",
       .commentFile = ""},
      {.named = "PARAM/TEMPINS.CMT",
       .box = "The comment file \"PARAM/TEMPINS.CMT" + notKept + kTemperate + "\"",
       .commentFile = ""},
      {.named = "later.cmt", .box = "The comment file \"later.cmt" + notKept + kTropical + "\"", .commentFile = ""},
      {.named = "param\\own.cmt",
       .box = "The species has an associated comment file \"param\\own.cmt\". Make sure this file is copied",
       .commentFile = "param/own.cmt"},
  };
  int count = Store()->GetCount();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.named);
    const std::string name = "Renamed " + std::to_string(count);
    const std::string file = Path("renamed.vdp");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << EditedLines(exported, [&](std::string& line) {
      if (line.rfind("SPECIES", 0) == 0) line = "SPECIES  " + name;
      if (line.rfind("COMMENTFILE", 0) == 0) line = "COMMENTFILE  " + row.named;
      return true;
    });
    ExpectBox(fw::IDOK, row.box);
    ExpectBox(fw::IDOK, name + " sucessfully Imported.");
    Import(file);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    const Species* imported = Store()->FindByName(name);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->GetCommentFile(), row.commentFile);
    EXPECT_EQ(Store()->GetCount(), ++count);
    EXPECT_NE(FileBytes(SpeciesFile())
                  .find("SPECIES  " + name + "\r\nMODIFIED  " + original.GetModified() + "\r\nCOMMENTFILE  " +
                        row.commentFile + "\r\n"),
              std::string::npos);
  }
  EXPECT_EQ(FileBytes(CommentPath("tempins")), temperateNotes);
  EXPECT_EQ(Store()->FindByName(kTemperate)->GetCommentFile(), "param\\tempins.cmt");
}

// A species renamed in its editor and not saved still holds its saved name: an import of that
// name is refused as an overwrite of a species in edit, and so is one of its new name. Answered
// No at its close, the species is the only one of its saved name again.
TEST_F(SpeciesCommands, ImportRefusesBothNamesOfARenamedSpeciesInEdit) {
  const std::string file = Path("tropical.vdp");
  Export(kTropical, file);
  const std::string saved = FileBytes(file);
  TEDDialog* editor = OpenEditor(kTropical);
  editor->SetControlText(101, "Tropical renamed");
  ASSERT_EQ(editor->SendMessage(UM_COMMITEDITS), 0);
  const std::string before = FileBytes(SpeciesFile());
  for (const std::string& name : {std::string(kTropical), std::string("Tropical renamed")}) {
    SCOPED_TRACE(name);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << std::string(saved).replace(9, std::string(kTropical).size(), name);
    ExpectBox(fw::IDOK, "associated comment file");
    ExpectBox(fw::IDYES, name + " already exists.  Overwrite?");
    ExpectBox(fw::IDOK, "Cannot Overwrite " + name + ".  Species is currently being edited or is Protected.");
    Import(file);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(Store()->GetCount(), 4);
    EXPECT_EQ(FileBytes(SpeciesFile()), before);
  }
  ExpectBox(fw::IDNO, "Do you want to save?");
  Command(fw::CM_CLOSECHILDREN);
  const int id = IdOf(kTropical);
  ASSERT_GT(id, 0);
  EXPECT_FALSE(Store()->IsInEdit(id));
  EXPECT_EQ(Store()->NameHolder(kTropical, id), -1);
  EXPECT_EQ(IdOf("Tropical renamed"), -1);
}

// A name typed without an extension is exported as "<name>.vdp", the file the dialog asks about.
TEST_F(SpeciesCommands, ExportAsksAboutTheFileOfTheCompletedName) {
  const std::string typed = Path("moth"), file = typed + ".vdp";
  std::ofstream(file, std::ios::binary) << "older\n";
  Choose("DLG_EDSELECT", kTemperate);
  services.fileDialogs->Expect(typed);
  ExpectBox(fw::IDNO, "moth.vdp already exists");
  services.fileDialogs->Expect(std::nullopt);
  Command(815);
  EXPECT_EQ(FileBytes(file), "older\n");
  Choose("DLG_EDSELECT", kTemperate);
  services.fileDialogs->Expect(typed);
  ExpectBox(fw::IDYES, "moth.vdp already exists");
  ExpectBox(fw::IDOK, "Species sucessfully exported.");
  Command(815);
  EXPECT_NE(FileBytes(file).find(std::string("SPECIES  ") + kTemperate), std::string::npos);
  EXPECT_FALSE(fs::exists(typed));
}

// Export over an existing file writes beside it and renames over it only when complete: a failed
// export leaves the old file as it was and says why; a name too long for the old temporary
// names is exported all the same.
TEST_F(SpeciesCommands, ExportOverAFileReplacesItOnlyWhenComplete) {
  const std::string longName = Path(std::string(246, 'm') + ".vdp");
  const struct {
    const char* why;
    std::string file;
    bool writeProtected = false;
    bool diskFull = false;
    bool exported;
    std::string box;
  } cases[] = {
      {.why = "a name of 250 bytes", .file = longName, .exported = true, .box = "Species sucessfully exported."},
      {.why = "a full disk",
       .file = Path("full.vdp"),
       .diskFull = true,
       .exported = false,
       .box = "Error opening file for writing.\n\nReason: Cannot write \"" + Path("full.vdp") + "\": writing failed"},
      {.why = "a write-protected file",
       .file = Path("kept.vdp"),
       .writeProtected = true,
       .exported = false,
       .box = "Error opening file for writing.\n\nReason: Cannot write \"" + Path("kept.vdp") +
              "\": the file is read-only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::ofstream(c.file, std::ios::binary) << "older\n";
    if (c.writeProtected) ::chmod(c.file.c_str(), 0444);
    Choose("DLG_EDSELECT", kTemperate);
    services.fileDialogs->Expect(c.file);
    ExpectBox(fw::IDYES, "already exists.\nDo you want to replace it?");
    ExpectBox(fw::IDOK, c.box);
    {
      std::optional<testfiles::FileSizeLimit> full;
      if (c.diskFull) full.emplace(8);
      Command(815);
    }
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(Boxes().back().flags, c.exported ? (fw::MB_OK | fw::MB_ICONINFORMATION) : (fw::MB_OK | fw::MB_ICONSTOP));
    if (c.exported) EXPECT_NE(FileBytes(c.file).find(std::string("SPECIES  ") + kTemperate), std::string::npos);
    else EXPECT_EQ(FileBytes(c.file), "older\n");
    ::chmod(c.file.c_str(), 0644);
  }
  // A name longer than a folder holds is refused with that reason.
  Choose("DLG_EDSELECT", kTemperate);
  services.fileDialogs->Expect(Path(std::string(300, 'm') + ".vdp"));
  ExpectBox(fw::IDOK, "Unexpected Error.\n\nReason: Cannot write");
  Command(815);
  EXPECT_NE(Boxes().back().text.find("File name too long"), std::string::npos) << Boxes().back().text;
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_EQ(entry.path().filename().string().find(".veldrix-save-"), std::string::npos) << entry.path();
}

TEST_F(SpeciesCommands, ImportReportsWhatTheFileLacks) {
  // An exported species without its cold and heat stress parameters, with a soil value out of range.
  const std::string exported = Path("temperate.vdp");
  Export(kTemperate, exported);
  std::istringstream lines(FileBytes(exported));
  std::string text;
  for (std::string line; std::getline(lines, line);) {
    bool coldOrHeat = false;
    for (const char* name : {"TTCS", "THCS", "DTCS", "DHCS", "TTHS", "THHS", "DTHS", "DHHS"})
      coldOrHeat = coldOrHeat || line.rfind(std::string("PARAM  ") + name + " ", 0) == 0;
    if (line.rfind("SPECIES", 0) == 0) line = "SPECIES  Old moth";
    if (line == "*END") text += "PARAM  STRMAX  900\n";
    if (!coldOrHeat) text += line + "\n";
  }
  const std::string file = Path("old.vdp");
  std::ofstream(file, std::ios::binary) << text;
  ExpectBox(fw::IDOK, "The species has an associated comment file");
  ExpectBox(fw::IDOK, "Warning:  The Parameter STRMAX (900) is outside its range");
  ExpectBox(fw::IDOK, kEssential);
  ExpectBox(fw::IDOK, "Import failed - Species file is corrupt or outdated.");
  Import(file);
  EXPECT_EQ(IdOf("Old moth"), -1);
  const auto& shown = Boxes();
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[shown.size() - 2].text, std::string(kEssential) + "TTCS THCS DTCS DHCS TTHS THHS DTHS DHHS ");
  EXPECT_EQ(shown.back().caption, "Species Import");
  EXPECT_TRUE(shown.back().flags & fw::MB_ICONSTOP);
}

TEST_F(SpeciesCommands, ImportShowsOneBoxForNoticesOfOneKind) {
  // An exported species under a new name without its 19 optional parameters (diapause, light
  // and the interaction stresses), with 60 comment-file lines and 60 soil values out of range:
  // one box lists the first comment files, one the first soil values, one every parameter set
  // to 0.
  const std::vector<std::string> optional = {"DPD0", "DPT0", "DPT1", "DPD",  "DPSW", "LT0", "LT1",
                                             "DTCD", "MTCD", "PCD",  "DTCW", "MTCW", "PCW", "TTHD",
                                             "MTHD", "PHD",  "TTHW", "MTHW", "PHW"};
  const std::string exported = Path("temperate.vdp");
  Export(kTemperate, exported);
  std::istringstream lines(FileBytes(exported));
  std::string text;
  for (std::string line; std::getline(lines, line);) {
    bool left = false;
    for (const std::string& name : optional) left = left || line.rfind("PARAM  " + name + " ", 0) == 0;
    if (left) continue;
    if (line.rfind("SPECIES", 0) == 0) line = "SPECIES  Flood moth";
    if (line == "*END")
      for (int i = 0; i < 60; ++i)
        text += "COMMENTFILE  c" + std::to_string(i) + ".cmt\nPARAM  PETCF  " + std::to_string(2 + i) + "\n";
    text += line + "\n";
  }
  const std::string file = Path("flood.vdp");
  std::ofstream(file, std::ios::binary) << text;
  const std::size_t before = Boxes().size();
  ExpectBox(fw::IDOK, "The species has an associated comment file \"param\\tempins.cmt\"");
  ExpectBox(fw::IDOK, "Warning:  The Parameter PETCF (2) is outside its range");
  ExpectBox(fw::IDOK, "Warning:  The Parameter DPD0 is missing and has been set to 0.");
  ExpectBox(fw::IDOK, "Flood moth sucessfully Imported.");
  Import(file);
  ASSERT_EQ(Boxes().size(), before + 4);
  EXPECT_NE(Boxes()[before].text.find("... and 51 more of this kind."), std::string::npos) << Boxes()[before].text;
  EXPECT_NE(Boxes()[before + 1].text.find("... and 50 more of this kind."), std::string::npos);
  std::string named;
  for (const std::string& name : optional)
    named += (named.empty() ? "" : "\n") + ("Warning:  The Parameter " + name + " is missing and has been set to 0.");
  EXPECT_EQ(Boxes()[before + 2].text, named);
  EXPECT_EQ(Boxes()[before + 2].caption, "Species Import");
  EXPECT_TRUE(Boxes()[before + 2].flags & fw::MB_ICONINFORMATION);
  const Species* imported = Store()->FindByName("Flood moth");
  ASSERT_NE(imported, nullptr);
  EXPECT_EQ(imported->GetCommentFile(), "param/c59.cmt");
  for (const std::string& name : optional) EXPECT_EQ(imported->GetParam(Species::FindParam(name)), 0.0f) << name;
}

TEST_F(SpeciesCommands, ImportRefusesWhatNewSpeciesWouldAndHugeFiles) {
  const std::string before = FileBytes(SpeciesFile());
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {.what = "a tab in the name",
       .bytes = "SPECIES  Bad\tname\nPARAM  DV0  8\n*END\n",
       .boxes = {"Error:  The species name \"Bad?name\" contains illegal characters.",
                 "Import failed - Species file is corrupt or outdated."}},
      {.what = "a name of which the species file keeps nothing",
       .bytes = "SPECIES  \"!\"\nPARAM  DV0  8\n*END\n",
       .boxes = {"Error:  The species name \"\"!\"\" cannot be stored: a stored name has no blank, '!' or '\"' at "
                 "either end.",
                 "Import failed - Species file is corrupt or outdated."}},
      {.what = "2 MB of line feeds",
       .bytes = std::string(2 * 1024 * 1024, '\n'),
       .boxes = {"Error:  The file is larger than 1 MB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = Path("refused.vdp");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    for (const std::string& box : c.boxes) ExpectBox(fw::IDOK, box);
    Import(file);
    EXPECT_EQ(FileBytes(SpeciesFile()), before);
    EXPECT_EQ(Store()->GetCount(), 4);
  }
}

// A name of which the species file keeps less than the exchange file gives is imported as the
// name it keeps, and the user is told that name before it is stored.
TEST_F(SpeciesCommands, AnImportedNameIsToldAsTheSpeciesFileKeepsIt) {
  const std::string exported = Path("medweed.vdp");
  Export("Example Mediterranean weed", exported);
  const std::string fifty = "Weed of the dry stony slopes above the olive grove";
  ASSERT_EQ(fifty.size(), 50u);
  struct Row {
    std::string given;
    std::string stored;
    std::string why;
  };
  const Row rows[] = {
      {.given = "Weed!", .stored = "Weed", .why = "a stored name has no blank, '!' or '\"' at either end"},
      {.given = fifty + "s, east", .stored = fifty, .why = "a stored name keeps its first 50 characters"},
      {.given = "\"Dry slope weed\"",
       .stored = "Dry slope weed",
       .why = "a stored name has no blank, '!' or '\"' at either end"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.given);
    const std::string file = Path("named.vdp");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << EditedLines(exported, [&](std::string& line) {
      if (line.rfind("SPECIES", 0) == 0) line = "SPECIES  " + row.given;
      return line.rfind("COMMENTFILE", 0) != 0;
    });
    ExpectBox(fw::IDOK, "Warning:  The species name \"" + row.given + "\" is imported as \"" + row.stored +
                            "\": " + row.why + ".");
    ExpectBox(fw::IDOK, row.stored + " sucessfully Imported.");
    Import(file);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_GT(IdOf(row.stored), 0);
    EXPECT_NE(FileBytes(SpeciesFile()).find("SPECIES  " + row.stored + "\r\n"), std::string::npos);
  }
}

// ---- sibling programs ------------------------------------------------------------------------

class SiblingPrograms : public SpeciesCommands {
 protected:
  // The configuration with one [Programs] section naming the two programs.
  void Configure(const std::string& atlasDesk, const std::string& wxVault) {
    if (original_.empty()) original_ = FileBytes((folder / "vdwin.ini").string());
    std::ofstream ini(folder / "vdwin.ini", std::ios::binary | std::ios::trunc);
    ini << original_ << "\r\n[Programs]\r\nAtlasDesk=" << atlasDesk << "\r\nWxVault=" << wxVault << "\r\n";
  }
  std::string original_;
  // Another met-data base, chosen from the menu, in a folder whose name has a blank.
  std::string ChooseOtherBase() {
    fs::create_directories(folder / "other base");
    const std::string base = (folder / "other base" / "met data.bmt").string();
    fs::copy_file(folder / "metdata.bmt", base);
    services.fileDialogs->Expect(base);
    Command(881);
    EXPECT_TRUE(app->IsMetDbReset());
    return base;
  }
  // The real program starter, for the fake programs of a test.
  static std::shared_ptr<fw::ProcessService> RealStarter() {
    fw::InstallRealServices();
    std::shared_ptr<fw::ProcessService> real = fw::GetServices().process;
    fw::test::ScriptedServices::Instance().Install();
    return real;
  }
};

TEST_F(SiblingPrograms, TheMetDataManagerGetsTwoArgumentsOnlyForAnotherBase) {
  Command(808);
  Command(804);
  const auto& starts = services.processes->starts;
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].program, "atlasdesk");
  EXPECT_TRUE(starts[0].arguments.empty());
  EXPECT_EQ(starts[1].program, "wxvault");
  EXPECT_TRUE(starts[1].arguments.empty());

  const std::string base = ChooseOtherBase();
  Command(804);
  Command(808);
  ASSERT_EQ(starts.size(), 4u);
  EXPECT_EQ(starts[2].arguments, (std::vector<std::string>{getMetDataFileName(), GetOptions()->SelDirectory}));
  EXPECT_NE(starts[2].arguments[0].find("other base/met data.bmt"), std::string::npos);
  EXPECT_TRUE(starts[3].arguments.empty());
}

// Each reason a named program cannot be started is told as it is: a missing file, a file without
// the permission to run it, and a folder or a file that is not a program (a text, a broken
// program, a script whose interpreter is missing), also when it may be run.
TEST_F(SiblingPrograms, EachStartFailureHasItsMessage) {
  const fs::path fake = folder / "fake programs";
  fs::create_directories(fake / "a folder");
  auto make = [&fake](const char* name, const std::string& bytes, fs::perms mode) {
    std::ofstream(fake / name, std::ios::binary) << bytes;
    fs::permissions(fake / name, mode);
  };
  const fs::perms readOnly =
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
  const fs::perms runnable = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  make("plain", "not a program\n", readOnly);
  make("runnable text", "not a program\n", runnable);
  // The start of a 64-bit program's header and nothing of the program.
  make("broken program",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                   16) +
           "cut short",
       runnable);
  make("script", "#!/no/such/interpreter\necho hello\n", runnable);
  make("empty", "", runnable);
  struct Case {
    std::string program;
    std::string message;
  };
  const std::string notAProgram = "AtlasDesk is not a valid Windows executable file.";
  const Case cases[] = {
      {.program = (fake / "missing").string(), .message = "Could not find AtlasDesk. Check its path."},
      {.program = (fake / "plain").string(),
       .message = "Could not start AtlasDesk. Its file is not executable: check its permissions."},
      {.program = (fake / "runnable text").string(), .message = notAProgram},
      {.program = (fake / "broken program").string(), .message = notAProgram},
      {.program = (fake / "script").string(), .message = notAProgram},
      {.program = (fake / "empty").string(), .message = notAProgram},
      {.program = (fake / "a folder").string(), .message = notAProgram},
  };
  fw::GetServices().process = RealStarter();
  for (const Case& c : cases) {
    Configure(c.program, "wxvault");
    ExpectBox(fw::IDOK, c.message);
    Command(808);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().text, c.message);
    EXPECT_TRUE(Boxes().back().flags & fw::MB_ICONEXCLAMATION);
  }
  fw::GetServices().process = services.processes;
}

TEST_F(SiblingPrograms, AStartedProgramGetsEachArgumentWholeAndNoShell) {
  const fs::path fake = folder / "fake programs";
  fs::create_directories(fake);
  const fs::path record = folder / "arguments.txt";
  const fs::path program = fake / "wx vault";
  std::ofstream(program, std::ios::binary)
      << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string() << ".part'\nmv '"
      << record.string() << ".part' '" << record.string() << "'\n";
  ::chmod(program.c_str(), 0755);
  // A configured name with shell syntax is a file name like any other.
  Configure((fake / "missing; touch hacked").string(), program.string());
  const std::string base = ChooseOtherBase();
  fw::GetServices().process = RealStarter();
  Command(804);
  ASSERT_TRUE(fw::test::ProcessEventsUntil([&] { return fs::exists(record); }, 10000));
  EXPECT_EQ(FileBytes(record.string()), getMetDataFileName() + std::string("\n") + GetOptions()->SelDirectory + "\n");
  ExpectBox(fw::IDOK, "Could not find AtlasDesk. Check its path.");
  Command(808);
  EXPECT_FALSE(fs::exists(folder / "hacked"));
  EXPECT_FALSE(fs::exists(fake / "hacked"));
  fw::GetServices().process = services.processes;
}

TEST(SiblingProgramPath, NamesWithAFolderStayAndBareNamesAreLookedUpBesideTheProgram) {
  std::error_code error;
  const fs::path beside = fs::read_symlink("/proc/self/exe", error).parent_path() / "veldrix-sibling-probe";
  std::ofstream(beside) << "probe";
  struct Row {
    std::string configured;
    std::string expected;
  };
  const Row rows[] = {
      {.configured = "tools/atlasdesk", .expected = "tools/atlasdesk"},
      {.configured = "tools\\atlas desk", .expected = "tools/atlas desk"},
      {.configured = "/opt/wx/wxvault", .expected = "/opt/wx/wxvault"},
      {.configured = "no-such-sibling-program", .expected = "no-such-sibling-program"},
      {.configured = "veldrix-sibling-probe", .expected = beside.string()},
  };
  for (const Row& row : rows) EXPECT_EQ(SiblingProgramPath(row.configured), row.expected) << row.configured;
  fs::remove(beside);
}

// ---- the command road --------------------------------------------------------------------------

class CommandRoad : public SpeciesCommands {
 protected:
  struct Row {
    int id;
    std::string outcome;  // a dialog's resource name, "file dialog", "program", "help" or "window"
    bool asks;            // does nothing while an editor holds a value it cannot store
  };
  static std::vector<Row> Rows() {
    return {
        {.id = 816, .outcome = "window", .asks = true},
        {.id = 811, .outcome = "DLG_EDSELECT", .asks = true},
        {.id = 812, .outcome = "DLG_NEWSPECIES", .asks = true},
        {.id = 813, .outcome = "DLG_DELSELECT", .asks = true},
        {.id = 814, .outcome = "file dialog", .asks = true},
        {.id = 815, .outcome = "DLG_EDSELECT", .asks = true},
        {.id = 826, .outcome = "DLG_SCENARIO", .asks = false},
        {.id = 827, .outcome = "DLG_IRRIGATION", .asks = false},
        {.id = 821, .outcome = "DLG_TBLOPTS", .asks = false},
        {.id = 822, .outcome = "DLG_TBLOPTS", .asks = false},
        {.id = 823, .outcome = "DLG_CYTABLEOPTIONS", .asks = false},
        {.id = 825, .outcome = "DLG_TBLOPTS", .asks = false},
        {.id = 828, .outcome = "DLG_TBLOPTS", .asks = false},
        {.id = 829, .outcome = "DLG_MIWEIGHTS", .asks = false},
        {.id = 881, .outcome = "file dialog", .asks = false},
        {.id = 824, .outcome = "DLG_GLOBALOPTIONS", .asks = false},
        {.id = 808, .outcome = "program", .asks = false},
        {.id = 804, .outcome = "program", .asks = false},
        {.id = 901, .outcome = "help", .asks = false},
        {.id = 905, .outcome = "help", .asks = false},
        {.id = 906, .outcome = "DLG_ABOUT", .asks = false},
    };
  }
  // Runs the command; true when it did what the row says.
  bool Reaches(const Row& row) {
    std::string opened;
    const bool dialog = row.outcome.rfind("DLG_", 0) == 0;
    if (dialog)
      services.OnModal(row.outcome, [&opened](fw::Dialog& d) {
        opened = d.ResourceName();
        d.CmCancel();
      });
    if (row.outcome == "file dialog") services.fileDialogs->Expect(std::nullopt);
    const std::size_t files = services.fileDialogs->Requests().size();
    const std::size_t starts = services.processes->starts.size();
    const std::size_t help = services.help->calls.size();
    const int windows = CountChildren<fw::MdiChild>();
    Command(row.id);
    if (dialog) return opened == row.outcome;
    if (row.outcome == "file dialog") return services.fileDialogs->Requests().size() == files + 1;
    if (row.outcome == "program") return services.processes->starts.size() == starts + 1;
    if (row.outcome == "help") return services.help->calls.size() == help + 1;
    return CountChildren<fw::MdiChild>() == windows + 1;
  }
};

TEST_F(CommandRoad, EveryCommandReachesItsHandler) {
  for (const Row& row : Rows()) {
    EXPECT_TRUE(Frame()->IsMenuItemEnabled(row.id)) << row.id;
    EXPECT_TRUE(Reaches(row)) << row.id;
  }
}

TEST_F(CommandRoad, AnEditorWithABadValueStopsTheAskingCommandsOnly) {
  TEDDialog* editor = OpenEditor(kTemperate);
  ASSERT_NE(editor, nullptr);
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.id);
    editor->SetControlText(105, "999");
    if (row.asks) {
      const std::size_t windows = CountChildren<fw::MdiChild>();
      ExpectBox(fw::IDOK, "Value out of Range.");
      Command(row.id);
      EXPECT_EQ(services.messageBoxes->Pending(), 0u);
      EXPECT_EQ(CountChildren<fw::MdiChild>(), windows);
    } else {
      EXPECT_TRUE(Reaches(row));
    }
  }
}

// A result table stand-in: it prints its selection.
class SelectionPrinter : public fw::MdiChild {
 public:
  explicit SelectionPrinter(fw::MdiClient& client) : fw::MdiChild(client, "Table") {
    OnCommand(806, [this] { ++printed; });
  }
  int printed = 0;
};

TEST_F(CommandRoad, PrintAndPrintSelectionGoToTheActiveChild) {
  EXPECT_FALSE(Frame()->IsMenuItemEnabled(805));
  EXPECT_FALSE(Frame()->IsMenuItemEnabled(806));
  TEDDialog* editor = OpenEditor(kTemperate);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(Frame()->IsMenuItemEnabled(805));
  EXPECT_FALSE(Frame()->IsMenuItemEnabled(806));
  auto* table = new SelectionPrinter(*Client());
  table->Create();
  fw::test::ProcessEvents();
  ASSERT_EQ(Client()->GetActiveMdiChild(), table);
  EXPECT_TRUE(Frame()->IsMenuItemEnabled(806));
  EXPECT_FALSE(Frame()->IsMenuItemEnabled(805));
  Command(806);
  EXPECT_EQ(table->printed, 1);
}

}  // namespace
