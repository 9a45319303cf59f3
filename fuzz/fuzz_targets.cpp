#include "fuzz/fuzz_targets.h"

#include <unistd.h>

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
    if (o.contains("components"))
        for (const eng::Json& c : o["components"]) {
            const std::string type = c.value("type", "");
            if (type == "MeshRenderer") continue;
            kept = true;
            const std::string suffix = "Collider";
            if (type.size() < suffix.size() || type.compare(type.size() - suffix.size(), suffix.size(), suffix) != 0)
                return true;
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
size_t openingOf(const std::string& text, std::string& lines) {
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
        if (startsWith(line, "load "))
            loaded = true;
        else if (!startsWith(line, "prefs "))
            return 0;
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
// Most inputs open alike: a level loaded and left to settle for a moment, a tenth of a second
// of work under the sanitizers. So libFuzzer's process runs the first opening it meets once and
// keeps that world; each input runs in a child forked from it, going on from there when it has
// the same opening, else in a world of its own. The child hands its coverage counters back
// before it ends. One world only: a second would not be the current one the engine reads.
struct Opened {
    std::string opening;  // its lines, as written; empty until an input brings one
    Session* session = nullptr;  // lives as long as the process: children go on from it
    bool usable = false;  // false when the opening stopped on an error: such inputs run afresh
    std::vector<std::pair<std::string, int32_t>> saved;  // the store as the opening left it
};

int forked(const std::string& text, const fs::path& root) {
    static Opened kept;
    std::string lines;
    const size_t rest = openingOf(text, lines);
    if (rest > 0 && !kept.session) {
        kept.opening = lines;
        kept.session = newSession(root).release();
        kept.usable = kept.session->runner->runText(lines) == 0;
        kept.saved = eng::prefs().all();
    }
    const bool resume = rest > 0 && kept.usable && kept.opening == lines;
    const size_t counters = static_cast<size_t>(__stop___sancov_cntrs - __start___sancov_cntrs);
    static uint8_t* const shared = [&] {
        void* m = mmap(nullptr, counters ? counters : 1, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) {
            perror("mmap");
            abort();
        }
        return static_cast<uint8_t*>(m);
    }();
    const pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        abort();
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // a timeout ends libFuzzer's process, and this one with it
        // Not torn down at the end: a level's teardown copies every page it touches, and it is
        // what each scene change in a scenario does anyway.
        if (resume) {
            goOn(*kept.session, kept.saved, text.substr(rest));
        } else {
            Session* s = newSession(root).release();  // the newest world: the current one
            s->runner->runText(text);
        }
        std::memcpy(shared, __start___sancov_cntrs, counters);
        _exit(0);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) {
            perror("waitpid");
            abort();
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

std::string scenarioOutput(const std::string& text, bool split, const fs::path& root) {
    std::unique_ptr<Session> s = newSession(root.empty() ? scenarioContent() : root);
    int status = 0;
    std::string lines;
    if (const size_t rest = split ? openingOf(text, lines) : 0; rest > 0) {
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
