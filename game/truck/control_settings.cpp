/*
 * Keeps the player's control settings as whole numbers in the preferences and the key changes as a
 * JSON object of target to key list. A setter clamps and stores the value, has each CarInput take
 * its settings again and raises a flag; ControlSettingsSystem applies the render scale, dead zone
 * and minimap size at its next input step. Key changes go to the running binding table first and
 * to the file second. At start-up applyBindings replays that file over the content's table.
 */
#include "game/truck/control_settings.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/device.h"
#include "engine/input/input_bindings.h"
#include "engine/input/sdl_input.h"
#include "engine/inspector/type_builder.h"
#include "engine/prefs/prefs.h"
#include "engine/render/renderer.h"
#include "game/truck/car_input.h"

namespace lc {

namespace {

// One saved number: its preference key, the default used when nothing is stored, and the lowest
// and highest value allowed. On/off settings use 0 and 1.
struct Setting {
    const char* key;
    int32_t def, lo, hi;
};
constexpr Setting kSteer{"cSteerSensitivity", 100, 25, 300};
constexpr Setting kDeadZone{"cStickDeadZone", 25, 0, 90};
constexpr Setting kTilt{"cTiltSensitivity", 100, 25, 300};
constexpr Setting kNeutral{"cTiltNeutral", 0, -1000, 1000};
constexpr Setting kTiltAtStart{"cTiltAtStart", 1, 0, 1};
constexpr Setting kAutoGas{"cAutoAccelerate", 0, 0, 1};
constexpr Setting kRenderScale{"cRenderScale", 100, 50, 100};
constexpr Setting kMinimap{"cMinimapSize", 100, 50, 150};

bool gApplyPending = true;  // the render scale, dead zone and minimap size need applying

// A saved value out of its range (an older build, a hand-edited store) reads as its nearest.
int32_t get(const Setting& s) { return std::clamp(eng::prefs().getInt(s.key, s.def), s.lo, s.hi); }
// The driving input takes its settings when a level starts; a change applies at once.
void changed() {
    // Raised even when there is no world, so the change waits for the next input step.
    gApplyPending = true;
    if (eng::World::hasCurrent())
        for (CarInput* c : eng::World::current().findComponents<CarInput>()) c->takeSettings();
}
// Clamps before storing, so a steering sensitivity of 400 is saved as 300.
void put(const Setting& s, int32_t v) {
    eng::prefs().setInt(s.key, std::clamp(v, s.lo, s.hi));
    changed();
}

// ResetControls deletes the settings listed here; a new Setting left out of this list would
// survive a reset.
constexpr const Setting* kAll[] = {&kSteer, &kDeadZone, &kTilt, &kNeutral, &kTiltAtStart, &kAutoGas, &kRenderScale, &kMinimap};

// Splits on commas and trims spaces at both ends, keeping those inside a name: " I, ,Pad a " gives
// "I" and "Pad a". Empty pieces are dropped, so blank text gives an empty list.
std::vector<std::string> splitKeys(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string k = text.substr(start, end - start);
        // For a piece of only spaces the search finds nothing and the whole piece is erased; the
        // next line then works on an empty string.
        k.erase(0, k.find_first_not_of(' '));
        k.erase(k.find_last_not_of(' ') + 1);
        if (!k.empty()) out.push_back(k);
        start = end + 1;
    }
    return out;
}

// The saved changes: target -> keys.
eng::Json readOverrides() {
    const auto file = ControlSettings::bindingsFile();
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) return eng::Json::object();
    std::ifstream in(file);
    // Parsing with exceptions off turns broken text into a discarded value, which fails the object
    // test below just as a valid array or number would.
    eng::Json j = eng::Json::parse(in, nullptr, false);
    if (!j.is_object()) {
        eng::log::error("controls: ", file.string(), " is not a JSON object; the default bindings hold");
        return eng::Json::object();
    }
    return j;
}

