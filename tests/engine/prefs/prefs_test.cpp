/*
 * Drives a Prefs store through its public calls and checks what it leaves behind: the values it
 * reads back, the file another connection finds, the log lines and the on-screen notice. Each
 * PrefsTest works in a temporary folder of its own, and the fixture's log sink gathers messages in
 * `lines`, which tests clear before a step whose messages they count. Damage, locks, kills and
 * refused writes are staged with raw SQLite, file calls, a raised signal or failing_disk. Where a
 * restart matters, a scope closes the first store before a second one opens the file, so a value
 * can only have come from disk.
 */
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/notice.h"
#include "failing_disk.h"

namespace fs = std::filesystem;
using eng::Prefs;
using eng::log::Level;

namespace {

// Both ends of the int32_t range go through the store in kAwkwardEntries, so a value narrowed or
// sign-changed on its way through SQLite's 64-bit integers would show.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Reads byte for byte, so that a damaged store can be compared with its moved copy. A file that
// cannot be opened gives an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file, which also turns a valid store from an earlier step into a damaged one.
// The parent folder must exist already.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on a file through a connection of its own, as another program would.
void runSql(const fs::path& file, const std::string& sql) {
    // sqlite3_open creates a missing file, and the cases with a wrongly shaped table rely on that:
    // they start from an empty folder and build the file with this SQL alone.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // EXPECT and not ASSERT, so that the message is freed and the connection closed after a failed
    // statement too. A connection left open could hold a lock that the store under test then runs
    // into.
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// What another program would find in the file: opened through a store of its own.
std::vector<std::pair<std::string, int32_t>> onDisk(const fs::path& dir) {
    // This second store knows nothing of writes the first one still keeps in memory, so whatever
    // it lists has reached the file. Callers compare with a non-empty list; a reader that had
    // fallen back to memory would list nothing and fail them.
    Prefs reader;
    reader.open(dir);
    return reader.all();
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so the template has to be a writable array
        // and not a string literal.
        char tmpl[] = "/tmp/lc_prefs_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // The sink holds a pointer to this fixture, which gtest destroys after the test. TearDown
        // must take it out again, or a later log line would write into a dead object.
        eng::log::setSink([this](Level l, const std::string& s) { lines.push_back({l, s}); });
    }
    void TearDown() override {
        eng::log::setSink({});
        // The error_code form keeps a failed clean-up from throwing. TearDown also runs when SetUp
        // stopped early; `dir` is then empty and nothing is removed.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path file() const { return dir / "prefs.sqlite3"; }
    int count(Level l) const {
        int n = 0;
        // The comparison adds 1 or 0, so the sum is the number of lines at that level since
        // `lines` was last cleared.
        for (const auto& [level, text] : lines) n += level == l;
        return n;
    }
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            // rfind with position 0 matches only at the start of the name. SQLite may keep a
            // journal beside a database under the same name plus \"-journal\"; such a companion is
            // no copy of its own and must not be counted.
            if (name.rfind("prefs.sqlite3.corrupt-", 0) == 0 && name.find("-journal") == std::string::npos)
                out.push_back(e.path());
        }
        return out;
    }

    fs::path dir;
    std::vector<std::pair<Level, std::string>> lines;
};

// Keys that would break a store that spliced them into SQL or cut them at odd bytes.
const std::vector<std::pair<std::string, int32_t>> kAwkwardEntries = {
    {"plain", 1},
    {"it's", -1},
    {"say \"hi\"", 0},
    {"x'); DROP TABLE prefs; --", kMax},
    {"a; b; c", kMin},
    {"ключ", 42},
    {"日本語のキー", -42},
    {"truck 🚚", 7},
    {"", 5},
    {"tab\there\nnew line", 9},
    {std::string("nul\0inside", 10), 11},
    {"?1 :name @x $y %s", 12},
    {"Key", 100},
    {"key", 200},  // case matters
};

