/*
 * Stores integers in a SQLite file and lays an in-memory overlay over it for changes that are not
 * on disk yet. A write updates the overlay, joins the ordered list of pending operations and,
 * outside a group, is flushed at once in one transaction; reads ask the overlay first and the
 * database second. Only a successful commit empties the list and the overlay, so a failed flush
 * leaves both for the next try. Opening checks the file and then uses it, reads it without
 * writing, moves it aside, or falls back to an empty in-memory database. The end-of-frame system
 * retries whatever still waits.
 */
#include "engine/prefs/prefs.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cassert>
#include <chrono>
#include <exception>
#include <map>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/notice.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "prefs.sqlite3";
// openFile() compares an existing table with this shape, so changing the columns here without
// changing that check would make it judge its own new files corrupt. NOT NULL is spelled out on
// the key because SQLite otherwise allows NULL in a text primary key.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";

// Finalizes on every path out of a function.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    // Finalizing a null statement does nothing, so this also holds when preparing failed.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK && stmt_; }
    sqlite3_stmt* get() const { return stmt_; }
    // Keys go in as bound text with their exact length, so any byte sequence is stored verbatim.
    void bindKey(int index, const std::string& key) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the key may be a temporary, as it is
        // when reopenForWriting() copies rows.
        sqlite3_bind_text(stmt_, index, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    }
    int step() { return sqlite3_step(stmt_); }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

// Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
// 0xff is 11, SQLITE_CORRUPT. Without the mask such codes would be taken for a file that merely
// cannot be used.
bool isCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string columnText(sqlite3_stmt* s, int col) {
    // The text is fetched before its length because this call may convert the value, and the byte
    // count must be that of the converted text. Taking the length also keeps zero bytes inside a
    // key; NULL becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

// Folds ASCII letters only, whatever the locale; it serves to compare declared column types, which
// SQLite reports as they were written.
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
    // The link itself is looked at, not its target, so a dangling symlink counts as taken. So does
    // a path whose state cannot be determined.
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// Moves the file (and a journal left beside it, which belongs to that file only) to the first
// free "<file>.corrupt-YYYYMMDD-HHMMSS[-N]".
std::optional<fs::path> moveAside(const fs::path& file, std::string& error) {
    const std::string base = file.string() + ".corrupt-" + timestamp();
    fs::path target = base;
    // The journal name must be free as well, since both files move under the same base. A second
    // move within the same second gets the suffix -2, the next one -3.
    for (int n = 2; pathTaken(target) || pathTaken(target.string() + "-journal"); ++n)
        target = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    const fs::path journal = file.string() + "-journal";
    // SQLite finds a journal by the database's name, so one left here could be applied to the new
    // file that takes the old name.
    if (pathTaken(journal)) fs::rename(journal, target.string() + "-journal", ec);
    return target;
}

}  // namespace

Prefs::~Prefs() { close(); }

// Makes one last attempt to save, then resets the state; changes that still fail are dropped after
// the warning. The flush has to come first because it may need the file and folder paths to reopen
// the store. The moved-aside path is left alone, so the open functions reset it themselves.
void Prefs::close() {
    if (!pending_.empty() && db_) {
        flush();
        if (!pending_.empty())
            log::warn("prefs: ", pending_.size(), " change(s) could not be saved before the store closed");
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    onFile_ = writable_ = false;
    file_.clear();
    dataDir_.clear();
    pending_.clear();
    memory_.clear();
    memoryCleared_ = false;
    failing_ = false;
}

// Needs db_ to be null and leaves it on a new, empty database with the usual table, so queries
// work the same with or without a file. The callers set the flags that say whether writes may go
// there.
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
    writable_ = true;
}

void Prefs::ensureOpen() const {
    if (db_) return;
    log::info("prefs: no saved store was opened; values last for this run only");
    openMemoryDb();
    // Without this the first write would try to reopen a file and fail, as no folder is known.
    // With it, writes commit to the in-memory database like any others.
    const_cast<Prefs*>(this)->writable_ = true;
}

// Leaves writable_ false, unlike openInMemory(): this database only stands in for a file, so
// changes stay pending and each flush tries to open the real one.
void Prefs::fallBackToMemory() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    onFile_ = writable_ = false;
    openMemoryDb();
}

// Speaks once per run of failures: failing_ stays set until a flush succeeds or the store is
// closed, and the calls in between return at once.
void Prefs::reportFailure(const std::string& why) {
    if (failing_) return;
    failing_ = true;
    log::warn("prefs: cannot save to ", file_.string(), " (", why,
              "); progress is kept in memory and saved when the folder can be written again");
    notice::show(cannotSaveNotice());
}

