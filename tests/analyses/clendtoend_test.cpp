// Compare Locations from end to end on the real default data: the window from the menu, an
// example species over the world selection through the run dialog, then the map, the yearly
// table and the yearly file, whose figures are the engine's and the batch tool's.
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "comparelocfixture.h"
#include "engine/ecoindex.h"
#include "foundation/numbertext.h"
#include "results/mapchild.h"
#include "results/resulttables.h"
#include "tests/support/defaultdata.h"
#include "tests/support/runprogram.h"
#include "tests/support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using namespace comparelocfixture;

const fs::path kDefaultData = fs::path(VELDRIX_SOURCE_DIR) / "data";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::istringstream in(line);
  std::string cell;
  while (std::getline(in, cell, ',')) cells.push_back(cell);
  if (!line.empty() && line.back() == ',') cells.push_back("");
  return cells;
}

class CompareLocationsEndToEndTest : public CompareLocationsTest {
 protected:
  // The default selections and maps beside the copied base.
  void PrepareFolder() override {
    CompareLocationsTest::PrepareFolder();
    std::error_code ec;
    fs::copy(kDefaultData / "sel", folder / "sel", fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    fs::copy(kDefaultData / "map", folder / "map", fs::copy_options::recursive, ec);
  }
};

TEST_F(CompareLocationsEndToEndTest, WorldRunShowsItsMapTableAndFileWithTheEnginesFigures) {
  VELDRIX_NEEDS_DEFAULT_DATA("map/coast50.mcd");
  const std::string world = Lines(testfiles::ReadFile((folder / "sel" / "world.sel").string())).front();
  const int keys = static_cast<int>(Lines(testfiles::ReadFile((folder / "sel" / "world.sel").string())).size()) - 1;

  TCLDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  Choose(dialog, 121, kTropical);
  ChooseSelection(dialog, world);
  RunLog log;
  DriveRun(log);
  dialog->PressButton(103);
  ASSERT_TRUE(log.opened);
  ASSERT_TRUE(dialog->IsControlEnabled(112));
  ASSERT_FALSE(log.gauge.empty());
  EXPECT_EQ(log.gauge.back(), 100);
  CompLoc& run = dialog->GetRun();
  const int count = run.GetNumLocations();
  EXPECT_EQ(count, keys);
  EXPECT_EQ(log.statuses.back(), "Running " + FormatInt(count) + " Locations.");

  // The map of EI, from the map the selection remembers.
  dialog->PressButton(109);
  dialog->PressButton(112);
  fw::test::ProcessEvents();
  MapChild* map = FindChild<MapChild>();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetCaption(), "Map: EI - " + std::string(kTropical) + " / " + world);

  // The yearly table, after the question that a table of so many locations asks.
  services.messageBoxes->Expect(fw::IDYES, "large table");
  dialog->PressButton(110);
  dialog->PressButton(112);
  fw::test::ProcessEvents();
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
  TCLYearlyTable* table = FindChild<TCLYearlyTable>();
  ASSERT_NE(table, nullptr);

  // The yearly file.
  const fs::path file = folder / "world.txt";
  services.fileDialogs->Expect(file.string());
  dialog->PressButton(250);
  dialog->PressButton(112);
  fw::test::ProcessEvents();
  const std::vector<std::string> lines = Lines(testfiles::ReadFile(file.string()));
  ASSERT_EQ(static_cast<int>(lines.size()), 6 + count);
  EXPECT_EQ(lines[0], "Yearly Table: " + std::string(kTropical) + " / " + world + " : Annual");
  EXPECT_EQ(Cells(lines[4])[6], "EI");

  // The batch tool's figures of the same species over the same selection: number, DD, EI, ...
  const fs::path batchOutput = folder / "batch.txt";
  ASSERT_EQ(
      testfiles::RunProgram(VELDRIX_BATCHRUN,
                            {(folder / "param" / "species.par").string(), kTropical, (folder / "metdata.bmt").string(),
                             (folder / "sel" / "world.sel").string(), "--quiet"},
                            batchOutput.string()),
      0);
  const std::vector<std::string> batch = Lines(testfiles::ReadFile(batchOutput.string()));
  ASSERT_EQ(static_cast<int>(batch.size()), count);

  int mismatches = 0;
  for (int i = 0; i < count && mismatches < 5; ++i) {
    // Names may hold commas, which the file does not quote: the figures are counted from the
    // line's end, where EI is followed by GI .. HWS.
    const std::vector<std::string> cells = Cells(lines[6 + i]);
    ASSERT_GE(cells.size(), 20u) << lines[6 + i];
    const std::string& fileEi = cells[cells.size() - 14];
    std::string name;
    run.GetLocationName(i, name);
    float ei = 0.0f;
    ASSERT_EQ(run.GetIndexValue(i, 0, RESULT_EI, &ei), RUN_OK);
    const std::vector<std::string> figures = Cells(batch[i]);
    ASSERT_EQ(figures.size(), 16u) << batch[i];
    const bool same = lines[6 + i].find("," + name + ",") != std::string::npos &&
                      fileEi == FormatFixed(ei * 100.0f, 1) && figures[0] == FormatInt(i + 1) &&
                      // The tool rounds half up in single precision, the file as printf does.
                      std::fabs(std::stod(figures[2]) - std::stod(fileEi)) < 0.1001;
    if (!same) {
      ++mismatches;
      ADD_FAILURE() << "location " << i << " (" << name << "): file " << lines[6 + i] << "\nbatch " << batch[i];
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
