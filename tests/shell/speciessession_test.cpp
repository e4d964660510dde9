// A whole session from the menu on a copy of the default data: the program starts, the species
// list opens, a new species is made from an example, one parameter changes, the species is saved
// and its editor closed; the species file then holds exactly the expected records.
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

}  // namespace
