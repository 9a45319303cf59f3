#pragma once
// Keyboard keys and named axes ("Mouse X", "Mouse Y" of the touch pad), fed by the window or
// the automation, read by the game.
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

class Input {
public:
    // Key names: "Left", "Right", "Up", "Down", "A".."Z", "Space", "Escape", "F3", "F11", ...
    void setKey(const std::string& name, bool down);
    bool key(const std::string& name) const { return down_.count(name) > 0; }
    // Listeners hear every change of a key (not repeats of the same state), in the order they
    // subscribed; they may subscribe and unsubscribe while being told.
    int subscribeKey(std::function<void(const std::string& name, bool down)> fn);
    void unsubscribeKey(int id);
    // While set, every change of a key goes to `fn` alone, not to the listeners: a settings
    // screen waiting for the key to bind must not have it press a button too. Cleared with an
    // empty function (and by reset).
    void setCapture(std::function<void(const std::string& name, bool down)> fn) { capture_ = std::move(fn); }
    bool capturing() const { return static_cast<bool>(capture_); }

    void setAxis(const std::string& name, float value) { axes_[name] = value; }
    float axis(const std::string& name) const;
    // Called once per frame after the game has read the axes: drag deltas are per frame, so
    // every axis reads 0 again until it is set for the next frame.
    void clearFrameAxes();
    // Releases every key without telling listeners, clears axes and drops every listener.
    void reset();

private:
    std::unordered_set<std::string> down_;
    std::unordered_map<std::string, float> axes_;
    std::vector<std::pair<int, std::function<void(const std::string&, bool)>>> listeners_;
    std::function<void(const std::string&, bool)> capture_;
    int nextId_ = 1;
};

Input& input();

}  // namespace eng
