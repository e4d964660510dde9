// The species editor's comment dialog (working copy, names, protection, editing and search) and
// the species printout (on the recorder and as a PDF read back with pdftotext).
#include <sys/stat.h>

#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "foundation/datestamp.h"
#include "platform/dcrecorder.h"
#include "platform/printing.h"
#include "shell/commentdialog.h"
#include "shell/editspecies.h"
#include "shell/specparamprintout.h"
#include "speciesfixture.h"

namespace {

namespace fs = std::filesystem;
using speciestest::FileBytes;
using speciestest::ProgramOnDefaultData;
using speciestest::TypeInto;

constexpr const char* kTemperate = "Example temperate insect";
constexpr const char* kTropical = "Example tropical insect";

QPlainTextEdit* TextOf(fw::Dialog& dialog) { return qobject_cast<QPlainTextEdit*>(dialog.ControlWidget(101)); }

std::vector<std::string> WorkingCopies(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".ccc") found.push_back(entry.path().filename().string());
  return found;
}

class CommentEditor : public ProgramOnDefaultData {
 protected:
  void SetUp() override { StartProgram(); }
  TEDDialog* Open(const std::string& name) { return OpenEditor(name); }
  // Presses Comment; the script drives the comment dialog (and must close it).
  void Comment(TEDDialog* editor, fw::ModalScript script) {
    services.OnModal("DLG_COMMENT", std::move(script));
    editor->PressButton(25);
    fw::test::ProcessEvents();
    EXPECT_EQ(services.PendingScripts(), 0u);
  }
  std::string CommentPath(const std::string& name) const { return (folder / "param" / (name + ".cmt")).string(); }
  static void Close(TEDDialog* editor) {
    editor->Parent()->SendMessage(fw::WM_CLOSE);
    fw::test::ProcessEvents();
  }
};

TEST_F(CommentEditor, TheWorkingCopyLivesInTheBaseDirectoryAndGoesWithTheEditor) {
  TEDDialog* editor = Open(kTemperate);
  ASSERT_TRUE(editor->IsControlEnabled(25));
  const std::string stored = FileBytes(CommentPath("tempins"));
  Comment(editor, [&](fw::Dialog& dialog) {
    EXPECT_EQ(dialog.GetCaption(), std::string("Comments: ") + kTemperate);
    EXPECT_EQ(WorkingCopies(folder), std::vector<std::string>{"cc0.ccc"});
    EXPECT_EQ(dialog.GetControlText(103), "tempins");
    std::string withoutCr;
    for (char c : stored)
      if (c != '\r') withoutCr += c;
    EXPECT_EQ(TextOf(dialog)->toPlainText().toStdString(), withoutCr);
    dialog.PressButton(fw::IDCANCEL);
  });
  // A second command makes a new working copy and deletes the first.
  Comment(editor, [&](fw::Dialog& dialog) {
    EXPECT_EQ(WorkingCopies(folder), std::vector<std::string>{"cc1.ccc"});
    dialog.PressButton(fw::IDCANCEL);
  });
  EXPECT_FALSE(editor->HasUnsavedChanges());
  EXPECT_FALSE(editor->IsControlEnabled(106));
  Close(editor);
  EXPECT_TRUE(WorkingCopies(folder).empty());
  EXPECT_EQ(FileBytes(CommentPath("tempins")), stored);
}

// A working copy that a killed program left goes at the next Comment command, as a killed save's
// temporary file goes at the next save; one that an open editor holds stays, also after its
// dialog has written it.
TEST_F(CommentEditor, AWorkingCopyAKilledProgramLeftGoesAtTheNextCommand) {
  std::ofstream(folder / "cc0.ccc", std::ios::binary) << "left by a killed program\n";
  std::ofstream(folder / "cc2.ccc", std::ios::binary) << "left by a killed program\n";
  TEDDialog* first = Open(kTemperate);
  Comment(first, [&](fw::Dialog& dialog) {
    EXPECT_EQ(WorkingCopies(folder), std::vector<std::string>{"cc0.ccc"});
    TypeInto(TextOf(dialog), "First notes");
    dialog.PressButton(fw::IDOK);
  });
  TEDDialog* second = Open(kTropical);
  Comment(second, [&](fw::Dialog& dialog) {
    std::vector<std::string> copies = WorkingCopies(folder);
    std::sort(copies.begin(), copies.end());
    EXPECT_EQ(copies, (std::vector<std::string>{"cc0.ccc", "cc1.ccc"}));
    dialog.PressButton(fw::IDCANCEL);
  });
  EXPECT_NE(FileBytes((folder / "cc0.ccc").string()).find("First notes"), std::string::npos);
  Close(second);
  first->PressButton(106);
  EXPECT_NE(FileBytes(CommentPath("tempins")).find("First notes"), std::string::npos);
  Close(first);
  EXPECT_TRUE(WorkingCopies(folder).empty());
}

