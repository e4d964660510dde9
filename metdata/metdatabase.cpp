// The met-data base: reading a SQLite base file whole and checking every value, the location
// directory, and the library's current base.
#include "metdata/metdatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>

#include "foundation/lqrsini.h"
#include "foundation/paths.h"
#include "foundation/regularfile.h"
#include "metdata/sqlitehandles.h"
#include "metdata/textfield.h"

const DirectoryEntry* Directory::getLocation(int position) const {
    if (position < 0 || position >= getNumLocations()) return nullptr;
    return &entries_[static_cast<std::size_t>(position)];
}

int Directory::findKey(std::int32_t key) const {
    const auto it = positions_.find(key);
    return it == positions_.end() ? -1 : it->second;
}

namespace {

using sqlitehandles::Connection;
using sqlitehandles::Statement;

std::string columnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    if (text == nullptr) return std::string();
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// The values of the row a statement stands on, each fetched once: reading them costs a column
// lookup per value instead of one per question asked of it. They stay valid until the statement
// steps on; the connection is this thread's alone.
template <int N>
class RowValues {
public:
    explicit RowValues(sqlite3_stmt* stmt) {
        for (int c = 0; c < N; ++c) values_[c] = sqlite3_column_value(stmt, c);
    }
    int type(int c) const { return sqlite3_value_type(values_[c]); }
    bool isNumber(int c) const {
        const int t = type(c);
        return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
    }
    double real(int c) const { return sqlite3_value_double(values_[c]); }
    sqlite3_int64 integer(int c) const { return sqlite3_value_int64(values_[c]); }
    int bytes(int c) const { return sqlite3_value_bytes(values_[c]); }
    // The text in place; empty for NULL.
    std::string_view text(int c) const {
        const unsigned char* text = sqlite3_value_text(values_[c]);
        if (text == nullptr) return std::string_view();
        return std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes(c)));
    }

private:
    sqlite3_value* values_[N];
};

std::string textUpToNul(std::string text) {
    text.resize(std::strlen(text.c_str()));
    return text;
}

