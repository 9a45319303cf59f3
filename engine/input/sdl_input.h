#pragma once
// SDL's input events turned into the engine's: the mouse and each finger become UI pointers
// (separate ids, so one finger holds gas while another steers), keys and controller buttons go
// to input() by name (InputBindings presses widgets with them), the accelerometer goes to
// device().acceleration. The window loop hands every event to handle() and calls update() once
// per frame before World::frame.
//
// Coordinates: SDL gives the mouse in window points with y down and fingers as 0..1 fractions
// of the window; the UI wants drawable pixels with the origin bottom-left and y up.
//
// Game controllers (SDL_GameController, hot-plugged): buttons become keys "Pad a", "Pad b",
// "Pad x", "Pad y", "Pad leftshoulder", "Pad rightshoulder", "Pad start", "Pad back",
// "Pad dpup", ... (SDL's button names); a trigger past kTriggerOn becomes "Pad lefttrigger" /
// "Pad righttrigger" until it falls below kTriggerOff. The left stick steers: while an active
// SteeringWheel is in the scene it gets the stick as its device steering; otherwise a stick
// beyond the dead zone holds "Pad stickleft" or "Pad stickright".
#include <SDL.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class World;
class EventSystem;

class SdlInput {
public:
    static constexpr float kTriggerOn = 0.35f;    // fraction of the trigger's travel
    static constexpr float kTriggerOff = 0.25f;
    static constexpr float kStickDeadZone = 0.25f;  // fraction of the stick's travel, by default
    static inline float stickDeadZone = kStickDeadZone;  // the player's setting, 0..0.9

    explicit SdlInput(World& world);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Hints that must be set before SDL starts video: touches do not also arrive as mouse
    // events and the mouse not as touches (or buttons fire twice); the accelerometer is a
    // sensor, not a joystick; the Android back button arrives as a key.
    static void applyHints();
    // Starts the controller and sensor subsystems and opens what is there.
    void openDevices();

    // The window's size in points and its drawable size in pixels; the UI screen follows the
    // drawable size.
    void setWindowSize(Vec2 windowPoints, Vec2 drawablePixels);
    void syncWindow(SDL_Window* window);

    // True when the event was input (consumed or deliberately ignored).
    bool handle(const SDL_Event& e);
    // Once per frame, before World::frame: the stick to the steering wheel.
    void update();

    Vec2 mouseToScreen(int x, int y) const;
    Vec2 fingerToScreen(float x, float y) const;
    // Input's key name for an SDL key ("Left", "A", "Space", "Escape"; Android's back is Escape).
    static std::string keyName(SDL_Keycode key);
    // Sensor reading (m/s^2, the device's natural axes, as SDL reports it) to device
    // acceleration in units of gravity with x right and y up on the screen as the display is
    // turned, z towards the user; lying flat face up reads (0, 0, -1).
    static Vec3 accelerationFromSensor(const float data[3], SDL_DisplayOrientation orientation);
    // The stick's steering after the dead zone, -1..1.
    static float stickSteer(float raw);
    float steer() const { return steer_; }
    size_t controllerCount() const { return controllers_.size(); }
    bool hasAccelerometer() const { return sensor_ != nullptr; }
    // Pointers held by the mouse and fingers.
    size_t pointersDown() const { return fingers_.size() + (mouseDown_ ? 1 : 0); }

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        bool trigger[2] = {false, false};  // left, right held
        float stick = 0;                   // left stick x, -1..1 raw
    };
    EventSystem* events() const;
    void padKey(SDL_JoystickID pad, const std::string& name, bool down);
    void addController(int deviceIndex);
    void removeController(SDL_JoystickID id);
    int fingerPointer(SDL_TouchID touch, SDL_FingerID finger, bool create);

    World& world_;
    Vec2 window_{1280, 720};
    Vec2 drawable_{1280, 720};
    bool mouseDown_ = false;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
    std::map<SDL_JoystickID, Pad> controllers_;
    std::map<std::string, std::set<SDL_JoystickID>> padKeys_;  // held controller keys, by who holds them
    float steer_ = 0;
    bool fedWheel_ = false;
    SDL_Sensor* sensor_ = nullptr;
    bool startedControllers_ = false, startedSensors_ = false;
};

}  // namespace eng
