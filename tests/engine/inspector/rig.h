/*
 * Gives the inspector tests a component whose members can be read, written and called by name.
 * Each type lists its members in a static describe function, which registration uses to build the
 * type's description. The operations leave visible traces, in a call log, a step counter or a
 * stored reference, so a test can tell which overload ran and with what. Trailer adds to Rig to
 * exercise inheritance. registerRigs has to run before a test asks for either type's description.
 */
#pragma once
// A component type with one field or operation of each kind the inspector handles.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/core/routine.h"
#include "engine/inspector/type_builder.h"

namespace lc_test {

enum class Gearbox { Manual, Automatic };

class Rig : public eng::Component {
public:
    static void describe(eng::TypeBuilder<Rig>& t) {
        t.field("gears", &Rig::gears);
        t.field("small", &Rig::small);
        t.field("big", &Rig::big);
        t.field("speed", &Rig::speed);
        t.field("lights", &Rig::lights);
        t.field("driver", &Rig::driver);
        t.field("offset", &Rig::offset);
        t.field("paint", &Rig::paint);
        t.field("tilt", &Rig::tilt);
        t.field("stops", &Rig::stops);
        t.field("gearbox", &Rig::gearbox);
        t.field("target", &Rig::target);
        t.field("partner", &Rig::partner);
        t.field("cargo", &Rig::cargo);
        // Computed on each read and never stored: the default 5 gears give 500.
        t.readOnly("mass", [](const Rig& r) { return r.gears * 100.0f; });
        // The setter limits what is written to 0..1, so writing 3 stores 1 and writing -2 stores
        // 0.
        t.property("fuel", [](const Rig& r) { return r.fuel; },
                   [](Rig& r, float v) { r.fuel = eng::math::clamp(v, 0, 1); });

        // The address of an overloaded function is ambiguous, so each cast picks one signature.
        // Each overload is registered separately under the shared name.
        t.method("Honk", static_cast<void (Rig::*)()>(&Rig::Honk));
        t.method("Honk", static_cast<void (Rig::*)(int)>(&Rig::Honk));
        t.method("Honk", static_cast<void (Rig::*)(int, std::string)>(&Rig::Honk));
        t.method("Scale", static_cast<void (Rig::*)(int)>(&Rig::Scale));
        t.method("Scale", static_cast<void (Rig::*)(float)>(&Rig::Scale));
        t.method("Scale", static_cast<void (Rig::*)(std::string)>(&Rig::Scale));
        t.method("Follow", &Rig::Follow);
        t.method("Pair", &Rig::Pair);
        t.method("Sum", &Rig::Sum);
        t.method("Name", &Rig::Name);
        t.method("Drive", &Rig::Drive);

        t.staticField("level", &Rig::sLevel);
        // Having only a getter makes this read-only by name; C++ code assigns sLead directly.
        t.staticProperty("lead", [] { return Rig::sLead.get(); });
        t.staticProperty("bonus", [] { return Rig::sBonus; }, [](int v) { Rig::sBonus = v; });
        t.staticMethod("Reset", &Rig::Reset);
        t.staticMethod("Twice", &Rig::Twice);
    }

    int gears = 5;
    uint8_t small = 1;
    int64_t big = 0;
    float speed = 0;
    bool lights = false;
    std::string driver = "nobody";
    eng::Vec3 offset{0, 0, 0};
    eng::Color paint{};
    eng::Quat tilt{1, 0, 0, 0};
    std::vector<int> stops;
    Gearbox gearbox = Gearbox::Manual;
    eng::Ref<eng::GameObject> target;
    eng::Ref<Rig> partner;
    eng::PrefabRef cargo;
    float fuel = 0.5f;

    // The members from here on are not described, so tests reach them only from C++.
    std::vector<std::string> calls;
    int driveSteps = 0;

    void Honk() { calls.push_back("Honk()"); }
    void Honk(int n) { calls.push_back("Honk(" + std::to_string(n) + ")"); }
    void Honk(int n, std::string how) { calls.push_back("Honk(" + std::to_string(n) + ", " + how + ")"); }
    void Scale(int n) { calls.push_back("Scale(int " + std::to_string(n) + ")"); }
    // std::to_string writes six decimals, so 2.5 is logged as 2.500000.
    void Scale(float f) { calls.push_back("Scale(float " + std::to_string(f) + ")"); }
    void Scale(std::string s) { calls.push_back("Scale(text " + s + ")"); }
    void Follow(eng::GameObject* o) { target = o; }
    void Pair(Rig* r) { partner = r; }
    int Sum(int a, int b) const { return a + b; }
    std::string Name() const { return driver; }
    // Never finishes by itself. It counts before waiting, so starting it adds one step and each
    // later frame adds one more per running copy.
    eng::Routine Drive() {
        for (;;) {
            ++driveSteps;
            co_await eng::nextFrame();
        }
    }

    // Shared by all rigs, trailers included, and kept from one test to the next.
    static inline int sLevel = 1;
    static inline int sBonus = 0;
    static inline eng::Ref<eng::GameObject> sLead;
    static void Reset(int level) { sLevel = level; }
    static int Twice(int v) { return v * 2; }
};

// Extends Rig's description.
class Trailer : public Rig {
public:
    // Lists only what Trailer adds; Rig's members come from naming Rig as the base at
    // registration.
    static void describe(eng::TypeBuilder<Trailer>& t) {
        t.field("axles", &Trailer::axles);
        t.method("Hitch", &Trailer::Hitch);
    }
    int axles = 2;
    bool hitched = false;
    void Hitch() { hitched = true; }
};

// May be called before every test, since registering the same class under the same name again
// changes nothing.
inline void registerRigs() {
    eng::registerType<Rig>("Rig");
    eng::registerType<Trailer, Rig>("Trailer");
}

}  // namespace lc_test
