#pragma once
// Waiting routines on C++20 coroutines. A routine is a member function returning Routine; it
// waits with `co_await nextFrame()`, `co_await waitSeconds(s)` (game time) or
// `co_await waitRealSeconds(s)` (real time). Its owner component starts it; it ends when it
// returns, when stopped, or when the owner's object is deactivated or destroyed.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace eng {

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;        // game or real time at which the wait ends
        uint64_t sinceFrame = 0; // frame in which the wait began
        std::exception_ptr error;

        // Frames come from free lists kept by size: starting a routine in a steady frame (a
        // traffic car stopping after a knock) allocates nothing once one of its size has ended.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }

private:
    Handle h_;
};

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0}; }
inline WaitAwaiter waitSeconds(double s) { return {WaitKind::GameSeconds, s}; }
inline WaitAwaiter waitRealSeconds(double s) { return {WaitKind::RealSeconds, s}; }

}  // namespace eng
