#pragma once
// Pointer ids of the devices that feed the UI's EventSystem, in ranges of their own, so a
// finger, the mouse, a key and the automation never share a pointer. The automation counts up
// from 1; device ids start far above it (and stay positive: widgets use -1 for "none").
namespace eng::pointer_ids {

inline constexpr int kMouse = 1'000'000;           // the left mouse button
inline constexpr int kFirstTouch = 1'100'000;      // + a slot per finger on the screen
inline constexpr int kTouchSlots = 64;
inline constexpr int kFirstBinding = 1'200'000;    // + the index of a key or controller binding

}  // namespace eng::pointer_ids
