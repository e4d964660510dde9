// Help: every help context that a window of the program uses, through its Help button or a
// Help menu command, leads to a page of its own, and the links between the pages hold.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/vdscenarioset.h"
#include "foundation/globaloptions.h"
#include "platform/dialog.h"
#include "platform/resourceregistry.h"
#include "resources/resources.h"
#include "shell/commentdialog.h"
#include "shell/editspecies.h"
#include "shell/newspeciesdialog.h"
#include "shell/soildialog.h"
#include "shell/vdwinapp.h"
#include "tests/support/testfiles.h"
#include "windowtest.h"

namespace {

std::string TitleOf(const std::string& html) {
  std::smatch found;
  return std::regex_search(html, found, std::regex("<title>([^<]*)</title>")) ? found[1].str() : std::string();
}

// Dialog templates of windows that are not built yet; their help pages come with them. The map
// legend editor is built, but only the analyses' map options open it: its own test opens its page.
const std::set<std::string> kNotBuilt = {"DLG_MCTARGET", "DLG_EDLEGEND"};

// The species windows, the Match Climates settings dialogs, the data-file format dialog, the
// Compare Locations control dialog and map options and the graph dialogs, opened by their own tests, with the help
// context each one uses.
const std::map<std::string, int> kSpeciesWindows = {{"DLG_EDSELECT", TNewSpecDlg::HelpContext},
                                                    {"DLG_NEWSPECIES", TNewSpecDlg::HelpContext},
                                                    {"DLG_EDSPECIES", TEDDialog::HelpContext},
                                                    {"DLG_SOILMODEL", TSoilDialog::HelpContext},
                                                    {"DLG_COMMENT", TCommentDialog::HelpContext},
                                                    {"DLG_DELSELECT", 45},
                                                    {"DLG_TARGET", 40},
                                                    {"DLG_SETMASK", 31},
                                                    {"DLG_MCMAPFORMAT", 24},
                                                    {"DLG_DATAFILE", 35},  // the data-file format dialog
                                                    {"DLG_CL", 61},
                                                    {"DLG_CLMAPFORMAT", 16},
                                                    {"DLG_MATCHCLIM", 71},
                                                    {"DLG_CY", 63},
                                                    {"DLG_CLGRAPHSEL", 129},
                                                    {"DLG_CYGRAPHSEL", 37}};

class HelpPagesTest : public fw::test::WindowTest {
 protected:
  void SetUp() override { resources::InstallResources(); }
  testfiles::TempDir dir;
};

TEST_F(HelpPagesTest, EveryContextOfABuiltWindowHasAPageOfItsOwn) {
  TVDwinApp app("VDWIN");
  // The program-wide objects the commands use; the application deletes them at its end.
  testfiles::WriteFile(dir / "scenario.par", "");
  delete SetScenarioSet(new VDScenarioSet(dir / "scenario.par"));
  SetOptions(new TGlobalOptions());
  std::set<std::string> opened;
  // Each dialog presses Help and closes; the scenario choice opens its editor first.
  auto helpAndCancel = [&](fw::Dialog& d) {
    opened.insert(d.ResourceName());
    d.PressButton(fw::IDHELP);
    d.PressButton(fw::IDCANCEL);
  };
  struct Command {
    int id;
    std::vector<const char*> dialogs;
  };
  const Command commands[] = {
      {.id = 826, .dialogs = {"DLG_SCENARIO", "DLG_SCENPARAMS"}},
      {.id = 827, .dialogs = {"DLG_IRRIGATION"}},
      {.id = 821, .dialogs = {"DLG_TBLOPTS"}},
      {.id = 822, .dialogs = {"DLG_TBLOPTS"}},
      {.id = 823, .dialogs = {"DLG_CYTABLEOPTIONS"}},
      {.id = 825, .dialogs = {"DLG_TBLOPTS"}},
      {.id = 828, .dialogs = {"DLG_TBLOPTS"}},
      {.id = 829, .dialogs = {"DLG_MIWEIGHTS"}},
      {.id = 824, .dialogs = {"DLG_GLOBALOPTIONS"}},
  };
  for (const Command& command : commands) {
    for (const char* resource : command.dialogs) {
      if (std::string(resource) == "DLG_SCENARIO") {
        services.OnModal(resource, [&](fw::Dialog& d) {
          opened.insert(d.ResourceName());
          d.PressButton(fw::IDHELP);
          d.PressButton(103);  // New: the editor
          d.PressButton(fw::IDCANCEL);
        });
      } else {
        services.OnModal(resource, helpAndCancel);
      }
    }
    EXPECT_TRUE(app.EvCommand(command.id)) << command.id;
  }
  app.CmHelpIndex();
  app.CmHelpOnHelp();

  // Every template with a Help button belongs to a dialog that was opened, or to a window that
  // is not built yet.
  fw::ResourceRegistry& registry = fw::ResourceRegistry::Instance();
  for (const std::string& name : registry.DialogNames()) {
    if (!registry.FindDialog(name)->FindControl(fw::IDHELP) || kNotBuilt.count(name)) continue;
    EXPECT_TRUE(opened.count(name) || kSpeciesWindows.count(name)) << name << " has a Help button but was not opened";
  }
  for (const auto& [name, context] : kSpeciesWindows)
    services.help->calls.push_back({"vdhelp.hlp", fw::HELP_CONTEXT, context});

  const std::string contentsTitle = TitleOf(registry.HelpPage("index.html"));
  ASSERT_FALSE(contentsTitle.empty());
  std::map<std::string, int> contextOfTitle;
  std::set<int> contexts;
  for (const fw::test::HelpCall& call : services.help->calls) {
    EXPECT_EQ(call.file, "vdhelp.hlp");
    if (call.command != fw::HELP_CONTEXT) continue;
    contexts.insert(call.data);
    const std::string page = registry.HelpPageForContext(call.data);
    ASSERT_FALSE(page.empty()) << "no page for help context " << call.data;
    const std::string title = TitleOf(registry.HelpPage(page));
    EXPECT_FALSE(title.empty()) << page;
    EXPECT_NE(title, contentsTitle) << call.data;
    auto [at, added] = contextOfTitle.emplace(title, call.data);
    EXPECT_TRUE(added || at->second == call.data) << title << " serves contexts " << at->second << " and " << call.data;
  }
  EXPECT_EQ(contexts, (std::set<int>{16, 19, 24, 27, 31, 33, 35, 37,  40,  41,  44, 45,
                                     49, 51, 53, 55, 61, 63, 65, 71, 102, 113, 118, 129}));
  // The Help menu: the contents and the page on using help.
  const std::size_t menu = services.help->calls.size() - kSpeciesWindows.size();
  ASSERT_GE(menu, 2u);
  EXPECT_EQ(services.help->calls[menu - 2].command, fw::HELP_CONTENTS);
  EXPECT_EQ(services.help->calls[menu - 1].command, fw::HELP_HELPONHELP);
  EXPECT_NE(TitleOf(registry.HelpPage("usinghelp.html")), "");
}

TEST_F(HelpPagesTest, EveryLinkLeadsToAPageAndTheContentsListsEveryPage) {
  fw::ResourceRegistry& registry = fw::ResourceRegistry::Instance();
  const std::string contents = registry.HelpPage("index.html");
  std::set<std::string> titles;
  for (const std::string& page : registry.HelpPageNames()) {
    const std::string html = registry.HelpPage(page);
    EXPECT_TRUE(titles.insert(TitleOf(html)).second) << "two pages titled " << TitleOf(html);
    if (page != "index.html") {
      EXPECT_NE(contents.find("href=\"" + page + "\""), std::string::npos) << page;
    }
    const std::regex link("href=\"([^\"#]*)(#([^\"]*))?\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it) {
      const std::string target = (*it)[1].str();
      EXPECT_FALSE(registry.HelpPage(target).empty()) << page << " links to " << target;
      if ((*it)[3].matched) {
        EXPECT_NE(registry.HelpPage(target).find("name=\"" + (*it)[3].str() + "\""), std::string::npos)
            << page << " links to " << (*it)[0].str();
      }
    }
  }
}

}  // namespace
