#pragma once
// Keyboard keys and controller buttons that press on-screen widgets by object name, as a touch
// on the widget would, so the game needs no code of its own for them. Read from the content
// data file data/input_bindings.json:
//
//   {"bindings": [
//     {"keys": ["Up", "W", "Pad righttrigger"], "hold": "gasButton"},
//     {"keys": ["Escape"], "click": ["btnPause", "btnResume", "btnBack"]}
//   ]}
//
// A "hold" binding puts a pointer down on the widget's centre when the first of its keys goes
// down and lifts it when the last one comes up; a "click" binding presses and releases at once.
// A list of objects takes the first one a player could touch now (active, visible, interactable,
// not covered); when there is none the key does nothing. Each binding has a pointer id of its
// own (pointer_ids::kFirstBinding + its index). Key names are Input's ("Left", "A", "Space",
// "Escape"); controller inputs are named "Pad " + SDL's names ("Pad a", "Pad start",
// "Pad lefttrigger", "Pad stickleft"), see SdlInput.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/core/type_info.h"

namespace eng {

class GameObject;
class World;

class InputBindings : public System {
public:
    struct Binding {
        std::vector<std::string> keys;
        bool hold = false;                 // else a click
        std::vector<std::string> targets;  // object names or paths, first usable wins
    };

    // Listens to input() keys from now on.
    explicit InputBindings(World& world);
    ~InputBindings() override;
    InputBindings(const InputBindings&) = delete;
    InputBindings& operator=(const InputBindings&) = delete;

    // Replaces the bindings. A malformed document logs one line naming `source` and the
    // problem, and leaves no bindings (the game runs without them); returns false then.
    bool load(const Json& doc, const std::string& source);
    bool loadFile(const std::filesystem::path& file);
    // data/input_bindings.json of the content; a missing file logs one line.
    bool loadContent();
    void clear();
    // The binding that presses `target` (one of its objects) gets `keys` instead of its own;
    // each of those keys leaves any other binding. False when no binding presses `target`.
    bool rebind(const std::string& target, const std::vector<std::string>& keys);
    const std::vector<Binding>& bindings() const { return bindings_; }

    // The first of `targets` a player could touch now, nullptr when none.
    GameObject* pick(const std::vector<std::string>& targets) const;
    // A key changed (Input's listener calls this).
    void onKey(const std::string& name, bool down);
    // Held pointers are forgotten with the scene (the EventSystem drops them too).
    void onSceneUnload(World&) override;

private:
    struct State {
        std::set<std::string> down;  // its keys held now
        bool sent = false;           // a pointer went down for it
        Vec2 at{0, 0};
    };
    void press(size_t index);
    void release(size_t index);

    World& world_;
    int listener_ = 0;
    std::vector<Binding> bindings_;
    std::vector<State> state_;
};

}  // namespace eng