// A comment stored onto a link to the species file is refused, whether the link was there when
// the name was chosen or was put in the comment file's place while the comment was edited; the
// typed comment stays in the editor, and the species file holds the species (saved) and not it.
TEST_F(CommentEditor, ACommentIsNeverStoredIntoTheSpeciesFile) {
  for (const bool renamed : {true, false}) {
    SCOPED_TRACE(renamed ? "a new name that is a link" : "the comment file swapped for a link");
    TEDDialog* editor = Open(kTemperate);
    const std::string comment = CommentPath(renamed ? "zz" : "tempins");
    if (renamed) fs::create_symlink("species.par", comment);
    Comment(editor, [&](fw::Dialog& dialog) {
      if (renamed) {
        dialog.SetControlText(103, "zz");
        services.messageBoxes->Expect(fw::IDYES, "already exists.\nDo you want to overwrite it?");
      } else {
        fs::remove(comment);
        fs::create_symlink("species.par", comment);
      }
      TypeInto(TextOf(dialog), "Typed notes");
      dialog.PressButton(fw::IDOK);
    });
    services.messageBoxes->Expect(fw::IDOK, "Unable to save any comment file changes.\n\nReason: Cannot write \"");
    editor->PressButton(106);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_NE(services.messageBoxes->Shown().back().text.find(
                  "it is a symbolic link to the species file \"param/species.par\", one of the program's own files"),
              std::string::npos)
        << services.messageBoxes->Shown().back().text;
    EXPECT_EQ(FileBytes(SpeciesFile()).rfind("ID  1\r\nSPECIES  Example temperate insect\r\n", 0), 0u);
    EXPECT_EQ(FileBytes(SpeciesFile()).find("Typed notes"), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(comment));
    EXPECT_NE(FileBytes((folder / "cc0.ccc").string()).find("Typed notes"), std::string::npos);
    EXPECT_TRUE(editor->IsControlEnabled(106)) << "the comment is still to be saved";
    fs::remove(comment);
    services.messageBoxes->Expect(fw::IDNO, "");
    Close(editor);
  }
}

// A comment file that another program changed after the Comment command read it is kept at the
// first store, which says so; the typed comment stays, and the next store writes it.
TEST_F(CommentEditor, AStoreKeepsWhatAnotherProgramWroteIntoTheCommentFileFirst) {
  TEDDialog* editor = Open(kTemperate);
  Comment(editor, [&](fw::Dialog& dialog) {
    TypeInto(TextOf(dialog), "Typed notes");
    dialog.PressButton(fw::IDOK);
  });
  std::ofstream(CommentPath("tempins"), std::ios::binary | std::ios::app) << "Added elsewhere\r\n";
  const std::string theirs = FileBytes(CommentPath("tempins"));
  services.messageBoxes->Expect(fw::IDOK, "Unable to save any comment file changes.\n\nReason: the comment file \"" +
                                              CommentPath("tempins") +
                                              "\" was changed by another program since it was opened here, and is "
                                              "kept as that program left it. Save again to replace it with the "
                                              "comment typed here");
  editor->PressButton(106);
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
  EXPECT_EQ(FileBytes(CommentPath("tempins")), theirs);
  editor->PressButton(106);
  EXPECT_NE(FileBytes(CommentPath("tempins")).find("Typed notes"), std::string::npos);
  Close(editor);
}

