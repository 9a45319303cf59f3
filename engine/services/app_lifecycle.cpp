/*
 * Passes background and foreground changes to subscribers at the moment SDL reports them. The SDL
 * filter turns platform and window events into enterBackground() and enterForeground(), which flip
 * one shared flag and call tell() only when the state really changes. Both kinds of subscriber sit
 * in one list, told apart by a flag of their own. tell() works from ids, so callbacks may change
 * that list while it runs.
 */
#include "engine/services/app_lifecycle.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/log.h"

namespace eng {

int AppLifecycle::subscribe(bool background, Fn fn, Component* owner) {
    const int id = nextId_++;
    // The last field records that an owner was given: an empty reference alone can't tell a
    // subscription without an owner from one whose owner is gone.
    listeners_.push_back({id, background, std::move(fn), Ref<Component>(owner), owner != nullptr});
    return id;
}

int AppLifecycle::subscribeBackground(Fn fn, Component* owner) { return subscribe(true, std::move(fn), owner); }
int AppLifecycle::subscribeForeground(Fn fn, Component* owner) { return subscribe(false, std::move(fn), owner); }

void AppLifecycle::unsubscribe(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; }),
                     listeners_.end());
}

void AppLifecycle::tell(bool background) {
    // Subscriptions whose owner is gone end here.
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const Listener& l) { return l.owned && !l.owner.get(); }),
                     listeners_.end());
    // Ids, not iterators, because a callback that subscribes can reallocate listeners_. A listener
    // added during this round is not among them and first hears the next change.
    std::vector<int> ids;
    for (const Listener& l : listeners_)
        if (l.background == background) ids.push_back(l.id);
    for (int id : ids) {
        // Looked up again each time: an earlier subscriber may have removed a later one.
        auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; });
        if (it == listeners_.end() || (it->owned && !it->owner.get())) continue;
        const Fn fn = it->fn;  // a copy: the subscriber may unsubscribe itself
        fn();
    }
}

void AppLifecycle::enterBackground() {
    if (background_) return;
    // Set before telling, so inBackground() is already true inside the callbacks and a repeated
    // report from one of them does nothing.
    background_ = true;
    log::info("app: entered the background");
    tell(true);
}

void AppLifecycle::enterForeground() {
    if (!background_) return;
    background_ = false;
    log::info("app: back in the foreground");
    tell(false);
}

int AppLifecycle::sdlEventFilter(void*, SDL_Event* e) {
    switch (e->type) {
        case SDL_APP_WILLENTERBACKGROUND:
        // The first of the two events does the work; the second finds the flag set and is ignored.
        case SDL_APP_DIDENTERBACKGROUND:
            appLifecycle().enterBackground();
            return 0;
        case SDL_APP_WILLENTERFOREGROUND:
            return 0;
        case SDL_APP_DIDENTERFOREGROUND:
            appLifecycle().enterForeground();
            return 0;
        case SDL_WINDOWEVENT:
            if (e->window.event == SDL_WINDOWEVENT_MINIMIZED) appLifecycle().enterBackground();
            if (e->window.event == SDL_WINDOWEVENT_RESTORED) appLifecycle().enterForeground();
            return 1;
        default:
            return 1;
    }
}

void AppLifecycle::installSdlEventFilter() { SDL_SetEventFilter(&AppLifecycle::sdlEventFilter, nullptr); }

void AppLifecycle::reset() {
    // nextId_ keeps counting, so an id kept from before the reset can't match a later subscriber.
    listeners_.clear();
    background_ = false;
    quitRequested_ = false;
}

AppLifecycle& appLifecycle() {
    static AppLifecycle a;
    return a;
}

}  // namespace eng
