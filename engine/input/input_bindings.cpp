/*
 * Turns key changes into pointer presses on widgets, which reach the UI the way a touch does. JSON
 * text goes through loadFile, load and parseBindings into bindings_, and state_ runs beside it,
 * sharing its indices. Input calls onKey, which tracks the held keys of a binding and calls press
 * or release; press finds a widget through pick, and both talk to the World's EventSystem.
 * Replacing or editing bindings first lifts the pointers still down.
 */
#include "engine/input/input_bindings.h"

#include <iterator>

#include "engine/content/json_depth.h"

#include <algorithm>
#include <fstream>

#include "engine/content/content_library.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/pointer_ids.h"
#include "engine/ui/event_system.h"

namespace eng {

namespace {

// Reads a string or a non-empty list of strings; "" or the problem.
std::string readNames(const Json& j, std::vector<std::string>& out) {
    if (j.is_string()) {
        out = {j.get<std::string>()};
    } else if (j.is_array() && !j.empty()) {
        for (const Json& e : j) {
            if (!e.is_string() || e.get<std::string>().empty()) return "expected names, got " + e.dump();
            out.push_back(e.get<std::string>());
        }
    } else {
        return "expected a name or a list of names, got " + j.dump();
    }
    // Only the single-string form can still bring an empty name here; list entries were checked
    // one by one.
    if (!out.empty() && out.front().empty()) return "an empty name";
    return "";
}

// Stops at the first problem and names the binding by its position, counted from 1. Entries read
// before the problem may remain in out, so a caller must ignore out unless the result is "".
std::string parseBindings(const Json& doc, std::vector<InputBindings::Binding>& out) {
    if (!doc.is_object() || !doc.contains("bindings") || !doc["bindings"].is_array())
        return "expected {\"bindings\": [...]}";
    size_t n = 0;
    for (const Json& e : doc["bindings"]) {
        ++n;
        const std::string where = "binding " + std::to_string(n) + ": ";
        if (!e.is_object()) return where + "expected an object, got " + e.dump();
        for (const auto& [key, value] : e.items())
            if (key != "keys" && key != "hold" && key != "click" && key != "comment")
                return where + "unknown entry '" + key + "' (keys, hold, click)";
        InputBindings::Binding b;
        if (!e.contains("keys")) return where + "no \"keys\"";
        if (std::string why = readNames(e["keys"], b.keys); !why.empty()) return where + "keys: " + why;
        const bool hold = e.contains("hold"), click = e.contains("click");
        // Equal flags mean both or neither are present, and both cases are refused.
        if (hold == click) return where + "needs exactly one of \"hold\" and \"click\"";
        b.hold = hold;
        if (std::string why = readNames(e[hold ? "hold" : "click"], b.targets); !why.empty())
            return where + (hold ? "hold: " : "click: ") + why;
        out.push_back(std::move(b));
    }
    return "";
}

}  // namespace

// The listener holds this, so the destructor must unsubscribe it before the object goes away.
InputBindings::InputBindings(World& world) : world_(world) {
    listener_ = input().subscribeKey([this](const std::string& name, bool down) { onKey(name, down); });
}

InputBindings::~InputBindings() { input().unsubscribeKey(listener_); }

// Pointers are lifted first because release needs state_ to know what is down and where.
void InputBindings::clear() {
    for (size_t i = 0; i < bindings_.size(); ++i) release(i);
    bindings_.clear();
    state_.clear();
}

// Only the first binding that lists the target gets the keys. With the header's example, rebinding
// "btnPause" to "W" leaves the gas binding with "Up" and "Pad righttrigger", and "Escape" no
// longer does anything. A key held during the call must come up and go down again before it
// presses.
bool InputBindings::rebind(const std::string& target, const std::vector<std::string>& keys) {
    size_t found = bindings_.size();
    for (size_t i = 0; i < bindings_.size() && found == bindings_.size(); ++i)
        for (const std::string& t : bindings_[i].targets)
            if (t == target) found = i;
    if (found == bindings_.size()) return false;
    for (size_t i = 0; i < bindings_.size(); ++i) {
        // A held key lets go of what it pressed before it changes meaning.
        release(i);
        state_[i].down.clear();
        auto& ks = bindings_[i].keys;
        if (i == found)
            ks = keys;
        else
            ks.erase(std::remove_if(ks.begin(), ks.end(),
                                    [&](const std::string& k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); }),
                     ks.end());
    }
    return true;
}