// The working copy is the program's own file: a link put in its place while the comment is edited
// is replaced when the text is written, and the file it led to stays as it was.
TEST_F(CommentEditor, ALinkInPlaceOfTheWorkingCopyIsReplacedNeverWrittenThrough) {
  TEDDialog* editor = Open(kTemperate);
  const std::string species = FileBytes(SpeciesFile());
  const fs::path work = folder / "cc0.ccc";
  Comment(editor, [&](fw::Dialog& dialog) {
    ASSERT_TRUE(fs::exists(work));
    fs::remove(work);
    fs::create_symlink(SpeciesFile(), work);
    TypeInto(TextOf(dialog), "Fresh notes");
    dialog.PressButton(fw::IDOK);
  });
  EXPECT_EQ(FileBytes(SpeciesFile()), species);
  EXPECT_FALSE(fs::is_symlink(work));
  EXPECT_NE(FileBytes(work.string()).find("Fresh notes"), std::string::npos);
  editor->PressButton(106);
  EXPECT_NE(FileBytes(CommentPath("tempins")).find("Fresh notes"), std::string::npos);
  Close(editor);
  EXPECT_TRUE(WorkingCopies(folder).empty());
}

TEST_F(CommentEditor, ASpeciesWithoutCommentAsksForAValidName) {
  ASSERT_TRUE(Store()->CopySpecies(IdOf(kTemperate), "Plain moth"));
  TEDDialog* editor = Open("Plain moth");
  struct Attempt {
    const char* name;
    const char* message;
  };
  const Attempt attempts[] = {
      {.name = "", .message = "The comment file must be given a name."},
      {.name = "a.b", .message = "The comment file name contains invalid characters."},
      {.name = "a b", .message = "The comment file name contains invalid characters."},
      {.name = "a:b", .message = "The comment file name contains invalid characters."},
      {.name = "a\\b", .message = "The comment file name contains invalid characters."},
      {.name = "a/b", .message = "The comment file name contains invalid characters."},
  };
  Comment(editor, [&](fw::Dialog& dialog) {
    EXPECT_EQ(TextOf(dialog)->toPlainText(), "");
    EXPECT_EQ(dialog.GetControlText(103), "");
    TypeInto(TextOf(dialog), "Fresh notes");
    for (const Attempt& attempt : attempts) {
      dialog.SetControlText(103, attempt.name);
      services.messageBoxes->Expect(fw::IDOK, attempt.message);
      dialog.PressButton(fw::IDOK);
      EXPECT_TRUE(dialog.IsWindow()) << attempt.name;
      EXPECT_EQ(services.messageBoxes->Shown().back().caption, "Error");
    }
    // Nine characters do not fit.
    dialog.SetControlText(103, "plainmoth");
    EXPECT_EQ(dialog.GetControlText(103), "plainmot");
    dialog.PressButton(fw::IDOK);
  });
  EXPECT_TRUE(editor->HasUnsavedChanges());
  EXPECT_TRUE(editor->IsControlEnabled(106));
  // Nothing is stored before the species is saved.
  EXPECT_FALSE(fs::exists(CommentPath("plainmot")));
  editor->PressButton(106);
  EXPECT_EQ(FileBytes(CommentPath("plainmot")), "Fresh notes");
  EXPECT_EQ(Store()->FindByName("Plain moth")->GetCommentFile(), "param/plainmot.cmt");
  EXPECT_NE(FileBytes(SpeciesFile()).find("COMMENTFILE  param/plainmot.cmt"), std::string::npos);
}

TEST_F(CommentEditor, AnUnchangedOkIsACancel) {
  TEDDialog* editor = Open(kTemperate);
  Comment(editor, [](fw::Dialog& dialog) { dialog.PressButton(fw::IDOK); });
  EXPECT_FALSE(editor->HasUnsavedChanges());
  EXPECT_FALSE(editor->IsControlEnabled(106));
}

