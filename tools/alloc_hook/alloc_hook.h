#pragma once
// Counts heap allocations made through operator new, for benchmarks and tests that check a
// steady frame allocates nothing. A program opts in by expanding LC_DEFINE_ALLOC_HOOK() in one
// of its source files; the counter reads 0 forever in a program that does not.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace lc_alloc {

inline std::atomic<uint64_t>& counter() {
    static std::atomic<uint64_t> n{0};
    return n;
}
inline uint64_t count() { return counter().load(std::memory_order_relaxed); }

// Called on each allocation while set (to find where they come from); not re-entered.
using Trap = void (*)(std::size_t size);
inline Trap& trap() {
    static Trap t = nullptr;
    return t;
}

inline void* allocate(std::size_t size, std::size_t align) {
    counter().fetch_add(1, std::memory_order_relaxed);
    if (Trap t = trap()) {
        static thread_local bool inside = false;
        if (!inside) {
            inside = true;
            t(size);
            inside = false;
        }
    }
    if (size == 0) size = 1;
    void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (size + align - 1) / align * align)
                                                 : std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace lc_alloc

// The replaceable global allocation functions; plain malloc/free underneath, so sanitizers
// still see every block.
#define LC_DEFINE_ALLOC_HOOK()                                                                           \
    void* operator new(std::size_t n) { return lc_alloc::allocate(n, 0); }                              \
    void* operator new[](std::size_t n) { return lc_alloc::allocate(n, 0); }                            \
    void* operator new(std::size_t n, std::align_val_t a) { return lc_alloc::allocate(n, std::size_t(a)); } \
    void* operator new[](std::size_t n, std::align_val_t a) { return lc_alloc::allocate(n, std::size_t(a)); } \
    void* operator new(std::size_t n, const std::nothrow_t&) noexcept {                                 \
        try { return lc_alloc::allocate(n, 0); } catch (...) { return nullptr; }                        \
    }                                                                                                    \
    void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {                               \
        try { return lc_alloc::allocate(n, 0); } catch (...) { return nullptr; }                        \
    }                                                                                                    \
    void operator delete(void* p) noexcept { std::free(p); }                                            \
    void operator delete[](void* p) noexcept { std::free(p); }                                          \
    void operator delete(void* p, std::size_t) noexcept { std::free(p); }                              \
    void operator delete[](void* p, std::size_t) noexcept { std::free(p); }                             \
    void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }                          \
    void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }                        \
    void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }             \
    void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
