// Fuzzes the met-data base through SQL: the fuzz input is run as SQL on a new
// base made with the writer's schema (so it may add, change, drop or replace
// tables, views, triggers and modes), and the base it leaves must open as valid
// or say why not, and read back the same when written.
#include <sqlite3.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>

#include "metdata/metdatawriter.h"
#include "support/fuzzsupport.h"
#include "support/metbasecheck.h"

namespace {

// The fuzzer's SQL stays inside its own base: no other database attached, no
// copy written elsewhere, no extension loaded.
int OnlyThisBase(void *, int action, const char *, const char *, const char *, const char *) {
    return action == SQLITE_ATTACH || action == SQLITE_DETACH ? SQLITE_DENY : SQLITE_OK;
}

// Ends SQL that runs too long (a recursive query without an end).
int StopLongWork(void *steps) { return ++*static_cast<long *>(steps) > 20000; }

bool MentionsVacuum(const std::string &sql) {
    std::string lower;
    for (char c : sql) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("vacuum") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    sqlite3_initialize();
    sqlite3_hard_heap_limit64(64 << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string sql(reinterpret_cast<const char *>(data), size);
    // VACUUM INTO writes a copy to any path it names.
    if (MentionsVacuum(sql)) return 0;
    fuzz::ClearPrivateFolder();
    const std::string file = fuzz::PathOf("metdata.bmt");
    {
        sqlite3 *db = nullptr;
        FUZZ_CHECK(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK,
                   "a new base could not be made");
        sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        FUZZ_CHECK(sqlite3_exec(db, metDatabaseSchema(), nullptr, nullptr, nullptr) == SQLITE_OK,
                   "the schema could not be made");
        sqlite3_set_authorizer(db, OnlyThisBase, nullptr);
        long steps = 0;
        sqlite3_progress_handler(db, 100, StopLongWork, &steps);
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr,
                     nullptr);  // errors leave what ran before them
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
        sqlite3_close_v2(db);
    }
    fuzz::CheckBaseRoundTrip(file);
    return 0;
}