TEST_F(CommentEditor, TheEditorsCaptionNamesTheCommentFile) {
  TEDDialog* editor = Open(kTemperate);
  fw::Window* window = editor->Parent();
  EXPECT_EQ(window->GetWindowText(), "Edit: Example temperate insect");
  // While the dialog is open the caption names the comment; a cancelled dialog leaves that.
  std::string whileOpen;
  Comment(editor, [&](fw::Dialog& dialog) {
    whileOpen = window->GetWindowText();
    dialog.PressButton(fw::IDCANCEL);
  });
  EXPECT_EQ(whileOpen, "Edit: Example temperate insect - tempins");
  EXPECT_EQ(window->GetWindowText(), "Edit: Example temperate insect - tempins");
  // An accepted edit names the file it will be stored in.
  Comment(editor, [](fw::Dialog& dialog) {
    dialog.SetControlText(103, "moved");
    dialog.PressButton(fw::IDOK);
  });
  EXPECT_EQ(window->GetWindowText(), "Edit: Example temperate insect - " + CommentPath("moved"));
  // A new species name gives the caption anew.
  editor->SetControlText(101, "Renamed insect");
  EXPECT_EQ(window->SendMessage(UM_COMMITEDITS), 0);
  EXPECT_EQ(window->GetWindowText(), "Edit: Renamed insect");
}

TEST_F(CommentEditor, ARenameMovesTheCommentWhenTheSpeciesIsSaved) {
  TEDDialog* editor = Open(kTemperate);
  const std::string stored = FileBytes(CommentPath("tempins"));
  Comment(editor, [](fw::Dialog& dialog) {
    dialog.SetControlText(103, "moved");
    dialog.PressButton(fw::IDOK);
  });
  EXPECT_TRUE(fs::exists(CommentPath("tempins")));
  editor->PressButton(106);
  EXPECT_EQ(FileBytes(CommentPath("moved")), stored);
  EXPECT_FALSE(fs::exists(CommentPath("tempins")));
  EXPECT_EQ(Store()->FindByName(kTemperate)->GetCommentFile(), "param/moved.cmt");
  EXPECT_FALSE(editor->HasUnsavedChanges());
}

TEST_F(CommentEditor, TheSecondCommandShowsTheStoredTextAgain) {
  TEDDialog* editor = Open(kTemperate);
  Comment(editor, [](fw::Dialog& dialog) {
    TextOf(dialog)->moveCursor(QTextCursor::End);
    TypeInto(TextOf(dialog), "first edit");
    dialog.PressButton(fw::IDOK);
  });
  EXPECT_TRUE(editor->HasUnsavedChanges());
  Comment(editor, [](fw::Dialog& dialog) {
    EXPECT_FALSE(TextOf(dialog)->toPlainText().contains("first edit"));
    dialog.PressButton(fw::IDCANCEL);
  });
}

TEST_F(CommentEditor, EnterStartsANewLineAndFindAndReplaceWork) {
  TEDDialog* editor = Open(kTemperate);
  Comment(editor, [&](fw::Dialog& dialog) {
    QPlainTextEdit* text = TextOf(dialog);
    text->moveCursor(QTextCursor::End);
    TypeInto(text, "one\ntwo");
    EXPECT_TRUE(dialog.IsWindow());
    EXPECT_TRUE(text->toPlainText().endsWith("one\ntwo"));

    services.OnModal("FW_FINDDIALOG", [](fw::Dialog& find) {
      find.SetControlText(1152, "PARAMETER SET");
      find.PressButton(fw::IDOK);
    });
    text->moveCursor(QTextCursor::Start);
    dialog.ChooseMenuItem(fw::CM_EDITFIND);
    EXPECT_EQ(text->textCursor().selectedText(), "parameter set");

    services.OnModal("FW_REPLACEDIALOG", [](fw::Dialog& replace) {
      replace.SetControlText(1152, "example");
      replace.SetControlText(1153, "sample");
      replace.PressButton(1025);  // Replace All
    });
    dialog.ChooseMenuItem(fw::CM_EDITREPLACE);
    EXPECT_FALSE(text->toPlainText().contains("example", Qt::CaseInsensitive));
    dialog.PressButton(fw::IDOK);
  });
  editor->PressButton(106);
  const std::string stored = FileBytes(CommentPath("tempins"));
  EXPECT_NE(stored.find("sample parameter set"), std::string::npos);
  EXPECT_NE(stored.find("one\r\ntwo"), std::string::npos);
}