// The file name as an SQLite URI; the base is opened immutable, so that reading it never creates
// a journal or lock file and never changes the file.
std::string sqliteUri(const std::string& file) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(file, error);
    if (error) path = file;
    std::string uri = "file:";
    for (char c : path.lexically_normal().generic_string()) {
        if (c == '%' || c == '?' || c == '#') {
            static const char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += hex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// The first bytes of the file: the SQLite header, whose bytes 18 and 19 (the write and read
// versions) are 2 for a base in WAL mode.
struct BaseHeader {
    bool sqlite = false;
    bool wal = false;
};

BaseHeader readHeader(const std::string& file) {
    BaseHeader header;
    RegularFileStream in(file, kAnyFileSize);  // only the first bytes are read
    char bytes[20] = {};
    if (!in.read(bytes, sizeof bytes)) return header;
    header.sqlite = std::equal(bytes, bytes + 16, "SQLite format 3");  // includes the closing NUL
    header.wal = bytes[18] == 2 || bytes[19] == 2;
    return header;
}

// Up to count bytes from the start of a file, and what opening it found.
FileOpenStatus readStart(const std::string& file, std::size_t count, std::string& bytes) {
    RegularFileStream in(file, kAnyFileSize);  // only the first bytes are read
    bytes.assign(count, '\0');
    if (in) in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(in.IsOpen() ? static_cast<std::size_t>(in.gcount()) : 0);
    return in.Status();
}

// Opened immutable, SQLite reads neither a write-ahead log nor a rollback journal beside the base.
// Either holds changes that the base file alone lacks (committed ones in the log; in a journal the
// old pages of a change that never finished), so such a base is refused with the way to settle it:
// read as it is, it would give values that are not the base's. Empty when there is none.
std::string unsettledChanges(const std::string& file, bool walMode) {
    const std::string quoted = "\"" + file + "\"";
    std::string bytes;
    const FileOpenStatus log = walMode ? readStart(file + "-wal", 1, bytes) : FileOpenStatus::Missing;
    if (log != FileOpenStatus::Missing && !(log == FileOpenStatus::Opened && bytes.empty())) {
        return "the base is in WAL mode and its write-ahead log " + file +
               "-wal holds changes not yet in the base; close every program that changes the base "
               "and write them into it, for example with: sqlite3 " +
               quoted + " \"PRAGMA wal_checkpoint(TRUNCATE);\"";
    }
    // A journal that starts with its magic number belongs to a change that has not finished.
    static constexpr std::string_view kJournalMagic("\xD9\xD5\x05\xF9\x20\xA1\x63\xD7", 8);
    const FileOpenStatus journal = readStart(file + "-journal", kJournalMagic.size(), bytes);
    if (journal != FileOpenStatus::Missing && (journal != FileOpenStatus::Opened || bytes == kJournalMagic)) {
        return "a change to the base did not finish and its rollback journal " + file +
               "-journal is still there; close every program that changes the base and let SQLite "
               "roll the change back, for example with: sqlite3 " +
               quoted + " \"PRAGMA quick_check;\"";
    }
    return std::string();
}

// The longest text or blob a value of the base may have, in bytes.
constexpr int kMaxValueBytes = 10'000'000;
// The progress handler is called every so many steps of SQLite's virtual machine.
constexpr int kStepsPerCall = 1000;

// The work allowed for reading a base, in calls of the progress handler, which stops the running
// query once they are spent.
struct Budget {
    std::int64_t calls;
    std::int64_t spent;
    static int spend(void* self) {
        Budget* budget = static_cast<Budget*>(self);
        return ++budget->spent > budget->calls ? 1 : 0;
    }
};

// Empty when the base has an ordinary table of that name; else why it cannot be read. A missing
// table is left to the query that needs it. The kind is the one SQLite made of the schema, not the
// type that the file's schema table claims.
std::string notPlainTable(sqlite3* db, const char* table) {
    Statement kind;
    if (sqlite3_prepare_v2(db,
                           "SELECT type FROM pragma_table_list WHERE schema = 'main' AND name = ?1 "
                           "COLLATE NOCASE",
                           -1, &kind.stmt, nullptr) != SQLITE_OK) {
        return std::string("cannot read the list of tables: ") + sqlite3_errmsg(db);
    }
    sqlite3_bind_text(kind.stmt, 1, table, -1, SQLITE_STATIC);
    const int rc = sqlite3_step(kind.stmt);
    if (rc == SQLITE_DONE) return std::string();
    if (rc != SQLITE_ROW) return std::string("cannot read the list of tables: ") + sqlite3_errmsg(db);
    const std::string type = columnText(kind.stmt, 0);
    if (type == "table") return std::string();
    return "\"" + std::string(table) + "\" is " + (type == "virtual" ? "a virtual table" : "a " + type) +
           ", not a table";
}

constexpr const char* kLocationQuery =
    "SELECT key, name, state, country, continent, code, latitude, longitude, elevation, "
    "humidity_origin FROM locations";
constexpr const char* kLocationQueryWithoutOrigin =
    "SELECT key, name, state, country, continent, code, latitude, longitude, elevation, "
    "NULL FROM locations";
constexpr const char* kMonthlyQuery =
    "SELECT key, month, tmin, tmax, rain, rh9, rh3 FROM monthly";

}  // namespace

bool MetDatabase::fail(const std::string& reason) {
    error_ = reason;
    valid_ = false;
    records_.clear();
    directory_ = Directory();
    info_.clear();
    return false;
}

bool MetDatabase::load(const std::string& resolvedFile, const MetDatabaseLimits& limits) {
    std::string problem;
    if (CheckRegularFile(resolvedFile, false, &problem) != FileOpenStatus::Opened) return fail(problem);
    const BaseHeader header = readHeader(resolvedFile);
    if (!header.sqlite) return fail("the file is not a SQLite database");
    problem = unsettledChanges(resolvedFile, header.wal);
    if (!problem.empty()) return fail(problem);

    Connection connection;
    // The connection lives in this call on this thread alone, so it needs no mutex of its own
    // (which every column read would otherwise lock).
    if (sqlite3_open_v2(sqliteUri(resolvedFile).c_str(), &connection.db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        return fail(std::string("cannot open the database: ") + sqlite3_errmsg(connection.db));
    }
    sqlite3* db = connection.db;
    // A hostile base cannot hold the program: no value grows past a bound, and every query stops
    // once the work of the whole reading passes its budget.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    Budget budget{limits.maxSteps / kStepsPerCall + 1, 0};
    sqlite3_progress_handler(db, kStepsPerCall, &Budget::spend, &budget);
    const auto sqliteError = [&](const char* what) {
        if (budget.spent > budget.calls) {
            return fail("reading the base was stopped after " + std::to_string(limits.maxSteps) +
                        " steps of work; a query of it does not end in time");
        }
        return fail(std::string(what) + ": " + sqlite3_errmsg(db));
    };
    std::int64_t rows = 0;
    const auto tooManyRows = [&] { return ++rows > limits.maxRows; };
    const auto tooManyRowsError = [&] {
        return fail("the base holds more than " + std::to_string(limits.maxRows) + " rows");
    };
    // The two tables are read as stored: a view or virtual table could compute without end.
    for (const char* table : {"locations", "monthly"}) {
        problem = notPlainTable(db, table);
        if (!problem.empty()) return fail(problem);
    }

    // Locations.
    Statement locations;
    if (sqlite3_prepare_v2(db, kLocationQuery, -1, &locations.stmt, nullptr) != SQLITE_OK &&
        sqlite3_prepare_v2(db, kLocationQueryWithoutOrigin, -1, &locations.stmt, nullptr) !=
            SQLITE_OK) {
        return sqliteError("no table of locations");
    }
    // The records are filled in place, in the order read; their count, taken first (a walk over
    // the table's pages), spares the vector its growth. A hostile count reserves no more than a
    // large base needs.
    std::vector<LocationData, LargeBlockAllocator<LocationData>> records;
    {
        Statement count;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM locations", -1, &count.stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(count.stmt) == SQLITE_ROW) {
            constexpr sqlite3_int64 kMostReserved = 1 << 20;
            const sqlite3_int64 n = std::min(sqlite3_column_int64(count.stmt, 0), kMostReserved);
            if (n > 0) records.reserve(static_cast<std::size_t>(n));
        }
    }
    // Keys that come in ascending order (the writer's key column gives them so) cannot repeat and
    // are found by halving; the map of keys is made only once a key comes out of that order.
    bool keysAscending = true;
    std::unordered_map<std::int32_t, std::size_t> byKey;
    // The texts of a fault name the location (and month); they are made only for a fault.
    const auto location = [](sqlite3_int64 key) { return "location " + std::to_string(key) + ": "; };
    const auto locationMonth = [&](sqlite3_int64 key, sqlite3_int64 month) {
        return location(key) + "month " + std::to_string(month) + ": ";
    };
    int rc;
    while ((rc = sqlite3_step(locations.stmt)) == SQLITE_ROW) {
        if (tooManyRows()) return tooManyRowsError();
        const RowValues<10> row(locations.stmt);
        if (row.type(0) != SQLITE_INTEGER) return fail("a location without a key");
        const sqlite3_int64 key = row.integer(0);
        if (key < std::numeric_limits<std::int32_t>::min() ||
            key > std::numeric_limits<std::int32_t>::max()) {
            return fail(location(key) + "the key is not a 32-bit number");
        }
        if (keysAscending && !records.empty() && key <= records.back().key) {
            keysAscending = false;
            byKey.reserve(records.capacity());
            for (std::size_t i = 0; i < records.size(); ++i) byKey.emplace(records[i].key, i);
        }
        if (!keysAscending && !byKey.try_emplace(static_cast<std::int32_t>(key), records.size()).second)
            return fail(location(key) + "key used twice");
        for (int column = 1; column <= 4; ++column) {
            if (row.type(column) != SQLITE_TEXT && !(column == 2 && row.type(column) == SQLITE_NULL)) {
                return fail(location(key) + "a name is not text");
            }
        }
        for (int column = 5; column <= 8; ++column) {
            if (!row.isNumber(column)) return fail(location(key) + "a number is missing");
        }
        const double code = row.real(5);
        const double latitude = row.real(6);
        const double longitude = row.real(7);
        const double elevation = std::round(row.real(8));
        if (!(code >= -128 && code <= 255) || code != std::floor(code)) {
            return fail(location(key) + "the code is not one byte");
        }
        if (!(latitude >= -90 && latitude <= 90)) return fail(location(key) + "latitude out of range");
        if (!(longitude >= -180 && longitude <= 180)) return fail(location(key) + "longitude out of range");
        if (!(elevation >= -32768 && elevation <= 32767)) return fail(location(key) + "elevation out of range");

        // Filled in place; it moves into directory order once all are read.
        LocationData& record = records.emplace_back();
        record.key = static_cast<std::int32_t>(key);
        copyTextField(record.name, sizeof record.name, row.text(1));
        // A state that is empty, or nothing once cut to its field, is the base's "no state".
        copyTextField(record.state, sizeof record.state, row.text(2));
        if (record.state[0] == '\0') copyTextField(record.state, sizeof record.state, kNoState);
        copyTextField(record.country, sizeof record.country, row.text(3));
        copyTextField(record.continent, sizeof record.continent, row.text(4));
        record.code = static_cast<std::int8_t>(static_cast<std::uint8_t>(static_cast<int>(code) & 0xFF));
        record.latitude = static_cast<float>(latitude);
        record.longitude = static_cast<float>(longitude);
        record.elevation = static_cast<std::int16_t>(elevation);
        record.humidityOrigin = humidityOriginFromText(row.text(9));
    }
    if (rc != SQLITE_DONE) return sqliteError("cannot read the locations");

    // Monthly values: every location needs each of the twelve months exactly once.
    Statement monthly;
    if (sqlite3_prepare_v2(db, kMonthlyQuery, -1, &monthly.stmt, nullptr) != SQLITE_OK) {
        return sqliteError("no table of monthly values");
    }
    // The index of a location's record, or records.size() for a key the base does not hold. A
    // writer's monthly rows come location by location, so the last one found, or the next, is
    // looked at first.
    std::size_t lastFound = 0;
    const auto indexOf = [&](sqlite3_int64 key) {
        if (records.empty() || key < std::numeric_limits<std::int32_t>::min() ||
            key > std::numeric_limits<std::int32_t>::max()) {
            return records.size();
        }
        if (records[lastFound].key == key) return lastFound;
        if (lastFound + 1 < records.size() && records[lastFound + 1].key == key) return ++lastFound;
        std::size_t found = records.size();
        if (keysAscending) {
            const auto at = std::lower_bound(records.begin(), records.end(), key,
                                             [](const LocationData& r, sqlite3_int64 k) { return r.key < k; });
            if (at != records.end() && at->key == key) found = static_cast<std::size_t>(at - records.begin());
        } else {
            const auto at = byKey.find(static_cast<std::int32_t>(key));
            if (at != byKey.end()) found = at->second;
        }
        if (found != records.size()) lastFound = found;
        return found;
    };
    std::vector<std::uint16_t> monthsSeen(records.size(), 0);
    std::vector<int> monthsWith3pm(records.size(), 0);
    while ((rc = sqlite3_step(monthly.stmt)) == SQLITE_ROW) {
        if (tooManyRows()) return tooManyRowsError();
        const RowValues<7> row(monthly.stmt);
        if (row.type(0) != SQLITE_INTEGER) return fail("monthly values without a key");
        const sqlite3_int64 key = row.integer(0);
        const std::size_t index = indexOf(key);
        if (index == records.size()) return fail(location(key) + "monthly values of a location not in the base");
        if (row.type(1) != SQLITE_INTEGER) return fail(location(key) + "a month is not a number");
        const sqlite3_int64 month = row.integer(1);
        if (month < 1 || month > 12) return fail(location(key) + "a month outside 1 to 12");
        const auto atMonth = [&] { return locationMonth(key, month); };
        const std::uint16_t bit = static_cast<std::uint16_t>(1u << (month - 1));
        if (monthsSeen[index] & bit) return fail(atMonth() + "given twice");
        monthsSeen[index] |= bit;
        for (int column = 2; column <= 5; ++column) {
            if (!row.isNumber(column)) return fail(atMonth() + "a value is missing");
        }
        // A 3 pm humidity left out is NULL, or an empty text as a CSV import leaves it.
        const int type3pm = row.type(6);
        const bool has3pm = type3pm != SQLITE_NULL && !(type3pm == SQLITE_TEXT && row.bytes(6) == 0);
        if (has3pm && !row.isNumber(6)) return fail(atMonth() + "the 3 pm humidity is not a number");
        if (has3pm) ++monthsWith3pm[index];
        const double tmin = row.real(2);
        const double tmax = row.real(3);
        const double rain = std::round(row.real(4));
        const double rh9 = row.real(5);
        const double rh3 = has3pm ? row.real(6) : 0.0;
        if (!(tmin >= -100 && tmin <= 100) || !(tmax >= -100 && tmax <= 100)) {
            return fail(atMonth() + "temperature out of range");
        }
        if (!(rain >= 0 && rain <= 32767)) return fail(atMonth() + "rainfall out of range");
        if (!(rh9 >= 0 && rh9 <= 100) || !(rh3 >= 0 && rh3 <= 100)) {
            return fail(atMonth() + "humidity out of range");
        }
        LocationData& record = records[index];
        const std::size_t m = static_cast<std::size_t>(month - 1);
        record.minTemperature[m] = static_cast<float>(tmin);
        record.maxTemperature[m] = static_cast<float>(tmax);
        record.rainfall[m] = static_cast<std::int16_t>(rain);
        record.humidity9am[m] = static_cast<float>(rh9);
        record.humidity3pm[m] = static_cast<float>(rh3);
    }
    if (rc != SQLITE_DONE) return sqliteError("cannot read the monthly values");
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (monthsSeen[i] != 0x0FFF) {
            return fail("location " + std::to_string(records[i].key) + ": monthly values missing");
        }
        // Without 3 pm values the program derives all twelve from the 9 am ones; a year with
        // only some of them would leave the others at 0 %.
        if (monthsWith3pm[i] != 0 && monthsWith3pm[i] != 12) {
            return fail("location " + std::to_string(records[i].key) + ": 3 pm humidity given for some months only");
        }
    }

    // The information table is optional.
    Statement info;
    if (sqlite3_prepare_v2(db, "SELECT name, value FROM info", -1, &info.stmt, nullptr) ==
        SQLITE_OK) {
        while ((rc = sqlite3_step(info.stmt)) == SQLITE_ROW) {
            if (tooManyRows()) return tooManyRowsError();
            // A text ends at its first NUL, as it does once written back.
            info_.emplace_back(textUpToNul(columnText(info.stmt, 0)), textUpToNul(columnText(info.stmt, 1)));
        }
        if (rc != SQLITE_DONE) return sqliteError("cannot read the information table");
    } else if (budget.spent > budget.calls) {
        return sqliteError("cannot read the information table");
    }

    // Directory order: names ignoring case, then keys. A name has no NUL and its field is NUL
    // after it, so the upper-cased fields compared byte by byte give the order of
    // compareNamesIgnoringCase.
    struct NameOrder {
        unsigned char upper[kLocationNameSize];
        std::int32_t key;
        std::uint32_t index;
    };
    std::vector<NameOrder, LargeBlockAllocator<NameOrder>> order(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        NameOrder& entry = order[i];
        for (int k = 0; k < kLocationNameSize; ++k) {
            const unsigned char c = static_cast<unsigned char>(records[i].name[k]);
            entry.upper[k] = c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
        }
        entry.key = records[i].key;
        entry.index = static_cast<std::uint32_t>(i);
    }
    std::sort(order.begin(), order.end(), [](const NameOrder& a, const NameOrder& b) {
        const int byName = std::memcmp(a.upper, b.upper, sizeof a.upper);
        if (byName != 0) return byName < 0;
        return a.key < b.key;
    });
    // The records move into directory order in place, cycle by cycle: position p takes the record
    // read at from[p], and a position done points to itself.
    std::vector<std::uint32_t> from(records.size());
    for (std::size_t p = 0; p < from.size(); ++p) from[p] = order[p].index;
    for (std::size_t start = 0; start < from.size(); ++start) {
        if (from[start] == start) continue;
        const LocationData moving = records[start];
        std::size_t at = start;
        while (from[at] != start) {
            const std::size_t next = from[at];
            records[at] = records[next];
            from[at] = static_cast<std::uint32_t>(at);
            at = next;
        }
        records[at] = moving;
        from[at] = static_cast<std::uint32_t>(at);
    }
    directory_.entries_.reserve(records.size());
    directory_.positions_.reserve(records.size());
    for (std::size_t p = 0; p < records.size(); ++p) {
        directory_.positions_.emplace(records[p].key, static_cast<int>(p));
        directory_.entries_.push_back(DirectoryEntry{std::string(records[p].name), records[p].key});
    }
    records_ = std::move(records);
    valid_ = true;
    return true;
}