TEST_F(PrefsTest, ValuesAndKeysSurviveARestartVerbatim) {
    {
        Prefs p;
        ASSERT_TRUE(p.open(dir));
        EXPECT_EQ(p.file(), file());
        EXPECT_FALSE(p.inMemory());
        for (const auto& [k, v] : kAwkwardEntries) p.setInt(k, v);
    }
    // The first store is gone by now, so these reads can only be served from the file.
    Prefs p;
    ASSERT_TRUE(p.open(dir));
    for (const auto& [k, v] : kAwkwardEntries) {
        ASSERT_TRUE(p.find(k).has_value()) << "key '" << k << "'";
        EXPECT_EQ(*p.find(k), v) << "key '" << k << "'";
    }
    auto expected = kAwkwardEntries;
    // all() is expected in byte order of the keys: the empty key first, \"Key\" before \"key\",
    // and the Cyrillic and Japanese keys after those that begin with ASCII letters. Sorting
    // std::string pairs gives the same order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(p.all(), expected);
    EXPECT_EQ(count(Level::Warn) + count(Level::Error), 0);
}

TEST_F(PrefsTest, AbsentKeysReadTheirDefaultAndWritesReplace) {
    Prefs p;
    ASSERT_TRUE(p.open(dir));
    EXPECT_EQ(p.getInt("CLevel", 0), 0);
    EXPECT_EQ(p.getInt("cMusic", 10), 10);
    EXPECT_EQ(p.getInt("cLanguage", -1), -1);
    // The three reads above must not store the defaults they returned, or the key would now exist.
    EXPECT_FALSE(p.hasKey("CLevel"));

    p.setInt("CLevel", 3);
    p.setInt("CLevel", 4);
    EXPECT_EQ(p.getInt("CLevel", 0), 4);
    // A stored value equal to a default is still present.
    p.setInt("cMusic", 10);
    EXPECT_TRUE(p.hasKey("cMusic"));

    p.deleteKey("CLevel");
    // Deleting a key that is not there is no error and leaves the other entries alone.
    p.deleteKey("never-there");
    EXPECT_EQ(p.getInt("CLevel", -7), -7);
    EXPECT_EQ(p.all(), (std::vector<std::pair<std::string, int32_t>>{{"cMusic", 10}}));
}

TEST_F(PrefsTest, DeleteAllEmptiesTheStoreForGood) {
    {
        Prefs p;
        ASSERT_TRUE(p.open(dir));
        p.setInt("a", 1);
        p.setInt("b", 2);
        p.deleteAll();
        EXPECT_TRUE(p.all().empty());
        p.setInt("c", 3);  // the table is still there after emptying it
    }
    // A fresh store shows that the clear itself was saved: had only the memory been emptied, \"a\"
    // and \"b\" would be back beside \"c\".
    Prefs p;
    ASSERT_TRUE(p.open(dir));
    EXPECT_EQ(p.all(), (std::vector<std::pair<std::string, int32_t>>{{"c", 3}}));
}

TEST_F(PrefsTest, EachWriteReachesTheFileAtOnce) {
    // Nothing is held back in an open transaction or a cache: a second connection (another
    // run that starts while this one is alive) sees every write as it returns.
    Prefs a, b;
    ASSERT_TRUE(a.open(dir));
    a.setInt("playerMoney", 1500);
    ASSERT_TRUE(b.open(dir));
    EXPECT_EQ(b.getInt("playerMoney", 0), 1500);
    // Here the write goes the other way: `a` was open long before and wrote 1500 itself, yet must
    // answer 900. It may not serve reads from a copy it has not checked against the file.
    b.setInt("playerMoney", 900);
    EXPECT_EQ(a.getInt("playerMoney", 0), 900);
    a.deleteAll();
    EXPECT_FALSE(b.hasKey("playerMoney"));
}

TEST_F(PrefsTest, AWriteBlockedByAnotherProgramWaitsInMemoryWithOneLineAndLandsLater) {
    Prefs p;
    ASSERT_TRUE(p.open(dir));
    p.setInt("CLevel", 5);
    p.setInt("playerMoney", 9);

    // Another program holds the file locked past the busy timeout.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Drops what opening and the two saved writes may have logged, so the single warning counted
    // below belongs to the three blocked writes together.
    lines.clear();
    p.setInt("CLevel", 6);
    // The clear waits in line between two sets. CLevel 6 comes before it and is wiped, scores 2
    // comes after it and stays; reads must apply the waiting writes in that order, which is why
    // CLevel gives its default 0.
    p.deleteAll();
    p.setInt("scores", 2);
    EXPECT_EQ(count(Level::Warn), 1);
    EXPECT_EQ(p.getInt("CLevel", 0), 0) << "reads follow the writes, written or not";
    EXPECT_EQ(p.getInt("scores", 0), 2);
    EXPECT_FALSE(p.retry());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The lock is gone but retry() has not run yet, so the file must still hold the values saved
    // before it: 5 and 9.
    EXPECT_EQ(onDisk(dir), (std::vector<std::pair<std::string, int32_t>>{{"CLevel", 5}, {"playerMoney", 9}}));

    // The waiting writes now land in their order: set CLevel, clear everything, set scores. Only
    // scores remains, and playerMoney 9 goes with the clear although it had been saved long
    // before.
    EXPECT_TRUE(p.retry());
    EXPECT_EQ(onDisk(dir), (std::vector<std::pair<std::string, int32_t>>{{"scores", 2}}));
    EXPECT_EQ(count(Level::Error), 0);
}

