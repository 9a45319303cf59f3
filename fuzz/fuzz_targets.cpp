#include "fuzz/fuzz_targets.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#ifdef LC_FUZZ_FORK
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>
#endif

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/audio/clip_library.h"
#include "engine/automation/script_error.h"
#include "engine/automation/script_runner.h"
#include "engine/content/content_error.h"
#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/engine_setup.h"
#include "engine/input/device.h"
#include "engine/input/input_bindings.h"
#include "engine/prefs/prefs.h"
#include "engine/services/device_clock.h"
#include "game/game_setup.h"
#include "game/shell/game_localization.h"

#ifdef LC_FUZZ_FORK
// The bounds of the coverage counters clang puts in the program (one module: all linked in).
extern "C" {
extern uint8_t __start___sancov_cntrs[];
extern uint8_t __stop___sancov_cntrs[];
}
#endif

namespace lc::fuzz {

namespace fs = std::filesystem;

namespace {

// Once per process: types registered, the log quiet (a million inputs would print millions of
// lines), a scratch folder of our own.
const fs::path& setUp() {
    static const fs::path dir = [] {
        eng::registerEngineTypes();
        eng::log::setMinLevel(eng::log::Level::Error);
        eng::log::setSink([](eng::log::Level, const std::string&) {});
        const fs::path shm = "/dev/shm";
        std::error_code ec;
        const fs::path base = fs::is_directory(shm, ec) ? shm : fs::temp_directory_path();
        fs::path d = base / ("lc_fuzz_" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    // Gone at a normal exit (the suite, a finished fuzzing run): /dev/shm is memory.
    static const bool cleaned = [] {
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(dir, ec);
        });
        return true;
    }();
    (void)cleaned;
    return dir;
}

// Keeps what the game does more with than draw: objects with a tag or a collider (the truck
// and the traffic hit them as shipped), whole trees under an object with any other component
// (a circuit and its waypoints), and the objects above those. Returns false when `o` only
// draws, and so does everything below it.
bool keepUndrawn(eng::Json& o) {
    bool kept = o.contains("tag") && o["tag"].is_string() && !o["tag"].get<std::string>().empty();
    bool collides = false;
    if (o.contains("components"))
        for (const eng::Json& c : o["components"]) {
            const std::string type = c.value("type", "");
            if (type == "MeshRenderer") continue;
            kept = true;
            const std::string suffix = "Collider";
            if (type.size() < suffix.size() || type.compare(type.size() - suffix.size(), suffix.size(), suffix) != 0)
                return true;
            collides = true;
        }
    // A wall or a stem that only collides loses its meshes too: the level's start would merge
    // them into batches, drawing work of a tenth of a second under the sanitizers.
    if (collides && !o.contains("tag")) {
        eng::Json components = eng::Json::array();
        for (eng::Json& c : o["components"])
            if (c.value("type", "") != "MeshRenderer") components.push_back(std::move(c));
        o["components"] = std::move(components);
    }
    if (o.contains("children")) {
        eng::Json children = eng::Json::array();
        for (eng::Json& c : o["children"])
            if (keepUndrawn(c)) children.push_back(std::move(c));
        kept = kept || !children.empty();
        o["children"] = std::move(children);
    }
    return kept;
}

// The shipped content with the open world's drawing-only objects left out (road lines,
// pavements, lamps, signs, facades, tree crowns: thousands of objects the level builds and
// batches on every load, which made a scenario input cost a quarter of a second). Everything
// that collides or does something stays where it is, and every scene, template and table is
// the shipped file (links to it).
fs::path lightContent(const fs::path& dir) {
    const fs::path shipped = eng::ContentLibrary::defaultRoot();
    const fs::path root = dir / "light_content";
    fs::remove_all(root);
    fs::create_directories(root / "templates");
    for (const auto& e : fs::directory_iterator(shipped))
        if (e.path().filename() != "templates") fs::create_directory_symlink(e.path(), root / e.path().filename());
    for (const auto& e : fs::directory_iterator(shipped / "templates"))
        if (e.path().filename() != "World.json") fs::create_symlink(e.path(), root / "templates" / e.path().filename());
    std::ifstream in(shipped / "templates" / "World.json");
    eng::Json world = eng::Json::parse(in);
    eng::Json groups = eng::Json::array();  // the root's own components (the batch) stay
    for (eng::Json& g : world["children"])
        if (keepUndrawn(g)) groups.push_back(std::move(g));
    world["children"] = std::move(groups);
    std::ofstream(root / "templates" / "World.json") << world.dump();
    return root;
}

void writeFile(const fs::path& p, const uint8_t* data, size_t size) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

// Blank and comment lines are skipped, as the runner skips them; a line counts only as written
// (no comment, quote, tab or carriage return in it), so another spelling just runs afresh.
size_t openingOf(const std::string& text, std::string& lines, bool toLoad) {
    size_t pos = 0;
    bool loaded = false;
    lines.clear();
    while (pos < text.size()) {
        const size_t end = text.find('\n', pos);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(pos, (end == std::string::npos ? text.size() : end) - pos);
        pos = next;
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        if (line.find_first_of("#\"\r\t") != std::string::npos) return 0;
        lines += line + "\n";
        if (loaded) return startsWith(line, "wait ") ? pos : 0;
        if (startsWith(line, "load ")) {
            if (toLoad) return pos;
            loaded = true;
        } else if (!startsWith(line, "prefs ")) {
            return 0;
        }
    }
    return 0;
}

namespace {

// A scenario's run so far: its world, and the runner with its frame step, frame budget and
// pressed pointers.
struct Session {
    std::ostringstream out, err;
    std::unique_ptr<eng::World> world;
    std::unique_ptr<eng::ScriptRunner> runner;
};

std::unique_ptr<Session> newSession(const fs::path& root) {
    setUp();
    // As a headless start finds them, whatever an earlier input did: the store, the device,
    // its clock's day, the language.
    eng::prefs().openInMemory();
    eng::device().reset();
    eng::deviceClock().setToday(eng::DeviceClock::dayFromCivil(2026, 1, 1));
    lc::GameLocalization::reset();
    auto s = std::make_unique<Session>();
    s->world = std::make_unique<eng::World>();
    if (eng::content().root() != root) eng::content().setRoot(root);
    eng::content().install(*s->world);
    eng::installEngineSystems(*s->world);
    lc::registerGame(*s->world);
    s->runner = std::make_unique<eng::ScriptRunner>(*s->world, s->out, s->err);
    // Nothing may leave the process: no screenshots over the fuzzing machine's files.
    s->runner->addCommand("screenshot", [](eng::ScriptRunner&, const eng::ScriptRunner::Line&) {
        throw eng::ScriptError("no screenshots while fuzzing");
    });
    s->runner->setFrameBudget(600);
    return s;
}

// Goes on from an opening the session ran, with the store as the opening left it: what a
// child forked from a kept opening does.
int goOn(Session& s, const std::vector<std::pair<std::string, int32_t>>& saved, const std::string& rest) {
    eng::prefs().openInMemory();
    for (const auto& [key, value] : saved) eng::prefs().setInt(key, value);
    return s.runner->runText(rest);
}

#ifdef LC_FUZZ_FORK
// Most inputs open alike: a level loaded and left to settle for a moment, most of the work an
// input does under the sanitizers. So each opening met (a few of them: the seeds open with other
// saved values) is run once by a keeper process of its own, forked from libFuzzer's,
// which then forks a child for every input with that opening to go on from there. The other
// inputs run in a child of libFuzzer's process, in a world of their own. A child hands its
// coverage counters back before it ends. One world a process: a second would not be the
// current one the engine reads, and the class-wide values would be the last level's.
constexpr long kOpenings = 3;  // of each kind, see keeperFor

uint8_t* sharedCounters(size_t size) {
    static uint8_t* const shared = [&] {
        void* m = mmap(nullptr, size ? size : 1, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) {
            perror("mmap");
            abort();
        }
        return static_cast<uint8_t*>(m);
    }();
    return shared;
}

size_t counterCount() { return static_cast<size_t>(__stop___sancov_cntrs - __start___sancov_cntrs); }

// A child's end: its coverage handed back, no teardown (a level's teardown copies every page it
// touches, and it is what each scene change in a scenario does anyway).
[[noreturn]] void endChild(const char* how, int status, const Session& s) {
    if (std::getenv("LC_FUZZ_VERBOSE"))
        fprintf(stderr, "-- %s, status %d\n%s%s", how, status, s.out.str().c_str(), s.err.str().c_str());
    std::memcpy(sharedCounters(counterCount()), __start___sancov_cntrs, counterCount());
    _exit(0);
}

pid_t forkChild() {
    const pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        abort();
    }
    if (pid == 0) prctl(PR_SET_PDEATHSIG, SIGKILL);  // a timeout ends libFuzzer's process, and all below it
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) {
            perror("waitpid");
            abort();
        }
    return status;
}

bool readAll(int fd, void* data, size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

struct Keeper {
    std::string opening;  // its lines, as written
    pid_t pid = -1;
    int toKeeper = -1, fromKeeper = -1;
    bool usable = false;  // false when the opening stopped on an error: such inputs run afresh
};

// The keeper's life: the opening run once, then a child for each rest sent, its wait status
// sent back. Ends when libFuzzer's process does.
[[noreturn]] void keep(const std::string& opening, const fs::path& root, int in, int out) {
    Session* s = newSession(root).release();
    const bool usable = s->runner->runText(opening) == 0;
    const auto saved = eng::prefs().all();
    const char ok = usable ? 1 : 0;
    if (!writeAll(out, &ok, 1) || !usable) _exit(0);
    for (;;) {
        uint64_t size = 0;
        if (!readAll(in, &size, sizeof size)) _exit(0);
        std::string rest(size, '\0');
        if (!readAll(in, rest.data(), size)) _exit(0);
        const pid_t pid = forkChild();
        if (pid == 0) endChild("resumed", goOn(*s, saved, rest), *s);
        const int status = waitFor(pid);
        if (!writeAll(out, &status, sizeof status)) _exit(0);
    }
}

// `toLoad`: an opening that ends at its load (the level built, not a frame run yet), for the
// inputs whose wait after the load is not one of the kept openings.
Keeper* keeperFor(const std::string& opening, bool toLoad, const fs::path& root) {
    static std::vector<Keeper> keepers[2];
    std::vector<Keeper>& kept = keepers[toLoad ? 1 : 0];
    for (Keeper& k : kept)
        if (k.opening == opening) return &k;
    // An opening that stops on an error costs its level's load all the same: a few tries only.
    if (std::count_if(kept.begin(), kept.end(), [](const Keeper& k) { return k.usable; }) >= kOpenings ||
        kept.size() >= 3 * kOpenings)
        return nullptr;
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) {
        perror("pipe");
        abort();
    }
    Keeper k;
    k.opening = opening;
    k.pid = forkChild();
    if (k.pid == 0) {
        close(down[1]);
        close(up[0]);
        keep(opening, root, down[0], up[1]);
    }
    close(down[0]);
    close(up[1]);
    k.toKeeper = down[1];
    k.fromKeeper = up[0];
    char ok = 0;
    if (!readAll(k.fromKeeper, &ok, 1)) {
        // The opening itself crashed: this input is the one to keep.
        fprintf(stderr, "the opening's process died: %d\n", waitFor(k.pid));
        abort();
    }
    k.usable = ok == 1;
    if (!k.usable) {
        waitFor(k.pid);
        close(k.toKeeper);
        close(k.fromKeeper);
        k.pid = -1;
    }
    kept.push_back(std::move(k));
    return &kept.back();
}

// Read once here, so that no child reads them again: every sound and template file, and the
// data tables.
void warmUp(const fs::path& root) {
    static const bool warm = [&] {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(eng::ClipLibrary::defaultDirectory(), ec))
            if (e.path().extension() == ".wav") {
                std::string name = e.path().stem().string();
                (void)eng::clipLibrary().find(name);
                std::replace(name.begin(), name.end(), '_', ' ');  // as the content names them
                (void)eng::clipLibrary().find(name);
            }
        for (const auto& e : fs::directory_iterator(root / "templates", ec))
            (void)eng::content().templateDocument(e.path().stem().string());
        for (const auto& e : fs::directory_iterator(root / "data", ec))
            if (e.path().extension() == ".json") {
                try {
                    (void)eng::content().loadData(e.path().stem().string());
                } catch (const eng::ContentError&) {
                }
            }
        return true;
    }();
    (void)warm;
}