std::shared_ptr<MetDatabase> MetDatabase::open(const std::string& file, const MetDatabaseLimits& limits) {
    std::shared_ptr<MetDatabase> base(new MetDatabase());
    base->fileName_ = file;
    try {
        // Stored names may use either separator and differ in case from the file on disk.
        const std::string found = FindStoredFile(file);
        if (found.empty()) {
            base->fail("the file does not exist");
        } else {
            base->load(found, limits);
        }
    } catch (const std::exception& e) {
        base->fail(std::string("cannot read the base: ") + e.what());
    }
    return base;
}

bool MetDatabase::getLocation(std::int32_t key, LocationData* out) const {
    if (out == nullptr) return false;
    const int position = directory_.findKey(key);
    if (position < 0) {
        *out = LocationData();
        return false;
    }
    *out = records_[static_cast<std::size_t>(position)];
    return true;
}

const LocationData* MetDatabase::getRecordAt(int position) const {
    if (position < 0 || position >= getNumLocations()) return nullptr;
    return &records_[static_cast<std::size_t>(position)];
}

std::string MetDatabase::getInfo(const std::string& name) const {
    for (const auto& [key, value] : info_) {
        if (key == name) return value;
    }
    return std::string();
}

namespace {

std::shared_ptr<MetDatabase>& currentBase() {
    static std::shared_ptr<MetDatabase> base;
    return base;
}

struct MetDataSettings {
    std::string iniFile;
    std::string defaultBase = kDefaultMetDataFile;
};

MetDataSettings& settings() {
    static MetDataSettings held;
    return held;
}

// A name inside the working folder relative to it ("sub/x.bmt"); any other name unchanged.
std::string RelativeToWorkingFolder(const std::string& file) {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (error || !IsAbsolutePath(file)) return file;
    return RelativeToFolder(ToNativePath(file), here.string());
}

}  // namespace

