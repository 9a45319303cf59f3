#pragma once
// The browser build's side of the executable: the loop on the browser's frame callback, the
// saved store kept in the browser's storage, the page's lifecycle and the automation entry.
// Without emscripten only the declarations exist and nothing calls them.
#include <functional>

namespace eng {
class World;
}

namespace lcweb {

// The page's size in CSS pixels, for the window that fills it.
void pageSize(int& width, int& height);
// Hands `step` to the browser's frame callback and returns; the world must outlive main.
void startMainLoop(eng::World& world, std::function<void()> step);

}  // namespace lcweb
