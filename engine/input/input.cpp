/*
 * Keeps the state of named keys and axes in one shared Input and reports key changes. setKey
 * records the new state first, so key() already agrees with what a listener or the capture
 * function is told.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace eng {

void Input::setKey(const std::string& name, bool down) {
    const bool was = key(name);
    if (was == down) return;  // held keys repeat; listeners hear changes only
    if (down)
        down_.insert(name);
    else
        down_.erase(name);
    if (capture_) {
        const auto capture = capture_;  // it may clear itself
        capture(name, down);
        return;
    }
    // A copy, so listeners may subscribe or unsubscribe while they are told.
    const auto listeners = listeners_;
    for (const auto& [id, fn] : listeners) {
        // A listener removed by an earlier one in this round is skipped; one added during it waits
        // for the next change.
        const bool still = std::any_of(listeners_.begin(), listeners_.end(), [id = id](const auto& l) { return l.first == id; });
        if (still) fn(name, down);
    }
}

int Input::subscribeKey(std::function<void(const std::string& name, bool down)> fn) {
    const int id = nextId_++;
    listeners_.emplace_back(id, std::move(fn));
    return id;
}

void Input::unsubscribeKey(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
                     listeners_.end());
}

float Input::axis(const std::string& name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::clearFrameAxes() { axes_.clear(); }

// nextId_ keeps counting, so an id from before the reset cannot remove a newer listener.
void Input::reset() {
    down_.clear();
    axes_.clear();
    listeners_.clear();
    capture_ = nullptr;
}

Input& input() {
    static Input in;
    return in;
}

}  // namespace eng