// A pipe put in place of the comment file is not opened: the box names the file and the reason,
// the dialog starts empty, and the pipe stays as it was.
TEST_F(CommentEditor, ACommentThatIsNoRegularFileIsToldWithItsNameAndReason) {
  TEDDialog* editor = Open(kTemperate);
  fs::remove(CommentPath("tempins"));
  ASSERT_EQ(::mkfifo(CommentPath("tempins").c_str(), 0600), 0);
  services.messageBoxes->Expect(fw::IDOK, "tempins.cmt\" cannot be read: it is a pipe.\n A new file will be created.");
  Comment(editor, [&](fw::Dialog& dialog) {
    EXPECT_EQ(TextOf(dialog)->toPlainText().toStdString(), "");
    dialog.PressButton(fw::IDCANCEL);
  });
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
  ASSERT_EQ(services.messageBoxes->Shown().size(), 1u);
  EXPECT_EQ(services.messageBoxes->Shown()[0].text.rfind("Unable to open comment file \"", 0), 0u);
  EXPECT_TRUE(fs::is_fifo(CommentPath("tempins")));
  Close(editor);
}

TEST_F(CommentEditor, AProtectedSpeciesIsReadOnly) {
  Store()->FindByName(kTemperate)->SetProtected(true);
  TEDDialog* editor = Open(kTemperate);
  const std::string stored = FileBytes(CommentPath("tempins"));
  Comment(editor, [](fw::Dialog& dialog) {
    EXPECT_TRUE(TextOf(dialog)->isReadOnly());
    EXPECT_FALSE(dialog.IsControlEnabled(103));
    EXPECT_FALSE(dialog.IsMenuItemEnabled(fw::CM_EDITPASTE));
    EXPECT_FALSE(dialog.IsMenuItemEnabled(fw::CM_EDITCLEAR));
    EXPECT_TRUE(dialog.IsMenuItemEnabled(fw::CM_EDITCOPY));
    EXPECT_TRUE(dialog.IsMenuItemEnabled(fw::CM_EDITFIND));
    dialog.PressButton(fw::IDOK);
  });
  EXPECT_FALSE(editor->HasUnsavedChanges());
  EXPECT_EQ(FileBytes(CommentPath("tempins")), stored);
}

TEST_F(CommentEditor, ANameOfAnotherSpeciesCommentIsOverwrittenOnlyWhenTheUserAgrees) {
  TEDDialog* editor = Open(kTemperate);
  const std::string tropical = FileBytes(CommentPath("tropins"));
  Comment(editor, [&](fw::Dialog& dialog) {
    dialog.SetControlText(103, "tropins");
    services.messageBoxes->Expect(fw::IDNO, std::string("is the comment of the species \"") + kTropical + "\"");
    dialog.PressButton(fw::IDOK);
    EXPECT_TRUE(dialog.IsWindow());
    dialog.PressButton(fw::IDCANCEL);
  });
  EXPECT_FALSE(editor->HasUnsavedChanges());
  EXPECT_EQ(FileBytes(CommentPath("tropins")), tropical);

  // A file of that name that no species names is asked about too.
  std::ofstream(CommentPath("orphan"), std::ios::binary) << "kept";
  Comment(editor, [&](fw::Dialog& dialog) {
    dialog.SetControlText(103, "orphan");
    services.messageBoxes->Expect(fw::IDYES, "already exists");
    dialog.PressButton(fw::IDOK);
  });
  EXPECT_TRUE(editor->HasUnsavedChanges());
}

TEST_F(CommentEditor, TheOldFileOfARenamedCommentStaysWhileAnotherSpeciesNamesIt) {
  // Two species share one comment file; renaming one's comment keeps the file of the other.
  Store()->FindByName(kTropical)->SetCommentFile("param\\tempins.cmt", false);
  TEDDialog* editor = Open(kTemperate);
  Comment(editor, [](fw::Dialog& dialog) {
    dialog.SetControlText(103, "own");
    dialog.PressButton(fw::IDOK);
  });
  editor->PressButton(106);
  EXPECT_TRUE(fs::exists(CommentPath("own")));
  EXPECT_TRUE(fs::exists(CommentPath("tempins")));
}