// `make` gets the store's path in an empty folder and must leave an unusable file there. The cases
// are of two kinds: bytes SQLite cannot read as a whole database, and sound databases whose
// `prefs` is not the table the store expects.
struct CorruptCase {
    const char* name;
    std::function<void(const fs::path& file)> make;
};

// A store as Prefs makes it, filled in one transaction to spare the syncs.
void makeRealStore(const fs::path& file, int keys) {
    {
        // The scope closes the store before runSql opens the same file; all that is wanted from it
        // is the table in its real shape.
        Prefs p;
        ASSERT_TRUE(p.open(file.parent_path()));
    }
    // Counts from 1 to `keys` and inserts a row for each number. For i = 3 the key is \"mission3\"
    // followed by 40 x's, 48 characters, with the value 3. The padding makes 400 rows fill several
    // pages, so that there is something to cut off or overwrite.
    runSql(file, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                     std::to_string(keys) +
                     ") INSERT INTO prefs SELECT 'mission' || i || printf('%.40c', 'x'), i FROM n");
}

const std::vector<CorruptCase> kCorruptCases = {
    {"garbage bytes", [](const fs::path& f) { writeFile(f, std::string(3000, '\x5a') + "not a database"); }},
    {"text file", [](const fs::path& f) { writeFile(f, "CLevel=3\nplayerMoney=100\n"); }},
    {"header cut short",
     [](const fs::path& f) {
         makeRealStore(f, 3);
         // An SQLite file begins with a header of 100 bytes, so 40 bytes are not even a complete
         // header.
         fs::resize_file(f, 40);
     }},
    {"truncated to half",
     [](const fs::path& f) {
         makeRealStore(f, 400);
         // The first page survives with an intact header, but pages that the header and the tree
         // count on are missing.
         fs::resize_file(f, fs::file_size(f) / 2);
     }},
    {"a page overwritten in the middle",
     [](const fs::path& f) {
         makeRealStore(f, 400);
         // The header of the third 4 KiB page: readable, but its tree no longer adds up.
         std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
         // Offset 8192 is 2 x 4096, the start of the third page. Opening for both reading and
         // writing keeps the rest of the file; writing alone would have emptied it.
         io.seekp(8192);
         io.write("\xff\xff\xff\xff\xff\xff\xff\xff", 8);
     }},
    {"table with an extra column",
     [](const fs::path& f) { runSql(f, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value INTEGER, note TEXT)"); }},
    {"table with other names",
     [](const fs::path& f) { runSql(f, "CREATE TABLE prefs (name TEXT PRIMARY KEY, number INTEGER)"); }},
    {"primary key over both columns",
     [](const fs::path& f) { runSql(f, "CREATE TABLE prefs (key TEXT, value INTEGER, PRIMARY KEY (key, value))"); }},
    {"key without a primary key",
     [](const fs::path& f) { runSql(f, "CREATE TABLE prefs (key TEXT, value INTEGER)"); }},
    {"prefs is a view",
     [](const fs::path& f) { runSql(f, "CREATE TABLE t (a); CREATE VIEW prefs AS SELECT a AS key, a AS value FROM t"); }},
};

TEST_F(PrefsTest, AnUnreadableStoreIsMovedAsideAndReplacedByAnEmptyOne) {
    for (const auto& c : kCorruptCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(file());
        // Taken before the store touches the file, since afterwards the path holds the new empty
        // store. The moved copy must match these bytes exactly, so that nothing is lost for
        // someone who wants to recover it.
        const std::string original = readFile(file());
        lines.clear();

        {
            Prefs p;
            ASSERT_TRUE(p.open(dir));
            EXPECT_FALSE(p.inMemory());
            // ASSERT, because the checks below index lines[0]. The one warning has to name both
            // the store's path and the place the damaged file went to.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].first, Level::Warn);
            EXPECT_NE(lines[0].second.find(file().string()), std::string::npos) << lines[0].second;

            ASSERT_TRUE(p.movedAside().has_value());
            // The name is the 22-character prefix plus 15 for the time: 8 digits of date, a dash
            // and 6 digits of time, 37 in all. The exact length can be asked for because the
            // folder was emptied for each case, so no earlier copy holds the name.
            const std::string asideName = p.movedAside()->filename().string();
            EXPECT_EQ(asideName.rfind("prefs.sqlite3.corrupt-", 0), 0u) << asideName;
            // prefs.sqlite3.corrupt-YYYYMMDD-HHMMSS
            EXPECT_EQ(asideName.size(), std::string("prefs.sqlite3.corrupt-").size() + 15) << asideName;
            EXPECT_EQ(readFile(*p.movedAside()), original);
            EXPECT_NE(lines[0].second.find(p.movedAside()->string()), std::string::npos);

            EXPECT_EQ(p.getInt("CLevel", 0), 0);
            EXPECT_EQ(p.getInt("cMusic", 10), 10);
            p.setInt("CLevel", 2);
        }
        // The replacement must be an ordinary store: opened again it logs nothing, moves nothing
        // aside and still has the 2 written into it.
        lines.clear();
        Prefs p;
        ASSERT_TRUE(p.open(dir));
        EXPECT_FALSE(p.movedAside().has_value());
        EXPECT_TRUE(lines.empty());
        EXPECT_EQ(p.getInt("CLevel", 0), 2);
    }
}

TEST_F(PrefsTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    // Several damaged files within the same second need distinct names.
    std::set<fs::path> seen;
    for (int i = 0; i < 3; ++i) {
        writeFile(file(), "damaged store number " + std::to_string(i));
        Prefs p;
        ASSERT_TRUE(p.open(dir));
        ASSERT_TRUE(p.movedAside().has_value());
        // insert().second is false for a path seen before, so this fails as soon as two copies
        // share a name.
        EXPECT_TRUE(seen.insert(*p.movedAside()).second) << *p.movedAside();
    }
    const auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 3u);
    // Distinct names alone do not show that every copy survived. The three different texts must
    // all still be there to read.
    std::set<std::string> contents;
    for (const auto& f : aside) contents.insert(readFile(f));
    EXPECT_EQ(contents, (std::set<std::string>{"damaged store number 0", "damaged store number 1",
                                               "damaged store number 2"}));
}

TEST_F(PrefsTest, AValueThatIsNoInt32ReadsTheDefaultWhileTheRestStays) {
    {
        Prefs p;
        ASSERT_TRUE(p.open(dir));
        p.setInt("good", 4);
    }
    // None of the three fits: a text, 2^32, which cut to 32 bits would read as 0, and 2.5, which
    // rounded down would read as 2. The default -3 used below differs from all of these, so a
    // silent conversion cannot pass for it.
    runSql(file(),
           "INSERT INTO prefs VALUES ('text', 'twelve'); INSERT INTO prefs VALUES ('big', 4294967296);"
           "INSERT INTO prefs VALUES ('real', 2.5)");
    Prefs p;
    ASSERT_TRUE(p.open(dir));
    EXPECT_FALSE(p.movedAside().has_value());
    lines.clear();
    for (const char* k : {"text", "big", "real"}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(p.getInt(k, -3), -3);
    }
    // One warning for each of the three reads. The count is taken before all() runs, so it does
    // not depend on what listing the entries logs.
    EXPECT_EQ(count(Level::Warn), 3);
    EXPECT_EQ(p.getInt("good", 0), 4);
    EXPECT_EQ(p.all(), (std::vector<std::pair<std::string, int32_t>>{{"good", 4}}));
    // A write replaces the unusable value, after which the key reads normally again.
    p.setInt("big", 8);
    EXPECT_EQ(p.getInt("big", 0), 8);
}

TEST_F(PrefsTest, AnUnusableDataFolderFallsBackToMemory) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& root)> prepare;  // returns the data folder to open
    };
    const std::vector<Case> cases = {
        {"folder below a plain file",
         [](const fs::path& root) {
             // No folder can be made below a plain file, whoever runs the test; this holds for
             // root too, unlike file modes.
             writeFile(root / "blocker", "x");
             return root / "blocker" / "loosecargo";
         }},
        {"store name taken by a folder",
         [](const fs::path& root) {
             // The data folder itself is fine, but a folder sits under the store's file name, so
             // SQLite cannot open it as a database.
             fs::create_directories(root / "data" / "prefs.sqlite3");
             return root / "data";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = dir / c.name;
        fs::create_directories(root);
        const fs::path dataDir = c.prepare(root);
        lines.clear();

        Prefs p;
        // false says only that nothing will be saved. The store is open all the same and takes
        // reads and writes, so the game needs no second path for this case.
        EXPECT_FALSE(p.open(dataDir));
        EXPECT_EQ(lines.size(), 1u);
        EXPECT_EQ(count(Level::Warn), 1);
        EXPECT_TRUE(p.isOpen());
        EXPECT_TRUE(p.inMemory());
        EXPECT_FALSE(p.movedAside().has_value());
        p.setInt("CLevel", 9);
        EXPECT_EQ(p.getInt("CLevel", 0), 9);
        EXPECT_EQ(count(Level::Error), 0);
    }
    // A folder in the way is not a damaged store: it must be left in place and not be moved aside.
    // The path repeats the case's name, which is also the name of its root folder.
    EXPECT_TRUE(fs::is_directory(dir / "store name taken by a folder" / "data" / "prefs.sqlite3"));
}

TEST_F(PrefsTest, AStoreNobodyOpenedLivesInMemoryWithOneLogLine) {
    Prefs p;
    EXPECT_FALSE(p.isOpen());
    // The first use decides: a read or write on a store that is not open sets up an in-memory one
    // instead of failing.
    EXPECT_EQ(p.getInt("CLevel", 1), 1);
    p.setInt("CLevel", 2);
    EXPECT_EQ(p.getInt("CLevel", 1), 2);
    EXPECT_TRUE(p.inMemory());
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(count(Level::Info), 1);

    // Opening a file later switches to it; nothing of the in-memory run is written there.
    ASSERT_TRUE(p.open(dir));
    EXPECT_FALSE(p.hasKey("CLevel"));
    EXPECT_FALSE(p.inMemory());

    // eng::prefs() hands out the same store at every call, for the whole process. Closing it
    // before and after keeps this test apart from others that use it.
    eng::prefs().close();
    eng::prefs().openInMemory();
    eng::prefs().setInt("x", 1);
    EXPECT_EQ(eng::prefs().getInt("x", 0), 1);
    eng::prefs().close();
}

// ---- groups, kills and folders that cannot be written

TEST_F(PrefsTest, AGroupKilledAtAnyWriteLeavesAllOfItOrNone) {
    const std::vector<std::pair<std::string, int32_t>> before = {{"CLevel", 4}, {"mission4", 1}, {"playerMoney", 90}};
    // A delivery-sized group, and one that starts by clearing everything (a new game).
    struct Case {
        const char* what;
        bool clears;
    };
    for (const Case c : {Case{"sets", false}, Case{"clear then sets", true}}) {
        // Writes are counted from 0. Without the clear, write 4 is doneMissions, the last of the
        // group; with it the clear is write 0 and write 4 is scores.
        for (int killAt = 0; killAt < 5; ++killAt) {
            SCOPED_TRACE(std::string(c.what) + ", killed before write " + std::to_string(killAt));
            fs::remove_all(dir);
            fs::create_directories(dir);
            {
                Prefs p;
                ASSERT_TRUE(p.open(dir));
                for (const auto& [k, v] : before) p.setInt(k, v);
            }
            // The block runs in a child process, so the kill spares the test itself. The parent
            // closed its own store in the scope above, as an SQLite connection must not be carried
            // into a forked process.
            EXPECT_EXIT(
                {
                    Prefs p;
                    p.open(dir);
                    int n = 0;
                    p.setWriteHook([&](const std::string&) {
                        // SIGKILL cannot be caught, so no destructor runs: neither the group nor
                        // the store gets a chance to tidy up. n++ compares first and counts
                        // afterwards, so killAt 0 strikes at the first write.
                        if (n++ == killAt) raise(SIGKILL);
                    });
                    Prefs::Group g(p);
                    if (c.clears) p.deleteAll();
                    p.setInt("CLevel", 5);
                    p.setInt("mission4", 3);
                    p.setInt("playerMoney", 92);
                    p.setInt("scores", 3);
                    p.setInt("doneMissions", 1);
                },
                ::testing::KilledBySignal(SIGKILL), "");
            EXPECT_EQ(onDisk(dir), before);
        }
    }
    // Goes on with the folder of the last killed run, which still holds `before`. Now the group
    // ends normally and its writes must appear together, with mission4 left at 1.
    Prefs p;
    ASSERT_TRUE(p.open(dir));
    {
        Prefs::Group g(p);
        p.setInt("CLevel", 5);
        {
            Prefs::Group inner(p);
            p.setInt("playerMoney", 92);
        }
        EXPECT_EQ(onDisk(dir), before) << "an inner group waits for the outer one";
        EXPECT_EQ(p.getInt("playerMoney", 0), 92) << "reads inside a group see its writes";
    }
    EXPECT_EQ(onDisk(dir), (std::vector<std::pair<std::string, int32_t>>{{"CLevel", 5}, {"mission4", 1}, {"playerMoney", 92}}));
}

TEST_F(PrefsTest, AGroupCutShortByAnErrorIsDroppedWhole) {
    Prefs p;
    ASSERT_TRUE(p.open(dir));
    p.setInt("CLevel", 1);
    try {
        // The exception destroys the group while the stack unwinds. It must tell that from a
        // normal end of scope and discard its writes, the clear included.
        Prefs::Group g(p);
        p.setInt("CLevel", 2);
        p.deleteAll();
        throw std::runtime_error("half-way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(p.getInt("CLevel", 0), 1);
    // Nothing may stay in the waiting list either, or a later retry() would save half of a broken
    // group.
    EXPECT_EQ(p.waitingWrites(), 0u);
    EXPECT_EQ(onDisk(dir), (std::vector<std::pair<std::string, int32_t>>{{"CLevel", 1}}));
}

TEST_F(PrefsTest, ADiskThatRefusesWritesKeepsProgressInMemoryAndSavesItLater) {
    failing_disk::install();
    struct Case {
        const char* what;
        failing_disk::Fault fault;
    };
    for (const Case& c : {Case{"full disk", failing_disk::Fault::Full},
                          Case{"read-only folder", failing_disk::Fault::ReadOnly}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        lines.clear();
        eng::notice::clear();
        Prefs p;
        ASSERT_TRUE(p.open(dir));
        // Saved while the disk still works, so there is an older state, 3 and 50, that the failed
        // writes must leave untouched.
        p.setInt("CLevel", 3);
        p.setInt("playerMoney", 50);

        failing_disk::set(c.fault);
        {
            // Unlike a group ended by an exception, one that the disk refuses is kept whole and
            // waits for the next retry().
            Prefs::Group delivery(p);
            p.setInt("CLevel", 4);
            p.setInt("playerMoney", 53);
        }
        p.setInt("scores", 3);
        // Deleted and set again while nothing can be saved. Replayed out of order, the delete
        // would come last and lose the 53.
        p.deleteKey("playerMoney");
        p.setInt("playerMoney", 53);
        EXPECT_TRUE(p.writeFailing());
        EXPECT_FALSE(p.retry());
        // Played on: every read sees the progress; the problem is said once.
        EXPECT_EQ(p.getInt("CLevel", 0), 4);
        EXPECT_EQ(p.getInt("playerMoney", 0), 53);
        EXPECT_EQ(p.getInt("scores", 0), 3);
        EXPECT_EQ(count(Level::Warn), 1);
        EXPECT_EQ(count(Level::Error), 0);
        EXPECT_EQ(eng::notice::current(), Prefs::kCannotSaveNotice);
        // The fault applies to every store in the process, so it has to be lifted before onDisk
        // opens its own. `p` has not retried yet, hence the old values.
        failing_disk::set(failing_disk::Fault::None);
        EXPECT_EQ(onDisk(dir), (std::vector<std::pair<std::string, int32_t>>{{"CLevel", 3}, {"playerMoney", 50}}))
            << "what was saved stays as it was";

        EXPECT_TRUE(p.retry());
        EXPECT_FALSE(p.writeFailing());
        EXPECT_EQ(p.waitingWrites(), 0u);
        EXPECT_EQ(onDisk(dir),
                  (std::vector<std::pair<std::string, int32_t>>{{"CLevel", 4}, {"playerMoney", 53}, {"scores", 3}}));
        EXPECT_EQ(count(Level::Info), 1) << "saving works again";
    }
}

TEST_F(PrefsTest, ARemovedDataFolderIsMadeAgainWithEverythingInIt) {
    struct Case {
        const char* what;
        bool blocked;  // a plain file stands where the folder was, until it is taken away
    };
    for (const Case& c : {Case{"removed", false}, Case{"removed and blocked for a while", true}}) {
        SCOPED_TRACE(c.what);
        const fs::path data = dir / "data";
        fs::remove_all(data);
        lines.clear();
        Prefs p;
        ASSERT_TRUE(p.open(data));
        p.setInt("CLevel", 7);
        p.setInt("playerMoney", 70);
        // The folder goes while the store has its file open. On Linux an open file can still be
        // written after its name is gone, so a write that succeeds does not prove that anything
        // was kept.
        fs::remove_all(data);
        if (c.blocked) writeFile(data, "x");

        // With nothing in the way, this write alone has to bring the folder back; retry() is
        // called only in the blocked case. playerMoney 70 stood only in the removed file, so the
        // store must still know what it saved earlier.
        p.setInt("CLevel", 8);
        EXPECT_EQ(p.getInt("CLevel", 0), 8);
        EXPECT_EQ(p.getInt("playerMoney", 0), 70);
        if (c.blocked) {
            EXPECT_TRUE(p.writeFailing());
            EXPECT_EQ(count(Level::Warn), 1);
            fs::remove(data);
            EXPECT_TRUE(p.retry());
        }
        EXPECT_FALSE(p.writeFailing());
        EXPECT_EQ(onDisk(data), (std::vector<std::pair<std::string, int32_t>>{{"CLevel", 8}, {"playerMoney", 70}}));
    }
}

TEST_F(PrefsTest, TheCannotSaveNoticeUsesTheGamesWordsAlsoWhenItCameFirst) {
    // A plain file where the data folder should be: the store fails as it opens, before the
    // game has said how the notice reads in the player's language.
    const fs::path data = dir / "blocked";
    writeFile(data, "x");
    eng::notice::clear();
    Prefs p;
    EXPECT_FALSE(p.open(data / "data"));
    EXPECT_EQ(eng::notice::current(), Prefs::kCannotSaveNotice);
    // The notice is on screen at this moment, so setting the text has to replace it at once.
    // Below, after a clear, the same call must show nothing.
    p.setCannotSaveText([] { return std::string("Прогресс не сохраняется"); });
    EXPECT_EQ(eng::notice::current(), "Прогресс не сохраняется") << "said again in the game's words";

    // A notice gone from the screen is not brought back; an empty answer falls back to English.
    eng::notice::clear();
    p.setCannotSaveText([] { return std::string(); });
    EXPECT_EQ(eng::notice::current(), "");
    // A second failure raises the notice again and asks the function set last, whose empty answer
    // gives the built-in text.
    EXPECT_FALSE(p.open(data / "data"));
    EXPECT_EQ(eng::notice::current(), Prefs::kCannotSaveNotice);
    fs::remove(data);
}

TEST(DefaultDataDir, FollowsXdgThenHome) {
    struct Env {
        const char* name;
        std::optional<std::string> saved;
    };
    // The optional keeps \"not set\" apart from \"set but empty\", so that the restore at the end
    // can unset a variable that did not exist.
    std::vector<Env> env = {{"XDG_DATA_HOME", {}}, {"HOME", {}}};
    // Copied into a string, because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    for (auto& e : env)
        if (const char* v = getenv(e.name)) e.saved = v;

    struct Case {
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    // Only an absolute XDG_DATA_HOME counts. An empty, relative or unset one leads to .local/share
    // below HOME, and with neither variable the result is the relative folder \"data\".
    const std::vector<Case> cases = {
        {"/xdg/data", "/home/p", "/xdg/data/loosecargo"},
        {"", "/home/p", "/home/p/.local/share/loosecargo"},
        {"relative/dir", "/home/p", "/home/p/.local/share/loosecargo"},
        {nullptr, "/home/p", "/home/p/.local/share/loosecargo"},
        {nullptr, nullptr, "data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)"));
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(eng::defaultDataDir(), c.expected);
    }
    for (auto& e : env) e.saved ? setenv(e.name, e.saved->c_str(), 1) : unsetenv(e.name);
}

}  // namespace
