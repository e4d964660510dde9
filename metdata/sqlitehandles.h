// Owners of an SQLite connection and a prepared statement, used by the base reader and writer:
// the connection is closed and the statement finalised whatever way the work ends.
#pragma once

#include <sqlite3.h>

namespace sqlitehandles {

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close(db); }
};

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

}  // namespace sqlitehandles