// Species of a species file, two of which name one comment file (as an import of a renamed
// exchange file could leave them) and two with no comment.
class SharedComment : public CommentEditor {
 protected:
  void PrepareFolder() override {
    std::ofstream(folder / "param" / "species.par", std::ios::binary | std::ios::trunc) << SpeciesBytes();
    std::ofstream(folder / "param" / "shared.cmt", std::ios::binary | std::ios::trunc) << "Alpha notes";
  }
  static std::string SpeciesBytes() {
    return speciestest::OrderedRecord(1, "Alpha", "COMMENTFILE  param/shared.cmt\r\n") +
           speciestest::OrderedRecord(2, "Beta", "COMMENTFILE  param/shared.cmt\r\n") +
           speciestest::OrderedRecord(3, "Gamma") + speciestest::OrderedRecord(4, "Delta");
  }
};

// An edit of a comment whose file another species names too is stored over it only when the user
// agrees, asked at the comment dialog's OK, where another name can still be chosen; once the user
// has agreed, the save asks no more.
TEST_F(SharedComment, AnEditOfACommentAnotherSpeciesNamesAsksFirst) {
  const std::string question = "shared.cmt\" is the comment of the species \"Alpha\".\nDo you want to overwrite it?";
  struct Row {
    int answer;
    std::string renamed;    // the name chosen after a No
    std::string shared;     // shared.cmt afterwards
    std::string betaNames;  // Beta's comment file afterwards
  };
  const Row rows[] = {
      {.answer = fw::IDNO, .renamed = "beta", .shared = "Alpha notes", .betaNames = "param/beta.cmt"},
      {.answer = fw::IDYES, .renamed = "", .shared = "Beta notes Alpha notes", .betaNames = "param/shared.cmt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.answer == fw::IDYES ? "Yes" : "No");
    PrepareFolder();
    UseSpeciesFile(SpeciesBytes());
    TEDDialog* editor = Open("Beta");
    ASSERT_NE(editor, nullptr);
    Comment(editor, [&](fw::Dialog& dialog) {
      TypeInto(TextOf(dialog), "Beta notes ");
      services.messageBoxes->Expect(row.answer, question);
      dialog.PressButton(fw::IDOK);
      EXPECT_EQ(services.messageBoxes->Pending(), 0u);
      if (row.answer == fw::IDYES) return;
      EXPECT_TRUE(dialog.IsWindow());
      dialog.SetControlText(103, row.renamed);
      dialog.PressButton(fw::IDOK);
    });
    editor->PressButton(106);
    EXPECT_EQ(FileBytes(CommentPath("shared")), row.shared);
    if (!row.renamed.empty()) {
      EXPECT_EQ(FileBytes(CommentPath(row.renamed)), "Beta notes Alpha notes");
    }
    EXPECT_EQ(Store()->FindByName("Beta")->GetCommentFile(), row.betaNames);
    EXPECT_EQ(Store()->FindByName("Alpha")->GetCommentFile(), "param/shared.cmt");
    EXPECT_FALSE(editor->HasUnsavedChanges());
    Close(editor);
  }
}

// Two editors that chose one new comment name, whose file neither had yet: the second to save is
// asked before it writes over the comment the first stored. No keeps the first's comment and tells
// why this comment was not stored; Yes stores it.
TEST_F(SharedComment, ASaveAsksBeforeItWritesOverACommentAnotherEditorStored) {
  for (const int answer : {fw::IDNO, fw::IDYES}) {
    SCOPED_TRACE(answer == fw::IDYES ? "Yes" : "No");
    UseSpeciesFile(SpeciesBytes());
    fs::remove(CommentPath("notes"));
    TEDDialog* gamma = Open("Gamma");
    TEDDialog* delta = Open("Delta");
    ASSERT_NE(gamma, nullptr);
    ASSERT_NE(delta, nullptr);
    for (TEDDialog* editor : {gamma, delta}) {
      const std::string text = editor == gamma ? "Gamma notes" : "Delta notes";
      Comment(editor, [&](fw::Dialog& dialog) {
        TypeInto(TextOf(dialog), text);
        dialog.SetControlText(103, "notes");
        dialog.PressButton(fw::IDOK);
      });
    }
    gamma->PressButton(106);
    ASSERT_EQ(FileBytes(CommentPath("notes")), "Gamma notes");
    services.messageBoxes->Expect(answer,
                                  "notes.cmt\" is the comment of the species \"Gamma\".\nDo you want to overwrite it?");
    if (answer == fw::IDNO)
      services.messageBoxes->Expect(fw::IDOK,
                                    "Unable to save any comment file changes.\n\nReason: the comment file \"");
    delta->PressButton(106);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(FileBytes(CommentPath("notes")), answer == fw::IDYES ? "Delta notes" : "Gamma notes");
    EXPECT_EQ(Store()->FindByName("Delta")->GetCommentFile(), answer == fw::IDYES ? "param/notes.cmt" : "");
    EXPECT_EQ(Store()->FindByName("Gamma")->GetCommentFile(), "param/notes.cmt");
    // The comment not stored keeps the species unsaved: the close asks.
    EXPECT_EQ(delta->HasUnsavedChanges(), answer == fw::IDNO);
    if (answer == fw::IDNO) services.messageBoxes->Expect(fw::IDNO, "Do you want to save?");
    Close(delta);
    Close(gamma);
  }
}

// ---- printout --------------------------------------------------------------------------------

class Printout : public CommentEditor {
 protected:
  // The texts drawn, with their logical positions.
  struct Drawn {
    std::string text;
    fw::Point at;
    int width;
  };
  std::vector<Drawn> Print(TEDDialog* editor, int* pageWidth = nullptr) {
    const fw::Size page{794, 1123};  // A4 at 96 dots per inch
    fw::RecorderDC dc(fw::DeviceCaps::ForPixels(page.cx, page.cy));
    editor->PrintSpecies(dc, page);
    std::vector<Drawn> drawn;
    for (const fw::DrawRecord& record : dc.OfKind(fw::DrawRecord::Kind::TextOut)) {
      fw::RecorderDC measure(fw::DeviceCaps::ForPixels(page.cx, page.cy));
      measure.SetMapMode(fw::MapMode::Twips);
      measure.SelectFont(record.state.font);
      drawn.push_back({record.text, record.points[0], measure.GetTextExtent(record.text).cx});
    }
    if (pageWidth) *pageWidth = page.cx * 15;  // twips at 96 dots per inch
    return drawn;
  }
  static const Drawn* Find(const std::vector<Drawn>& drawn, const std::string& text) {
    for (const Drawn& d : drawn)
      if (d.text == text) return &d;
    return nullptr;
  }
  void WriteComment(const std::string& text) { std::ofstream(CommentPath("tempins"), std::ios::binary) << text; }
};

TEST_F(Printout, TitleDateAndTheParametersInTwoColumns) {
  Species* species = Store()->FindByName(kTemperate);
  ASSERT_TRUE(species->SetParam(THCS, 0.000123f, true));
  ASSERT_TRUE(species->SetParam(PHW, 1e-05f, true));
  TEDDialog* editor = Open(kTemperate);
  int width = 0;
  const auto drawn = Print(editor, &width);
  const Drawn* title = Find(drawn, std::string("Parameters: ") + kTemperate);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->at.y, -1440);
  EXPECT_EQ(title->at.x, width / 2 - title->width / 2);
  const Drawn* date = Find(drawn, DateStamp("", services.clock->now));
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->at.y, -2160);
  struct Place {
    const char* text;
    int x;
    int y;
  };
  // Temperature (5 lines) beside Moisture, then Diapause (5) beside Light.
  const Place places[] = {
      {.text = "Temperature", .x = 1440, .y = -2880},
      {.text = "Moisture", .x = 5760, .y = -2880},
      {.text = "DV0", .x = 1800, .y = -3180},
      {.text = "8", .x = 2880, .y = -3180},
      {.text = "PDD", .x = 1800, .y = -3180 - 4 * 240},
      {.text = "SM0", .x = 6120, .y = -3180},
      {.text = "Diapause", .x = 1440, .y = -3180 - 4 * 240 - 720},
      {.text = "Light", .x = 5760, .y = -3180 - 4 * 240 - 720},
      {.text = "0.000123", .x = 2880, .y = -1},      // THCS: "%g"
      {.text = "1e-05", .x = 5760 + 1440, .y = -1},  // PHW, in the second column
  };
  for (const Place& place : places) {
    const Drawn* found = Find(drawn, place.text);
    ASSERT_NE(found, nullptr) << place.text;
    EXPECT_EQ(found->at.x, place.x) << place.text;
    if (place.y != -1) {
      EXPECT_EQ(found->at.y, place.y) << place.text;
    }
  }
  EXPECT_EQ(Find(drawn, "Hot/Wet Stress")->at.y, Find(drawn, "Hot/Dry Stress")->at.y);
  EXPECT_EQ(Find(drawn, "Hot/Wet Stress")->at.x, 5760);
}

