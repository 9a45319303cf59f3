#pragma once
// Generation-counted handles: a reference kept across frames reads as empty once its target is
// destroyed, never as a dangling pointer.
#include <cstddef>
#include <cstdint>

namespace eng {

struct Handle {
    uint32_t index = 0;  // 0 is never a live slot
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
    explicit operator bool() const { return index != 0; }
};

class Entity;

namespace registry {
Handle add(Entity* e);
void remove(Handle h);
Entity* get(Handle h);
size_t liveCount();
}  // namespace registry

// Base of everything a handle can name (objects and components).
class Entity {
public:
    Entity() : handle_(registry::add(this)) {}
    virtual ~Entity() { registry::remove(handle_); }
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    Handle handle() const { return handle_; }

private:
    Handle handle_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : h_(p ? static_cast<const Entity*>(p)->handle() : Handle{}) {}
    template <class U, class = decltype(static_cast<T*>(static_cast<U*>(nullptr)))>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
    static Ref fromHandle(Handle h) { Ref r; r.h_ = h; return r; }

    T* get() const {
        Entity* e = registry::get(h_);
        return e ? static_cast<T*>(e) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    // True when the reference was set at some time but its target is gone.
    bool stale() const { return h_.index != 0 && get() == nullptr; }
    Handle handle() const { return h_; }
    void reset() { h_ = {}; }

private:
    Handle h_;
};

}  // namespace eng
