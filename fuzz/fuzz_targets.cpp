#include "fuzz/fuzz_targets.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/automation/script_error.h"
#include "engine/automation/script_runner.h"
#include "engine/content/content_error.h"
#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/engine_setup.h"
#include "engine/input/input_bindings.h"
#include "engine/prefs/prefs.h"
#include "game/game_setup.h"
#include "game/shell/game_localization.h"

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
    return dir;
}

void writeFile(const fs::path& p, const uint8_t* data, size_t size) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

int scenario(const uint8_t* data, size_t size) {
    setUp();
    eng::prefs().openInMemory();
    eng::World world;
    if (eng::content().root() != eng::ContentLibrary::defaultRoot())
        eng::content().setRoot(eng::ContentLibrary::defaultRoot());
    eng::content().install(world);
    eng::installEngineSystems(world);
    lc::registerGame(world);
    std::ostringstream out, err;
    eng::ScriptRunner runner(world, out, err);
    // Nothing may leave the process: no screenshots over the fuzzing machine's files.
    runner.addCommand("screenshot", [](eng::ScriptRunner&, const eng::ScriptRunner::Line&) {
        throw eng::ScriptError("no screenshots while fuzzing");
    });
    runner.setFrameBudget(600);
    runner.runText(std::string(reinterpret_cast<const char*>(data), size));
    eng::prefs().close();
    return 0;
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