TEST_F(Printout, TheCommentIsWrappedAtBreakCharactersAndKeepsEmptyLines) {
  const std::string words = "Alpha beta, gamma; delta-epsilon. ";
  std::string longLine;
  while (longLine.size() < 400) longLine += words;
  const std::string run(300, 'x');
  WriteComment("First line\r\n\r\n" + longLine + "\n" + run + "\nlast");
  TEDDialog* editor = Open(kTemperate);
  int width = 0;
  const auto drawn = Print(editor, &width);
  const int limit = width - 3240;
  const Drawn* heading = Find(drawn, "Comment:");
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->at.x, 1440);
  std::vector<Drawn> lines;
  for (const Drawn& d : drawn)
    if (d.at.x == 1800 && d.at.y < heading->at.y) lines.push_back(d);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0].text, "First line");
  EXPECT_EQ(lines[0].at.y, heading->at.y - 300);
  // The empty line leaves one blank line.
  EXPECT_EQ(lines[1].at.y, lines[0].at.y - 480);
  std::string rejoined;
  std::size_t i = 1;
  for (; i < lines.size() && lines[i].text[0] != 'x'; ++i) {
    if (i > 1) {
      EXPECT_EQ(lines[i].at.y, lines[i - 1].at.y - 240);
    }
    // Each broken line ends on a break character and fits the width.
    EXPECT_NE(std::string(" .,;-").find(lines[i].text.back()), std::string::npos) << lines[i].text;
    EXPECT_LE(lines[i].width, limit + 400) << lines[i].text;
    rejoined += lines[i].text;
  }
  EXPECT_EQ(rejoined, longLine.substr(0, rejoined.size()));
  EXPECT_GE(rejoined.size() + 40, longLine.size());
  // A run without a break point is cut after the character that made it too wide.
  std::string runRejoined;
  for (; i < lines.size() && lines[i].text[0] == 'x'; ++i) {
    runRejoined += lines[i].text;
    if (runRejoined.size() < run.size()) {
      EXPECT_GT(lines[i].width, limit) << i;
    }
  }
  EXPECT_EQ(runRejoined, run);
  ASSERT_LT(i, lines.size());
  EXPECT_EQ(lines[i].text, "last");
}

