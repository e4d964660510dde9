// Compare Locations, Compare Years and Match Climates on the default data give bit for bit the
// values recorded in data/engineruns.txt (by engineruns_record); skipped when the build makes no
// default data.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/engine/engineruns_lines.h"
#include "tests/support/defaultdata.h"
#include "tests/support/testfiles.h"

namespace {

TEST(EngineRuns, GiveTheRecordedValuesBitForBit) {
    VELDRIX_NEEDS_DEFAULT_DATA("metdata.bmt");
    const std::string fixture = VELDRIX_SOURCE_DIR "/tests/engine/data/engineruns.txt";
    std::ifstream in(fixture);
    ASSERT_TRUE(in) << fixture;
    std::vector<std::string> recorded;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') recorded.push_back(line);

    testfiles::TempDir folder;
    const engineruns::Record now = engineruns::RecordAll(defaultdata::Folder(), folder.path());
    ASSERT_EQ(now.missing, "");
    for (size_t i = 0; i < recorded.size() && i < now.lines.size(); ++i)
        EXPECT_EQ(now.lines[i], recorded[i]) << "line " << i + 1 << " of the record";
    EXPECT_EQ(now.lines.size(), recorded.size());
}

}  // namespace
