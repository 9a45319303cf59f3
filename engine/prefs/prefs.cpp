#include "engine/prefs/prefs.h"

#include <sqlite3.h>

#include <cassert>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "prefs.sqlite3";
constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";

// Finalizes on every path out of a function.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK && stmt_; }
    sqlite3_stmt* get() const { return stmt_; }
    // Keys go in as bound text with their exact length, so any byte sequence is stored verbatim.
    void bindKey(int index, const std::string& key) {
        sqlite3_bind_text(stmt_, index, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    }
    int step() { return sqlite3_step(stmt_); }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

bool isCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string columnText(sqlite3_stmt* s, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Local time, so the player can match the name to when the game last misbehaved.
std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool pathTaken(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// Moves the file (and a journal left beside it, which belongs to that file only) to the first
// free "<file>.corrupt-YYYYMMDD-HHMMSS[-N]".
std::optional<fs::path> moveAside(const fs::path& file, std::string& error) {
    const std::string base = file.string() + ".corrupt-" + timestamp();
    fs::path target = base;
    for (int n = 2; pathTaken(target) || pathTaken(target.string() + "-journal"); ++n)
        target = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    const fs::path journal = file.string() + "-journal";
    if (pathTaken(journal)) fs::rename(journal, target.string() + "-journal", ec);
    return target;
}

}  // namespace

Prefs::~Prefs() { close(); }

void Prefs::close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    file_.clear();
}

void Prefs::openMemoryDb() const {
    assert(!db_);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    assert(rc == SQLITE_OK && "sqlite cannot make an in-memory database");
    (void)rc;
    sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
    db_ = db;
}

void Prefs::openInMemory() {
    close();
    movedAside_.reset();
    openMemoryDb();
}

void Prefs::ensureOpen() const {
    if (db_) return;
    log::info("prefs: no saved store was opened; values last for this run only");
    openMemoryDb();
}

void Prefs::fallBackToMemory() {
    close();
    openMemoryDb();
}

Prefs::OpenResult Prefs::openFile(const fs::path& file, std::string& why) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](OpenResult r, std::string reason) {
        why = std::move(reason);
        sqlite3_close_v2(db);
        return r;
    };
    if (rc != SQLITE_OK) return fail(OpenResult::Unusable, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (sqlite3_db_readonly(db, "main") == 1) return fail(OpenResult::Unusable, "the file is read-only");

    // Reading the whole file is cheap at this size and finds damage before the game relies on it.
    {
        Statement check(db, "PRAGMA quick_check");
        if (!check.ok()) {
            rc = sqlite3_errcode(db);
            return fail(isCorruption(rc) ? OpenResult::Corrupt : OpenResult::Unusable, sqlite3_errmsg(db));
        }
        while ((rc = check.step()) == SQLITE_ROW) {
            const std::string line = columnText(check.get(), 0);
            if (line != "ok") return fail(OpenResult::Corrupt, line);
        }
        if (rc != SQLITE_DONE)
            return fail(isCorruption(rc) ? OpenResult::Corrupt : OpenResult::Unusable, sqlite3_errmsg(db));
    }

    // The table must be exactly (key TEXT PRIMARY KEY, value INTEGER); anything else is some
    // other program's file, or ours damaged by hand.
    std::string kind;
    {
        Statement q(db, "SELECT type FROM sqlite_schema WHERE name = 'prefs'");
        if (q.ok() && q.step() == SQLITE_ROW) kind = columnText(q.get(), 0);
    }
    if (kind.empty()) {
        char* err = nullptr;
        rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            std::string msg = err ? err : sqlite3_errstr(rc);
            sqlite3_free(err);
            return fail(isCorruption(rc) ? OpenResult::Corrupt : OpenResult::Unusable, msg);
        }
    } else {
        if (kind != "table") return fail(OpenResult::Corrupt, "'prefs' is a " + kind + ", not a table");
        Statement info(db, "PRAGMA table_info(prefs)");
        struct Column {
            std::string name, type;
            int pk;
        };
        std::vector<Column> cols;
        while (info.ok() && info.step() == SQLITE_ROW)
            cols.push_back({columnText(info.get(), 1), lower(columnText(info.get(), 2)),
                            sqlite3_column_int(info.get(), 5)});
        const bool shaped = cols.size() == 2 && cols[0].name == "key" && cols[0].type == "text" &&
                            cols[0].pk == 1 && cols[1].name == "value" && cols[1].type == "integer" &&
                            cols[1].pk == 0;
        if (!shaped) return fail(OpenResult::Corrupt, "table 'prefs' has the wrong columns");
    }

    // FULL: each commit is on disk before the write returns, so a crash keeps the last value.
    sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    db_ = db;
    file_ = file;
    return OpenResult::Ok;
}

