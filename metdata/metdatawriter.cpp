// Writing met-data base files and selection files, each through a temporary file and a rename.
#include "metdata/metdatawriter.h"

#include "foundation/safefile.h"
#include "metdata/sqlitehandles.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace {

// Stores met-data bases as SQLite files and selections as plain text. A base is filled by
// writeBase under a per-process temporary name, in one transaction, and replaceFile then renames
// it over the target. The rows go through three prepared inserts whose parameter numbers follow
// the column order of this schema, so a column added or moved here needs the same change in the
// inserts and binds. A selection is checked for a title that would not read back and then handed
// to WriteFileSafely.
constexpr const char* kSchema =
    "CREATE TABLE info (name TEXT PRIMARY KEY, value TEXT NOT NULL);\n"
    "CREATE TABLE locations (\n"
    "  key INTEGER PRIMARY KEY,\n"
    "  name TEXT NOT NULL,\n"
    "  state TEXT NOT NULL DEFAULT 'nostates',\n"
    "  country TEXT NOT NULL,\n"
    "  continent TEXT NOT NULL,\n"
    "  code INTEGER NOT NULL DEFAULT 0,\n"
    "  latitude REAL NOT NULL,\n"
    "  longitude REAL NOT NULL,\n"
    "  elevation INTEGER NOT NULL,\n"
    "  humidity_origin TEXT NOT NULL DEFAULT 'unknown',\n"
    "  source TEXT NOT NULL DEFAULT '',\n"
    "  period TEXT NOT NULL DEFAULT ''\n"
    ");\n"
    "CREATE TABLE monthly (\n"
    "  key INTEGER NOT NULL REFERENCES locations(key),\n"
    "  month INTEGER NOT NULL CHECK (month BETWEEN 1 AND 12),\n"
    "  tmin REAL NOT NULL,\n"
    "  tmax REAL NOT NULL,\n"
    "  rain INTEGER NOT NULL,\n"
    "  rh9 REAL NOT NULL,\n"
    "  rh3 REAL,\n"
    "  PRIMARY KEY (key, month)\n"
    ");\n";

using sqlitehandles::Connection;
using sqlitehandles::Statement;

// The double whose shortest text equals the float's shortest text, so that 12.3f is stored as
// 12.3 and not as 12.300000190734863; reading it back as a float gives the same float.
double storedValue(float value) {
    // The shortest text of a float stays far below 32 characters (-1.1754944e-38 has 14), so
    // to_chars cannot run out of room.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    // from_chars leaves its output untouched when it fails, so the plainly widened value is the
    // fallback.
    double result = value;
    std::from_chars(text, written.ptr, result);
    return result;
}

// Beside the file, one per process (two builds may write the same base at once), named so that
// an interrupted build leaves nothing that the pattern "<file>-*" misses.
std::string temporaryName(const std::string& file) { return file + "-tmp" + std::to_string(getpid()); }

// On POSIX systems a rename within one folder swaps the file in a single step, so a reader opens
// either the old file or the finished new one.
bool replaceFile(const std::string& temporary, const std::string& file, std::string* error) {
    std::error_code fsError;
    std::filesystem::rename(temporary, file, fsError);
    if (fsError) {
        if (error) *error = "cannot replace " + file + ": " + fsError.message();
        // The message is built before this call because remove overwrites fsError.
        std::filesystem::remove(temporary, fsError);
        return false;
    }
    return true;
}

// The text may hold several statements, and sqlite3_exec stops at the first that fails. The
// message is allocated by SQLite, so it is copied into *error and then released with sqlite3_free.
bool exec(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        if (error) *error = message != nullptr ? message : "SQLite error";
        sqlite3_free(message);
        return false;
    }
    return true;
}

