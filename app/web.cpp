#include "app/web.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "engine/automation/script_error.h"
#include "engine/automation/script_runner.h"
#include "engine/automation/value_path.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/device.h"
#include "engine/prefs/prefs.h"
#include "engine/services/app_lifecycle.h"
#include "engine/ui/event_system.h"

namespace lcweb {
namespace {

struct Page {
    eng::World* world = nullptr;
    std::function<void()> step;
    std::unique_ptr<eng::ScriptRunner> runner;
    std::ostringstream out, err;
    // The store file as last copied to the browser's storage: a change means a save happened.
    long long storeStamp = -1;
    bool firstFrame = true;
};
Page& page() {
    static Page* p = new Page;  // lives as long as the page
    return *p;
}

long long storeStamp() {
    const auto& file = eng::prefs().file();
    struct stat st {};
    if (file.empty() || stat(file.c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec + st.st_size * 7919LL;
}

// Saves reach the browser's storage at the end of the frame that made them (the page may be
// closed at any moment after).
void writeThrough() {
    const long long stamp = storeStamp();
    if (stamp == page().storeStamp) return;
    page().storeStamp = stamp;
    EM_ASM(if (Module.lcSyncStore) Module.lcSyncStore(););
}

void frame() {
    const double start = emscripten_get_now();
    page().step();
    writeThrough();
    const double ms = emscripten_get_now() - start;
    EM_ASM({ if (Module.lcFrameDone) Module.lcFrameDone($0, $1); }, ms, page().firstFrame ? 1 : 0);
    page().firstFrame = false;
}

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    // The desktop's minimize path: pause the level and silence it; the store is copied out now.
    if (e->hidden) {
        eng::appLifecycle().enterBackground();
        page().storeStamp = -2;
        writeThrough();
    } else {
        eng::appLifecycle().enterForeground();
    }
    return EM_TRUE;
}

// `where PATH`: the screen point (pixels from the bottom left) a finger would touch on the
// widget, with the screen size, so a browser test can put a real touch there.
void whereCommand(eng::ScriptRunner& r, const eng::ScriptRunner::Line& l) {
    if (l.rest.empty()) throw eng::ScriptError("usage: where PATH");
    eng::ValuePath p = eng::ValuePath::resolve(r.world(), l.rest);
    if (p.kind() != eng::ValuePath::Kind::Object) throw eng::ScriptError("'" + l.rest + "' is not an object");
    eng::EventSystem* e = r.world().system<eng::EventSystem>();
    if (!e) throw eng::ScriptError("this world has no UI event system");
    const std::string why = e->checkTouchable(*p.object());
    if (!why.empty()) throw eng::ScriptError("cannot touch '" + l.rest + "': " + why);
    const eng::Vec2 at = e->widgetCenter(*p.object());
    const eng::Vec2 size = e->screenSize();
    r.print(eng::Json{{"x", at.x}, {"y", at.y}, {"width", size.x}, {"height", size.y}});
}

}  // namespace

void pageSize(int& width, int& height) {
    width = EM_ASM_INT(return window.innerWidth);
    height = EM_ASM_INT(return window.innerHeight);
    if (width < 64 || height < 64) {
        width = 1280;
        height = 720;
    }
}

void startMainLoop(eng::World& world, std::function<void()> step) {
    page().world = &world;
    page().step = std::move(step);
    page().storeStamp = storeStamp();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &visibilityChanged);
    emscripten_set_main_loop(&frame, 0, EM_FALSE);
}

}  // namespace lcweb

// The automation on the running game, from the page: runs scenario lines between two frames and
// returns {"status", "out", "err"} as JSON (the caller frees it). Pointers held by `press` stay
// held from one call to the next.
extern "C" EMSCRIPTEN_KEEPALIVE char* lc_web_run(const char* script) {
    using lcweb::page;
    eng::Json result;
    if (!page().world) {
        result = {{"status", 2}, {"out", ""}, {"err", "the game is not running yet"}};
    } else {
        if (!page().runner) {
            page().runner = std::make_unique<eng::ScriptRunner>(*page().world, page().out, page().err);
            page().runner->addCommand("where", lcweb::whereCommand);
        }
        page().out.str("");
        page().err.str("");
        // The runner counts failed expectations over its whole life; a call reports its own.
        const int failedBefore = page().runner->failures();
        int status = page().runner->runText(script ? script : "");
        if (status != 2) status = page().runner->failures() > failedBefore ? 1 : 0;
        lcweb::writeThrough();
        result = {{"status", status}, {"out", page().out.str()}, {"err", page().err.str()}};
    }
    const std::string text = result.dump(-1, ' ', false, eng::Json::error_handler_t::replace);
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The device's tilt from the page (orientation events), as the accelerometer reports it: units
// of gravity, x to the screen's right, y up, z out of the screen.
extern "C" EMSCRIPTEN_KEEPALIVE void lc_web_tilt(float x, float y, float z) {
    eng::device().acceleration = eng::Vec3{x, y, z};
}

#else

namespace lcweb {
void pageSize(int&, int&) {}
void startMainLoop(eng::World&, std::function<void()>) {}
}  // namespace lcweb

#endif