bool Prefs::open(const fs::path& dataDir) {
    close();
    movedAside_.reset();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        log::warn("prefs: cannot use the data folder ", dataDir.string(), " (", ec.message(),
                  "); values last for this run only");
        fallBackToMemory();
        return false;
    }
    const fs::path file = dataDir / kFileName;
    std::string why;
    switch (openFile(file, why)) {
        case OpenResult::Ok:
            return true;
        case OpenResult::Unusable:
            log::warn("prefs: cannot open ", file.string(), " (", why, "); values last for this run only");
            fallBackToMemory();
            return false;
        case OpenResult::Corrupt:
            break;
    }
    std::string moveError;
    std::optional<fs::path> aside = moveAside(file, moveError);
    if (!aside) {
        log::warn("prefs: ", file.string(), " is not a readable store (", why, ") and cannot be moved aside (",
                  moveError, "); values last for this run only");
        fallBackToMemory();
        return false;
    }
    std::string againWhy;
    if (openFile(file, againWhy) != OpenResult::Ok) {
        log::warn("prefs: ", file.string(), " is not a readable store (", why, "); moved it to ",
                  aside->string(), " but cannot make a new one (", againWhy, "); values last for this run only");
        movedAside_ = aside;
        fallBackToMemory();
        return false;
    }
    movedAside_ = aside;
    log::warn("prefs: ", file.string(), " is not a readable store (", why, "); moved it to ", aside->string(),
              " and started with an empty one");
    return true;
}

std::optional<int32_t> Prefs::find(const std::string& key) const {
    ensureOpen();
    Statement q(db_, "SELECT value FROM prefs WHERE key = ?1");
    if (!q.ok()) {
        log::error("prefs: reading '", key, "' failed (", sqlite3_errmsg(db_), ")");
        return std::nullopt;
    }
    q.bindKey(1, key);
    const int rc = q.step();
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
        log::error("prefs: reading '", key, "' failed (", sqlite3_errmsg(db_), ")");
        return std::nullopt;
    }
    if (sqlite3_column_type(q.get(), 0) == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(q.get(), 0);
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(v);
    }
    log::warn("prefs: '", key, "' holds ", columnText(q.get(), 0), ", not a 32-bit integer; reading the default");
    return std::nullopt;
}

int32_t Prefs::getInt(const std::string& key, int32_t defaultValue) const {
    return find(key).value_or(defaultValue);
}

void Prefs::setInt(const std::string& key, int32_t value) {
    ensureOpen();
    // One statement in autocommit mode: its own transaction, committed (and synced) on return.
    Statement q(db_,
                "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    if (q.ok()) {
        q.bindKey(1, key);
        sqlite3_bind_int64(q.get(), 2, value);
        if (q.step() == SQLITE_DONE) return;
    }
    log::error("prefs: saving '", key, "' = ", value, " failed (", sqlite3_errmsg(db_), "); the old value stays");
}

void Prefs::deleteKey(const std::string& key) {
    ensureOpen();
    Statement q(db_, "DELETE FROM prefs WHERE key = ?1");
    if (q.ok()) {
        q.bindKey(1, key);
        if (q.step() == SQLITE_DONE) return;
    }
    log::error("prefs: deleting '", key, "' failed (", sqlite3_errmsg(db_), "); it stays");
}

void Prefs::deleteAll() {
    ensureOpen();
    Statement q(db_, "DELETE FROM prefs");
    if (q.ok() && q.step() == SQLITE_DONE) return;
    log::error("prefs: deleting every value failed (", sqlite3_errmsg(db_), "); they stay");
}

std::vector<std::pair<std::string, int32_t>> Prefs::all() const {
    ensureOpen();
    std::vector<std::pair<std::string, int32_t>> out;
    Statement q(db_, "SELECT key, value FROM prefs ORDER BY key");
    if (!q.ok()) {
        log::error("prefs: listing values failed (", sqlite3_errmsg(db_), ")");
        return out;
    }
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        if (sqlite3_column_type(q.get(), 1) != SQLITE_INTEGER) continue;
        const sqlite3_int64 v = sqlite3_column_int64(q.get(), 1);
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) continue;
        out.emplace_back(columnText(q.get(), 0), static_cast<int32_t>(v));
    }
    if (rc != SQLITE_DONE) log::error("prefs: listing values failed (", sqlite3_errmsg(db_), ")");
    return out;
}

Prefs& prefs() {
    static Prefs store;
    return store;
}

fs::path defaultDataDir() {
    // Relative values are invalid for XDG variables and are ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "loosecargo";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "loosecargo";
    return fs::path("data");
}

}  // namespace eng
