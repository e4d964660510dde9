// The directory the pickers read: the prefix comparison, the type-ahead bisection against the
// scan, and the directory of a met-data base file.
#include "analyses/locationdirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metdata/metdatawriter.h"
#include "metdata/textfield.h"
#include "pickerfixture.h"
#include "tests/metdata/fixturebase.h"
#include "tests/support/testfiles.h"

namespace {

// Checks how names are compared, searched and read from a directory of locations sorted by name.
// The comparison is tested alone with a table of names and texts, the bisection by comparing its
// result with a plain scan over three directories. For the file-backed directory a small base is
// written to a temporary folder, opened and read back by position and by id. Positions count from
// 0 in sorted order and are unrelated to the ids.
TEST(ComparePrefixTest, ComparesTheFirstCharactersIgnoringCase) {
  struct Case {
    const char* name;
    const char* text;
    int expected;
  };
  // The sign tells where the name sorts: -1 before the text, 1 after it. Letters are compared as
  // capitals, so '_' (95) follows both "Z" (90) and "a", taken as 'A' (65), but precedes '~'
  // (126). Bytes count as unsigned: 0xC3 is 195 and sorts after 'Z'; as a signed value it would
  // come first.
  const Case cases[] = {
      {.name = "Columbus", .text = "col", .expected = 0},
      {.name = "columbus", .text = "COL", .expected = 0},
      {.name = "Columbus", .text = "Columbus", .expected = 0},
      {.name = "Columbus", .text = "Colz", .expected = -1},
      {.name = "Columbus", .text = "Cola", .expected = 1},
      {.name = "Col", .text = "Colu", .expected = -1},  // a shorter name ends with its NUL
      {.name = "", .text = "a", .expected = -1},
      {.name = "Port_Moresby", .text = "PortZ", .expected = 1},  // '_' after the letters, folded or not
      {.name = "Port_Moresby", .text = "porta", .expected = 1},
      {.name = "Port_Moresby", .text = "Port~", .expected = -1},
      {.name = "S\xC3\xA3o Paulo", .text = "Sz", .expected = 1},  // bytes outside ASCII sort last
      {.name = "S\xC3\xA3o Paulo", .text = "s\xC3\xA3", .expected = 0},
      {.name = "\xC3\x89vora", .text = "\xC3\xA9", .expected = -1},  // no folding outside ASCII
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComparePrefix(c.name, c.text, static_cast<int>(std::string(c.text).size())), c.expected)
        << c.name << " / " << c.text;
  }
}

TEST(TypedPositionTest, TheBisectionFindsWhatTheScanFinds) {
  const ListLocationDirectory places(pickerfixture::PlaceNames());
  const ListLocationDirectory empty({});
  const ListLocationDirectory one({{.name = "Oslo", .id = 1}});
  // Covers the empty text, texts before and after the names, both letter cases, texts longer than
  // a name and bytes outside ASCII.
  const char* prefixes[] = {"",   "!",    "a",     "A", "ab",     "ABI",      "abz",       "Al",      "alice",
                            "b",  "Bern", "Berne", "c", "col",    "Columbus", "Columbusx", "d",       "e",
                            "O",  "O'",   "Ox",    "p", "Port",   "Port_",    "PortA",     "s",       "S\xC3\xA3",
                            "Sb", "T",    "Toky",  "z", "Zurich", "zz",       "~",         "\xC3\xA9"};
  for (const LocationDirectory* directory :
       {static_cast<const LocationDirectory*>(&places), static_cast<const LocationDirectory*>(&empty),
        static_cast<const LocationDirectory*>(&one)}) {
    for (const char* prefix : prefixes) {
      EXPECT_EQ(FindTypedPosition(*directory, prefix), FindTypedPositionByScan(*directory, prefix))
          << prefix << " over " << directory->GetLocationCount() << " names";
    }
  }
  // Where the ends lie.
  EXPECT_EQ(FindTypedPosition(places, "!"), 0);
  // The result can equal the number of names, so it is not always a valid position. Callers must
  // compare it with the count before reading a name.
  EXPECT_EQ(FindTypedPosition(places, "zz"), places.GetLocationCount());
  EXPECT_STREQ(places.GetLocationName(FindTypedPosition(places, "COL")), "Columbus");
  EXPECT_EQ(FindTypedPosition(empty, "a"), 0);
}

TEST(BaseLocationDirectoryTest, ReadsNamesIdsAndLocationsOfABaseFile) {
  testfiles::TempDir dir;
  std::vector<LocationToWrite> locations;
  struct Station {
    std::int32_t id;
    const char* name;
    const char* state;
  };
  // Written out of order, with ids that match neither the writing order nor the sorted one. Read
  // back, the order is Adelaide, Columbus, tokyo, so position 1 has id 10 and id 30 is at position
  // 2.
  const Station stations[] = {{.id = 30, .name = "tokyo", .state = ""},
                              {.id = 10, .name = "Columbus", .state = "Ohio"},
                              {.id = 20, .name = "Adelaide", .state = "South Australia"}};
  for (const Station& s : stations) {
    locations.push_back(fixture::location(s.id, s.name, 40, 10));
    copyTextField(locations.back().record.state, sizeof locations.back().record.state, s.state);
  }
  std::string error;
  ASSERT_TRUE(writeMetDatabase(dir / "base.bmt", locations, {}, &error)) << error;
  BaseLocationDirectory directory(MetDatabase::open(dir / "base.bmt"));
  ASSERT_EQ(directory.GetLocationCount(), 3);
  EXPECT_STREQ(directory.GetLocationName(0), "Adelaide");
  EXPECT_STREQ(directory.GetLocationName(2), "tokyo");
  EXPECT_EQ(directory.GetLocationName(3), nullptr);
  EXPECT_EQ(directory.GetLocationName(-1), nullptr);
  EXPECT_EQ(directory.GetLocationId(1), 10);
  EXPECT_EQ(directory.FindLocationId(30), 2);
  EXPECT_EQ(directory.FindLocationId(31), -1);
  LocationData location;
  // Looks up by id, not by position: 10 is Columbus, though only three positions exist.
  ASSERT_TRUE(directory.GetLocationData(10, &location));
  EXPECT_STREQ(location.state, "Ohio");
  ASSERT_TRUE(directory.GetLocationData(30, &location));
  // A state left empty in the file is replaced by kNoState on reading.
  EXPECT_STREQ(location.state, kNoState);
  EXPECT_FALSE(directory.GetLocationData(31, &location));
  // A failed lookup empties the structure, so tokyo's name from the call before does not linger.
  EXPECT_STREQ(location.name, "");
  // No base at all reads as an empty directory.
  BaseLocationDirectory none(nullptr);
  EXPECT_EQ(none.GetLocationCount(), 0);
  EXPECT_EQ(none.GetLocationName(0), nullptr);
  EXPECT_FALSE(none.GetLocationData(10, &location));
}

}  // namespace
