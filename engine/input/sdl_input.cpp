/*
 * Translates SDL events into engine input: the mouse and fingers become EventSystem pointers, keys
 * and controller buttons become named keys in Input, and the accelerometer sets
 * device().acceleration. handle takes one event at a time and stores what must last between
 * events, such as finger slots, key holders and stick positions. update turns the stored stick
 * positions into steering, through a SteeringWheel if the scene has one and otherwise as two held
 * keys. Pointer positions depend on the sizes last given to setWindowSize.
 */
#include "engine/input/sdl_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/device.h"
#include "engine/input/input.h"
#include "engine/input/pointer_ids.h"
#include "engine/ui/event_system.h"
#include "engine/vehicle/steering_wheel.h"

namespace eng {

namespace {
// SDL gives joysticks instance ids from 0 up, so -1 can sit among the holders in padKeys_ without
// matching a real controller.
constexpr SDL_JoystickID kStick = -1;  // who holds the stick's keys
const char* const kStickLeft = "Pad stickleft";
const char* const kStickRight = "Pad stickright";
}  // namespace

SdlInput::SdlInput(World& world) : world_(world) {}

// Devices are closed before their subsystems quit, and a subsystem is quit only if openDevices
// started it here. An entry may have no handle, because an axis event can create one.
SdlInput::~SdlInput() {
    for (auto& [id, pad] : controllers_)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
    controllers_.clear();
    if (sensor_) SDL_SensorClose(sensor_);
    if (startedControllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (startedSensors_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

// The first two hints stop SDL from sending a touch again as a mouse event and the reverse, which
// would press twice. The third keeps the accelerometer out of the joystick list, and the last
// makes Android's back button arrive as a key, which keyName maps to "Escape".
void SdlInput::applyHints() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
}

// A failure here is not fatal: the game goes on without that device, and another call retries a
// subsystem that did not start. The first accelerometer that opens is kept.
void SdlInput::openDevices() {
    if (!startedControllers_) {
        startedControllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!startedControllers_) log::info("input: no game controller support (", SDL_GetError(), ")");
    }
    // Controllers present at start arrive as "device added" events too; those are opened there.
    if (!startedSensors_) {
        startedSensors_ = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
        if (startedSensors_ && !sensor_) {
            for (int i = 0; i < SDL_NumSensors(); ++i)
                if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                    sensor_ = SDL_SensorOpen(i);
                    if (sensor_) {
                        log::info("input: accelerometer '", SDL_SensorGetName(sensor_), "'");
                        break;
                    }
                }
        }
    }
}

void SdlInput::setWindowSize(Vec2 windowPoints, Vec2 drawablePixels) {
    // Sizes of zero or less are ignored and the last good ones kept, because mouseToScreen divides
    // by window_.
    if (windowPoints.x > 0 && windowPoints.y > 0) window_ = windowPoints;
    if (drawablePixels.x > 0 && drawablePixels.y > 0) drawable_ = drawablePixels;
    if (EventSystem* e = events(); e && e->screenSize() != drawable_) e->setScreenSize(drawable_);
}

void SdlInput::syncWindow(SDL_Window* window) {
    if (!window) return;
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    // Without a usable drawable size, one window point is taken as one pixel.
    if (dw <= 0 || dh <= 0) {
        dw = w;
        dh = h;
    }
    setWindowSize({static_cast<float>(w), static_cast<float>(h)}, {static_cast<float>(dw), static_cast<float>(dh)});
}

EventSystem* SdlInput::events() const { return world_.system<EventSystem>(); }

// Mouse positions come in window points with y down; the UI wants pixels with y up. With an
// 800x600 window and a 1600x1200 drawable, (100, 50) becomes (200, 1100).
Vec2 SdlInput::mouseToScreen(int x, int y) const {
    const float sx = drawable_.x / window_.x, sy = drawable_.y / window_.y;
    return {static_cast<float>(x) * sx, drawable_.y - static_cast<float>(y) * sy};
}

// SDL gives fingers as fractions of the window with y down, so the window size is not needed:
// (0.25, 0.25) on 1600x1200 is (400, 900).
Vec2 SdlInput::fingerToScreen(float x, float y) const { return {x * drawable_.x, (1.0f - y) * drawable_.y}; }

// SDL returns an empty name for a key it does not know, and handle skips those.
std::string SdlInput::keyName(SDL_Keycode key) {
    if (key == SDLK_AC_BACK) return "Escape";
    const char* n = SDL_GetKeyName(key);
    return n ? n : "";
}

Vec3 SdlInput::accelerationFromSensor(const float data[3], SDL_DisplayOrientation orientation) {
    // SDL reports the force holding the device up (flat face up: +9.8 on z); the engine reports
    // gravity's pull in g, as the game expects (flat face up: z = -1).
    const float g = SDL_STANDARD_GRAVITY;
    const float x = -data[0] / g, y = -data[1] / g, z = -data[2] / g;
    // The sensor's axes stay fixed to the device, so x and y are turned to match the picture. In
    // landscape, a reading of one g on data[0] gives x = -1, y = 0 and returns (0, -1, 0): gravity
    // pulls towards the bottom of the screen.
    switch (orientation) {
        case SDL_ORIENTATION_LANDSCAPE: return {-y, x, z};         // turned a quarter anticlockwise
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return {y, -x, z};  // a quarter clockwise
        case SDL_ORIENTATION_PORTRAIT_FLIPPED: return {-x, -y, z};
        default: return {x, y, z};
    }
}

// Rescales what lies beyond the dead zone so steering starts from 0 at its edge instead of
// jumping. With a zone of 0.2, a raw -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, returned as -0.5.
// Limiting the zone to 0.9 keeps the divisor above zero.
float SdlInput::stickSteer(float raw) {
    const float a = std::fabs(raw);
    const float dead = std::clamp(stickDeadZone, 0.0f, 0.9f);
    if (!(a > dead)) return 0;
    return std::copysign(std::min((a - dead) / (1 - dead), 1.0f), raw);
}

// Returns -1 for an unknown finger when create is false, or when all 64 slots are taken; handle
// then drops the event. If 1,100,000 and 1,100,002 are in use, the next finger gets 1,100,001.
int SdlInput::fingerPointer(SDL_TouchID touch, SDL_FingerID finger, bool create) {
    const auto key = std::make_pair(touch, finger);
    if (auto it = fingers_.find(key); it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The lowest free slot, so ids stay small and reuse is harmless (the old touch is up).
    for (int slot = 0; slot < pointer_ids::kTouchSlots; ++slot) {
        const int id = pointer_ids::kFirstTouch + slot;
        const bool taken = std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; });
        if (!taken) {
            fingers_[key] = id;
            return id;
        }
    }
    return -1;
}

