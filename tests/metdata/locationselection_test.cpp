// Reading selection files and the built-in selection, and iterating the selected locations.
#include "metdata/locationselection.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixturebase.h"
#include "metdata/metdatabase.h"
#include "metdata/metdatawriter.h"

namespace {

using fixture::TempFolder;

// Selection files are written into a temporary folder, read by a selection, and walked by an
// iterator that looks their keys up in the library's current base. That base is shared state: the
// fixture sets it to the standard base before a test body runs, and one test replaces it with an
// unusable one. Table-driven cases give a file's bytes and the title, keys and counts expected of
// it. Other tests cover the built-in selection, the iterator's moves, and selections written out
// and read back.
struct SelectionCase {
    const char* description;
    std::string content;
    std::string title;
    std::vector<std::int32_t> keys;  // in the order the iterator yields them
    // Counts repeated keys and lines that hold text but no usable key. Blank lines are not
    // counted, and neither are well-formed keys that the base lacks, which show up in skipped
    // instead.
    int ignoredLines;
    int skipped;  // keys that the base does not hold
};

// A key must be followed by a blank or the line end: "105 Zulu station" gives 105, but "12x" is
// ignored. With "abc", "+" and 99999999999, which does not fit in 32 bits, that makes the 4
// ignored lines of that case. Keys keep the order of the file, not that of the directory.
const SelectionCase kSelectionCases[] = {
    {"LF lines", "Some places\n101\n105\n102\n", "Some places", {101, 105, 102}, 0, 0},
    {"CR LF lines", "Some places\r\n101\r\n105\r\n", "Some places", {101, 105}, 0, 0},
    {"no line end after the last key", "Title\n101\n108", "Title", {101, 108}, 0, 0},
    {"unknown keys are skipped", "T\n101\n999\n-7\n2000000000\n", "T", {101, 2000000000}, 0, 2},
    {"blank lines and blanks around keys", "T\n\n  103  \n\t104\n\r\n", "T", {103, 104}, 0, 0},
    {"text after a key is a comment", "T\n105 Zulu station\n-5\tnegative\n", "T", {105, -5}, 0, 0},
    {"a key given twice counts once", "T\n101\n102\n101\n", "T", {101, 102}, 1, 0},
    {"lines without a key", "T\nabc\n12x\n99999999999\n+\n106\n", "T", {106}, 4, 0},
    {"title only", "Nothing here\r\n", "Nothing here", {}, 0, 0},
    {"title without line end", "Nothing", "Nothing", {}, 0, 0},
    {"empty file", "", "", {}, 0, 0},
    {"byte-order mark before the title", "\xEF\xBB\xBFMarked\n109\n", "Marked", {109}, 0, 0},
    {"only unknown keys", "T\n1\n2\n", "T", {}, 0, 2},
};

class SelectionTest : public ::testing::Test {
protected:
    // The iterators look in the current base, so it has to be set before a test builds one. The
    // fatal assertion keeps the test body from running when the standard base cannot be opened.
    void SetUp() override { ASSERT_TRUE(setMetDatabase(fixture::writeStandardBase(folder).c_str())->isValid()); }
    TempFolder folder;
};

TEST_F(SelectionTest, FilesAreReadAsTitleAndKeys) {
    for (const SelectionCase& c : kSelectionCases) {
        SCOPED_TRACE(c.description);
        const std::string file = folder.file("case.sel");
        fixture::writeBytes(file, c.content);
        TLocationSelection selection;
        ASSERT_NE(selection.read(file.c_str()), 0);
        EXPECT_FALSE(selection.isBuiltIn());
        EXPECT_EQ(selection.getTitle(), c.title);
        EXPECT_EQ(selection.getNumIgnoredLines(), c.ignoredLines);

        TLocationIterator iterator(&selection);
        EXPECT_EQ(iterator.getNumSkipped(), c.skipped);
        ASSERT_EQ(iterator.getNumLocations(), static_cast<long>(c.keys.size()));
        std::vector<std::int32_t> yielded;
        // On an empty selection first() returns false, so the body never asks for a record without
        // a position.
        for (bool more = iterator.first(); more; more = iterator.next()) {
            yielded.push_back(iterator.getLocationData().key);
        }
        EXPECT_EQ(yielded, c.keys);
        EXPECT_EQ(fixture::readBytes(file), c.content);  // reading never changes the file
    }
}

// The first read succeeds on purpose: the failing reads after it must also drop the title file's
// key 101, so that the selection ends up unread and an iterator over it is empty.
TEST_F(SelectionTest, MissingFileIsNotRead) {
    TLocationSelection selection;
    fixture::writeBytes(folder.file("old.sel"), "Old\n101\n");
    ASSERT_NE(selection.read(folder.file("old.sel").c_str()), 0);
    EXPECT_EQ(selection.read(folder.file("none.sel").c_str()), 0);
    EXPECT_EQ(selection.read(""), 0);
    EXPECT_EQ(selection.read(nullptr), 0);
    EXPECT_EQ(selection.read(folder.path().string().c_str()), 0);  // a folder
    EXPECT_FALSE(selection.isRead());
    EXPECT_TRUE(selection.getKeys().empty());
    TLocationIterator iterator(&selection);
    EXPECT_EQ(iterator.getNumLocations(), 0);
    EXPECT_FALSE(iterator.first());
}

TEST_F(SelectionTest, StoredNamesWithBackslashAndOtherCaseAreFound) {
    std::filesystem::create_directory(folder.path() / "sel");
    fixture::writeBytes(folder.file("sel/World.SEL"), "World\n101\n");
    TLocationSelection selection;
    ASSERT_NE(selection.read(folder.file("sel\\world.sel").c_str()), 0);
    EXPECT_EQ(selection.getTitle(), "World");
}

TEST_F(SelectionTest, BuiltInSelectionHoldsEveryLocationInDirectoryOrder) {
    for (const char* name : {"norvik", "NORVIK", "Norvik"}) {
        SCOPED_TRACE(name);
        TLocationSelection selection;
        ASSERT_NE(selection.read(name), 0);
        EXPECT_TRUE(selection.isBuiltIn());
        EXPECT_EQ(selection.getTitle(), "Norvik");
        TLocationIterator iterator(&selection);
        const Directory& directory = getMetDatabase()->getDirectory();
        ASSERT_EQ(iterator.getNumLocations(), directory.getNumLocations());
        long count = 0;
        for (bool more = iterator.first(); more; more = iterator.next()) {
            EXPECT_EQ(iterator.getLocationData().key, directory.getLocation(static_cast<int>(count))->key);
            ++count;
        }
        EXPECT_EQ(count, iterator.getNumLocations());
    }
}

TEST_F(SelectionTest, IteratorPositions) {
    fixture::writeBytes(folder.file("three.sel"), "Three\n105\n999\n102\n103\n");
    TLocationSelection selection;
    ASSERT_NE(selection.read(folder.file("three.sel").c_str()), 0);
    TLocationIterator iterator(&selection);
    ASSERT_EQ(iterator.getNumLocations(), 3);
    EXPECT_EQ(iterator.getIndex(), -1);
    EXPECT_STREQ(iterator.getLocationData().name, "");  // not positioned: an empty record

    struct Step {
        const char* call;
        long argument;
        bool result;
        std::int32_t key;  // key of the position after the call
    };
    // The steps build on each other. The file's keys 105, 999, 102, 103 give positions 0 to 2,
    // because the unknown 999 takes none. A refused move leaves the position alone: after at(2),
    // the calls next(), at(3) and at(-1) return false and the record is still 103.
    const Step steps[] = {
        {"at", 2, true, 103},  {"next", 0, false, 103}, {"at", 3, false, 103}, {"at", -1, false, 103},
        {"at", 0, true, 105},  {"next", 0, true, 102},  {"next", 0, true, 103}, {"next", 0, false, 103},
        {"first", 0, true, 105}, {"at", 1, true, 102},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.call) + " " + std::to_string(step.argument));
        bool result = false;
        if (std::string(step.call) == "at") result = iterator.at(step.argument);
        if (std::string(step.call) == "next") result = iterator.next();
        if (std::string(step.call) == "first") result = iterator.first();
        EXPECT_EQ(result, step.result);
        EXPECT_EQ(iterator.getLocationData().key, step.key);
    }
}

