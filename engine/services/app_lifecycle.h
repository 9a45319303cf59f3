#pragma once
// The app going to the background and coming back. Mobile platforms give no time after the
// event, so subscribers are told at once from SDL's event filter (installSdlEventFilter), not
// from the event queue: they must do their work there and then (pause, silence, save). On the
// desktop, minimizing the window counts as the background. The automation's `app background`
// and `app foreground` simulate it.
#include <functional>
#include <vector>

#include "engine/core/handle.h"

union SDL_Event;

namespace eng {

class Component;

class AppLifecycle {
public:
    using Fn = std::function<void()>;
    // Told in the order they subscribed; the subscription ends with its owner (when given) or
    // through unsubscribe(). A subscriber may subscribe and unsubscribe while being told.
    int subscribeBackground(Fn fn, Component* owner = nullptr);
    int subscribeForeground(Fn fn, Component* owner = nullptr);
    void unsubscribe(int id);

    // The platform's reports. A report of the state the app is already in is ignored.
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return background_; }

    // The game asks to end (a quit button, Esc on the main menu); the window's loop ends on it.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Makes SDL hand lifecycle events to this object as they happen. Call after SDL_Init.
    static void installSdlEventFilter();
    // The filter itself: takes the lifecycle events (returns 0, dropping them from the queue)
    // and lets every other event through (1).
    static int sdlEventFilter(void* userdata, SDL_Event* event);

    // Foreground, no subscribers, no quit asked; for tests.
    void reset();

private:
    struct Listener {
        int id;
        bool background;
        Fn fn;
        Ref<Component> owner;
        bool owned;
    };
    int subscribe(bool background, Fn fn, Component* owner);
    void tell(bool background);

    std::vector<Listener> listeners_;
    int nextId_ = 1;
    bool background_ = false;
    bool quitRequested_ = false;
};

AppLifecycle& appLifecycle();

}  // namespace eng