// Safe to repeat with the same state, as update does: the holders are a set of ids and Input
// ignores a key that has not changed.
void SdlInput::padKey(SDL_JoystickID pad, const std::string& name, bool down) {
    auto& holders = padKeys_[name];
    if (down)
        holders.insert(pad);
    else
        holders.erase(pad);
    // Two controllers on one button: it is up when both let go.
    input().setKey(name, !holders.empty());
}

// The device index is only good for opening; later events carry the instance id, so controllers_
// is keyed by that.
void SdlInput::addController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        log::warn("input: cannot open controller ", deviceIndex, ": ", SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (controllers_.count(id)) {
        SDL_GameControllerClose(c);  // already open (added twice)
        return;
    }
    controllers_[id].controller = c;
    log::info("input: controller '", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?", "' connected");
}

void SdlInput::removeController(SDL_JoystickID id) {
    auto it = controllers_.find(id);
    if (it == controllers_.end()) return;
    // Whatever it held comes up.
    for (auto& [name, holders] : padKeys_)
        if (holders.count(id)) {
            holders.erase(id);
            // The key stays down if another controller still holds it.
            input().setKey(name, !holders.empty());
        }
    if (it->second.controller) SDL_GameControllerClose(it->second.controller);
    controllers_.erase(it);
    log::info("input: controller disconnected");
}

// Returns true for the event types it knows, even when it ignores the event itself, and false for
// the rest. Without an EventSystem the mouse and finger records are still kept up to date.
bool SdlInput::handle(const SDL_Event& e) {
    EventSystem* ev = events();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as fingers; their mouse copies (if SDL sends any) are dropped.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
            const Vec2 at = mouseToScreen(e.button.x, e.button.y);
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Drops a repeated press, or a release whose press was not seen, so pointerDown and
            // pointerUp stay paired.
            if (down == mouseDown_) return true;
            mouseDown_ = down;
            if (ev) down ? ev->pointerDown(pointer_ids::kMouse, at) : ev->pointerUp(pointer_ids::kMouse, at);
            return true;
        }
        case SDL_MOUSEMOTION:
            // Moves count only while the left button is held; there is no hovering.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return true;
            if (ev) ev->pointerMove(pointer_ids::kMouse, mouseToScreen(e.motion.x, e.motion.y));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;  // the mouse posing as a finger
            const bool down = e.type == SDL_FINGERDOWN;
            // Only a finger going down may claim a slot; a move or lift from an unknown finger
            // gives -1.
            const int id = fingerPointer(e.tfinger.touchId, e.tfinger.fingerId, down);
            if (id < 0) return true;
            const Vec2 at = fingerToScreen(e.tfinger.x, e.tfinger.y);
            // The slot is freed after its id was read and even if there is no EventSystem, or
            // lifted fingers would use up the slots.
            if (e.type == SDL_FINGERUP) fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
            if (!ev) return true;
            if (e.type == SDL_FINGERDOWN) ev->pointerDown(id, at);
            if (e.type == SDL_FINGERMOTION) ev->pointerMove(id, at);
            if (e.type == SDL_FINGERUP) ev->pointerUp(id, at);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) return true;
            const std::string name = keyName(e.key.keysym.sym);
            if (!name.empty()) input().setKey(name, e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            addController(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            removeController(e.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
            // SDL's name for the button gives keys such as "Pad a", the form the bindings file
            // uses.
            if (n) padKey(e.cbutton.which, std::string("Pad ") + n, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // A controller that sends before its "added" event (or a test's) is known from here.
            Pad& pad = controllers_[e.caxis.which];
            const float v = static_cast<float>(e.caxis.value) / 32767.0f;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                const int side = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT ? 1 : 0;
                // Two thresholds, so a trigger resting near one does not chatter.
                const bool held = pad.trigger[side] ? v > kTriggerOff : v > kTriggerOn;
                if (held != pad.trigger[side]) {
                    pad.trigger[side] = held;
                    padKey(e.caxis.which, side ? "Pad righttrigger" : "Pad lefttrigger", held);
                }
            } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                // The raw range reaches -32768, which divides to slightly below -1, hence the
                // clamp. The value is only stored; update applies it.
                pad.stick = std::clamp(v, -1.0f, 1.0f);
            }
            return true;
        }
        case SDL_SENSORUPDATE:
            // Updates from sensors other than the opened one are ignored.
            if (sensor_ && e.sensor.which == SDL_SensorGetInstanceID(sensor_))
                device().acceleration = accelerationFromSensor(e.sensor.data, SDL_GetDisplayOrientation(0));
            return true;
        default:
            return false;
    }
}