// Writes a temporary file beside the real one and renames it over, so the earlier file stays in
// place until the new text has been written out. Without a data folder it returns false with no
// log line.
bool writeOverrides(const eng::Json& j) {
    const auto file = ControlSettings::bindingsFile();
    if (file.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const auto temp = std::filesystem::path(file.string() + ".tmp");
    {
        // The inner block closes the stream before the rename, which needs the text flushed and,
        // on Windows, the file no longer open.
        std::ofstream out(temp, std::ios::trunc);
        out << j.dump(1) << '\n';
        if (!out) {
            eng::log::error("controls: cannot write ", temp.string(), "; the change lasts until the game closes");
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) eng::log::error("controls: cannot write ", file.string(), " (", ec.message(), ")");
    return !ec;
}

// Applies one saved change; false when nothing presses `target` or no key is named.
bool applyOne(eng::InputBindings& b, const std::string& target, const std::vector<std::string>& keys) {
    // An empty list is refused before it reaches the table, so a call naming no key cannot strip a
    // binding.
    if (keys.empty()) return false;
    return b.rebind(target, keys);
}

}  // namespace

void ControlSettings::describe(eng::TypeBuilder<ControlSettings>& t) {
    // The getter and setter share one name; the parameter types here pick the right overload of
    // each. Both pointers are captured by value because the lambdas outlive this call.
    auto intValue = [&t](const char* name, int32_t (*g)(), void (*s)(int32_t)) {
        t.staticProperty(name, [g] { return g(); }, [s](int32_t v) { s(v); });
    };
    intValue("steerSensitivity", &ControlSettings::steerSensitivity, &ControlSettings::steerSensitivity);
    intValue("stickDeadZone", &ControlSettings::stickDeadZone, &ControlSettings::stickDeadZone);
    intValue("tiltSensitivity", &ControlSettings::tiltSensitivity, &ControlSettings::tiltSensitivity);
    intValue("tiltNeutral", &ControlSettings::tiltNeutral, &ControlSettings::tiltNeutral);
    intValue("renderScale", &ControlSettings::renderScale, &ControlSettings::renderScale);
    intValue("minimapSize", &ControlSettings::minimapSize, &ControlSettings::minimapSize);
    t.staticProperty("tiltAtLevelStart", [] { return tiltAtLevelStart(); }, [](bool v) { tiltAtLevelStart(v); });
    t.staticProperty("autoAccelerate", [] { return autoAccelerate(); }, [](bool v) { autoAccelerate(v); });
    t.staticMethod("CalibrateTilt", &ControlSettings::CalibrateTilt);
    t.staticMethod("Rebind", &ControlSettings::Rebind);
    t.staticMethod("BindKey", &ControlSettings::BindKey);
    t.staticMethod("KeysOf", &ControlSettings::KeysOf);
    t.staticMethod("ResetBindings", &ControlSettings::ResetBindings);
    t.staticMethod("ResetControls", &ControlSettings::ResetControls);
}

// Each getter reads the preferences again and clamps the result, so no second copy has to be kept
// in step. Each setter goes through put, which also announces the change.
int32_t ControlSettings::steerSensitivity() { return get(kSteer); }
void ControlSettings::steerSensitivity(int32_t v) { put(kSteer, v); }
int32_t ControlSettings::stickDeadZone() { return get(kDeadZone); }
void ControlSettings::stickDeadZone(int32_t v) { put(kDeadZone, v); }
int32_t ControlSettings::tiltSensitivity() { return get(kTilt); }
void ControlSettings::tiltSensitivity(int32_t v) { put(kTilt, v); }
int32_t ControlSettings::tiltNeutral() { return get(kNeutral); }
void ControlSettings::tiltNeutral(int32_t v) { put(kNeutral, v); }
bool ControlSettings::tiltAtLevelStart() { return get(kTiltAtStart) != 0; }
void ControlSettings::tiltAtLevelStart(bool v) { put(kTiltAtStart, v ? 1 : 0); }
bool ControlSettings::autoAccelerate() { return get(kAutoGas) != 0; }
void ControlSettings::autoAccelerate(bool v) { put(kAutoGas, v ? 1 : 0); }
int32_t ControlSettings::renderScale() { return get(kRenderScale); }
void ControlSettings::renderScale(int32_t v) { put(kRenderScale, v); }
int32_t ControlSettings::minimapSize() { return get(kMinimap); }
void ControlSettings::minimapSize(int32_t v) { put(kMinimap, v); }

void ControlSettings::CalibrateTilt() {
    const float ax = eng::device().acceleration.x;
    // Stores thousandths of a g: 0.1234 becomes 123, and 1.2 is clamped to 1000 by the setter. A
    // reading that is not finite is stored as 0, since lround has no defined result for it.
    tiltNeutral(std::isfinite(ax) ? static_cast<int32_t>(std::lround(ax * 1000)) : 0);
}


// An empty path is the sign that nothing can be kept: readOverrides then returns no changes and
// writeOverrides does nothing, so key changes last only for this run.
std::filesystem::path ControlSettings::bindingsFile() {
    if (!eng::prefs().isOpen() || eng::prefs().inMemory() || eng::prefs().file().empty()) return {};
    return eng::prefs().file().parent_path() / "bindings.json";
}

namespace {

eng::InputBindings* currentBindings() {
    return eng::World::hasCurrent() ? eng::World::current().system<eng::InputBindings>() : nullptr;
}

// Saves the lists given (target -> keys); the other saved lists lose those keys, as the
// bindings did.
void saveLists(const std::vector<std::pair<std::string, std::vector<std::string>>>& lists) {
    // Starts from what is already on disk, so changes to targets not named in this call are
    // carried over.
    eng::Json saved = readOverrides();
    std::vector<std::string> moved;
    for (const auto& [target, keys] : lists) moved.insert(moved.end(), keys.begin(), keys.end());
    // Removes the moved keys from each saved list. If the brake had "S" and "Down" and the gas now
    // takes "Down", the brake's list becomes "S".
    for (auto& [other, ks] : saved.items()) {
        if (!ks.is_array()) continue;
        eng::Json kept = eng::Json::array();
        for (const auto& k : ks)
            if (k.is_string() && std::find(moved.begin(), moved.end(), k.get<std::string>()) == moved.end()) kept.push_back(k);
        ks = kept;
    }
    // Must follow the filtering, which would otherwise strip the keys just stored.
    for (const auto& [target, keys] : lists) saved[target] = keys;
    writeOverrides(saved);
}

// Returns the first binding that lists the target, or the table's size when none does; callers
// compare with that size before indexing.
size_t bindingOf(const eng::InputBindings& b, const std::string& target) {
    const auto& all = b.bindings();
    for (size_t i = 0; i < all.size(); ++i)
        if (std::find(all[i].targets.begin(), all[i].targets.end(), target) != all[i].targets.end()) return i;
    return all.size();
}

// A target that only binding `i` presses, so the saved list finds that binding again.
std::string ownTarget(const eng::InputBindings& b, size_t i) {
    // bindingOf stops at the first match, so a target qualifies when no earlier binding lists it.
    // If none qualifies, the binding's first target is used.
    for (const std::string& t : b.bindings()[i].targets)
        if (bindingOf(b, t) == i) return t;
    return b.bindings()[i].targets.front();
}

// The space is part of the prefix, so "Page Up" does not match; KeyLabel cuts off exactly these
// four characters.
bool isPad(const std::string& key) { return key.rfind("Pad ", 0) == 0; }

}  // namespace

// Replaces the target's whole list, keyboard and controller keys alike, and gives nothing back to
// a binding that loses a key; BindKey does the swapping. The file is written only after the
// running table has accepted the change.
bool ControlSettings::Rebind(const std::string& target, const std::string& keys) {
    const std::vector<std::string> list = splitKeys(keys);
    eng::InputBindings* b = currentBindings();
    if (!b) {
        eng::log::error("controls: no key bindings in this run; '", target, "' keeps its keys");
        return false;
    }
    if (!applyOne(*b, target, list)) {
        eng::log::error("controls: cannot bind '", keys, "' to '", target,
                        list.empty() ? "': no key named" : "': no binding presses it");
        return false;
    }
    // A key moved here leaves the bindings it had: their saved lists lose it too.
    saveLists({{target, list}});
    return true;
}

bool ControlSettings::BindKey(const std::string& target, const std::string& key) {
    eng::InputBindings* b = currentBindings();
    if (!b) {
        eng::log::error("controls: no key bindings in this run; '", target, "' keeps its keys");
        return false;
    }
    // The index stays in use after this check, both to read the target's present keys and to leave
    // its binding out of the search for the key's other holder.
    const size_t a = bindingOf(*b, target);
    if (key.empty() || key == "Escape" || a == b->bindings().size()) {
        eng::log::error("controls: cannot bind '", key, "' to '", target,
                        key.empty() ? "': no key named" : key == "Escape" ? "': Escape stays the back key" : "': no binding presses it");
        return false;
    }
    const bool pad = isPad(key);
    std::vector<std::string> replaced, keys;
    // Splits the present keys by kind. With "Up", "W" and "Pad righttrigger", binding "I" puts the
    // first two in `replaced` and keeps the trigger, so the new list is "I", "Pad righttrigger".
    for (const std::string& k : b->bindings()[a].keys) (isPad(k) == pad ? replaced : keys).push_back(k);
    // Keyboard keys first, then the controller's, as the table lists them.
    keys.insert(pad ? keys.end() : keys.begin(), key);
    // The other holder must be found before the rebind, which takes the key away from it. The
    // table's size means there is none; if several hold the key, the last one counts.
    size_t other = b->bindings().size();
    for (size_t i = 0; i < b->bindings().size(); ++i) {
        const auto& ks = b->bindings()[i].keys;
        if (i != a && std::find(ks.begin(), ks.end(), key) != ks.end()) other = i;
    }
    b->rebind(target, keys);  // the key leaves `other`
    std::vector<std::pair<std::string, std::vector<std::string>>> lists{{target, keys}};
    if (other < b->bindings().size()) {
        // The swap: the other action takes what this one had of that kind.
        std::vector<std::string> theirs = b->bindings()[other].keys;
        // Continuing the example, a brake with "I" and "Down" is left with "Down" and ends with
        // "Down", "Up", "W". The new key is skipped so that it does not go back to the other
        // action, and keys already there are not doubled.
        for (const std::string& k : replaced)
            if (k != key && std::find(theirs.begin(), theirs.end(), k) == theirs.end()) theirs.push_back(k);
        const std::string otherTarget = ownTarget(*b, other);
        b->rebind(otherTarget, theirs);
        lists.emplace_back(otherTarget, theirs);
        eng::log::info("controls: '", key, "' moved to '", target, "'; '", otherTarget, "' took its old keys");
    }
    // Both sides of a swap are saved in one write, so the file does not hold half of it.
    saveLists(lists);
    return true;
}

std::string ControlSettings::KeyLabel(const std::string& key) {
    if (!isPad(key)) return key;
    static const std::pair<const char*, const char*> kPad[] = {
        {"a", "Pad A"},        {"b", "Pad B"},         {"x", "Pad X"},         {"y", "Pad Y"},
        {"leftshoulder", "LB"}, {"rightshoulder", "RB"}, {"lefttrigger", "LT"}, {"righttrigger", "RT"},
        {"dpup", "D-up"},      {"dpdown", "D-down"},   {"dpleft", "D-left"},   {"dpright", "D-right"},
        {"start", "Start"},    {"back", "Select"},     {"guide", "Guide"},     {"leftstick", "L3"},
        {"rightstick", "R3"},  {"stickleft", "Stick left"}, {"stickright", "Stick right"},
        {"stickup", "Stick up"}, {"stickdown", "Stick down"}};
    // A controller input that is not in the table above falls through and is returned whole, with
    // its prefix.
    const std::string name = key.substr(4);
    for (const auto& [sdl, label] : kPad)
        if (name == sdl) return label;
    return key;
}

std::string ControlSettings::KeysOf(const std::string& target) {
    const eng::InputBindings* b = currentBindings();
    if (!b) return "";
    const size_t i = bindingOf(*b, target);
    if (i == b->bindings().size()) return "";
    // The keyboard's keys on one line, the controller's on the next; three of each at most.
    constexpr int kShown = 3;
    std::string lines[2];
    int counts[2] = {0, 0};
    for (const std::string& k : b->bindings()[i].keys) {
        const int line = isPad(k) ? 1 : 0;
        // The fourth key of a kind adds ", ..." once and later ones are only counted: five
        // keyboard keys read as three names and the dots.
        if (++counts[line] > kShown) {
            if (counts[line] == kShown + 1) lines[line] += ", ...";
            continue;
        }
        lines[line] += (lines[line].empty() ? "" : ", ") + KeyLabel(k);
    }
    // With one kind missing, joining the two gives the other line alone, without a stray line
    // break; with both missing the result is empty.
    if (lines[0].empty() || lines[1].empty()) return lines[0] + lines[1];
    return lines[0] + "\n" + lines[1];
}

void ControlSettings::ResetBindings() {
    const auto file = bindingsFile();
    std::error_code ec;
    // The saved file goes first, so the next start has no changes to replay; the running table is
    // then reloaded from the content. The error code keeps a failed removal from throwing.
    if (!file.empty()) std::filesystem::remove(file, ec);
    if (eng::World::hasCurrent())
        if (auto* b = eng::World::current().system<eng::InputBindings>()) b->loadContent();
}

void ControlSettings::ResetControls() {
    // Deletes the stored values instead of writing defaults, so later reads fall back on each
    // Setting's default. This bypasses put, so changed() has to be called here, after the last
    // deletion, for the driving input to pick the defaults up.
    for (const Setting* s : kAll) eng::prefs().deleteKey(s->key);
    changed();
    ResetBindings();
}

void ControlSettings::applyBindings(eng::World& world) {
    auto* b = world.system<eng::InputBindings>();
    if (!b) return;
    const eng::Json saved = readOverrides();
    // Entries are applied one at a time, and one that fits no binding is logged without stopping
    // the rest. A value that is not a list gives no keys and is refused the same way; items that
    // are not text, or are empty, are skipped.
    for (const auto& [target, ks] : saved.items()) {
        std::vector<std::string> list;
        if (ks.is_array())
            for (const auto& k : ks)
                if (k.is_string() && !k.get<std::string>().empty()) list.push_back(k.get<std::string>());
        if (!applyOne(*b, target, list))
            eng::log::error("controls: the saved keys for '", target, "' fit no binding; ignored");
    }
}

void ControlSettingsSystem::onInput(eng::World& world) {
    // Most steps end here; the work below runs only after a setting changed or a scene was
    // unloaded.
    if (!gApplyPending) return;
    gApplyPending = false;
    eng::SdlInput::stickDeadZone = static_cast<float>(ControlSettings::stickDeadZone()) / 100.0f;
    if (auto* r = world.system<eng::render::Renderer>())
        r->setRenderScale(static_cast<float>(ControlSettings::renderScale()) / 100.0f);
    // The frame is searched for by name once per scene. looked_ records the search itself, so a
    // scene without a minimap is not searched again at each change.
    if (!looked_) {
        looked_ = true;
        minimap_ = world.find("minimapFrame");
    }
    if (eng::GameObject* m = minimap_.get()) {
        // A size of 150 gives a scale of 1.5 in width and height; depth stays 1.
        const float s = static_cast<float>(ControlSettings::minimapSize()) / 100.0f;
        m->transform().setLocalScale({s, s, 1});
    }
}

void ControlSettingsSystem::onSceneUnload(eng::World&) {
    // The store may have changed under us (a scenario's prefs commands, a replay's copy).
    gApplyPending = true;
    // Forgets the old scene's frame, so the next input step looks for the new scene's own and
    // scales it.
    looked_ = false;
    minimap_ = nullptr;
}

}  // namespace lc