int forked(const std::string& text, const fs::path& root) {
    if (eng::content().root() != root) eng::content().setRoot(root);
    warmUp(root);
    const size_t counters = counterCount();
    uint8_t* const shared = sharedCounters(counters);
    std::string lines;
    size_t rest = openingOf(text, lines);
    Keeper* keeper = rest > 0 ? keeperFor(lines, false, root) : nullptr;
    if (!keeper || !keeper->usable) {
        rest = openingOf(text, lines, true);
        keeper = rest > 0 ? keeperFor(lines, true, root) : nullptr;
    }
    int status = 0;
    if (keeper && keeper->usable) {
        const std::string more = text.substr(rest);
        const uint64_t size = more.size();
        if (!writeAll(keeper->toKeeper, &size, sizeof size) || !writeAll(keeper->toKeeper, more.data(), more.size()) ||
            !readAll(keeper->fromKeeper, &status, sizeof status)) {
            fprintf(stderr, "the opening's process stopped answering\n");
            abort();
        }
    } else {
        const pid_t pid = forkChild();
        if (pid == 0) {
            Session* s = newSession(root).release();  // the newest world: the current one
            endChild("afresh", s->runner->runText(text), *s);
        }
        status = waitFor(pid);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        std::memcpy(__start___sancov_cntrs, shared, counters);
        return 0;
    }
    // The child printed its report; ending here makes libFuzzer keep the input as a crash.
    if (WIFSIGNALED(status))
        fprintf(stderr, "the scenario's process died of signal %d\n", WTERMSIG(status));
    else
        fprintf(stderr, "the scenario's process exited with %d\n", WEXITSTATUS(status));
    abort();
}
#endif

}  // namespace

