#pragma once
// A synchronous signal: the model tells, the views listen. Listeners run at once, inside emit, in
// the order they connected. A listener owned by a component ends with it (a destroyed screen
// hears nothing more), so nobody disconnects by hand.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace lc {

template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    // `owner` null: the listener lives as long as the signal (its scene's context).
    void connect(eng::Component* owner, Listener fn) { slots_.push_back({owner, owner != nullptr, std::move(fn)}); }

    void emit(Args... args) {
        // Listeners may connect more while this runs; those hear the next emit.
        const size_t n = slots_.size();
        for (size_t i = 0; i < n; ++i) {
            if (slots_[i].owned && !slots_[i].owner) continue;
            Listener fn = slots_[i].fn;  // a copy: a listener may connect and grow the list
            fn(args...);
        }
    }

    size_t listenerCount() const {
        size_t n = 0;
        for (const Slot& s : slots_) n += !s.owned || s.owner ? 1 : 0;
        return n;
    }

private:
    struct Slot {
        eng::Ref<eng::Component> owner;
        bool owned;
        Listener fn;
    };
    std::vector<Slot> slots_;
};

}  // namespace lc
