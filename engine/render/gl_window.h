#pragma once
// An SDL window with an OpenGL 3.3 core (or OpenGL ES 3.0) context. Hidden windows serve
// screenshots and tests; with no display, SDL's offscreen driver gives a real context
// (Mesa's software renderer) without an X server.
#include <memory>
#include <string>

struct SDL_Window;

namespace eng::render {

class GlWindow {
public:
    struct Options {
        std::string title = "Loose Cargo";
        int width = 1280;
        int height = 720;
        bool visible = true;
        bool resizable = true;
        bool gles = false;  // OpenGL ES 3.0 instead of desktop 3.3 core
    };

    // nullptr, with one log line, when there is no display or no suitable context.
    static std::unique_ptr<GlWindow> open(const Options& options);
    // A hidden window of that size; prefers SDL's offscreen driver unless video is already up.
    static std::unique_ptr<GlWindow> offscreen(int width, int height, bool gles = false);

    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* sdlWindow() const { return window_; }
    bool visible() const { return visible_; }
    bool gles() const { return gles_; }
    // Pixels of the drawable area (larger than the window size on high-DPI screens).
    void drawableSize(int& width, int& height) const;
    void makeCurrent();
    void swap();
    void toggleFullscreen();
    bool fullscreen() const;
    // "llvmpipe (LLVM 15.0.6, 256 bits)" and the like.
    std::string rendererName() const;

private:
    GlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool visible_ = false;
    bool gles_ = false;
};

}  // namespace eng::render