void setMetDataSettingsFile(const std::string& iniFile) {
    MetDataSettings& held = settings();
    held.iniFile = iniFile;
    held.defaultBase = kDefaultMetDataFile;
    if (!iniFile.empty()) {
        LQRSini ini(iniFile, ",");
        const std::string stored = ini.GetValue(kMetDataSettingsSection, kDefaultBaseKey);
        if (!stored.empty()) held.defaultBase = stored;
    }
    currentBase().reset();
}

std::string getDefaultMetDataFile() { return settings().defaultBase; }

bool setDefaultMetDataFile(const std::string& file, std::string* error) {
    MetDataSettings& held = settings();
    if (held.iniFile.empty()) {
        if (error) *error = "No configuration file is named for the met-data library.";
        return false;
    }
    LQRSini ini(held.iniFile, ",");
    const std::string stored = file.empty() ? std::string() : RelativeToWorkingFolder(file);
    if (stored.empty()) {
        ini.DeleteEntry(kMetDataSettingsSection, kDefaultBaseKey);
    } else if (ini.FindEntry(kMetDataSettingsSection, kDefaultBaseKey)) {
        if (ini.GetValue(kMetDataSettingsSection, kDefaultBaseKey) != stored)
            ini.SetValue(kMetDataSettingsSection, kDefaultBaseKey, stored);
    } else {
        if (!ini.FindSection(kMetDataSettingsSection)) ini.AddSection(kMetDataSettingsSection);
        ini.AddEntry(kMetDataSettingsSection, kDefaultBaseKey, stored);
    }
    if (ini.IsModified() && !ini.Write()) {
        if (error) *error = ini.LastError();
        ini.DiscardChanges();
        return false;
    }
    held.defaultBase = stored.empty() ? std::string(kDefaultMetDataFile) : stored;
    if (error) error->clear();
    return true;
}

MetDatabase* setMetDatabase(const char* file) {
    currentBase() = MetDatabase::open(file == nullptr ? std::string() : std::string(file));
    return currentBase().get();
}

MetDatabase* setMetDatabase(std::shared_ptr<MetDatabase> base) {
    if (base) currentBase() = std::move(base);
    return getMetDatabase();
}

MetDatabase* getMetDatabase() {
    if (!currentBase()) currentBase() = MetDatabase::open(settings().defaultBase);
    return currentBase().get();
}

const char* getMetDataFileName() { return getMetDatabase()->getFileName().c_str(); }

std::shared_ptr<const MetDatabase> currentMetDatabase() {
    getMetDatabase();
    return currentBase();
}