void SdlInput::update() {
    float steer = 0;
    for (const auto& [id, pad] : controllers_) {
        const float s = stickSteer(pad.stick);
        // The controller pushed furthest wins, whatever the direction: -0.3 and 0.8 give 0.8. On a
        // tie the first one met is kept.
        if (std::fabs(s) > std::fabs(steer)) steer = s;
    }
    steer_ = steer;
    if (controllers_.empty() && !fedWheel_) {
        // Nothing to steer with: no search of the scene.
        padKey(kStick, kStickLeft, false);
        padKey(kStick, kStickRight, false);
        return;
    }
    SteeringWheel* wheel = world_.findComponent<SteeringWheel>();
    if (wheel && !controllers_.empty()) {
        wheel->setDeviceSteer(steer);
        fedWheel_ = true;
        // The wheel takes the steering now, so the stick must not hold the buttons as well.
        padKey(kStick, kStickLeft, false);
        padKey(kStick, kStickRight, false);
        return;
    }
    if (fedWheel_ && wheel) wheel->setDeviceSteer(0);  // the last controller went away
    // fedWheel_ allowed one more pass after the last controller left, so the wheel could be set
    // back to 0; from here the early return applies again.
    fedWheel_ = false;
    // No wheel on screen: the stick holds the left or right button.
    padKey(kStick, kStickLeft, steer < 0);
    padKey(kStick, kStickRight, steer > 0);
}

}  // namespace eng
