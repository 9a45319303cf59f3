#pragma once
// A list of listeners added in code, run in the order added. A listener may add or remove
// listeners (itself included) while the event runs: removed ones that have not run yet are
// skipped, added ones wait for the next time.
#include <functional>
#include <memory>
#include <vector>

namespace eng {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns the id that removes this listener again.
    int add(Listener fn) {
        auto e = std::make_shared<Entry>();
        e->id = nextId_++;
        e->fn = std::move(fn);
        entries_.push_back(std::move(e));
        return entries_.back()->id;
    }
    // False when no listener has that id (already removed, or never added).
    bool remove(int id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if ((*it)->id == id) {
                (*it)->removed = true;
                entries_.erase(it);
                return true;
            }
        return false;
    }
    void removeAll() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    size_t listenerCount() const { return entries_.size(); }

    void invoke(Args... args) {
        // Held by shared pointer so a listener that removes itself finishes running.
        const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
        for (const auto& e : snapshot)
            if (!e->removed && e->fn) e->fn(args...);
    }

private:
    struct Entry {
        int id = 0;
        Listener fn;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    int nextId_ = 1;
};

}  // namespace eng
