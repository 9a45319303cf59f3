#pragma once
// The player's own controls, saved: key and controller bindings (the content's table with the
// player's changes on top, kept in bindings.json in the data folder), steering sensitivity, the
// stick's dead zone, tilt steering's neutral angle and sensitivity, automatic acceleration, the
// render scale and the minimap's size. Until the settings menu exists they are set through
// the automation (`set ControlSettings.steerSensitivity 150`, `invoke ControlSettings Rebind
// "gasButton" "I"`); every value is read with its default and kept in its range.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/system.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace lc {

class ControlSettings {
public:
    static void describe(eng::TypeBuilder<ControlSettings>& t);

    // Percent of the normal rate the left/right buttons (and the stick holding them) ramp at.
    static int32_t steerSensitivity();   // 25..300, default 100
    static void steerSensitivity(int32_t v);
    static int32_t stickDeadZone();      // percent of the stick's travel, 0..90, default 25
    static void stickDeadZone(int32_t v);
    static int32_t tiltSensitivity();    // 25..300, default 100
    static void tiltSensitivity(int32_t v);
    static int32_t tiltNeutral();        // device x acceleration taken as level, 1/1000 g
    static void tiltNeutral(int32_t v);
    static bool tiltAtLevelStart();      // take the neutral when a level starts (default on)
    static void tiltAtLevelStart(bool v);
    static bool autoAccelerate();        // gas held unless braking, for one-thumb play
    static void autoAccelerate(bool v);
    static int32_t renderScale();        // percent of the screen's resolution drawn, 50..100
    static void renderScale(int32_t v);
    static int32_t minimapSize();        // percent, 50..150, default 100
    static void minimapSize(int32_t v);

    // The tilt of the device now becomes its level position.
    static void CalibrateTilt();

    // Keys pressing `target` (a widget's name in the bindings table) from now on, saved. Each key
    // leaves any other binding it had. False (and a log line) when no binding presses `target`
    // or `keys` (comma separated key names) is empty.
    static bool Rebind(const std::string& target, const std::string& keys);
    // `key` (a key or a controller input, "Pad ...") presses `target` from now on, in place of
    // the binding's keys of the same kind (keyboard or controller); saved. A key bound to
    // another action is swapped: that action takes the keys `target` had of that kind. False
    // (and a log line) when no binding presses `target` or no key is named; "Escape" is kept
    // for going back and cannot be bound this way.
    static bool BindKey(const std::string& target, const std::string& key);
    // The keys pressing `target` as a player reads them ("Up, W, RT"), "" when none.
    static std::string KeysOf(const std::string& target);
    // A key's or controller input's short name ("Pad righttrigger" -> "RT").
    static std::string KeyLabel(const std::string& key);
    // Back to the content's table; the saved changes go.
    static void ResetBindings();
    // Every setting and binding back to its default.
    static void ResetControls();
    // The content's table with the saved changes applied (at start-up).
    static void applyBindings(eng::World& world);
    static std::filesystem::path bindingsFile();  // empty without a data folder
};

// Applies the render scale, the stick's dead zone and the minimap's size as they change and as
// scenes load.
class ControlSettingsSystem : public eng::System {
public:
    void onInput(eng::World& world) override;
    void onSceneUnload(eng::World& world) override;

private:
    eng::Ref<eng::GameObject> minimap_;
    bool looked_ = false;
};

}  // namespace lc
