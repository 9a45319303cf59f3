#pragma once
// Hands the C library's free heap back to the system a few frames after each scene load. A level
// load parses and merges tens of MB that are freed once the scene is drawn, and glibc otherwise
// keeps that memory in the process (resident) for allocations that never come.
namespace eng {
class World;
}

class HeapTrim {
public:
    explicit HeapTrim(eng::World& world);
    ~HeapTrim();
    HeapTrim(const HeapTrim&) = delete;
    HeapTrim& operator=(const HeapTrim&) = delete;

    // Call once after each frame.
    void afterFrame();
    // Trims now (nothing where the C library is not glibc).
    static void trimNow();

private:
    eng::World& world_;
    int subscription_ = 0;
    int framesLeft_ = -1;  // until the trim; -1: none due
};
