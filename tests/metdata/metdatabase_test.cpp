// Opening met-data bases (sound, spoiled and foreign files), the directory order and the
// look-up by key, and the library's current base.
#include "metdata/metdatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "fixturebase.h"
#include "metdata/locationselection.h"
#include "tests/support/testfiles.h"

namespace {

using fixture::TempFolder;

// Bases are built in temporary folders, many of them spoiled with SQL or replaced by foreign
// files, and then opened to compare validity, error text and contents with what is expected.
// Opening hands back an object even for a file that cannot be used, so the tests ask that object
// for its state. Tables of cases hold functions that make the file, run only when the test has a
// fresh folder for them. Later tests cover directory order, look-up by key and conversion of
// values. The last two change process-wide state: the current base, the settings file and the
// working folder.
struct OpenCase {
    const char* description;
    std::function<std::string(const TempFolder&)> make;  // returns the file to open
    // Separate from valid because a sound base may have no locations. A refused base is empty as
    // well: one bad value in one month leaves 0 locations, not the other 11.
    bool empty;
    bool valid;
    int locations;
};

// Several statements may be passed at once, separated by semicolons. A failure is reported without
// stopping, since GoogleTest's fatal assertions can only be used in functions that return void.
std::string spoiled(const TempFolder& folder, const std::string& sql) {
    const std::string file = fixture::writeStandardBase(folder);
    EXPECT_TRUE(fixture::execSql(file, sql)) << sql;
    return file;
}

const OpenCase kOpenCases[] = {
    {"sound base", [](const TempFolder& f) { return fixture::writeStandardBase(f); }, false, true, 12},
    {"missing file", [](const TempFolder& f) { return f.file("none.bmt"); }, true, false, 0},
    {"empty file",
     [](const TempFolder& f) {
         fixture::writeBytes(f.file("empty.bmt"), "");
         return f.file("empty.bmt");
     },
     true, false, 0},
    {"text file",
     [](const TempFolder& f) {
         fixture::writeBytes(f.file("text.bmt"), "Selection\r\n101\r\n");
         return f.file("text.bmt");
     },
     true, false, 0},
    {"header only",
     [](const TempFolder& f) {
         // The length is given so that the string keeps its final zero byte, which belongs to
         // SQLite's 16-byte header string. Nothing follows it, so the file starts like a database
         // but has no complete header.
         fixture::writeBytes(f.file("header.bmt"), std::string("SQLite format 3\0", 16));
         return f.file("header.bmt");
     },
     true, false, 0},
    {"truncated base",
     [](const TempFolder& f) {
         // The start of the file is intact, so the damage shows only when content past the cut is
         // needed.
         const std::string bytes = fixture::readBytes(fixture::writeStandardBase(f));
         fixture::writeBytes(f.file("cut.bmt"), bytes.substr(0, bytes.size() / 2));
         return f.file("cut.bmt");
     },
     true, false, 0},
    {"base with a garbled page",
     [](const TempFolder& f) {
         std::string bytes = fixture::readBytes(fixture::writeStandardBase(f));
         // The first 4096 bytes stay as written, so the file still opens with SQLite's header and
         // the fault has to be found further in.
         for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = '\x5A';
         fixture::writeBytes(f.file("garbled.bmt"), bytes);
         return f.file("garbled.bmt");
     },
     true, false, 0},
    {"database of something else",
     [](const TempFolder& f) {
         // SQLite creates the file on opening it, which gives a sound database that simply lacks
         // the tables of a met-data base.
         fixture::execSql(f.file("other.db"), "CREATE TABLE t (a); INSERT INTO t VALUES (1);");
         return f.file("other.db");
     },
     true, false, 0},
    {"folder", [](const TempFolder& f) { return f.path().string(); }, true, false, 0},
    {"no locations",
     [](const TempFolder& f) {
         // The schema without rows is the one case that is both empty and valid.
         fixture::execSql(f.file("none.db"), metDatabaseSchema());
         return f.file("none.db");
     },
     true, true, 0},
    {"a month missing", [](const TempFolder& f) { return spoiled(f, "DELETE FROM monthly WHERE key=103 AND month=4"); },
     true, false, 0},
    {"monthly values of an unknown key",
     [](const TempFolder& f) { return spoiled(f, "INSERT INTO monthly VALUES (999,1,1,2,3,4,5)"); }, true, false, 0},
    {"humidity above 100",
     [](const TempFolder& f) { return spoiled(f, "UPDATE monthly SET rh9=101 WHERE key=101 AND month=1"); },
     true, false, 0},
    {"missing-value code as temperature",
     [](const TempFolder& f) { return spoiled(f, "UPDATE monthly SET tmin=-9999.9 WHERE key=101 AND month=2"); },
     true, false, 0},
    {"rainfall as text",
     [](const TempFolder& f) { return spoiled(f, "UPDATE monthly SET rain='lots' WHERE key=101 AND month=3"); },
     true, false, 0},
    {"key beyond 32 bits",
     [](const TempFolder& f) {
         // 5000000000 is above the 32-bit maximum of 2147483647, though SQLite stores it without
         // complaint. The monthly rows of 101 are deleted too, because they would otherwise belong
         // to no location.
         return spoiled(f, "UPDATE locations SET key=5000000000 WHERE key=101; DELETE FROM monthly WHERE key=101");
     },
     true, false, 0},
    {"latitude out of range", [](const TempFolder& f) { return spoiled(f, "UPDATE locations SET latitude=91 WHERE key=105"); },
     true, false, 0},
    {"3 pm humidity left out in some months only",
     [](const TempFolder& f) { return spoiled(f, "UPDATE monthly SET rh3=NULL WHERE key=101 AND month>6"); }, true,
     false, 0},
    {"3 pm humidity left out as empty text is sound",
     [](const TempFolder& f) { return spoiled(f, "UPDATE monthly SET rh3='' WHERE key=101"); }, false, true, 12},
    {"3 pm humidity left out (NULL) is sound",
     [](const TempFolder& f) { return spoiled(f, "UPDATE monthly SET rh3=NULL WHERE key=101"); }, false, true, 12},
    {"no humidity origin column is sound",
     [](const TempFolder& f) { return spoiled(f, "ALTER TABLE locations DROP COLUMN humidity_origin"); }, false, true, 12},
    {"empty state reads as nostates",
     [](const TempFolder& f) { return spoiled(f, "UPDATE locations SET state='' WHERE key=101"); }, false, true, 12},
};

TEST(MetDatabaseOpen, FilesOfEveryKindOpenWithoutCrash) {
    for (const OpenCase& c : kOpenCases) {
        SCOPED_TRACE(c.description);
        // Declared inside the loop so that no case sees another's files, and before the base so
        // that the base is released before its folder is removed.
        TempFolder folder;
        const std::string file = c.make(folder);
        const std::shared_ptr<MetDatabase> base = MetDatabase::open(file);
        ASSERT_TRUE(base);
        EXPECT_EQ(base->isEmpty(), c.empty);
        EXPECT_EQ(base->isValid(), c.valid) << base->getError();
        EXPECT_EQ(base->getNumLocations(), c.locations);
        EXPECT_EQ(base->getDirectory().getNumLocations(), c.locations);
        EXPECT_EQ(base->getFileName(), file);
        // The error text is empty exactly when the base is valid, so callers may test either one.
        EXPECT_EQ(base->getError().empty(), c.valid);
    }
}

// The whole message is compared, so rewording one in the library means changing it here. Text in a
// number column is reported as a missing value, and X'41' is a blob in SQL, refused for its type
// although its byte would be a readable letter.
TEST(MetDatabaseOpen, AFaultNamesItsLocationAndMonth) {
    const struct {
        const char* sql;
        const char* error;
    } cases[] = {
        {"UPDATE monthly SET rh9=101 WHERE key=101 AND month=1", "location 101: month 1: humidity out of range"},
        {"UPDATE monthly SET tmax='warm' WHERE key=103 AND month=12", "location 103: month 12: a value is missing"},
        {"INSERT INTO monthly VALUES (999,1,1,2,3,4,5)", "location 999: monthly values of a location not in the base"},
        {"UPDATE locations SET latitude=91 WHERE key=105", "location 105: latitude out of range"},
        {"UPDATE locations SET country=X'41' WHERE key=104", "location 104: a name is not text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        TempFolder folder;
        const std::shared_ptr<MetDatabase> base = MetDatabase::open(spoiled(folder, c.sql));
        EXPECT_FALSE(base->isValid());
        EXPECT_EQ(base->getError(), c.error);
    }
}

// Bases made by hand need not hold their rows in key order, nor keys that are unique by the
// table's definition: rows in any order read as the writer's base does, and a key given twice is
// found wherever it comes.
TEST(MetDatabaseOpen, RowsInAnyOrderReadAsTheSameBase) {
    TempFolder soundFolder;
    const auto sound = MetDatabase::open(fixture::writeStandardBase(soundFolder));
    ASSERT_TRUE(sound->isValid()) << sound->getError();
    // The tables made again without their keys, their rows in the order given.
    const auto reordered = [](const std::string& locations, const std::string& monthly) {
        // CREATE TABLE AS copies columns and values but no primary key, so the same key can be
        // inserted again afterwards. It also numbers the new rows in the order of the SELECT, so a
        // plain scan of the table meets them in that order.
        return "CREATE TABLE l2 AS SELECT * FROM locations ORDER BY " + locations +
               "; DROP TABLE locations; ALTER TABLE l2 RENAME TO locations;"
               "CREATE TABLE m2 AS SELECT * FROM monthly ORDER BY " +
               monthly + "; DROP TABLE monthly; ALTER TABLE m2 RENAME TO monthly;";
    };
    // Ordering by "key % 7, key" scatters the keys: -5 leaves -5, 105 leaves 0, 106 leaves 1, 107
    // leaves 2, and 101 and 108 both leave 3, so the rows start -5, 105, 106, 107, 101, 108. The
    // negative key keeps its sign in SQLite's remainder and therefore comes first.
    const struct {
        const char* name;
        // A comparison is 0 or 1 in SQLite, so "key = 105, key" puts 105 last, after 2000000000,
        // and its repeat follows directly. In the last case the inserted row has the highest
        // rowid, so only that row is moved to key 111, which lies between 110 and 2000000000.
        std::string sql;
        const char* error;  // empty: reads as the sound base
    } cases[] = {
        {.name = "keys descending, months by month", .sql = reordered("key DESC", "month, key DESC"), .error = ""},
        {.name = "keys and months scattered",
         .sql = reordered("key % 7, key", "(key * 7 + month * 5) % 11, key"),
         .error = ""},
        {.name = "keys ascending, months by month", .sql = reordered("key", "month DESC, key"), .error = ""},
        {.name = "a key again at the end",
         .sql = reordered("key", "key, month") + "INSERT INTO locations SELECT * FROM locations WHERE key = 103;",
         .error = "location 103: key used twice"},
        {.name = "a key again after the first key out of order",
         .sql = reordered("key = 105, key", "key, month") +
                "INSERT INTO locations SELECT * FROM locations WHERE key = 105;",
         .error = "location 105: key used twice"},
        {.name = "a key again among scattered keys",
         .sql =
             reordered("key % 7, key", "key, month") + "INSERT INTO locations SELECT * FROM locations WHERE key = -5;",
         .error = "location -5: key used twice"},
        {.name = "monthly values of an unknown key among scattered months",
         .sql = reordered("key DESC", "(key * 7 + month * 5) % 11, key") +
                "INSERT INTO monthly VALUES (106, 13, 1, 2, 3, 4, 5);",
         .error = "location 106: a month outside 1 to 12"},
        {.name = "monthly values of a key between two keys of the base",
         .sql = reordered("key", "key, month") +
                "INSERT INTO monthly VALUES (108, 1, 1, 2, 3, 4, 5);"
                "UPDATE monthly SET key = 111 WHERE rowid = (SELECT max(rowid) FROM monthly);",
         .error = "location 111: monthly values of a location not in the base"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto base = MetDatabase::open(spoiled(folder, c.sql));
        EXPECT_EQ(base->getError(), c.error);
        // A refused base holds no records, so there is nothing to compare with the sound one.
        if (*c.error != '\0') {
            EXPECT_TRUE(base->isEmpty());
            continue;
        }
        // Fatal, because the loop dereferences the records of both bases at each position up to
        // this count.
        ASSERT_EQ(base->getNumLocations(), sound->getNumLocations());
        for (int i = 0; i < sound->getNumLocations(); ++i) {
            const LocationData& a = *base->getRecordAt(i);
            const LocationData& b = *sound->getRecordAt(i);
            SCOPED_TRACE(b.name);
            EXPECT_EQ(base->getDirectory().getLocation(i)->name, sound->getDirectory().getLocation(i)->name);
            EXPECT_EQ(base->getDirectory().findKey(b.key), i);
            EXPECT_EQ(a.key, b.key);
            EXPECT_STREQ(a.name, b.name);
            EXPECT_STREQ(a.state, b.state);
            EXPECT_STREQ(a.country, b.country);
            EXPECT_STREQ(a.continent, b.continent);
            EXPECT_EQ(a.code, b.code);
            // Exact equality is right for these floats: both bases start from the same stored
            // values and convert them the same way.
            EXPECT_EQ(a.latitude, b.latitude);
            EXPECT_EQ(a.longitude, b.longitude);
            EXPECT_EQ(a.elevation, b.elevation);
            EXPECT_EQ(a.humidityOrigin, b.humidityOrigin);
            // The twelve months are compared as one block of bytes, so any differing bit in any
            // month fails.
            EXPECT_EQ(std::memcmp(a.minTemperature, b.minTemperature, sizeof a.minTemperature), 0);
            EXPECT_EQ(std::memcmp(a.maxTemperature, b.maxTemperature, sizeof a.maxTemperature), 0);
            EXPECT_EQ(std::memcmp(a.rainfall, b.rainfall, sizeof a.rainfall), 0);
            EXPECT_EQ(std::memcmp(a.humidity9am, b.humidity9am, sizeof a.humidity9am), 0);
            EXPECT_EQ(std::memcmp(a.humidity3pm, b.humidity3pm, sizeof a.humidity3pm), 0);
        }
    }
}

TEST(MetDatabaseOpen, ReadingLeavesTheFileAndItsFolderAsTheyWere) {
    TempFolder folder;
    const std::string file = fixture::writeStandardBase(folder);
    const std::string before = fixture::readBytes(file);
    const auto time = std::filesystem::last_write_time(file);
    {
        // The pointer goes out of scope with the block, so the checks below also cover whatever
        // releasing the base does to the file or the folder.
        const auto base = MetDatabase::open(file);
        ASSERT_TRUE(base->isValid());
    }
    EXPECT_EQ(fixture::readBytes(file), before);
    EXPECT_EQ(std::filesystem::last_write_time(file), time);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++files;
    EXPECT_EQ(files, 1);  // no journal, lock or temporary file left beside it
}

// A base whose changes are still in its write-ahead log: the log is copied away while the writer
// that made it is still open (closing it would write the changes into the base).
std::string baseWithPendingLog(const TempFolder& f) {
    // The writer works under another name, so that the copy can be called base.bmt and its log
    // base.bmt-wal, the name under which SQLite looks for it.
    const std::string file = fixture::writeStandardBase(f, "writer.bmt");
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // With automatic checkpoints off, the new latitude stays in the log, and the base file copied
    // next does not contain it.
    EXPECT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                           "UPDATE locations SET latitude=-1 WHERE key=101;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::filesystem::copy_file(file, f.file("base.bmt"));
    std::filesystem::copy_file(file + "-wal", f.file("base.bmt-wal"));
    sqlite3_close(db);
    // Leaves only the copied base and its log in the folder.
    std::filesystem::remove(file);
    return f.file("base.bmt");
}

// A base left in WAL mode after every change was written into it.
std::string settledWalBase(const TempFolder& f) {
    const std::string file = fixture::writeStandardBase(f);
    // Closing the last connection writes the log into the base and removes it, but the file itself
    // goes on recording WAL mode.
    EXPECT_TRUE(fixture::execSql(file, "PRAGMA journal_mode=WAL; UPDATE locations SET latitude=-1 WHERE key=101;"));
    return file;
}

// The suffix goes after the full file name, as in base.bmt-journal, which is how SQLite names the
// files beside a database.
std::string withBeside(const TempFolder& f, const std::string& suffix, const std::string& bytes) {
    const std::string file = fixture::writeStandardBase(f);
    fixture::writeBytes(file + suffix, bytes);
    return file;
}

// The length keeps the four zero bytes at the end; without it the string would stop at the first
// of them. With the 500 zeros added in the table the journal is 512 bytes long, the same as the
// zeroed one, so the two cases differ only in how the file begins.
const std::string kJournalStart("\xD9\xD5\x05\xF9\x20\xA1\x63\xD7\0\0\0\0", 12);

struct RefusedCase {
    const char* description;
    std::function<std::string(const TempFolder&)> make;  // returns the file to open
    // Empty braces leave the library's own bounds in force. The standard base has 12 locations, 12
    // * 12 monthly rows and 1 information row, 157 in all: a bound of 100 refuses it, while a
    // bound of exactly 157 accepts it, so the limit is inclusive.
    MetDatabaseLimits limits;
    const char* reason;  // a part of getError(); "" for a valid base
};

const RefusedCase kRefusedCases[] = {
    {.description = "locations as a view",
     .make =
         [](const TempFolder& f) {
             // The view yields the very rows of the renamed table, so the refusal rests on what
             // kind of object bears the name and not on its content.
             return spoiled(
                 f, "ALTER TABLE locations RENAME TO stations; CREATE VIEW locations AS SELECT * FROM stations");
         },
     .limits = {},
     .reason = "\"locations\" is a view, not a table"},
    {.description = "monthly values as a view of a query that never ends",
     .make =
         [](const TempFolder& f) {
             // The recursive part never ends, so reading this view would not finish by itself. The
             // expected reason names the view, not a bound that was reached.
             return spoiled(f,
                            "ALTER TABLE monthly RENAME TO m; CREATE VIEW monthly AS WITH RECURSIVE r(n) AS "
                            "(SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT m.* FROM m, r");
         },
     .limits = {},
     .reason = "\"monthly\" is a view, not a table"},
    {.description = "locations as a virtual table",
     .make =
         [](const TempFolder& f) {
             // Needs an SQLite library built with the R*Tree module; without it the statement
             // fails and the helper reports that.
             return spoiled(f,
                            "ALTER TABLE locations RENAME TO stations; "
                            "CREATE VIRTUAL TABLE locations USING rtree(key, latitude, longitude)");
         },
     .limits = {},
     .reason = "\"locations\" is a virtual table, not a table"},
    {.description = "an information view that never ends is stopped",
     .make =
         [](const TempFolder& f) {
             // No n is below 0, so the view searches forever without yielding a row. A bound on
             // rows would never be reached, and only the bound on steps can end it.
             return spoiled(
                 f,
                 "DROP TABLE info; CREATE VIEW info AS WITH RECURSIVE r(n) AS "
                 "(SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT 'a' AS name, 'b' AS value FROM r WHERE n < 0");
         },
     .limits = {.maxSteps = 2'000'000},
     .reason = "stopped after 2000000 steps"},
    {.description = "more rows than the bound",
     .make = [](const TempFolder& f) { return fixture::writeStandardBase(f); },
     .limits = {.maxRows = 100},
     .reason = "more than 100 rows"},
    {.description = "as many rows as the bound",
     .make = [](const TempFolder& f) { return fixture::writeStandardBase(f); },
     .limits = {.maxRows = 12 + 12 * 12 + 1},
     .reason = ""},
    {.description = "changes still in the write-ahead log",
     .make = baseWithPendingLog,
     .limits = {},
     .reason = "PRAGMA wal_checkpoint(TRUNCATE);"},
    {.description = "WAL mode with every change in the base", .make = settledWalBase, .limits = {}, .reason = ""},
    {.description = "WAL mode with an empty log",
     .make =
         [](const TempFolder& f) {
             // The settled base has no log beside it. An empty one holds no pending changes, so
             // the base must still be accepted.
             const std::string file = settledWalBase(f);
             fixture::writeBytes(file + "-wal", "");
             return file;
         },
     .limits = {},
     .reason = ""},
    {.description = "a rollback journal of an unfinished change",
     .make = [](const TempFolder& f) { return withBeside(f, "-journal", kJournalStart + std::string(500, '\0')); },
     .limits = {},
     .reason = "rollback journal"},
    {.description = "a journal of a finished change (zeroed header)",
     .make = [](const TempFolder& f) { return withBeside(f, "-journal", std::string(512, '\0')); },
     .limits = {},
     .reason = ""},
    {.description = "a folder",
     .make = [](const TempFolder& f) { return f.path().string(); },
     .limits = {},
     .reason = "it is a folder"},
    {.description = "a pipe",
     .make =
         [](const TempFolder& f) {
             // Opening a pipe for reading normally waits until something opens it for writing, so
             // the kind of file has to be known before that or the test would hang.
             EXPECT_TRUE(testfiles::MakePipe(f.file("pipe.bmt")));
             return f.file("pipe.bmt");
         },
     .limits = {},
     .reason = "it is a pipe"},
    {.description = "a device",
     .make = [](const TempFolder&) { return std::string("/dev/zero"); },
     .limits = {},
     .reason = "it is a device"},
};

// The names of the files in a folder with their bytes, in name order.
std::vector<std::pair<std::string, std::string>> folderContent(const TempFolder& folder) {
    std::vector<std::pair<std::string, std::string>> content;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        // Anything but a regular file is listed with empty content, as reading the pipe could
        // block and a folder has no bytes to read.
        content.emplace_back(entry.path().string(), entry.is_regular_file() ? fixture::readBytes(entry.path()) : "");
    }
    // A directory iterator gives its entries in no fixed order, so two listings can only be
    // compared once sorted.
    std::sort(content.begin(), content.end());
    return content;
}

TEST(MetDatabaseOpen, HostileBasesAreRefusedWithTheirReasonAndNothingIsWrittenBeside) {
    for (const RefusedCase& c : kRefusedCases) {
        SCOPED_TRACE(c.description);
        TempFolder folder;
        const std::string file = c.make(folder);
        // Taken after the case has made its files, so logs and journals that belong to the case
        // count as present and must stay unchanged too.
        const auto before = folderContent(folder);
        const std::shared_ptr<MetDatabase> base = MetDatabase::open(file, c.limits);
        const bool valid = c.reason[0] == '\0';
        EXPECT_EQ(base->isValid(), valid) << base->getError();
        EXPECT_EQ(base->isEmpty(), !valid);
        // An empty reason is found in any text, so for the accepted cases the verdict comes from
        // the validity check above.
        EXPECT_NE(base->getError().find(c.reason), std::string::npos) << base->getError();
        EXPECT_EQ(folderContent(folder), before);  // no -wal, -shm or -journal made, nothing changed
    }
}

TEST(MetDatabaseOpen, StoredNamesWithBackslashesAndOtherCaseAreFound) {
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "Met");
    fixture::writeStandardBase(folder, "Met/Base.BMT");
    std::string stored = folder.file("Met\\base.bmt");
    EXPECT_TRUE(MetDatabase::open(stored)->isValid());
    // A stored drive path that leads nowhere still yields a base object, just not a valid one.
    EXPECT_FALSE(MetDatabase::open("C:\\MET\\base.bmt")->isValid());
}

TEST(MetDatabaseDirectory, NamesInOrderIgnoringCaseEqualNamesByKey) {
    TempFolder folder;
    const auto base = MetDatabase::open(fixture::writeStandardBase(folder));
    ASSERT_TRUE(base->isValid());
    const Directory& directory = base->getDirectory();
    // "Alpha" 102 and "alpha" 103 and "Alpha" 110 compare equal and go by key; "ALPHA2" after
    // them; "apple" before "beta" although "B" < "a" by byte; "Zürich" after "Zulu" ("L" < "R").
    const std::vector<std::pair<std::string, std::int32_t>> expected = {
        {"Alpha", 102}, {"alpha", 103},  {"Alpha", 110}, {"ALPHA2", 104},
        {"apple", 106}, {"beta", 101},   {"Beta", 107},  {"dry", 109},
        {"mid", 2000000000}, {"Negative key", -5}, {"Zulu", 105}, {"Zürich", 108},
    };
    ASSERT_EQ(directory.getNumLocations(), static_cast<int>(expected.size()));
    for (int i = 0; i < directory.getNumLocations(); ++i) {
        const DirectoryEntry* entry = directory.getLocation(i);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->name, expected[static_cast<std::size_t>(i)].first) << i;
        EXPECT_EQ(entry->key, expected[static_cast<std::size_t>(i)].second) << i;
        // Looking up an entry's key gives back its position, and the records use the same
        // positions as the directory.
        EXPECT_EQ(directory.findKey(entry->key), i);
        EXPECT_EQ(base->getRecordAt(i)->key, entry->key);
    }
    // Positions outside 0 to 11 give a null pointer, while an unknown key gives -1, so a failed
    // look-up is never mistaken for position 0.
    EXPECT_EQ(directory.getLocation(-1), nullptr);
    EXPECT_EQ(directory.getLocation(directory.getNumLocations()), nullptr);
    EXPECT_EQ(directory.findKey(999), -1);
    EXPECT_EQ(base->getRecordAt(12), nullptr);
}

