/*
 * Opens an SDL window with an OpenGL context, visible or hidden, and takes both down again. open()
 * starts the video subsystem, sets the context attributes, then creates the window and the context
 * in that order, because SDL reads the attributes at creation. SDL counts the users of its video
 * subsystem: each window holds one count, which its destructor gives back. offscreen() is the same
 * path with a hidden window of fixed size.
 */
#include "engine/render/gl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "engine/core/log.h"

namespace eng::render {
namespace {

// Screenshots of headless runs open and close offscreen contexts; unloading the GL driver between
// them makes the driver's own allocations read as leaks, so the first one keeps it loaded.
void pinDriver() {
    // The static makes this run once. The count it takes on the video subsystem is not given back
    // here, so closing the last window does not shut video down.
    static const bool pinned = [] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_LoadLibrary(nullptr);
        return true;
    }();
    (void)pinned;
}

bool initVideo(bool preferOffscreen) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;  // counts one more user
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    // A driver named in the environment wins over the offscreen one.
    if (preferOffscreen && (!chosen || !*chosen)) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            pinDriver();
            return true;
        }
        // The offscreen driver did not start, so the hint is cleared to let the attempt below use
        // SDL's own choice.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    if (preferOffscreen) pinDriver();
    return true;
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::open(const Options& o) {
    if (!initVideo(!o.visible)) {
        log::error("no display: ", SDL_GetError());
        return nullptr;
    }
    if (o.gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Multisampling and depth testing happen in the renderer's own targets (the window only takes
    // the finished picture), so the window needs neither: a depth buffer there is 4 bytes a pixel.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    std::unique_ptr<GlWindow> w(new GlWindow());
    w->visible_ = o.visible;
    w->gles_ = o.gles;
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                  flags);
    if (!w->window_) {
        log::error("cannot open a window: ", SDL_GetError());
        // The destructor gives the count back only when there is a window, so this path must do it
        // itself.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        log::error("no ", o.gles ? "OpenGL ES 3.0" : "OpenGL 3.3", " context: ", SDL_GetError());
        return nullptr;  // the destructor closes the window
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // The swap interval belongs to the current context, so it is set after that is made current.
    // An interval of 1 makes swap() wait for the display's refresh; hidden windows do not ask for
    // that.
    if (o.visible) SDL_GL_SetSwapInterval(1);
    return w;
}

std::unique_ptr<GlWindow> GlWindow::offscreen(int width, int height, bool gles) {
    Options o;
    o.width = width;
    o.height = height;
    o.visible = false;
    o.resizable = false;
    o.gles = gles;
    return open(o);
}

GlWindow::~GlWindow() {
    // The context goes before the window it was made for, and the video subsystem last.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void GlWindow::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void GlWindow::makeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

void GlWindow::swap() { SDL_GL_SwapWindow(window_); }

// SDL's desktop-fullscreen flag includes the plain fullscreen bit, so either kind of fullscreen
// counts here.
bool GlWindow::fullscreen() const { return SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP; }

void GlWindow::toggleFullscreen() { SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP); }

std::string GlWindow::rendererName() const {
    // The driver answers only for a current context; a null answer becomes an empty string.
    const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return s ? s : "";
}

}  // namespace eng::render