bool InputBindings::load(const Json& doc, const std::string& source) {
    // Cleared before parsing, so a bad document leaves no bindings instead of the previous ones.
    clear();
    std::vector<Binding> parsed;
    const std::string why = parseBindings(doc, parsed);
    if (!why.empty()) {
        log::error("input bindings: ", source, ": ", why, "; the game runs without key bindings");
        return false;
    }
    bindings_ = std::move(parsed);
    // Must stay the same length as bindings_, since one index is used for both.
    state_.assign(bindings_.size(), State{});
    return true;
}

bool InputBindings::loadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        clear();
        log::error("input bindings: cannot read ", file.string(), "; the game runs without key bindings");
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (auto deep = jsonTooDeep(text)) {
        clear();
        log::error("input bindings: ", file.string(), ", ", *deep, "; the game runs without key bindings");
        return false;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        clear();
        log::error("input bindings: ", file.string(), " is not valid JSON; the game runs without key bindings");
        return false;
    }
    return load(doc, file.string());
}

bool InputBindings::loadContent() {
    if (!content().hasData("input_bindings")) {
        clear();
        log::info("input bindings: no data/input_bindings.json in ", content().root().string(), "; no key bindings");
        return false;
    }
    return loadFile(content().dataPath("input_bindings"));
}

// Order in the list matters: with "btnPause" before "btnResume", one key pauses, and resumes once
// only the second can be touched. An empty answer from checkTouchable counts as touchable.
GameObject* InputBindings::pick(const std::vector<std::string>& targets) const {
    EventSystem* events = world_.system<EventSystem>();
    if (!events) return nullptr;
    for (const std::string& name : targets) {
        GameObject* o = world_.find(name);
        // Only what a finger could press: a hidden pause button must not pause the game.
        if (o && events->checkTouchable(*o).empty()) return o;
    }
    return nullptr;
}

void InputBindings::press(size_t i) {
    EventSystem* events = world_.system<EventSystem>();
    GameObject* target = pick(bindings_[i].targets);
    if (!events || !target) return;  // nothing to press now: skipped silently
    // The binding at index 2 uses pointer 1,200,002, so two held bindings never lift each other's
    // pointer.
    const int id = pointer_ids::kFirstBinding + static_cast<int>(i);
    const Vec2 at = events->widgetCenter(*target);
    if (bindings_[i].hold) {
        // Recorded before pointerDown, because that call may run game code that clears or reloads
        // the bindings; release then still finds the pointer to lift.
        state_[i].sent = true;
        state_[i].at = at;
        events->pointerDown(id, at);
    } else {
        events->pointerDown(id, at);
        events->pointerUp(id, at);
    }
}

void InputBindings::release(size_t i) {
    if (i >= state_.size() || !state_[i].sent) return;
    // Reset before pointerUp, so a nested call to release cannot lift the same pointer twice.
    state_[i].sent = false;
    // Lifted where it went down, whatever became of the widget meanwhile, as a finger is.
    if (EventSystem* events = world_.system<EventSystem>())
        events->pointerUp(pointer_ids::kFirstBinding + static_cast<int>(i), state_[i].at);
}

// With "Up" and "W" on one hold binding, pressing "Up" then "W" presses once; letting go of "Up"
// changes nothing while "W" is held, and letting go of "W" lifts the pointer.
void InputBindings::onKey(const std::string& name, bool down) {
    // By index: a press may run game code that loads new bindings.
    for (size_t i = 0; i < bindings_.size(); ++i) {
        const Binding& b = bindings_[i];
        if (std::find(b.keys.begin(), b.keys.end(), name) == b.keys.end()) continue;
        State& s = state_[i];
        if (down) {
            const bool first = s.down.empty();
            s.down.insert(name);
            // If the press loads new bindings, b and s may refer to freed entries, so neither is
            // read after this call.
            if (first) press(i);
        } else if (s.down.erase(name) && s.down.empty() && b.hold) {
            // Reached only when erase removed a key, so one whose record rebind cleared does
            // nothing on its way up.
            release(i);
        }
    }
}

// With sent false, release does nothing when the key later comes up, so the new scene gets no
// stray pointerUp.
void InputBindings::onSceneUnload(World&) {
    // The widgets go; the keys stay held, and press the new scene's widgets when pressed again.
    for (State& s : state_) s.sent = false;
}

}  // namespace eng