TEST(MetDatabaseLookup, RecordHoldsWhatWasWritten) {
    TempFolder folder;
    const auto base = MetDatabase::open(fixture::writeStandardBase(folder));
    ASSERT_TRUE(base->isValid()) << base->getError();
    // Built by the same helper that filled the base, so the comparison covers the whole way
    // through the file. A float survives being stored as SQLite's double and converted back, which
    // is why exact equality holds.
    const LocationToWrite expected = fixture::location(102, "Alpha", -33.9f, 151.2f);
    LocationData record;
    ASSERT_TRUE(base->getLocation(102, &record));
    EXPECT_STREQ(record.name, "Alpha");
    EXPECT_STREQ(record.state, "nostates");
    EXPECT_STREQ(record.country, "Testland");
    EXPECT_STREQ(record.continent, "South");
    EXPECT_EQ(record.key, 102);
    EXPECT_EQ(record.code, 1);
    EXPECT_EQ(record.latitude, -33.9f);
    EXPECT_EQ(record.longitude, 151.2f);
    EXPECT_EQ(record.elevation, 102);
    EXPECT_EQ(record.humidityOrigin, HumidityOrigin::Measured);
    for (int m = 0; m < 12; ++m) {
        EXPECT_EQ(record.minTemperature[m], expected.record.minTemperature[m]);
        EXPECT_EQ(record.maxTemperature[m], expected.record.maxTemperature[m]);
        EXPECT_EQ(record.rainfall[m], expected.record.rainfall[m]);
        EXPECT_EQ(record.humidity9am[m], expected.record.humidity9am[m]);
        EXPECT_EQ(record.humidity3pm[m], expected.record.humidity3pm[m]);
    }
    // The record still holds the 3 pm values of 102, from 40 upwards, so the zeros show that they
    // are overwritten and not left over.
    ASSERT_TRUE(base->getLocation(109, &record));
    for (float value : record.humidity3pm) EXPECT_EQ(value, 0.0f);  // none in the base

    // A failed look-up clears the record, so the name and key of 109 must be gone. A null target
    // is refused even for a key that exists.
    EXPECT_FALSE(base->getLocation(999, &record));
    EXPECT_STREQ(record.name, "");
    EXPECT_EQ(record.key, 0);
    EXPECT_FALSE(base->getLocation(102, nullptr));
}