// Reading a selection does not depend on the base, so both reads succeed. Only the iterator comes
// out empty, although the standard base holds 101 and 102.
TEST_F(SelectionTest, SelectionOverAnUnusableBaseHoldsNothing) {
    fixture::writeBytes(folder.file("some.sel"), "Some\n101\n102\n");
    fixture::writeBytes(folder.file("junk.bmt"), "not a base");
    setMetDatabase(folder.file("junk.bmt").c_str());
    for (const std::string& name : {folder.file("some.sel"), std::string("norvik")}) {
        TLocationSelection selection;
        ASSERT_NE(selection.read(name.c_str()), 0);
        TLocationIterator iterator(&selection);
        EXPECT_EQ(iterator.getNumLocations(), 0);
        EXPECT_FALSE(iterator.first());
        EXPECT_FALSE(iterator.next());
    }
}

// A written selection reads back with its title and keys; a title that would read back as
// another one is refused, and nothing is written.
TEST_F(SelectionTest, WrittenSelectionsReadBackOrAreRefused) {
    struct WriteCase {
        const char* title;
        bool written;
    };
    // The refused titles are those the reader would alter: a line feed ends the title early, a
    // return at the very end can pass for part of a CR LF line end, and a leading byte-order mark
    // is dropped. The same return or mark elsewhere in the title survives.
    const WriteCase cases[] = {
        {.title = "Plain title", .written = true},
        {.title = "", .written = true},
        {.title = "Inner\rreturn", .written = true},
        {.title = "Trailing return\r", .written = false},
        {.title = "Two\nlines", .written = false},
        {.title = "Windows line end\r\n", .written = false},
        {.title = "\xEF\xBB\xBFMarked", .written = false},
        {.title = "Not marked \xEF\xBB\xBF", .written = true},
    };
    const std::vector<std::int32_t> keys = {105, -5, 2000000000};
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string file = folder.file("written.sel");
        // The name is reused by each case, so a file left by an earlier one would make the check
        // that a refused title writes nothing fail.
        std::filesystem::remove(file);
        std::string error;
        EXPECT_EQ(writeSelectionFile(file, c.title, keys, &error), c.written);
        if (!c.written) {
            EXPECT_FALSE(error.empty());
            EXPECT_FALSE(std::filesystem::exists(file));
            continue;
        }
        TLocationSelection selection;
        ASSERT_NE(selection.read(file.c_str()), 0);
        EXPECT_EQ(selection.getTitle(), c.title);
        EXPECT_EQ(selection.getKeys(), keys);
    }
}

}  // namespace