std::string Prefs::cannotSaveNotice() const {
    std::string text = cannotSaveText_ ? cannotSaveText_() : std::string();
    return text.empty() ? std::string(kCannotSaveNotice) : text;
}

void Prefs::setCannotSaveText(std::function<std::string()> text) {
    // The text is asked for only while the notice shows: the game's reads the localization table.
    const std::string before = failing_ ? cannotSaveNotice() : std::string();
    cannotSaveText_ = std::move(text);
    // The notice is replaced only if the one on screen is still ours in its old wording; another
    // message shown since then is left in place.
    if (failing_ && notice::current() == before) notice::show(cannotSaveNotice());
}

void Prefs::degrade(const std::string& why) {
    fallBackToMemory();
    reportFailure(why);
}

// Opens and checks a store, and changes the object's state only on success. With `out` set, the
// connection goes to the caller, who must close it, and db_ stays as it was; otherwise it replaces
// db_ and the flags. Corrupt means the content is wrong and the file may be moved aside, Unusable
// that it could not be opened or used and must stay where it is.
Prefs::OpenResult Prefs::openFile(const fs::path& file, std::string& why, bool readOnly, sqlite3** out) {
    sqlite3* db = nullptr;
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    // The reason is copied into a string before the connection closes, since SQLite's message
    // belongs to the connection. close_v2 also tolerates a statement still alive in the calling
    // block and finishes closing once that is finalized.
    auto fail = [&](OpenResult r, std::string reason) {
        why = std::move(reason);
        sqlite3_close_v2(db);
        return r;
    };
    if (rc != SQLITE_OK) return fail(OpenResult::Unusable, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // SQLite may quietly open a write-protected file read-only although read-write was asked for,
    // so success above does not yet mean that writes will work.
    if (!readOnly && sqlite3_db_readonly(db, "main") == 1) return fail(OpenResult::Unusable, "the file is read-only");

    // Reading the whole file is cheap at this size and finds damage before the game relies on it.
    {
        // Opening does not read the content, so a file that is no database at all is usually
        // noticed only here. A sound file gives the single row "ok"; other rows describe damage.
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
        // A file that cannot be written and holds no values is no better than none.
        if (readOnly) return fail(OpenResult::Unusable, "the file holds no saved values and is read-only");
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
        // In table_info, column 1 is the name, 2 the declared type and 5 the position within the
        // primary key, counted from 1, or 0 for a column outside it.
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
    if (!readOnly) sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    // Handing the connection out lets reopenForWriting() go on reading the old database while it
    // fills the new one.
    if (out) {
        *out = db;
    } else {
        if (db_) sqlite3_close_v2(db_);
        db_ = db;
        onFile_ = true;
        writable_ = !readOnly;
        rememberFileId();
    }
    return OpenResult::Ok;
}

// Device and inode together identify the file itself rather than its name, which is what
// fileReplaced() compares before a flush.
void Prefs::rememberFileId() {
    struct stat st {};
    if (::stat(file_.c_str(), &st) == 0) {
        fileDev_ = st.st_dev;
        fileIno_ = st.st_ino;
    }
}

// A store file deleted or put back under us would swallow every later write unseen.
bool Prefs::fileReplaced() const {
    if (!onFile_) return false;
    struct stat st {};
    // A path that cannot be examined counts as replaced, which sends the next flush through
    // reopenForWriting().
    if (::stat(file_.c_str(), &st) != 0) return true;
    return st.st_dev != fileDev_ || st.st_ino != fileIno_;
}

// Starts from a closed store and ends with a usable database in every case; the result only tells
// whether it can be written to. Only a Corrupt verdict goes on past the switch, to move the file
// aside and start again with an empty one.
bool Prefs::open(const fs::path& dataDir) {
    close();
    movedAside_.reset();
    dataDir_ = dataDir;
    file_ = dataDir / kFileName;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        degrade("cannot make the data folder " + dataDir.string() + ": " + ec.message());
        return false;
    }
    std::string why;
    switch (openFile(file_, why)) {
        case OpenResult::Ok:
            return true;
        case OpenResult::Unusable: {
            // What is saved can still be read and played on.
            std::string readWhy;
            // The read-only open leaves writable_ false, so reads come from the file while each
            // flush first tries to reopen it for writing.
            if (pathTaken(file_) && openFile(file_, readWhy, true) == OpenResult::Ok) {
                reportFailure(why);
                return false;
            }
            degrade(why);
            return false;
        }
        case OpenResult::Corrupt:
            break;
    }
    std::string moveError;
    std::optional<fs::path> aside = moveAside(file_, moveError);
    if (!aside) {
        degrade("the file is not a readable store (" + why + ") and cannot be moved aside (" + moveError + ")");
        return false;
    }
    // Recorded before the second open, so that the player's old file can still be located when
    // creating the new one fails.
    movedAside_ = aside;
    std::string againWhy;
    if (openFile(file_, againWhy) != OpenResult::Ok) {
        log::warn("prefs: ", file_.string(), " is not a readable store (", why, "); moved it to ", aside->string());
        degrade(againWhy);
        return false;
    }
    log::warn("prefs: ", file_.string(), " is not a readable store (", why, "); moved it to ", aside->string(),
              " and started with an empty one");
    return true;
}

// The outer optional tells whether the overlay has an answer, the inner one what it is: an empty
// inner value means deleted. After a delete-all followed by setting "a" to 1, "a" gives 1 and "b"
// gives deleted, so neither lookup reaches the old rows in the database.
std::optional<std::optional<int32_t>> Prefs::fromMemory(const std::string& key) const {
    if (auto it = memory_.find(key); it != memory_.end()) return it->second;
    if (memoryCleared_) return std::optional<int32_t>();
    return std::nullopt;
}

std::optional<int32_t> Prefs::find(const std::string& key) const {
    ensureOpen();
    if (auto kept = fromMemory(key)) return *kept;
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
    // A column declared INTEGER can still hold text or a larger number in SQLite. Both read as
    // absent: 2147483648, one above the int32 maximum, is refused rather than cut down to a
    // negative value.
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

// The overlay is updated before the flush, so the new value can be read even when saving fails or
// a group delays it. A delete is kept as an empty entry, because removing the entry would let the
// old database row show through.
void Prefs::write(Op op) {
    ensureOpen();
    switch (op.kind) {
        case Op::Set: memory_[op.key] = op.value; break;
        case Op::Delete: memory_[op.key] = std::nullopt; break;
        case Op::Clear:
            memory_.clear();
            memoryCleared_ = true;
            break;
    }
    pending_.push_back(std::move(op));
    if (groupDepth_ == 0) flush();
}

void Prefs::setInt(const std::string& key, int32_t value) { write({Op::Set, key, value}); }
void Prefs::deleteKey(const std::string& key) { write({Op::Delete, key, 0}); }
void Prefs::deleteAll() { write({Op::Clear, "", 0}); }

// Gets a read-write connection on the file and swaps it in for db_ only at the end; until then
// reads keep working on the old one. A file that already exists is taken with the content it has,
// and the pending changes are applied on top.
bool Prefs::reopenForWriting(std::string& why) {
    if (file_.empty()) {
        why = "no data folder";
        return false;
    }
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    if (ec) {
        why = "cannot make the data folder " + dataDir_.string() + ": " + ec.message();
        return false;
    }
    const bool existed = pathTaken(file_);
    sqlite3* fresh = nullptr;
    if (openFile(file_, why, false, &fresh) != OpenResult::Ok) return false;
    if (!existed && db_) {
        // The file went away (or never was): what was read so far goes into the new one first.
        bool ok = sqlite3_exec(fresh, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        Statement rows(db_, "SELECT key, value FROM prefs");
        while (ok && rows.ok() && rows.step() == SQLITE_ROW) {
            Statement put(fresh, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)");
            put.bindKey(1, columnText(rows.get(), 0));
            // Copies the value with its stored type, so a row that find() would refuse goes over
            // unaltered.
            sqlite3_bind_value(put.get(), 2, sqlite3_column_value(rows.get(), 1));
            ok = put.ok() && put.step() == SQLITE_DONE;
        }
        if (!ok || sqlite3_exec(fresh, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(fresh);
            sqlite3_close_v2(fresh);
            return false;
        }
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = fresh;
    onFile_ = writable_ = true;
    rememberFileId();
    return true;
}

// Runs all pending operations in their original order within one transaction, so a set after a
// delete-all survives it. It leaves pending_ and the overlay untouched; flush() clears them once
// this returns true.
bool Prefs::applyPending(std::string& why) {
    if ((!writable_ || fileReplaced()) && !reopenForWriting(why)) return false;
    auto failed = [&] {
        // The message is taken before the rollback, which would overwrite it with its own result.
        why = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    // IMMEDIATE: the write lock is taken now, so no other writer can slip in half-way.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
    for (const Op& op : pending_) {
        if (writeHook_) writeHook_(op.key);
        const char* sql = op.kind == Op::Set ? "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                                               "ON CONFLICT (key) DO UPDATE SET value = excluded.value"
                          : op.kind == Op::Delete ? "DELETE FROM prefs WHERE key = ?1"
                                                  : "DELETE FROM prefs";
        Statement q(db_, sql);
        if (!q.ok()) return failed();
        // Delete-all has no parameters, and only a set has a second one.
        if (op.kind != Op::Clear) q.bindKey(1, op.key);
        if (op.kind == Op::Set) sqlite3_bind_int64(q.get(), 2, op.value);
        if (q.step() != SQLITE_DONE) return failed();
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
    return true;
}

// The overlay may be dropped only after the commit, when the database itself gives the same
// answers. On failure everything is kept, and true means that nothing waits.
bool Prefs::flush() {
    if (pending_.empty()) return true;
    std::string why;
    if (!applyPending(why)) {
        reportFailure(why);
        return false;
    }
    pending_.clear();
    memory_.clear();
    memoryCleared_ = false;
    if (failing_) {
        failing_ = false;
        log::info("prefs: saving works again; everything kept in memory is saved in ", file_.string());
    }
    return true;
}

bool Prefs::retry() {
    // Inside a group nothing is flushed: that would save half of the group and make groupStart_
    // point past the operations that are left.
    if (groupDepth_ > 0 || pending_.empty()) return pending_.empty();
    return flush();
}

Prefs::Group::Group(Prefs& p) : p_(p) {
    // Only the outermost group notes where its operations begin; operations before that index were
    // already waiting after an earlier failure.
    if (p_.groupDepth_++ == 0) p_.groupStart_ = p_.pending_.size();
}
Prefs::Group::Group() : Group(prefs()) {}

// An inner group only lowers the depth, so its writes share the fate of the outermost one. If 2
// operations waited and the group added 3 before an exception, the list is cut back to 2 and the
// overlay rebuilt from those, because it cannot undo single entries.
Prefs::Group::~Group() {
    if (--p_.groupDepth_ > 0) return;
    if (std::uncaught_exceptions() > 0) {
        // A group cut short by an error is dropped whole; what waited before it stays.
        p_.pending_.resize(p_.groupStart_);
        p_.memory_.clear();
        p_.memoryCleared_ = false;
        // Replays the operations by the same rules as write(); the two must stay in step, or reads
        // would differ from what is saved later.
        for (const Op& op : p_.pending_) {
            if (op.kind == Op::Clear) {
                p_.memory_.clear();
                p_.memoryCleared_ = true;
            } else {
                p_.memory_[op.key] = op.kind == Op::Set ? std::optional<int32_t>(op.value) : std::nullopt;
            }
        }
        return;
    }
    p_.flush();
}

// Merges the database rows with the overlay, which wins: its values replace rows and its empty
// entries remove them. After a pending delete-all the rows are skipped altogether. The map keeps
// the result sorted by key and free of duplicates.
std::vector<std::pair<std::string, int32_t>> Prefs::all() const {
    ensureOpen();
    std::map<std::string, int32_t> merged;
    if (!memoryCleared_) {
        Statement q(db_, "SELECT key, value FROM prefs ORDER BY key");
        if (!q.ok()) {
            log::error("prefs: listing values failed (", sqlite3_errmsg(db_), ")");
        } else {
            int rc;
            while ((rc = q.step()) == SQLITE_ROW) {
                // Leaves out the same values that find() refuses, so a listed key can also be
                // read.
                if (sqlite3_column_type(q.get(), 1) != SQLITE_INTEGER) continue;
                const sqlite3_int64 v = sqlite3_column_int64(q.get(), 1);
                if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) continue;
                merged[columnText(q.get(), 0)] = static_cast<int32_t>(v);
            }
            if (rc != SQLITE_DONE) log::error("prefs: listing values failed (", sqlite3_errmsg(db_), ")");
        }
    }
    for (const auto& [key, value] : memory_) {
        if (value) merged[key] = *value;
        else merged.erase(key);
    }
    return {merged.begin(), merged.end()};
}

void PrefsRetry::onEndOfFrame(World&) {
    Prefs& p = prefs();
    if (p.waitingWrites() == 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::seconds(kRetrySeconds)) return;
    // The time moves on only when a try is made, so a folder that stays unwritable is tried at
    // most once per interval and not every frame.
    last_ = now;
    p.retry();
}

Prefs& prefs() {
    // Made on first use and destroyed at normal program exit, when its destructor tries once more
    // to save what waits.
    static Prefs store;
    return store;
}

fs::path defaultDataDir() {
    // Relative values are invalid for XDG variables and are ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An empty variable is treated like an unset one, here and for HOME below. The last fallback
    // is relative to the working directory.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "loosecargo";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "loosecargo";
    return fs::path("data");
}

}  // namespace eng
