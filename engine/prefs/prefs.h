#pragma once
// The saved store: 32-bit integers under string keys, in SQLite in the user's data folder.
// Every write is its own durable, atomic transaction; keys are bound parameters. A store that
// cannot be read is reported once, moved aside and replaced by an empty one.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace eng {

class Prefs {
public:
    Prefs() = default;
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // Opens (creating when needed) dataDir/prefs.sqlite3. Returns false only when no store
    // could be made at all; the store then lives in memory for this run.
    bool open(const std::filesystem::path& dataDir);
    void openInMemory();
    void close();
    bool isOpen() const { return db_ != nullptr; }
    // True while values last only for this run (opened in memory, or the file was unusable).
    bool inMemory() const { return db_ != nullptr && file_.empty(); }

    int32_t getInt(const std::string& key, int32_t defaultValue) const;
    std::optional<int32_t> find(const std::string& key) const;
    bool hasKey(const std::string& key) const { return find(key).has_value(); }
    void setInt(const std::string& key, int32_t value);
    void deleteKey(const std::string& key);
    void deleteAll();
    std::vector<std::pair<std::string, int32_t>> all() const;

    const std::filesystem::path& file() const { return file_; }
    // Where a corrupt store was moved by the last open, if it was.
    const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }

    // How long a write waits for another process holding the file before it fails.
    static constexpr int kBusyTimeoutMs = 250;

private:
    enum class OpenResult { Ok, Corrupt, Unusable };
    void ensureOpen() const;
    void openMemoryDb() const;
    OpenResult openFile(const std::filesystem::path& file, std::string& why);
    void fallBackToMemory();
    mutable sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    std::optional<std::filesystem::path> movedAside_;
};

// The process's store; opened in memory (with one log line) if nobody opened it first.
Prefs& prefs();
// $XDG_DATA_HOME/loosecargo, else ~/.local/share/loosecargo, else ./data.
std::filesystem::path defaultDataDir();

}  // namespace eng