const fs::path& scenarioContent() {
    static const fs::path root = lightContent(setUp());
    return root;
}

int scenario(const uint8_t* data, size_t size) {
    const fs::path& root = scenarioContent();
    const std::string text(reinterpret_cast<const char*>(data), size);
#ifdef LC_FUZZ_FORK
    return forked(text, root);
#else
    newSession(root)->runner->runText(text);
    eng::prefs().close();
    return 0;
#endif
}

std::string scenarioOutput(const std::string& text, Split split, const fs::path& root) {
    std::unique_ptr<Session> s = newSession(root.empty() ? scenarioContent() : root);
    int status = 0;
    std::string lines;
    if (const size_t rest = split == Split::Whole ? 0 : openingOf(text, lines, split == Split::AfterLoad); rest > 0) {
        if (s->runner->runText(lines) != 0) return "the opening failed:\n" + s->err.str();
        const auto saved = eng::prefs().all();
        status = goOn(*s, saved, text.substr(rest));
    } else {
        status = s->runner->runText(text);
    }
    std::string out = s->out.str() + "status " + std::to_string(status) + "\n";
    if (status == 2) out += s->err.str();  // the error, to see what stopped it
    s.reset();
    eng::prefs().close();
    return out;
}

int content(const uint8_t* data, size_t size) {
    const fs::path root = setUp() / "content";
    if (size < 1) return 0;
    const uint8_t kind = data[0] % 4;
    ++data;
    --size;
    fs::remove_all(root);
    eng::prefs().openInMemory();
    eng::World world;
    eng::ContentLibrary& lib = eng::content();
    lib.setRoot(root);
    lib.install(world);
    eng::installEngineSystems(world);
    lc::registerGame(world);
    try {
        switch (kind) {
            case 0:
                writeFile(root / "scenes" / "S.json", data, size);
                world.loadSceneNow("S");
                world.frame(1.0f / 60.0f);
                break;
            case 1:
                writeFile(root / "templates" / "T.json", data, size);
                if (eng::PrefabRef p = world.prefab("T")) world.instantiate(*p);
                world.frame(1.0f / 60.0f);
                break;
            case 2:
                writeFile(root / "data" / (std::string(GameLocalization::kResource) + ".json"), data, size);
                GameLocalization::reset();
                GameLocalization::GetCL(0);
                GameLocalization::GetCL(5);
                break;
            case 3:
                writeFile(root / "data" / "input_bindings.json", data, size);
                if (auto* b = world.system<eng::InputBindings>()) b->loadContent();
                world.frame(1.0f / 60.0f);
                break;
        }
    } catch (const eng::ContentError&) {
        // The clear error the game reports; anything else escapes and fails the run.
    }
    eng::prefs().close();
    return 0;
}

int store(const uint8_t* data, size_t size) {
    const fs::path dir = setUp() / "store";
    fs::remove_all(dir);
    writeFile(dir / "prefs.sqlite3", data, size);
    eng::Prefs p;
    p.open(dir);
    (void)p.all();
    (void)p.getInt("CLevel", 0);
    {
        eng::Prefs::Group g(p);
        p.setInt("CLevel", p.getInt("CLevel", 0) / 2 + 1);
        p.setInt("playerMoney", 7);
    }
    p.deleteKey("scores");
    (void)p.all();
    return 0;
}

Target byName(const std::string& name) {
    if (name == "scenario") return scenario;
    if (name == "content") return content;
    if (name == "store") return store;
    return nullptr;
}

}  // namespace lc::fuzz