TEST(MetDatabaseLookup, ValuesWrittenByHandAreConvertedToTheRecord) {
    TempFolder folder;
    const std::string file = folder.file("hand.bmt");
    ASSERT_TRUE(fixture::execSql(file, metDatabaseSchema()));
    // The humidity origin is left out and the state is empty, so both must be filled in on
    // reading. The name and the country are longer than their fields and have to be cut.
    std::string sql =
        "INSERT INTO locations (key, name, state, country, continent, code, latitude, longitude, "
        "elevation) VALUES (7, 'Llanfairpwllgwyngyll-gogerychwyrn', '', 'Ελληνική Δημοκρατία Ελλάς', "
        "'Europe', 200, 53.2, -4.2, -20.4);";
    // Months run from 1 to 12 in the base but from 0 to 11 in the record's arrays.
    for (int m = 1; m <= 12; ++m) {
        sql += "INSERT INTO monthly VALUES (7, " + std::to_string(m) + ", 1.5, 8, 55.6, 80, NULL);";
    }
    ASSERT_TRUE(fixture::execSql(file, sql));
    const auto base = MetDatabase::open(file);
    ASSERT_TRUE(base->isValid()) << base->getError();
    LocationData record;
    ASSERT_TRUE(base->getLocation(7, &record));
    EXPECT_STREQ(record.name, "Llanfairpwllgwyngyll");  // 20 bytes
    EXPECT_STREQ(record.state, "nostates");
    // Two bytes a letter: 30 bytes would end inside the 7th letter of the second word.
    EXPECT_STREQ(record.country, "Ελληνική Δημοκρ");
    // 200 does not fit a signed byte and wraps to 200 - 256 = -56.
    EXPECT_EQ(record.code, -56);  // the byte 200 read as signed
    EXPECT_EQ(record.elevation, -20);
    // Fractions are rounded to the nearest whole number, not cut off: 55.6 becomes 56, and the
    // elevation -20.4 becomes -20.
    EXPECT_EQ(record.rainfall[0], 56);
    EXPECT_EQ(record.humidity3pm[11], 0.0f);
    EXPECT_EQ(record.humidityOrigin, HumidityOrigin::Unknown);
}