TEST_F(Printout, WithoutACommentFileThereIsNoCommentHeading) {
  fs::remove(CommentPath("tempins"));
  TEDDialog* editor = Open(kTemperate);
  const auto drawn = Print(editor);
  EXPECT_EQ(Find(drawn, "Comment:"), nullptr);
  EXPECT_NE(Find(drawn, "PHW"), nullptr);
}

TEST_F(Printout, ThePrintCommandWritesAPdfThroughThePrinter) {
  TEDDialog* editor = Open(kTemperate);
  ASSERT_TRUE(Frame()->IsMenuItemEnabled(805));
  EXPECT_FALSE(Frame()->IsMenuItemEnabled(806));
  const std::string pdf = (folder / "species.pdf").string();
  std::shared_ptr<fw::PrinterService> saved = fw::GetPrinterService();
  fw::GetPrinterService() = std::make_shared<fw::PdfPrinter>(pdf);
  Frame()->RouteCommand(805);
  fw::GetPrinterService() = saved;
  ASSERT_TRUE(fs::exists(pdf));
  const std::string text = (folder / "species.txt").string();
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + text + "'").c_str()), 0);
  const std::string read = FileBytes(text);
  for (const char* part : {"Parameters: Example temperate insect", "Temperature", "Moisture", "Hot/Wet Stress", "DV0",
                           "PHW", "Comment:", "This is an example parameter set"})
    EXPECT_NE(read.find(part), std::string::npos) << part << "\n" << read;
  (void)editor;
}

}  // namespace
