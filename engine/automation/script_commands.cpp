// The standard scenario commands. Each takes the words after its name; see script_runner.h.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <sstream>

#include "engine/automation/object_dump.h"
#include "engine/automation/script_error.h"
#include "engine/automation/script_runner.h"
#include "engine/automation/value_path.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/device.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/services/app_lifecycle.h"
#include "engine/services/device_clock.h"
#include "engine/services/mobile_services.h"
#include "engine/ui/event_system.h"

namespace eng {

namespace {

using Line = ScriptRunner::Line;

// Both bounds are inclusive and count the words after the command's name, a subcommand among them:
// `prefs set KEY INT` has three.
void needWords(const Line& l, size_t lo, size_t hi, const char* usage) {
    if (l.words.size() < lo || l.words.size() > hi) throw ScriptError(std::string("usage: ") + usage);
}

// Reads the word as JSON, so `2`, `-0.5` and `1e3` pass while a quoted "2" or a bare name is
// refused. Text that is not JSON becomes a null value, which fails the same check.
double number(const std::string& text, const char* what) {
    Json v = script::isJson(text) ? Json::parse(text) : Json();
    if (!v.is_number()) throw ScriptError(std::string(what) + " must be a number, not '" + text + "'");
    return v.get<double>();
}

// A number that must lie within [lo, hi] (NaN and infinities never do).
float numberIn(const std::string& text, const char* what, double lo, double hi) {
    const double v = number(text, what);
    // Written as a negated "inside" test because both comparisons are false for NaN: `v < lo || v
    // > hi` would let it through.
    if (!(v >= lo && v <= hi)) {
        std::ostringstream s;
        s << what << " must be from " << lo << " to " << hi << ", not " << text;
        throw ScriptError(s.str());
    }
    return static_cast<float>(v);
}

bool onOff(const std::string& w, const char* usage) {
    if (w == "on" || w == "true") return true;
    if (w == "off" || w == "false") return false;
    throw ScriptError(std::string("usage: ") + usage);
}

AdNetwork network(const std::string& w) {
    if (w == "primary") return AdNetwork::Primary;
    if (w == "secondary") return AdNetwork::Secondary;
    throw ScriptError("ad network must be primary or secondary, not '" + w + "'");
}

// The text of `rest` before word `i` (a path that may hold spaces).
std::string before(const Line& l, size_t i) {
    // Cuts by the word's offset and does not join words, so the spacing inside a path survives:
    // for `Main Menu/Play.x == 3` and i = 2 the result is "Main Menu/Play.x". An index past the
    // last word gives the whole of `rest`.
    return script::trim(i < l.words.size() ? l.rest.substr(0, l.words[i].begin) : l.rest);
}
// The counterpart of before(): the text from word `i` to the end, or empty text when there is no
// such word.
std::string from(const Line& l, size_t i) { return i < l.words.size() ? l.rest.substr(l.words[i].begin) : ""; }

const char* const kLanguages[] = {
    "Afrikaans", "Arabic",     "Basque",     "Belarusian", "Bulgarian", "Catalan",   "Chinese",
    "Czech",     "Danish",     "Dutch",      "English",    "Estonian",  "Faroese",   "Finnish",
    "French",    "German",     "Greek",      "Hebrew",     "Hungarian", "Icelandic", "Indonesian",
    "Italian",   "Japanese",   "Korean",     "Latvian",    "Lithuanian", "Norwegian", "Polish",
    "Portuguese", "Romanian",  "Russian",    "SerboCroatian", "Slovak", "Slovenian", "Spanish",
    "Swedish",   "Thai",       "Turkish",    "Ukrainian",  "Vietnamese", "ChineseSimplified",
    "ChineseTraditional", "Hindi", "Unknown"};
const char* const kPlatforms[] = {"Android",      "IPhonePlayer",  "LinuxPlayer", "WindowsPlayer",
                                  "OSXPlayer",    "WebGLPlayer",   "LinuxEditor", "WindowsEditor",
                                  "OSXEditor",    "tvOS",          "Switch",      "PS4",
                                  "PS5",          "XboxOne",       "GameCoreXboxSeries"};

template <size_t N>
bool known(const char* const (&list)[N], const std::string& w) {
    // The match is exact, case included: "english" is not found. `N` comes from the array
    // argument, so a name added to a list needs no count changed.
    return std::find_if(std::begin(list), std::end(list), [&](const char* s) { return w == s; }) != std::end(list);
}

// ---------------------------------------------------------------- store, device, ads

void prefsCommand(ScriptRunner&, const Line& l) {
    const char* usage = "prefs set KEY INT | prefs delete KEY | prefs clear";
    // The empty check has to come first, since the next line reads words[0].
    if (l.words.empty()) throw ScriptError(std::string("usage: ") + usage);
    const std::string& sub = l.words[0].text;
    if (sub == "clear") {
        needWords(l, 1, 1, usage);
        prefs().deleteAll();
    } else if (sub == "set") {
        needWords(l, 3, 3, usage);
        const double v = number(l.words[2].text, "the stored value");
        // The range is tested before the cast because converting a double outside int32_t is
        // undefined behaviour. 2147483647 and 3.0 are stored; 2147483648 and 3.5 are refused.
        if (v != std::trunc(v) || v < INT32_MIN || v > INT32_MAX)
            throw ScriptError("the stored value must be a 32-bit whole number, not " + l.words[2].text);
        prefs().setInt(l.words[1].text, static_cast<int32_t>(v));
    } else if (sub == "delete") {
        needWords(l, 2, 2, usage);
        prefs().deleteKey(l.words[1].text);
    } else {
        throw ScriptError(std::string("usage: ") + usage);
    }
}

void deviceCommand(ScriptRunner&, const Line& l) {
    const char* usage = "device language NAME | device platform NAME | device tilt X Y Z | device date YYYY-MM-DD";
    if (l.words.empty()) throw ScriptError(std::string("usage: ") + usage);
    const std::string& sub = l.words[0].text;
    if (sub == "language") {
        needWords(l, 2, 2, usage);
        // Checking against the table makes a misspelt name stop the script here; otherwise it
        // would be stored as the device's language.
        if (!known(kLanguages, l.words[1].text))
            throw ScriptError("unknown language '" + l.words[1].text + "' (English, Russian, Ukrainian, French, "
                              "German, Chinese, ChineseSimplified, ChineseTraditional, ...)");
        device().systemLanguage = l.words[1].text;
    } else if (sub == "platform") {
        needWords(l, 2, 2, usage);
        if (!known(kPlatforms, l.words[1].text))
            throw ScriptError("unknown platform '" + l.words[1].text + "' (Android, IPhonePlayer, LinuxPlayer, ...)");
        device().platform = l.words[1].text;
    } else if (sub == "tilt") {
        needWords(l, 4, 4, usage);
        // In g; a phone's sensor reads a few at most.
        constexpr double kMaxG = 100;
        // All three numbers are checked before the assignment, so a bad Z leaves the earlier tilt
        // whole.
        device().acceleration = Vec3{numberIn(l.words[1].text, "X", -kMaxG, kMaxG),
                                     numberIn(l.words[2].text, "Y", -kMaxG, kMaxG),
                                     numberIn(l.words[3].text, "Z", -kMaxG, kMaxG)};
    } else if (sub == "date") {
        needWords(l, 2, 2, usage);
        const auto day = DeviceClock::parseDate(l.words[1].text);
        if (!day) throw ScriptError("not a date: '" + l.words[1].text + "' (YYYY-MM-DD, e.g. 2026-03-14)");
        deviceClock().setToday(*day);
    } else {
        throw ScriptError(std::string("usage: ") + usage);
    }
}

void adsCommand(ScriptRunner&, const Line& l) {
    const char* usage = "ads ready primary|secondary on|off | ads finish | ads close";
    if (l.words.empty()) throw ScriptError(std::string("usage: ") + usage);
    const std::string& sub = l.words[0].text;
    MobileServices& s = services();
    if (sub == "ready") {
        needWords(l, 3, 3, usage);
        // Both words are converted before setReady() runs, so a wrong network or state changes
        // nothing.
        s.setReady(network(l.words[1].text), onOff(l.words[2].text, usage));
    } else if (sub == "finish" || sub == "close") {
        needWords(l, 1, 1, usage);
        // Finishing and closing both need an ad that is showing; without one the script stops
        // instead of going on as though the step had happened.
        if (!s.adOnScreen()) throw ScriptError("no ad is on screen to " + sub);
        sub == "finish" ? s.finishAd() : s.closeAd();
    } else {
        throw ScriptError(std::string("usage: ") + usage);
    }
}

// The app leaving for the background and coming back, as the platform reports it.
void appCommand(ScriptRunner&, const Line& l) {
    const char* usage = "app background | app foreground";
    needWords(l, 1, 1, usage);
    const std::string& sub = l.words[0].text;
    if (sub == "background")
        appLifecycle().enterBackground();
    else if (sub == "foreground")
        appLifecycle().enterForeground();
    else
        throw ScriptError(std::string("usage: ") + usage);
}

// ---------------------------------------------------------------- scenes and time

void loadScene(ScriptRunner& r, const std::string& name) {
    // The name is checked before anything changes: an unknown scene leaves the current one and the
    // held pointers as they were.
    if (!r.world().hasScene(name)) throw ScriptError("no scene '" + name + "'");
    // Only the records are dropped; no pointerUp is sent. After a load, `release` of an earlier
    // path says it is not pressed, and the same path can be pressed anew.
    r.pressed().clear();
    r.world().loadSceneNow(name);
}

void bootCommand(ScriptRunner& r, const Line& l) {
    needWords(l, 0, 0, "boot");
    if (!r.world().hasScene("boot")) throw ScriptError("there is no boot scene");
    loadScene(r, "boot");
}

void loadCommand(ScriptRunner& r, const Line& l) {
    if (l.rest.empty()) throw ScriptError("usage: load NAME");
    // The whole of `rest` is the name, so a scene name may hold spaces without quotes.
    loadScene(r, l.rest);
}

void waitCommand(ScriptRunner& r, const Line& l) {
    needWords(l, 1, 1, "wait SECONDS");
    const double s = number(l.words[0].text, "the time to wait");
    // The negated form refuses NaN as well. Zero passes and runs no frames.
    if (!(s >= 0)) throw ScriptError("cannot wait a negative time");
    // Time becomes the nearest whole number of frames: at the default step of 1/60 s, `wait 1` is
    // 60 frames and `wait 0.02` is 1.2, so one.
    const double frames = std::round(s / r.frameStep());
    // At 1/60 s, `wait 0.005` is 0.3 of a frame and rounds to 0. It is refused because the lines
    // after it would see a world that had not moved.
    if (s > 0 && frames < 1)
        throw ScriptError("wait " + l.words[0].text + " is shorter than one frame (" + std::to_string(r.frameStep()) +
                          " s); it would run nothing");
    // Compared as a double, before the cast to int, which could not hold a very large count.
    if (frames > ScriptRunner::kMaxWaitFrames)
        throw ScriptError("wait " + l.words[0].text + " is more than " + std::to_string(ScriptRunner::kMaxWaitFrames) +
                          " frames; it would not end");
    r.runFrames(static_cast<int>(frames));
}

void frameCommand(ScriptRunner& r, const Line& l) {
    needWords(l, 1, 1, "frame SECONDS");
    // The range is checked by setFrameStep(). The new step stays for later commands and changes
    // what a wait costs: after `frame 0.1`, `wait 1` is ten frames and not 60.
    r.setFrameStep(static_cast<float>(number(l.words[0].text, "the frame")));
}

// A failed picture is logged and the scenario goes on: screenshots are for looking, not checks.
void screenshotCommand(ScriptRunner& r, const Line& l) {
    needWords(l, 1, 1, "screenshot FILE");
    const Json v = script::parseValue(l.words[0].text);
    // A word that parses to a string gives the file name; one that parses to something else, such
    // as 12, is used as typed.
    const std::string file = v.is_string() ? v.get<std::string>() : l.words[0].text;
    // The picture is of the screen the touches see, which `screen size` sets.
    if (const EventSystem* e = r.world().system<EventSystem>()) {
        const Vec2 s = e->screenSize();
        render::writeScreenshot(r.world(), file, static_cast<int>(s.x), static_cast<int>(s.y));
    } else {
        // With no event system there is no screen size to follow, so the size is left to
        // writeScreenshot().
        render::writeScreenshot(r.world(), file);
    }
}

// The screen a headless run plays on: its size, and the insets of a phone's notch and corners.
// A window keeps following its own size.
void screenCommand(ScriptRunner& r, const Line& l) {
    static const char* kUsage = "screen size WIDTH HEIGHT | screen safearea LEFT TOP RIGHT BOTTOM";
    if (l.words.empty()) throw ScriptError(std::string("usage: ") + kUsage);
    EventSystem* e = r.world().system<EventSystem>();
    if (!e) throw ScriptError("this world has no UI event system");
    const std::string& what = l.words[0].text;
    if (what == "size") {
        needWords(l, 3, 3, kUsage);
        // The limits apply to the number as written, then the fraction is dropped: 800.7 becomes
        // 800.
        const int w = static_cast<int>(numberIn(l.words[1].text, "the width", 64, 8192));
        const int h = static_cast<int>(numberIn(l.words[2].text, "the height", 64, 8192));
        e->setScreenSize({static_cast<float>(w), static_cast<float>(h)});
        // The renderer gets the same whole numbers as the event system, so that pictures and
        // touches share one size. A world without a renderer skips this.
        if (render::Renderer* ren = r.world().system<render::Renderer>()) ren->setFrameSize(w, h);
    } else if (what == "safearea") {
        needWords(l, 5, 5, kUsage);
        // The insets are gathered in a local value, so that a bad one leaves the current safe area
        // in force.
        SafeArea a;
        a.left = numberIn(l.words[1].text, "the left inset", 0, 8192);
        a.top = numberIn(l.words[2].text, "the top inset", 0, 8192);
        a.right = numberIn(l.words[3].text, "the right inset", 0, 8192);
        a.bottom = numberIn(l.words[4].text, "the bottom inset", 0, 8192);
        const Vec2 s = e->screenSize();
        // Each inset can be in range and still leave nothing together with the others, as 500 left
        // and 500 right do on a screen 800 wide. The test uses the current size, so `screen size`
        // goes first.
        if (!a.fits(s))
            throw ScriptError("the safe area insets leave nothing of the " + std::to_string(static_cast<int>(s.x)) +
                              "x" + std::to_string(static_cast<int>(s.y)) + " screen");
        e->setSafeArea(a);
    } else {
        throw ScriptError(std::string("usage: ") + kUsage);
    }
}

void keyCommand(ScriptRunner&, const Line& l) {
    needWords(l, 2, 2, "key NAME down|up");
    const std::string& state = l.words[1].text;
    // Checked before setKey(), since the comparison below would take any other word as up.
    if (state != "down" && state != "up") throw ScriptError("usage: key NAME down|up");
    input().setKey(l.words[0].text, state == "down");
}

// ---------------------------------------------------------------- reading and writing

void getCommand(ScriptRunner& r, const Line& l) {
    if (l.rest.empty()) throw ScriptError("usage: get PATH");
    r.print(ValuePath::resolve(r.world(), l.rest).get());
}

void setCommand(ScriptRunner& r, const Line& l) {
    if (l.words.size() < 2) throw ScriptError("usage: set PATH VALUE");
    // Quoted text and [..] lists are single words, so the value is always the last one.
    const Json value = script::parseValue(l.words.back().text);
    // `set Main Menu/Title.text "Hello there"` has three words: the last is the value, and what
    // stands before it is the path `Main Menu/Title.text`.
    ValuePath::resolve(r.world(), before(l, l.words.size() - 1)).set(value);
}

void dumpCommand(ScriptRunner& r, const Line& l) {
    if (l.rest.empty()) {
        // Scenes, objects and components are written as dumped, without the script::tidy() that
        // print() applies to values.
        r.out() << dumpScene(r.world()).dump() << '\n' << std::flush;
        return;
    }
    // What the path names picks the form: an object with its children, a component with its
    // fields, or a plain value printed as `get` would.
    ValuePath p = ValuePath::resolve(r.world(), l.rest);
    if (p.kind() == ValuePath::Kind::Object) {
        r.out() << dumpObject(*p.object()).dump() << '\n' << std::flush;
    } else if (p.kind() == ValuePath::Kind::Component) {
        r.out() << dumpComponent(*p.component()).dump() << '\n' << std::flush;
    } else {
        r.print(p.get());
    }
}

void findCommand(ScriptRunner& r, const Line& l) {
    if (l.rest.empty()) throw ScriptError("usage: find TAG");
    // Starting from an array makes a tag that no object carries print `[]`; a default Json would
    // print `null`.
    Json paths = Json::array();
    for (GameObject* o : r.world().findAllWithTag(l.rest)) paths.push_back(o->path());
    r.print(paths);
}

void expectCommand(ScriptRunner& r, const Line& l) {
    const char* usage = "expect PATH OP VALUE (OP one of == != < <= > >=)";
    // The first comparison word splits the line into path and value, so an operator standing as a
    // word of its own cannot be part of the path.
    size_t op = 0;
    while (op < l.words.size() && !script::isComparison(l.words[op].text)) ++op;
    // Refuses a line with no path (op is 0) and one with no operator or nothing after it. In `A.x
    // == 3`, op is 1 of 3 words and passes; in `A.x ==`, op + 1 is 2 and equals the count.
    if (op == 0 || op + 1 >= l.words.size()) throw ScriptError(std::string("usage: ") + usage);
    const std::string path = before(l, op);
    // The value is everything after the operator, so unlike in `set` it may span several words.
    const Json expected = script::parseValue(from(l, op + 1));
    const Json actual = ValuePath::resolve(r.world(), path).get();
    // Counted after the path has resolved, so that a line which stops the script is not also
    // counted as a check.
    r.countExpectation();
    // The values are compared as read; tidy() only shapes the message. A failure is recorded and
    // not thrown, so the script goes on.
    if (!script::compare(actual, l.words[op].text, expected))
        r.expectationFailed(l, "expected " + path + " " + l.words[op].text + " " + script::tidy(expected).dump() +
                                   ", actual " + script::tidy(actual).dump());
}

// ---------------------------------------------------------------- pointers

EventSystem& events(ScriptRunner& r) {
    EventSystem* e = r.world().system<EventSystem>();
    if (!e) throw ScriptError("this world has no UI event system");
    return *e;
}

// The widget at `path`, checked the way a player's finger would find it.
Vec2 touchPoint(ScriptRunner& r, const std::string& path, const char* action) {
    if (path.empty()) throw ScriptError(std::string("usage: ") + action + " PATH");
    ValuePath p = ValuePath::resolve(r.world(), path);
    // The kind is tested before object() is used; a component or a value has no place on the
    // screen to touch.
    if (p.kind() != ValuePath::Kind::Object) throw ScriptError("'" + path + "' is not an object");
    EventSystem& e = events(r);
    // checkTouchable() answers with the reason for a refusal; empty text means the widget can be
    // touched.
    const std::string why = e.checkTouchable(*p.object());
    if (!why.empty()) throw ScriptError("cannot " + std::string(action) + " '" + path + "': " + why);
    return e.widgetCenter(*p.object());
}

// No frame runs between down and up, so a click takes no game time; what needs a frame to happen
// shows only after a `wait`.
void clickCommand(ScriptRunner& r, const Line& l) {
    const Vec2 at = touchPoint(r, l.rest, "click");
    // A fresh id keeps the click apart from pointers still held by `press`.
    const int id = r.newPointerId();
    EventSystem& e = events(r);
    e.pointerDown(id, at);
    e.pointerUp(id, at);
}

void pressCommand(ScriptRunner& r, const Line& l) {
    // Held pointers are keyed by the path as typed, so `release` must repeat the same text. A
    // second press of it would overwrite the first record and lose its id.
    if (r.pressed().count(l.rest)) throw ScriptError("'" + l.rest + "' is already pressed");
    const Vec2 at = touchPoint(r, l.rest, "press");
    const int id = r.newPointerId();
    events(r).pointerDown(id, at);
    // Recorded after the checks and pointerDown(), so a refused press leaves nothing to release.
    r.pressed()[l.rest] = {id, at};
}

void releaseCommand(ScriptRunner& r, const Line& l) {
    auto it = r.pressed().find(l.rest);
    if (it == r.pressed().end()) throw ScriptError("'" + l.rest + "' is not pressed");
    // A copy, because erasing the entry destroys what `it` points to.
    const ScriptRunner::HeldPointer held = it->second;
    r.pressed().erase(it);
    // The finger lifts where it is, whatever became of the widget meanwhile.
    events(r).pointerUp(held.id, held.position);
}

void dragCommand(ScriptRunner& r, const Line& l) {
    if (l.words.size() < 3) throw ScriptError("usage: drag PATH DX DY");
    // Screen pixels: well past any screen, and never a NaN for the widgets to follow.
    constexpr double kMaxPixels = 1e5;
    // The last two words are the distances and the rest is the path: `drag Left Panel/Knob 40 0`
    // moves `Left Panel/Knob`. Both are read before the pointer goes down, so a bad number sends
    // no event.
    const float dx = numberIn(l.words[l.words.size() - 2].text, "DX", -kMaxPixels, kMaxPixels);
    const float dy = numberIn(l.words.back().text, "DY", -kMaxPixels, kMaxPixels);
    const Vec2 start = touchPoint(r, before(l, l.words.size() - 2), "drag");
    const int id = r.newPointerId();
    constexpr int kSteps = 4;
    events(r).pointerDown(id, start);
    for (int i = 1; i <= kSteps; ++i) {
        // Each point is measured from `start`, not from the one before: DX = 100 gives 25, 50, 75
        // and 100, and the last step lands on the full distance.
        events(r).pointerMove(id, start + Vec2{dx, dy} * (static_cast<float>(i) / kSteps));
        // The frame lets the world react to each move. A drag therefore costs four frames of game
        // time, which also count against the frame budget.
        r.runFrames(1);
    }
    // Lifts at the point of the last move, so the release adds no movement of its own.
    events(r).pointerUp(id, start + Vec2{dx, dy});
}

// ---------------------------------------------------------------- operations

std::string kindsOf(const std::vector<Json>& args) {
    // Lists the values themselves as JSON, not their types: `(1, "a")`, or `()` for no arguments.
    std::string s;
    for (const Json& a : args) s += (s.empty() ? "" : ", ") + a.dump();
    return "(" + s + ")";
}

// Joins the parameter lists of the given methods, as in `(A) or (A, B)`. No methods give empty
// text, which callOperation() takes as nothing to mention.
template <class M>
std::string overloads(const std::vector<const M*>& ms) {
    std::string s;
    for (const M* m : ms) {
        std::string p;
        for (const auto& k : m->params) p += (p.empty() ? "" : ", ") + k;
        s += (s.empty() ? "" : " or ") + std::string("(") + p + ")";
    }
    return s;
}

// Walks from the type up through its bases, so the derived type's overloads come first; a null
// type gives an empty list. The pointers lead into the type's own method list and are not copies.
std::vector<const MethodInfo*> methodsNamed(const TypeInfo* t, const std::string& name) {
    std::vector<const MethodInfo*> out;
    for (; t; t = t->base)
        for (const auto& m : t->methods)
            if (m.name == name) out.push_back(&m);
    return out;
}

std::vector<const StaticMethodInfo*> staticMethodsNamed(const TypeInfo* t, const std::string& name) {
    std::vector<const StaticMethodInfo*> out;
    for (; t; t = t->base)
        for (const auto& m : t->staticMethods)
            if (m.name == name) out.push_back(&m);
    return out;
}

// What an invoke target can be: a component, an object (its components are searched, and it
// has SetActive), or a class with class-wide operations.
struct Target {
    // When this is set, the other two stay null.
    Component* component = nullptr;
    GameObject* object = nullptr;
    // Set alone when the path is only a class name, or beside `object` when the same text names
    // both.
    const TypeInfo* cls = nullptr;
};

// Callers read `why` only after false: it may also be filled when a class is found in the end.
bool resolveTarget(World& world, const std::string& path, Target& t, std::string& why) {
    try {
        ValuePath p = ValuePath::resolve(world, path);
        if (p.kind() == ValuePath::Kind::Component) {
            t.component = p.component();
            return true;
        }
        if (p.kind() == ValuePath::Kind::Object) {
            t.object = p.object();
            // An object wins over a class of the same name, but the class is kept so that its
            // class-wide operations can still be reached.
            t.cls = TypeRegistry::instance().find(path);
            return true;
        }
        why = "'" + path + "' names a value, not a component or class";
    } catch (const ScriptError& e) {
        // The error is kept and not passed on: the path may still name a class, or may only be a
        // word too long, in which case invokeCommand() tries a shorter one.
        why = e.what();
    }
    if (const TypeInfo* cls = TypeRegistry::instance().find(path)) {
        t.cls = cls;
        return true;
    }
    return false;
}

// Looks at names only. Arguments are matched later by callOperation(), so wrong ones are reported
// with the accepted lists and do not send invokeCommand() on to a shorter path.
bool hasOperation(const Target& t, const std::string& m) {
    if (t.component) return t.component->typeInfo() && t.component->typeInfo()->hasMethod(m);
    if (t.object) {
        if (m == "SetActive") return true;
        for (auto& c : t.object->components())
            if (c->typeInfo() && c->typeInfo()->hasMethod(m)) return true;
    }
    // Reached for a class, and for an object none of whose components has the operation.
    return t.cls && !staticMethodsNamed(t.cls, m).empty();
}

Json callOperation(const Target& t, const std::string& path, const std::string& m, const std::vector<Json>& args) {
    // An empty optional means no overload takes these arguments; a call that gives a JSON null
    // still fills it. Callers test the optional and not the value, or such a call would be
    // followed by another on the next component.
    auto onComponent = [&](Component& c) -> std::optional<Json> {
        const MethodInfo* mi = c.typeInfo() ? c.typeInfo()->findMethod(m, args) : nullptr;
        if (!mi) return std::nullopt;
        return mi->call(c, args, sceneRefContext());
    };
    std::string takes;
    if (t.component) {
        if (auto r = onComponent(*t.component)) return *r;
        takes = overloads(methodsNamed(t.component->typeInfo(), m));
    }
    if (t.object) {
        // Only a single boolean is taken here. With other arguments the components and the class
        // get their turn, as they may have a SetActive of their own.
        if (m == "SetActive" && args.size() == 1 && args[0].is_boolean()) {
            t.object->setActive(args[0].get<bool>());
            return nullptr;
        }
        // Only the first component that accepts the arguments is called, in the object's order.
        for (auto& c : t.object->components())
            if (auto r = onComponent(*c)) return *r;
        // Nothing was called, so this pass gathers the signatures for the error message. A
        // component without type info adds nothing, as methodsNamed() accepts null.
        for (auto& c : t.object->components()) {
            std::string o = overloads(methodsNamed(c->typeInfo(), m));
            if (!o.empty()) takes += (takes.empty() ? "" : " or ") + o;
        }
        if (m == "SetActive") takes += (takes.empty() ? "" : " or ") + std::string("(bool)");
    }
    if (t.cls) {
        if (const StaticMethodInfo* sm = t.cls->findStaticMethod(m, args)) return sm->call(args, sceneRefContext());
        std::string o = overloads(staticMethodsNamed(t.cls, m));
        if (!o.empty()) takes += (takes.empty() ? "" : " or ") + o;
    }
    throw ScriptError(path + " " + m + " takes " + takes + ", not " + kindsOf(args));
}

void invokeCommand(ScriptRunner& r, const Line& l) {
    const char* usage = "invoke PATH METHOD [ARG ...]";
    if (l.words.size() < 2) throw ScriptError(std::string("usage: ") + usage);
    // The path may hold spaces: take the longest run of leading words that names a target
    // with an operation called like the next word.
    std::string noTarget, noOperation;
    // For `invoke Main Menu/Play SetActive true`, i = 3 tries the path "Main Menu/Play SetActive"
    // with the operation "true" and finds nothing; i = 2 tries "Main Menu/Play" with SetActive and
    // leaves `true` as the argument. Stopping at 1 keeps at least one word for the path.
    for (size_t i = l.words.size() - 1; i >= 1; --i) {
        const std::string path = before(l, i);
        Target t;
        std::string w;
        if (!resolveTarget(r.world(), path, t, w)) {
            // Overwritten on each round, so the message ends up about the shortest path, the first
            // word alone.
            noTarget = w.empty() ? "no object, component or class '" + path + "'" : w;
            continue;
        }
        const std::string& method = l.words[i].text;
        if (!hasOperation(t, method)) {
            // Kept from the first round that found a target, so the longest such path is the one
            // named.
            if (noOperation.empty()) noOperation = "'" + path + "' has no operation '" + method + "'";
            continue;
        }
        std::vector<Json> args;
        for (size_t a = i + 1; a < l.words.size(); ++a) args.push_back(script::parseValue(l.words[a].text));
        Json result;
        // A FieldError is rethrown as a ScriptError so that the message names the path and the
        // operation it came from.
        try {
            result = callOperation(t, path, method, args);
        } catch (const FieldError& e) {
            throw ScriptError(path + " " + method + ": " + e.what());
        }
        if (!result.is_null()) r.print(result);
        return;
    }
    // A target that lacks the operation says more than a path that led nowhere, so that message is
    // preferred.
    throw ScriptError(noOperation.empty() ? noTarget : noOperation);
}

}  // namespace

// The handlers are local to this file, so a new one can be used only once it has a row here;
// without it the runner answers "unknown command".
void addStandardCommands(ScriptRunner& r) {
    r.addCommand("prefs", prefsCommand);
    r.addCommand("device", deviceCommand);
    r.addCommand("ads", adsCommand);
    r.addCommand("app", appCommand);
    r.addCommand("boot", bootCommand);
    r.addCommand("load", loadCommand);
    r.addCommand("wait", waitCommand);
    r.addCommand("frame", frameCommand);
    r.addCommand("key", keyCommand);
    r.addCommand("screenshot", screenshotCommand);
    r.addCommand("screen", screenCommand);
    r.addCommand("click", clickCommand);
    r.addCommand("press", pressCommand);
    r.addCommand("release", releaseCommand);
    r.addCommand("drag", dragCommand);
    r.addCommand("get", getCommand);
    r.addCommand("set", setCommand);
    r.addCommand("dump", dumpCommand);
    r.addCommand("find", findCommand);
    r.addCommand("expect", expectCommand);
    r.addCommand("invoke", invokeCommand);
}

}  // namespace eng
