/*
 * Binds the truck controller's tuning values, inputs and live readings to string names, through
 * which content files and the inspector reach them. registerVehicleTypes() is the entry point: it
 * registers the audio types and then the two vehicle component types, and
 * TruckController::describe() supplies the member list for the truck. Nothing here runs the
 * simulation. Reads and writes go through the accessors of the component or straight to its public
 * fields.
 */
#include "engine/vehicle/vehicle_types.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_types.h"
#include "engine/inspector/type_builder.h"
#include "engine/vehicle/steering_wheel.h"
#include "engine/vehicle/truck_controller.h"

namespace eng {

// Three kinds of binding are used: a member pointer for public data, a getter and setter pair
// where a write must pass through a method, and a getter alone for computed readings. The strings
// are the names content uses, so renaming one breaks the files that mention it, even if the C++
// member keeps its name.
void TruckController::describe(TypeBuilder<TruckController>& t) {
    // Speeds in km/h, torques in N m, lengths in m: generous bounds that keep the model finite.
    constexpr Range kSpeed{0, 1000}, kTorque{0, 1e7}, kLength{0, 100};
    // maxSpeed_ is private, so a write goes through setMaxSpeed() and not past it; engineTorque
    // below works the same way.
    t.property("maxSpeed", [](const TruckController& c) { return c.maxSpeed(); },
               [](TruckController& c, float v) { c.setMaxSpeed(v); }, kSpeed);
    t.property("engineTorque", [](const TruckController& c) { return c.engineTorque(); },
               [](TruckController& c, float v) { c.setEngineTorque(v); }, kTorque);
    t.field("minCollisionForce", &TruckController::minCollisionForce);
    t.field("ignoredTag", &TruckController::ignoredTag);
    t.field("useDriverInput", &TruckController::useDriverInput);
    t.field("brakeTorque", &TruckController::brakeTorque, kTorque);
    t.field("handbrakeTorque", &TruckController::handbrakeTorque, kTorque);
    t.field("handbrakeGrip", &TruckController::handbrakeGrip);
    t.field("rollingResistance", &TruckController::rollingResistance);
    t.field("maxReverseSpeed", &TruckController::maxReverseSpeed, kSpeed);
    t.field("maxSteerAngle", &TruckController::maxSteerAngle);
    t.field("highSpeedSteerAngle", &TruckController::highSpeedSteerAngle);
    // Zero has to stay inside this range, because it means the wheels turn at once.
    t.field("steerSpeed", &TruckController::steerSpeed, Range{0, 1e4});
    // Unlike the other lengths, the range starts above zero, which leaves a wheel of no radius
    // outside it.
    t.field("wheelRadius", &TruckController::wheelRadius, Range{0.01, 10});
    t.field("suspensionRestLength", &TruckController::suspensionRestLength, kLength);
    t.field("suspensionTravel", &TruckController::suspensionTravel, kLength);
    t.field("suspensionStiffness", &TruckController::suspensionStiffness);
    t.field("suspensionDamping", &TruckController::suspensionDamping);
    t.field("suspensionCompression", &TruckController::suspensionCompression);
    // Zero is a meaningful value here too: it selects the truck's whole weight as the limit.
    t.field("maxSuspensionForce", &TruckController::maxSuspensionForce, Range{0, 1e9});
    t.field("frictionSlip", &TruckController::frictionSlip);
    t.field("rollInfluence", &TruckController::rollInfluence);
    t.field("antiRoll", &TruckController::antiRoll);
    t.field("centerOfMass", &TruckController::centerOfMass);
    t.field("gears", &TruckController::gears);
    t.field("topGearShare", &TruckController::topGearShare);
    t.field("shiftTime", &TruckController::shiftTime);
    t.field("airDrag", &TruckController::airDrag);
    t.field("peakSlipAngle", &TruckController::peakSlipAngle);
    t.field("slideGrip", &TruckController::slideGrip);
    t.field("scrub", &TruckController::scrub);
    t.field("wheels", &TruckController::wheels);
    {
        // A list of bools by hand: std::vector<bool> hands out proxies, not bool references.
        FieldInfo f;
        f.name = "frontWheels";
        f.kind = "list<" + FieldCodec<bool>::kind() + ">";
        // The cast holds because this entry is added only to TruckController's own field list.
        // Starting from an array makes an empty list come out as [] and not as null.
        f.get = [](Component& c, const RefContext& ctx) {
            Json out = Json::array();
            for (bool b : static_cast<TruckController&>(c).frontWheels) out.push_back(FieldCodec<bool>::get(b, ctx));
            return out;
        };
        // Entries are gathered in a local list and assigned only once all have been read, so a bad
        // entry leaves the old frontWheels untouched. The length is not compared with `wheels`
        // here; the controller falls back to its own choice of steering wheels when the counts
        // differ.
        f.set = [](Component& c, const Json& j, const RefContext& ctx) {
            if (!j.is_array()) throw FieldError("expected a list, got " + j.dump());
            std::vector<bool> out;
            for (size_t i = 0; i < j.size(); ++i) {
                bool b = false;
                try {
                    FieldCodec<bool>::set(b, j[i], ctx);
                } catch (const FieldError& e) {
                    // Adds the zero-based position to the codec's message: if the third entry is
                    // refused, the text starts with "entry 2: ".
                    throw FieldError("entry " + std::to_string(i) + ": " + e.what());
                }
                out.push_back(b);
            }
            static_cast<TruckController&>(c).frontWheels = std::move(out);
        };
        // f is moved from here, so it must be complete before this line.
        t.info().fields.push_back(std::move(f));
    }
    t.field("engineSound", &TruckController::engineSound);
    t.field("crashSound", &TruckController::crashSound);
    t.field("minEnginePitch", &TruckController::minEnginePitch);
    t.field("maxEnginePitch", &TruckController::maxEnginePitch);
    t.field("minEngineVolume", &TruckController::minEngineVolume);
    t.field("maxEngineVolume", &TruckController::maxEngineVolume);
    t.field("fullCrashSpeed", &TruckController::fullCrashSpeed);
    // setInputs() takes all four values, so each of these setters passes the other three back as
    // they stand. With throttle 0.5 and steering 0.2, writing 1 to brakeInput calls setInputs(0.5,
    // 1, 0.2, h), h being the current handbrake. A written value lasts only while no driver input
    // source overwrites it.
    t.property("throttleInput", [](const TruckController& c) { return c.throttleInput(); },
               [](TruckController& c, float v) { c.setInputs(v, c.brakeInput(), c.steerInput(), c.handbrakeInput()); });
    t.property("brakeInput", [](const TruckController& c) { return c.brakeInput(); },
               [](TruckController& c, float v) { c.setInputs(c.throttleInput(), v, c.steerInput(), c.handbrakeInput()); });
    t.property("steerInput", [](const TruckController& c) { return c.steerInput(); },
               [](TruckController& c, float v) { c.setInputs(c.throttleInput(), c.brakeInput(), v, c.handbrakeInput()); });
    t.property("handbrakeInput", [](const TruckController& c) { return c.handbrakeInput(); },
               [](TruckController& c, float v) { c.setInputs(c.throttleInput(), c.brakeInput(), c.steerInput(), v); });
    // From here on the values are results of the simulation and have no setter.
    t.readOnly("speed", [](const TruckController& c) { return c.speed(); });
    t.readOnly("engineRpmFraction", [](const TruckController& c) { return c.engineRpmFraction(); });
    t.readOnly("engineLoad", [](const TruckController& c) { return c.engineLoad(); });
    t.readOnly("gear", [](const TruckController& c) { return c.gear(); });
    t.readOnly("skid", [](const TruckController& c) { return c.skid(); });
    t.readOnly("steerAngle", [](const TruckController& c) { return c.steerAngle(); });
    t.readOnly("wheelCount", [](const TruckController& c) { return c.wheelCount(); });
    // Sets the four inputs in one call, in the order throttle, brake, steer, handbrake.
    t.method("SetInputs", &TruckController::setInputs);
    // Static because the input source is shared by all controllers, so no instance is needed to
    // ask.
    t.staticProperty("hasInputSource", [] { return TruckController::hasInputSource(); });
}

void registerVehicleTypes() {
    registerAudioTypes();  // the sound hooks refer to AudioSource
    // The string is the name content uses for the type, separate from the C++ class name.
    registerType<TruckController>("TruckController");
    registerType<SteeringWheel>("SteeringWheel");
}

}  // namespace eng