TEST(CurrentMetDatabase, SetReplacesTheBaseAndIteratorsKeepTheirs) {
    TempFolder folder;
    const std::string file = fixture::writeStandardBase(folder);
    MetDatabase* base = setMetDatabase(file.c_str());
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(getMetDatabase(), base);
    EXPECT_STREQ(getMetDataFileName(), file.c_str());
    EXPECT_FALSE(base->isEmpty());
    EXPECT_TRUE(base->isValid());

    TLocationSelection all;
    ASSERT_NE(all.read("norvik"), 0);
    TLocationIterator iterator(&all);
    ASSERT_EQ(iterator.getNumLocations(), 12);

    // The first base pointer is not used after this call, because the library's current base is
    // now another one.
    MetDatabase* other = setMetDatabase(folder.file("missing.bmt").c_str());
    EXPECT_TRUE(other->isEmpty());
    EXPECT_FALSE(other->isValid());
    EXPECT_STREQ(getMetDataFileName(), folder.file("missing.bmt").c_str());
    // The iterator was built over the old base and still reaches its last record, position 11,
    // after the replacement. A new iterator over the same selection looks in the new base and
    // finds nothing.
    ASSERT_TRUE(iterator.at(11));
    EXPECT_STREQ(iterator.getLocationData().name, "Zürich");

    TLocationIterator overMissing(&all);
    EXPECT_EQ(overMissing.getNumLocations(), 0);
    EXPECT_FALSE(overMissing.first());
    EXPECT_EQ(setMetDatabase(nullptr)->isValid(), false);
}

