#include "engine/render/ui_shapes.h"

#include <cmath>
#include <map>

namespace eng::render {

namespace {

using Part = UiShapePart;
using Parts = std::vector<Part>;

Part box(Vec2 centre, Vec2 half, float radius = 0, float ring = 0) {
    Part p;
    p.kind = Part::Kind::Box;
    p.a = centre;
    p.b = half;
    p.radius = radius;
    p.ring = ring;
    return p;
}
Part circle(Vec2 centre, float r, float ring = 0) { return box(centre, {r, r}, r, ring); }
Part tri(Vec2 a, Vec2 b, Vec2 c) {
    Part p;
    p.kind = Part::Kind::Triangle;
    p.a = a;
    p.b = b;
    p.c = c;
    return p;
}
// A bar from `from` to `to`, `w` wide, as two triangles.
void bar(Parts& out, Vec2 from, Vec2 to, float w) {
    const Vec2 d = glm::normalize(to - from);
    const Vec2 n = Vec2(-d.y, d.x) * (w * 0.5f);
    out.push_back(tri(from - n, to - n, to + n));
    out.push_back(tri(from - n, to + n, from + n));
}

std::map<std::string, Parts> build() {
    std::map<std::string, Parts> m;
    m["circle"] = {circle({0, 0}, 1)};
    m["ring"] = {circle({0, 0}, 1, 0.28f)};
    m["triangle"] = {tri({-1, -0.87f}, {1, -0.87f}, {0, 0.87f})};
    m["arrow"] = {box({0, -0.45f}, {0.28f, 0.55f}), tri({-0.85f, -0.05f}, {0.85f, -0.05f}, {0, 1})};
    {
        Parts star;
        const float kPi = 3.14159265f;
        for (int i = 0; i < 10; ++i) {
            const float a0 = kPi / 2 + static_cast<float>(i) * kPi / 5, a1 = a0 + kPi / 5;
            const float r0 = i % 2 == 0 ? 1.0f : 0.42f, r1 = i % 2 == 0 ? 0.42f : 1.0f;
            star.push_back(tri({0, -0.05f}, Vec2(std::cos(a0), std::sin(a0)) * r0 + Vec2(0, -0.05f),
                               Vec2(std::cos(a1), std::sin(a1)) * r1 + Vec2(0, -0.05f)));
        }
        m["star"] = star;
    }
    m["pause"] = {box({-0.45f, 0}, {0.25f, 0.85f}, 0.08f), box({0.45f, 0}, {0.25f, 0.85f}, 0.08f)};
    m["play"] = {tri({-0.7f, -0.9f}, {0.9f, 0}, {-0.7f, 0.9f})};
    m["pin"] = {circle({0, 0.32f}, 0.62f, 0.3f), tri({-0.52f, 0.0f}, {0.52f, 0.0f}, {0, -1}),
                circle({0, 0.32f}, 0.2f)};
    m["camera"] = {box({0, -0.08f}, {0.95f, 0.62f}, 0.16f, 0.16f), box({-0.3f, 0.62f}, {0.3f, 0.14f}, 0.05f),
                   circle({0.05f, -0.1f}, 0.36f, 0.14f)};
    m["horn"] = {box({-0.6f, 0}, {0.32f, 0.2f}, 0.05f), tri({-0.3f, 0}, {0.9f, 0.78f}, {0.9f, -0.78f})};
    m["bulb"] = {circle({0, 0.3f}, 0.66f), box({0, -0.5f}, {0.3f, 0.16f}, 0.04f), box({0, -0.84f}, {0.2f, 0.12f}, 0.06f)};
    {
        Parts crate = {box({0, 0}, {0.9f, 0.9f}, 0.08f, 0.18f)};
        bar(crate, {-0.75f, -0.75f}, {0.75f, 0.75f}, 0.2f);
        m["cargo"] = crate;
    }
    {
        // A can: body, a handle on top, a spout at the corner.
        Parts can = {box({-0.1f, -0.2f}, {0.7f, 0.78f}, 0.14f), box({-0.3f, 0.72f}, {0.32f, 0.2f}, 0.1f, 0.12f)};
        bar(can, {0.35f, 0.45f}, {0.82f, 0.92f}, 0.26f);
        m["fuel"] = can;
    }
    {
        Parts cross;
        bar(cross, {-0.8f, -0.8f}, {0.8f, 0.8f}, 0.32f);
        bar(cross, {-0.8f, 0.8f}, {0.8f, -0.8f}, 0.32f);
        m["cross"] = cross;
        Parts check;
        bar(check, {-0.85f, 0.05f}, {-0.28f, -0.6f}, 0.3f);
        bar(check, {-0.39f, -0.7f}, {0.88f, 0.75f}, 0.3f);
        m["check"] = check;
    }
    // Driving controls. Left and right: a stem and a head pointing along x.
    m["arrowLeft"] = {box({0.3f, 0}, {0.55f, 0.26f}), tri({0.05f, -0.85f}, {0.05f, 0.85f}, {-1, 0})};
    m["arrowRight"] = {box({-0.3f, 0}, {0.55f, 0.26f}), tri({-0.05f, -0.85f}, {-0.05f, 0.85f}, {1, 0})};
    {
        // The gas pedal: a tall pad, its rim and grooves, on a hinge at the floor; the brake
        // pedal: a wide, low pad hanging from its arm.
        Parts gas = {box({0, 0.1f}, {0.5f, 0.85f}, 0.2f, 0.1f), circle({0, -0.9f}, 0.1f)};
        for (int i = 0; i < 5; ++i) gas.push_back(box({0, 0.62f - 0.26f * static_cast<float>(i)}, {0.26f, 0.06f}, 0.05f));
        m["pedalGas"] = gas;
        Parts brake = {box({0, -0.2f}, {0.9f, 0.52f}, 0.2f, 0.1f), box({0, 0.66f}, {0.1f, 0.34f}, 0.05f)};
        for (int i = 0; i < 3; ++i) brake.push_back(box({0, 0.04f - 0.24f * static_cast<float>(i)}, {0.64f, 0.06f}, 0.05f));
        m["pedalBrake"] = brake;
    }
    {
        // The handbrake: a lever raised at an angle from its floor mount, with its grip and button.
        Parts lever = {box({0, -0.82f}, {0.82f, 0.14f}, 0.06f), circle({-0.5f, -0.55f}, 0.2f)};
        bar(lever, {-0.5f, -0.55f}, {0.55f, 0.55f}, 0.2f);
        bar(lever, {0.32f, 0.31f}, {0.8f, 0.82f}, 0.36f);
        lever.push_back(circle({0.86f, 0.88f}, 0.12f));
        m["handbrake"] = lever;
    }
    {
        // A wrench: the handle and an open jaw at the top.
        Parts wrench;
        bar(wrench, {-0.72f, -0.72f}, {0.32f, 0.32f}, 0.3f);
        wrench.push_back(circle({-0.72f, -0.72f}, 0.15f));
        wrench.push_back(circle({0.46f, 0.46f}, 0.46f, 0.2f));
        bar(wrench, {0.46f, 0.46f}, {0.8f, 0.8f}, 0.3f);
        m["wrench"] = wrench;
    }
    {
        // A clock: its rim, four hour marks, two hands and the hub.
        Parts clock = {circle({0, 0}, 0.95f, 0.16f), circle({0, 0}, 0.1f)};
        bar(clock, {0, 0}, {0, 0.62f}, 0.14f);
        bar(clock, {0, 0}, {0.42f, -0.2f}, 0.14f);
        for (int i = 0; i < 4; ++i) {
            const float a = static_cast<float>(i) * 1.5707963f;
            clock.push_back(circle(Vec2(std::cos(a), std::sin(a)) * 0.66f, 0.07f));
        }
        m["clock"] = clock;
    }
    {
        // A gauge: an arc of ticks over a flat base, the needle swung towards the high end.
        Parts gauge = {box({0, -0.62f}, {0.86f, 0.1f}, 0.05f), circle({0, -0.3f}, 0.14f)};
        const float kPi = 3.14159265f;
        for (int i = 0; i <= 6; ++i) {
            const float a = kPi * static_cast<float>(i) / 6.0f;
            const Vec2 d(std::cos(a), std::sin(a));
            bar(gauge, Vec2(0, -0.3f) + d * 0.68f, Vec2(0, -0.3f) + d * 0.95f, 0.13f);
        }
        bar(gauge, {0, -0.3f}, {0.48f, 0.28f}, 0.12f);
        m["gauge"] = gauge;
    }
    return m;
}

const std::map<std::string, Parts>& all() {
    static const std::map<std::string, Parts> shapes = build();
    return shapes;
}

}  // namespace

const std::vector<UiShapePart>* UiShapes::find(const std::string& name) {
    auto it = all().find(name);
    return it == all().end() ? nullptr : &it->second;
}

std::vector<std::string> UiShapes::names() {
    std::vector<std::string> out;
    for (const auto& kv : all()) out.push_back(kv.first);
    return out;
}

}  // namespace eng::render
