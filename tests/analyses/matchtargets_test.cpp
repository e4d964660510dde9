// Targets kept by location id and name: re-resolved against another base, those that no longer
// resolve are dropped and named.
#include "analyses/matchtargets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ResolveTargets edits the list it is given and returns the names it took out. Both "Columbus"
// entries of the first base share a name, so the id has to decide: Columbus 2 is dropped from the
// second base although Columbus 3 is still there. The name has to agree too, letter case included:
// id 1 is now Bern, and "ZURICH" is not "Zurich".
TEST(MatchTargetsTest, AnotherBaseKeepsOnlyTargetsWithTheSameIdAndName) {
  const ListLocationDirectory first({{.name = "Adelaide", .id = 1},
                                     {.name = "Columbus", .id = 2},
                                     {.name = "Columbus", .id = 3},
                                     {.name = "Tokyo", .id = 4},
                                     {.name = "Zurich", .id = 5}});
  // The same stations in another order, one gone, one id reused for another place, one name
  // spelled otherwise.
  const ListLocationDirectory second({{.name = "Aachen", .id = 9},
                                      {.name = "Tokyo", .id = 4},
                                      {.name = "Columbus", .id = 3},
                                      {.name = "Bern", .id = 1},
                                      {.name = "ZURICH", .id = 5}});
  struct Case {
    const char* what;
    MatchTargets targets;
    const LocationDirectory* directory;
    MatchTargets kept;
    std::vector<std::string> dropped;
  };
  const Case cases[] = {
      {.what = "the same base keeps all",
       .targets = {{"Tokyo", 4}, {"Columbus", 2}, {"Adelaide", 1}},
       .directory = &first,
       .kept = {{"Tokyo", 4}, {"Columbus", 2}, {"Adelaide", 1}},
       .dropped = {}},
      {.what = "moved positions do not matter",
       .targets = {{"Columbus", 3}, {"Tokyo", 4}},
       .directory = &second,
       .kept = {{"Columbus", 3}, {"Tokyo", 4}},
       .dropped = {}},
      {.what = "gone, reused id and other spelling are dropped, in order",
       .targets = {{"Adelaide", 1}, {"Tokyo", 4}, {"Columbus", 2}, {"Zurich", 5}},
       .directory = &second,
       .kept = {{"Tokyo", 4}},
       .dropped = {"Adelaide", "Columbus", "Zurich"}},
      {.what = "no targets", .targets = {}, .directory = &second, .kept = {}, .dropped = {}},
  };
  for (const Case& c : cases) {
    // The cases are const and ResolveTargets changes its argument, so it works on a copy.
    MatchTargets targets = c.targets;
    EXPECT_EQ(ResolveTargets(targets, *c.directory), c.dropped) << c.what;
    EXPECT_EQ(targets, c.kept) << c.what;
  }
  EXPECT_TRUE(TargetResolves({"Columbus", 3}, first));
  // An empty directory resolves no target, even one whose id and name are right elsewhere.
  EXPECT_FALSE(TargetResolves({"Columbus", 3}, ListLocationDirectory({})));
}

// The wording turns from singular to plural at two names, which follow one to a line without a
// line end after the last. No names give an empty text, which leaves nothing to show.
TEST(MatchTargetsTest, TheMessageNamesEveryDroppedTarget) {
  EXPECT_EQ(DroppedTargetsMessage({}), "");
  EXPECT_EQ(DroppedTargetsMessage({"Tokyo"}),
            "This target location is not in the met-data base now and was removed:\n\nTokyo");
  EXPECT_EQ(DroppedTargetsMessage({"Tokyo", "Columbus"}),
            "These target locations are not in the met-data base now and were removed:\n\nTokyo\nColumbus");
  // The ids come in the order of the targets, not sorted: Tokyo 4 stays before Columbus 3.
  EXPECT_EQ(TargetIds({{"Tokyo", 4}, {"Columbus", 3}}), (std::vector<std::int32_t>{4, 3}));
}

}  // namespace
