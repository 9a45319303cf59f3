#pragma once
// The active components of one class, for a system that visits them every frame (the
// renderer's cameras, lights and renderers) instead of walking the scene. A class opts in by
// calling add from its onActivate and remove from its onDeactivate; the set spans every World,
// so a visit keeps those of its own. In order of activation.
#include <algorithm>
#include <vector>

namespace eng {

template <class T>
class ActiveSet {
public:
    static void add(T* c) { items().push_back(c); }
    static void remove(T* c) {
        auto& v = items();
        if (auto it = std::find(v.rbegin(), v.rend(), c); it != v.rend()) v.erase(std::next(it).base());
    }
    static const std::vector<T*>& all() { return items(); }

private:
    static std::vector<T*>& items() {
        static std::vector<T*> v;
        return v;
    }
};

}  // namespace eng
