/*
 * Feeds a running 64-bit hash with the world's active objects and then the saved values, and
 * offers the result as hex text. Each value is mixed into the state left by the one before, so the
 * order of visits and of the calls inside compute is part of the result. Adding, dropping or
 * reordering a hashed value makes earlier recorded hashes stop matching.
 */
#include "game/missions/state_hash.h"

#include <cstring>
#include <typeindex>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/core/type_info.h"
#include "engine/prefs/prefs.h"
#include "game/missions/mission.h"

namespace lc {

namespace {

// FNV-1a, 64 bit.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void f(float v) {
        if (v == 0) v = 0;  // -0 and +0 are the same place
        uint32_t u;
        std::memcpy(&u, &v, 4);
        bytes(&u, 4);
    }
    void i(int64_t v) { bytes(&v, sizeof v); }
    void s(const std::string& v) {
        // The length goes first so that neighbouring strings cannot run together: "ab" then "c"
        // and "a" then "bc" would otherwise feed the same bytes.
        i(static_cast<int64_t>(v.size()));
        bytes(v.data(), v.size());
    }
    void pose(const eng::GameObject& o) {
        const eng::Vec3 p = o.transform().position();
        const eng::Quat q = o.transform().rotation();
        f(p.x), f(p.y), f(p.z), f(q.x), f(q.y), f(q.z), f(q.w);
    }
};

}  // namespace

uint64_t StateHash::compute(const eng::World& world) {
    Fnv h;
    world.forEachObject([&](eng::GameObject& o) {
        // Objects about to be destroyed or switched off add nothing, so hiding a cargo object
        // changes the hash even if nothing moved.
        if (o.destroyPending() || !o.activeInHierarchy()) return;
        if (o.tag() == "PlayerTruck" || o.tag() == "Cargo") {
            h.s(o.tag());
            h.pose(o);
        }
        if (const Mission* m = o.getComponent<Mission>()) {
            h.s(o.name());
            h.i(static_cast<int64_t>(m->missionType));
            h.i(m->startMissionTime), h.i(m->missionTime), h.i(m->startCargoHealth), h.i(m->cargoHealth);
            h.i(m->startCargoItemCount), h.i(m->cargoItemCount), h.i(m->missionMoney), h.i(m->doneMission);
        }
    });
    for (const auto& [key, value] : eng::prefs().all()) {
        h.s(key);
        h.i(value);
    }
    return h.h;
}

std::string StateHash::hex(uint64_t hash) {
    static const char* const digits = "0123456789abcdef";
    std::string s(16, '0');
    // Filled from the last digit backwards, four bits at a time, so leading zeros stay: 0x2f gives
    // fourteen zeros and then 2f.
    for (int i = 15; i >= 0; --i, hash >>= 4) s[static_cast<size_t>(i)] = digits[hash & 15];
    return s;
}

void StateHash::registerAutomation() {
    auto& registry = eng::TypeRegistry::instance();
    if (registry.find("state")) return;
    eng::TypeInfo& t = registry.addStaticClass("state");
    eng::StaticFieldInfo f;
    f.name = "hash";
    f.kind = "string";
    // Computed anew at each read; without a current world the value is an empty string.
    f.get = [](const eng::RefContext&) -> eng::Json {
        return eng::World::hasCurrent() ? hex(compute(eng::World::current())) : std::string();
    };
    t.staticFields.push_back(std::move(f));
}

}  // namespace lc