// A false answer can leave a half-filled temporary file, which writeMetDatabase removes. An open
// transaction is rolled back when the connection closes on the way out.
bool writeBase(const std::string& temporary, const std::vector<LocationToWrite>& locations,
               const std::vector<std::pair<std::string, std::string>>& info, std::string* error) {
    Connection connection;
    if (sqlite3_open_v2(temporary.c_str(), &connection.db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        if (error) *error = "cannot create " + temporary;
        return false;
    }
    sqlite3* db = connection.db;
    // The journal mode comes before BEGIN because SQLite does not change it inside a transaction.
    // One transaction around the inserts also spares a disk sync per row.
    if (!exec(db, "PRAGMA journal_mode=DELETE; BEGIN;", error) || !exec(db, kSchema, error)) {
        return false;
    }
    // Declared after the connection, so they are destroyed before it: sqlite3_close refuses to
    // close a connection that still has unfinalised statements.
    Statement infoInsert, locationInsert, monthInsert;
    if (sqlite3_prepare_v2(db, "INSERT INTO info VALUES (?, ?)", -1, &infoInsert.stmt, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db,
                           "INSERT INTO locations VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &locationInsert.stmt, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "INSERT INTO monthly VALUES (?, ?, ?, ?, ?, ?, ?)", -1,
                           &monthInsert.stmt, nullptr) != SQLITE_OK) {
        if (error) *error = sqlite3_errmsg(db);
        return false;
    }
    // Runs one insert and makes the statement ready for the next row. Clearing the bindings means
    // that a forgotten bind gives NULL and not the previous row's value. A repeated location key
    // or info name fails here on its primary key and ends the build.
    const auto step = [&](sqlite3_stmt* stmt) {
        const bool done = sqlite3_step(stmt) == SQLITE_DONE;
        if (!done && error) *error = sqlite3_errmsg(db);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return done;
    };
    for (const auto& [name, value] : info) {
        sqlite3_bind_text(infoInsert.stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(infoInsert.stmt, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        if (!step(infoInsert.stmt)) return false;
    }
    for (const LocationToWrite& location : locations) {
        const LocationData& r = location.record;
        sqlite3_stmt* s = locationInsert.stmt;
        sqlite3_bind_int(s, 1, r.key);
        sqlite3_bind_text(s, 2, r.name, -1, SQLITE_TRANSIENT);
        // The column's default does not apply when a value is bound, so an empty state is replaced
        // here.
        sqlite3_bind_text(s, 3, r.state[0] != '\0' ? r.state : kNoState, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 4, r.country, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 5, r.continent, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 6, r.code);
        sqlite3_bind_double(s, 7, storedValue(r.latitude));
        sqlite3_bind_double(s, 8, storedValue(r.longitude));
        sqlite3_bind_int(s, 9, r.elevation);
        sqlite3_bind_text(s, 10, humidityOriginText(r.humidityOrigin), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 11, location.source.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 12, location.period.c_str(), -1, SQLITE_TRANSIENT);
        if (!step(s)) return false;
        bool has3pm = false;
        // One value above the threshold makes the whole year count as present: with eleven zeros
        // and a single 45, the zeros are stored as 0 and not as NULL.
        for (float value : r.humidity3pm) has3pm = has3pm || value > 1e-5f;
        for (int m = 0; m < 12; ++m) {
            sqlite3_stmt* t = monthInsert.stmt;
            sqlite3_bind_int(t, 1, r.key);
            // The arrays count from 0 and the table's CHECK wants 1 to 12, so index 0 becomes
            // month 1 and index 11 month 12.
            sqlite3_bind_int(t, 2, m + 1);
            sqlite3_bind_double(t, 3, storedValue(r.minTemperature[m]));
            sqlite3_bind_double(t, 4, storedValue(r.maxTemperature[m]));
            sqlite3_bind_int(t, 5, r.rainfall[m]);
            sqlite3_bind_double(t, 6, storedValue(r.humidity9am[m]));
            if (has3pm) {
                sqlite3_bind_double(t, 7, storedValue(r.humidity3pm[m]));
            } else {
                sqlite3_bind_null(t, 7);
            }
            if (!step(t)) return false;
        }
    }
    return exec(db, "COMMIT;", error);
}

}  // namespace

const char* metDatabaseSchema() { return kSchema; }

bool writeMetDatabase(const std::string& file, const std::vector<LocationToWrite>& locations,
                      const std::vector<std::pair<std::string, std::string>>& info,
                      std::string* error) {
    const std::string temporary = temporaryName(file);
    std::error_code fsError;
    // A file of this name can remain from an interrupted run whose process id has come round
    // again; CREATE TABLE would then fail on its existing tables. That there is usually nothing to
    // remove is no error.
    std::filesystem::remove(temporary, fsError);
    if (!writeBase(temporary, locations, info, error)) {
        std::filesystem::remove(temporary, fsError);
        return false;
    }
    // writeBase has closed its connection by the time it returns, so the rename moves a finished
    // file.
    return replaceFile(temporary, file, error);
}

bool writeSelectionFile(const std::string& file, const std::string& title,
                        const std::vector<std::int32_t>& keys, std::string* error) {
    // The title is the file's first line: a line feed in it, a carriage return at its end or a
    // byte-order mark at its start would read back as another title.
    if (title.find('\n') != std::string::npos || (!title.empty() && title.back() == '\r')) {
        if (error) *error = "The title of a selection cannot hold a line end.";
        return false;
    }
    // A title shorter than three bytes compares as unequal, so short and empty titles pass.
    if (title.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        if (error) *error = "The title of a selection cannot begin with a byte-order mark.";
        return false;
    }
    std::string text = title + '\n';
    // Keys are written in the order given, duplicates included; without keys the file is the title
    // line alone.
    for (std::int32_t key : keys) text += std::to_string(key) + '\n';
    return WriteFileSafely(file, text, error, AtLink::FollowInsideWorkingFolder, OwnFile::Selection);
}
