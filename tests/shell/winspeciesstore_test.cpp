// Species-name fillers and the settings broadcast after a change of the window-aware store.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/application.h"
#include "platform/mdi.h"
#include "resources/resources.h"
#include "shell/shellmessages.h"
#include "shell/winspeciesstore.h"
#include "windowtest.h"

namespace {

// Runs the window-aware species store on a temporary copy of the fixture file, checking the list
// filler and the message that a change sends to MDI children. Tests point the program-wide store
// at a local one, so the fixture remembers the earlier pointer and puts it back afterwards.
class StoreTest : public fw::test::WindowTest {
 protected:
  void SetUp() override {
    resources::InstallResources();
    // The process number keeps test programs running at the same time out of each other's folder.
    folder = std::filesystem::temp_directory_path() / ("veldrix-store-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(VELDRIX_TEST_FIXTURES "/species.par", folder / "species.par",
                               std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override {
    // The test's local store is already destroyed here, so the program-wide pointer must not stay
    // on it.
    SetSpeciesStore(previous);
    std::filesystem::remove_all(folder);
    fw::test::WindowTest::TearDown();
  }
  std::filesystem::path folder;
  // Read while the fixture is constructed, before SetUp or a test body can set another store.
  SpeciesStore* previous = GetSpeciesStore();
};

TEST_F(StoreTest, FillersAddStoreOrderAndNone) {
  WinSpeciesStore store((folder / "species.par").string());
  SetSpeciesStore(&store);
  ASSERT_GT(store.GetCount(), 0);
  fw::ListBoxData data;
  FillSpeciesNames(data, true);
  ASSERT_EQ(static_cast<int>(data.strings.size()), store.GetCount() + 1);
  for (int i = 0; i < store.GetCount(); ++i) EXPECT_EQ(data.strings[i], store.GetNameAt(i));
  EXPECT_EQ(data.strings.back(), "(none)");
  FillSpeciesNames(data, false);  // nothing is cleared first
  // The second fill adds the names without "(none)": with 3 species the list grows from 4 strings
  // to 7.
  EXPECT_EQ(static_cast<int>(data.strings.size()), 2 * store.GetCount() + 1);
}

TEST_F(StoreTest, ChangeBroadcastsSettingsChangedToMdiChildren) {
  {
    // Before the main window exists a change notifies nobody.
    WinSpeciesStore early((folder / "species.par").string());
    // No main window is set yet, so this passes simply by returning.
    early.NotifyChanged();
  }
  fw::Application app("VDWIN");
  auto* client = new fw::MdiClient;
  auto* frame = new fw::MdiFrame("VELDRIX", client);
  app.SetMainWindow(frame);
  frame->Create();
  auto* child = new fw::MdiChild(*client, "Species List");
  int refills = 0;
  // The handler counts each arrival in refills, which shows that the broadcast reached this child.
  child->OnMessage(UM_SETTINGSCHANGED, [&](fw::WParam, fw::LParam) -> fw::LResult { return ++refills; });
  child->Create();

  WinSpeciesStore store((folder / "species.par").string());
  SetSpeciesStore(&store);
  int count = store.GetCount();
  ASSERT_TRUE(store.CopySpecies(store.GetId(store.GetNameAt(0)), "Copied beetle"));
  EXPECT_EQ(store.GetCount(), count + 1);
  // At least one broadcast is required; the exact number is left open.
  EXPECT_GE(refills, 1);
  // The broadcast ran under the wait cursor.
  ASSERT_FALSE(services.cursor->history.empty());
  EXPECT_EQ(services.cursor->history.front(), fw::IDC_WAIT);
  // The wait cursor must also be released once the change is done.
  EXPECT_EQ(services.cursor->Depth(), 0);
}

}  // namespace