// The default base: the file last recorded in the library's section of the configuration file,
// kept relative to the working folder when it lies inside it; metdata.bmt without a record.
TEST(DefaultMetDatabase, TheRecordedFileIsTheDefaultBase) {
    TempFolder folder;
    const std::filesystem::path previous = std::filesystem::current_path();
    // Relative paths are resolved against the working folder, so it is moved into the temporary
    // one for the test and put back at the end, before that folder is removed.
    std::filesystem::current_path(folder.path());
    std::filesystem::create_directories(folder.path() / "other");
    const std::string inside = fixture::writeStandardBase(folder);  // in the working folder
    std::filesystem::rename(inside, folder.file("other/chosen.bmt"));
    const std::string ini = folder.file("vdwin.ini");
    fixture::writeBytes(ini, "[General Options]\r\nIntroOff=1\r\n\r\n");

    struct Case {
        std::string recorded;  // "" clears the record
        const char* stored;    // the key's value afterwards, "" for none
        const char* opened;    // the default base opened afresh
    };
    // The cases run on one settings file, so each replaces the record left by the one before and
    // the last removes it. The path under /elsewhere lies outside the working folder and is kept
    // whole; that no such file exists does not prevent recording it.
    const Case cases[] = {
        {.recorded = folder.file("other/chosen.bmt"), .stored = "other/chosen.bmt", .opened = "other/chosen.bmt"},
        {.recorded = "/elsewhere/base.bmt", .stored = "/elsewhere/base.bmt", .opened = "/elsewhere/base.bmt"},
        {.recorded = "", .stored = "", .opened = "metdata.bmt"},
    };
    for (const Case& c : cases) {
        setMetDataSettingsFile(ini);
        std::string error;
        ASSERT_TRUE(setDefaultMetDataFile(c.recorded, &error)) << error;
        std::ifstream in(ini, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as the
        // declaration of a function.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.rfind("[General Options]\r\nIntroOff=1\r\n", 0), 0u) << text;  // its section stays
        const std::string line = std::string("DefaultBase=") + c.stored + "\r\n";
        // For a cleared record the line sought is "DefaultBase=" with no value, and it must be
        // absent: the key is removed, not left empty.
        EXPECT_EQ(text.find(line) != std::string::npos, *c.stored != '\0') << text;
        setMetDataSettingsFile(ini);  // as at the next start
        EXPECT_EQ(getDefaultMetDataFile(), c.opened);
        EXPECT_STREQ(getMetDataFileName(), c.opened);
    }
    setMetDataSettingsFile(ini);
    ASSERT_TRUE(setDefaultMetDataFile(folder.file("other/chosen.bmt")));
    setMetDataSettingsFile(ini);
    // No base is set explicitly here: asking for the current one opens the recorded default, whose
    // relative path is found from the working folder.
    EXPECT_TRUE(getMetDatabase()->isValid());

    // Without a settings file nothing can be recorded, and the default is metdata.bmt.
    setMetDataSettingsFile("");
    EXPECT_FALSE(setDefaultMetDataFile(folder.file("other/chosen.bmt")));
    EXPECT_EQ(getDefaultMetDataFile(), "metdata.bmt");
    // Drops the base opened from the temporary folder, so later tests do not start with it as the
    // current one.
    setMetDatabase(nullptr);
    std::filesystem::current_path(previous);
}

}  // namespace
