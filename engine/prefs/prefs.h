#pragma once
// The saved store: 32-bit integers under string keys, in SQLite in the user's data folder.
// Every write is a durable, atomic transaction; writes that belong together are made inside a
// Group and land in one transaction, so a kill leaves all of them or none. Keys are bound
// parameters. A store that cannot be read is reported once, moved aside and replaced by an
// empty one.
//
// A data folder that cannot be written (read-only, full, removed) loses nothing: the values
// that could not be written are kept in memory, every read sees them, the problem is said once
// (log and on screen) and they are written by the next write or retry() that succeeds.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/system.h"

struct sqlite3;

namespace eng {

class Prefs {
public:
    Prefs() = default;
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // Opens (creating when needed) dataDir/prefs.sqlite3. Returns false when it cannot be
    // written: the saved values are then read from the file when it can be read, new values
    // are kept in memory, and each later write tries the folder again.
    bool open(const std::filesystem::path& dataDir);
    void openInMemory();
    void close();
    bool isOpen() const { return db_ != nullptr; }
    // True while the values read come from no file (opened in memory, or no file could be
    // opened even for reading).
    bool inMemory() const { return db_ != nullptr && !onFile_; }

    int32_t getInt(const std::string& key, int32_t defaultValue) const;
    std::optional<int32_t> find(const std::string& key) const;
    bool hasKey(const std::string& key) const { return find(key).has_value(); }
    void setInt(const std::string& key, int32_t value);
    void deleteKey(const std::string& key);
    void deleteAll();
    std::vector<std::pair<std::string, int32_t>> all() const;

    // Writes made while a Group lives are written together when the outermost one ends.
    // Reads inside see them at once.
    class Group {
    public:
        explicit Group(Prefs& p);
        Group();  // on prefs()
        ~Group();
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;

    private:
        Prefs& p_;
    };

    // Writes what is waiting in memory; true when nothing is left waiting. Cheap when nothing
    // waits; the game calls it now and then so that progress reaches the disk once the folder
    // can be written again.
    bool retry();
    // Writes that could not be written yet (0 when the store is up to date).
    size_t waitingWrites() const { return pending_.size(); }
    // True from a failed write until a write succeeds again.
    bool writeFailing() const { return failing_; }

    // Tests: called before each write of a transaction is applied, with the key ("" for delete
    // all); a kill there leaves a transaction half-done, which must be rolled back.
    void setWriteHook(std::function<void(const std::string& key)> hook) { writeHook_ = std::move(hook); }

    const std::filesystem::path& file() const { return file_; }
    // Where a corrupt store was moved by the last open, if it was.
    const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }

    // How long a write waits for another process holding the file before it fails.
    static constexpr int kBusyTimeoutMs = 250;

    // The text shown to the player when saving stops working.
    static constexpr const char* kCannotSaveNotice =
        "Progress cannot be saved: the data folder cannot be written. Playing on; it will be saved when it can.";
    // The game's own words for that notice, in the player's language, asked when it is shown;
    // an empty answer (or none set) shows kCannotSaveNotice. It must not write to the store. A
    // notice already on screen (the folder failed when the store was opened) is said again in them.
    void setCannotSaveText(std::function<std::string()> text);

private:
    enum class OpenResult { Ok, Corrupt, Unusable };
    struct Op {
        enum Kind { Set, Delete, Clear } kind;
        std::string key;
        int32_t value = 0;
    };
    void ensureOpen() const;
    void openMemoryDb() const;
    OpenResult openFile(const std::filesystem::path& file, std::string& why, bool readOnly = false,
                        sqlite3** out = nullptr);
    void fallBackToMemory();
    void degrade(const std::string& why);
    void write(Op op);
    bool flush();
    bool applyPending(std::string& why);
    bool reopenForWriting(std::string& why);
    bool fileReplaced() const;
    void rememberFileId();
    void reportFailure(const std::string& why);
    std::string cannotSaveNotice() const;
    std::optional<std::optional<int32_t>> fromMemory(const std::string& key) const;

    mutable sqlite3* db_ = nullptr;
    bool onFile_ = false;    // db_ reads the file (else an in-memory database)
    bool writable_ = false;  // writes can go to db_ (a read-write file, or a store in memory only)
    std::filesystem::path dataDir_;
    std::filesystem::path file_;
    dev_t fileDev_ = 0;
    ino_t fileIno_ = 0;
    std::optional<std::filesystem::path> movedAside_;
    // Writes not on disk yet, in order, and what they make the values read.
    std::vector<Op> pending_;
    std::map<std::string, std::optional<int32_t>> memory_;
    bool memoryCleared_ = false;
    int groupDepth_ = 0;
    size_t groupStart_ = 0;
    bool failing_ = false;
    std::function<void(const std::string&)> writeHook_;
    std::function<std::string()> cannotSaveText_;
};

// Tries the writes that wait now and then, so progress reaches the disk once the folder can
// be written again even when the game writes nothing new.
class PrefsRetry : public System {
public:
    static constexpr int kRetrySeconds = 2;
    void onEndOfFrame(World&) override;

private:
    std::chrono::steady_clock::time_point last_{};
};

// The process's store; opened in memory (with one log line) if nobody opened it first.
Prefs& prefs();
// $XDG_DATA_HOME/loosecargo, else ~/.local/share/loosecargo, else ./data.
std::filesystem::path defaultDataDir();

}  // namespace eng
