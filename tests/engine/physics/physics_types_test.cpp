/*
 * Drives the physics components by name, as data would: fields are set from JSON and read back,
 * methods are looked up and called, and the outcome is checked in the running simulation. A helper
 * adds a component and fills its fields, the fixture steps the world, and the values then show in
 * poses, velocities and ray hits. Bad input surfaces either as a FieldError thrown by a field's
 * set or as a line in the fixture's error list. The tests count those lines exactly, so a test
 * must clear the list or account for earlier lines before it counts.
 */
#include "engine/physics/physics_types.h"

#include "engine/core/type_info.h"
#include "engine/physics/heightfield_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/raycast.h"
#include "physics_fixture.h"

namespace eng::testing {
namespace {

// Sets fields the way content files do: by type and field name, from JSON.
class PhysicsTypesTest : public PhysicsTest {
protected:
    // Checks with EXPECT because a fatal gtest assertion needs a void function. An unknown type
    // therefore returns null and an unknown field is skipped, each with a recorded failure, while
    // a FieldError from set goes on to the caller.
    Component* add(GameObject* o, const std::string& type, const Json& fields) {
        Component* c = o->addComponent(type);
        EXPECT_NE(c, nullptr) << type;
        if (!c) return nullptr;
        for (auto& [name, value] : fields.items()) {
            const FieldInfo* f = c->typeInfo()->findField(name);
            EXPECT_NE(f, nullptr) << type << "." << name;
            if (f) f->set(*c, value, sceneRefContext());
        }
        return c;
    }
    // The field must be one the component's type declares, since the lookup's result is used
    // directly.
    Json get(Component* c, const std::string& field) {
        return c->typeInfo()->findField(field)->get(*c, sceneRefContext());
    }
    GameObject* object(const std::string& name, const Vec3& pos) {
        GameObject* o = world.createObject(name);
        o->transform().setPosition(pos);
        return o;
    }
};

TEST_F(PhysicsTypesTest, ContentFieldsReachTheSimulation) {
    add(object("Ground", {0, 0, 0}), "PlaneCollider", Json::object());
    struct Case {
        const char* name;
        Json body;
        Json box;
        float restingY;  // where the object is after 2 s, dropped from y = 3
    };
    // Resting heights are half the box height less the centre offset: a 4 m box rests at 2, and a
    // box centred 1 m up rests at 0.5 - 1 = -0.5. With the collider off, the fall is 3 - 9.81 * 2
    // * 2 / 2 = -16.6.
    const Case cases[] = {
        {"defaults", Json::object(), Json::object(), 0.5f},
        {"size", Json::object(), {{"size", {2, 4, 2}}}, 2.0f},
        {"center", Json::object(), {{"center", {0, 1, 0}}}, -0.5f},
        {"frozen", {{"constraints", RigidBody::FreezeAll}}, Json::object(), 3.0f},
        {"no gravity", {{"useGravity", false}}, Json::object(), 3.0f},
        {"kinematic", {{"isKinematic", true}}, Json::object(), 3.0f},
        {"thrown up", {{"velocity", {0, 4, 0}}, {"mass", 50}}, Json::object(), 0.5f},
        {"collider off", Json::object(), {{"enabled", false}}, -16.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = object("Crate", {0, 3, 0});
        add(o, "BoxCollider", c.box);
        add(o, "RigidBody", c.body);
        run(2);
        EXPECT_NEAR(o->transform().position().y, c.restingY, 0.3f);
        // The cases share one drop point, so a crate left behind would catch the next one.
        world.destroyImmediate(o);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(PhysicsTypesTest, FieldsReadBackAndOperationsRunByName) {
    GameObject* o = object("Crate", {0, 10, 0});
    auto* body = static_cast<RigidBody*>(add(o, "RigidBody", {{"mass", 12.5}, {"drag", 0.5}, {"centerOfMass", {0, -1, 0}}}));
    auto* boxCol = add(o, "BoxCollider", {{"size", {1, 2, 3}}, {"isTrigger", true}});
    EXPECT_EQ(get(body, "mass"), 12.5);
    EXPECT_EQ(get(body, "drag"), 0.5);
    EXPECT_EQ(get(body, "centerOfMass"), Json::array({0, -1, 0}));
    EXPECT_EQ(get(boxCol, "size"), Json::array({1, 2, 3}));
    EXPECT_EQ(get(boxCol, "isTrigger"), true);
    run(0.1f);
    // Five steps of gravity give about -0.98 m/s, a little less with drag. The freeze below needs
    // this speed to show that it clears it.
    EXPECT_LT(get(body, "velocity")[1].get<double>(), -0.5);

    body->typeInfo()->findMethod("freezeAll")->call(*body, {}, sceneRefContext());
    EXPECT_EQ(get(body, "constraints"), RigidBody::FreezeAll);
    EXPECT_EQ(get(body, "velocity"), Json::array({0, 0, 0}));
    body->typeInfo()->findMethod("releaseAll")->call(*body, {}, sceneRefContext());
    EXPECT_EQ(get(body, "constraints"), 0);
    // Every collider is found as a Collider, the base content files may name.
    EXPECT_EQ(o->getComponent("Collider"), boxCol);
}

TEST_F(PhysicsTypesTest, BadContentGetsAClearErrorAndNeverCrashes) {
    GameObject* o = object("Crate", {0, 0, 0});
    Component* box = o->addComponent("BoxCollider");
    const FieldInfo* size = box->typeInfo()->findField("size");
    EXPECT_THROW(size->set(*box, "big", sceneRefContext()), FieldError);
    EXPECT_THROW(size->set(*box, Json::array({1, 2}), sceneRefContext()), FieldError);
    // An unregistered type gives null and one error line, the one counted further down.
    EXPECT_EQ(o->addComponent("SphereCollider"), nullptr);

    // Masses that make no sense are refused where they are read, naming the range.
    Component* body = add(o, "RigidBody", {});
    const FieldInfo* mass = body->typeInfo()->findField("mass");
    for (const double kg : {-4.0, 0.0, 1e30}) {
        SCOPED_TRACE(kg);
        try {
            mass->set(*body, kg, sceneRefContext());
            ADD_FAILURE() << "accepted";
        } catch (const FieldError& e) {
            EXPECT_NE(std::string(e.what()).find("from 1e-06 to 1e+06"), std::string::npos) << e.what();
        }
    }
    // Three refused writes leave the default mass, and since they threw, they add nothing to the
    // error list.
    EXPECT_EQ(get(body, "mass"), 1.0);
    ASSERT_EQ(errors.size(), 1u);  // the unknown type
    // From code the setter refuses them too, with a line.
    static_cast<RigidBody*>(body)->setMass(1e30f);
    EXPECT_EQ(get(body, "mass"), 1.0);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("mass"), std::string::npos) << errors[1];
}

TEST_F(PhysicsTypesTest, BrokenGroundDataIsReportedAndLeftOut) {
    struct Case {
        const char* type;
        Json fields;
        const char* says;
    };
    // In order: 9 heights are needed, one row has no cells, cells need a size, two indices make no
    // triangle, index 7 is past three vertices, and three points on one line enclose nothing.
    const Case cases[] = {
        {"HeightfieldCollider", {{"samplesX", 3}, {"samplesZ", 3}, {"heights", {0, 0, 0, 0}}}, "4 heights for 3 x 3"},
        {"HeightfieldCollider", {{"samplesX", 1}, {"samplesZ", 3}, {"heights", {0, 0, 0}}}, "at least 2 x 2"},
        {"HeightfieldCollider", {{"cellSize", 0}}, "cell size"},
        {"MeshCollider", {{"vertices", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, {"triangles", {0, 1}}}, "whole number"},
        {"MeshCollider", {{"vertices", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, {"triangles", {0, 1, 7}}}, "names no vertex"},
        {"MeshCollider", {{"vertices", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}}, {"triangles", {0, 1, 2}}}, "no area"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        errors.clear();
        // The half metre offset sends the ray down the world origin through local (0.5, 0.5),
        // inside the 1 m patch that the mended grid covers.
        GameObject* o = object("Ground", {-0.5f, 0, -0.5f});
        add(o, c.type, c.fields);
        // Two steps, so an error repeated on each step would make the count below fail.
        run(0.04f);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("Ground"), std::string::npos) << errors[0];
        RaycastHit hit;
        EXPECT_FALSE(physics::raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
        EXPECT_EQ(physics->standaloneCount(), 0u);
        world.destroyImmediate(o);
    }
    // Mended data builds the shape.
    GameObject* o = object("Ground", {-0.5f, 0, -0.5f});
    add(o, "HeightfieldCollider", {{"samplesX", 3}, {"samplesZ", 3}, {"cellSize", 0.5}, {"heights", {1, 1, 1, 1, 1, 1, 1, 1, 1}}});
    RaycastHit hit;
    // Cast without a step in between: a ray already finds a shape that was just added.
    ASSERT_TRUE(physics::raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_NEAR(hit.point.y, 1, 1e-3f);
}

}  // namespace
}  // namespace eng::testing
