// A whole session from the menu on a copy of the default data: the program starts, the species
// list opens, a new species is made from an example, one parameter changes, the species is saved
// and its editor closed; the species file then holds exactly the expected records. And a longer
// one through the comment editor, export, import, delete and exit.
#include <filesystem>
#include <regex>

#include "foundation/datestamp.h"
#include "shell/editspecies.h"
#include "shell/specieslist.h"
#include "speciesfixture.h"

namespace {

using speciestest::FileBytes;
using speciestest::ProgramOnDefaultData;

class Session : public ProgramOnDefaultData {};

TEST_F(Session, NewSpeciesFromTheMenuIsSavedAsExpected) {
  services.OnModal("DLG_INTRO", [](fw::Dialog& intro) { intro.PressButton(fw::IDOK); });
  StartProgram(false);
  for (int id : {816, 811, 812}) EXPECT_TRUE(Frame()->IsMenuItemEnabled(id)) << id;

  Frame()->RouteCommand(816);
  fw::test::ProcessEvents();
  ASSERT_NE(FindChild<TSpeciesList>(), nullptr);

  services.OnModal("DLG_NEWSPECIES", [](fw::Dialog& dialog) {
    dialog.SetControlText(102, "Session weed");
    auto* list = dynamic_cast<fw::ListBox*>(dialog.ChildWithId(803));
    list->SetSelIndex(list->FindExactString("Example Mediterranean weed"));
    dialog.PressButton(fw::IDOK);
  });
  Frame()->RouteCommand(812);
  fw::test::ProcessEvents();
  auto* editor = FindChild<TMDIEditSpecies>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(FindChild<TSpeciesList>()->GetList()->GetCount(), 5);

  // Temperature group, second parameter (DV1): a new value, committed by moving on.
  TEDDialog* dialog = editor->GetDialog();
  dialog->SelectRow(104, 1);
  dialog->SetControlText(105, "13.5");
  dialog->SelectRow(104, 2);
  const std::string before = DateStamp("");
  dialog->PressButton(106);
  const std::string after = DateStamp("");
  dialog->PressButton(fw::IDOK);
  fw::test::ProcessEvents();
  EXPECT_EQ(FindChild<TMDIEditSpecies>(), nullptr);

  // The new record is stamped with the time of the save.
  const std::string written = FileBytes(SpeciesFile());
  std::smatch stamp;
  ASSERT_TRUE(std::regex_search(written, stamp, std::regex("SPECIES  Session weed\r\nMODIFIED  ([^\r]*)\r\n")));
  EXPECT_TRUE(stamp[1] == before || stamp[1] == after) << stamp[1];
  std::string expected = FileBytes(std::string(VELDRIX_TEST_FIXTURES) + "/species_after_session.par");
  expected = std::regex_replace(expected, std::regex("@MODIFIED@"), stamp[1].str());
  EXPECT_EQ(written, expected);
}

// The stamp of the session's own species changes with the time: it is compared by its place only.
// The other records keep theirs, byte for byte.
std::string WithoutSessionStamp(const std::string& text) {
  return std::regex_replace(text, std::regex("(SPECIES  Session moth\r\nMODIFIED  )[^\r\n]*"), "$1@MODIFIED@");
}

TEST_F(Session, CommentExportImportDeleteAndExit) {
  StartProgram();
  auto command = [this](int id) {
    Frame()->RouteCommand(id);
    fw::test::ProcessEvents();
  };
  auto choose = [this](const char* resource, const char* name) {
    services.OnModal(resource, [name](fw::Dialog& dialog) {
      auto* list = dynamic_cast<fw::ListBox*>(dialog.ChildWithId(803));
      list->SetSelIndex(list->FindExactString(name));
      dialog.PressButton(fw::IDOK);
    });
  };
  command(816);
  services.OnModal("DLG_NEWSPECIES", [](fw::Dialog& dialog) {
    dialog.SetControlText(102, "Session moth");
    auto* list = dynamic_cast<fw::ListBox*>(dialog.ChildWithId(803));
    list->SetSelIndex(list->FindExactString("Example temperate insect"));
    dialog.PressButton(fw::IDOK);
  });
  command(812);
  auto* editor = FindChild<TMDIEditSpecies>();
  ASSERT_NE(editor, nullptr);
  TEDDialog* dialog = editor->GetDialog();
  dialog->SetControlText(105, "9");  // DV0
  services.OnModal("DLG_COMMENT", [](fw::Dialog& comment) {
    comment.SetControlText(103, "session");
    speciestest::TypeInto(comment.ControlWidget(101), "Made in a test session.");
    comment.PressButton(fw::IDOK);
  });
  dialog->PressButton(25);
  dialog->PressButton(106);
  dialog->PressButton(fw::IDOK);
  fw::test::ProcessEvents();
  ASSERT_EQ(FindChild<TMDIEditSpecies>(), nullptr);

  const std::string exchange = (folder / "session moth.vdp").string();
  choose("DLG_EDSELECT", "Session moth");
  services.fileDialogs->Expect(exchange);
  services.messageBoxes->Expect(fw::IDOK, "Species sucessfully exported.");
  command(815);
  services.fileDialogs->Expect(exchange);
  services.messageBoxes->Expect(fw::IDOK, "associated comment file \"param/session.cmt\"");
  services.messageBoxes->Expect(fw::IDYES, "Session moth already exists.  Overwrite?");
  services.messageBoxes->Expect(fw::IDOK, "Session moth sucessfully Imported.");
  command(814);

  choose("DLG_DELSELECT", "Example tropical insect");
  services.messageBoxes->Expect(fw::IDYES, "Continue with Delete?");
  services.messageBoxes->Expect(fw::IDOK, "Species successfully deleted.");
  command(813);
  EXPECT_EQ(FindChild<TSpeciesList>()->GetList()->GetCount(), 4);

  app.reset();  // Exit: the configuration is written back
  const std::string fixtures = std::string(VELDRIX_TEST_FIXTURES) + "/";
  EXPECT_EQ(WithoutSessionStamp(FileBytes(SpeciesFile())), FileBytes(fixtures + "species_after_exchange.par"));
  EXPECT_EQ(FileBytes((folder / "vdwin.ini").string()), FileBytes(fixtures + "vdwin_after_exchange.ini"));
  EXPECT_EQ(FileBytes((folder / "param" / "session.cmt").string()), "Made in a test session.");
  EXPECT_FALSE(std::filesystem::exists(folder / "param" / "tropins.cmt"));
  EXPECT_TRUE(std::filesystem::exists(folder / "param" / "tempins.cmt"));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    EXPECT_NE(entry.path().extension(), ".ccc") << entry.path();
}

}  // namespace
