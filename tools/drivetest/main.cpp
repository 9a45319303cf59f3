// lc_drivetest: drives the shipped trucks headless and prints the tuning tables.
//   lc_drivetest cargo    items lost per truck and manoeuvre (every load of the level's list)
//   lc_drivetest damage   health lost and speed kept in hits into a car and a wall
//   lc_drivetest budget   time budgets of a few levels against a careful drive along the roads
//   lc_drivetest          all three
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <queue>
#include <set>
#include <string>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "engine/core/transform.h"
#include "engine/prefs/prefs.h"
#include "game/missions/mission_manager.h"
#include "game/shell/save_data.h"
#include "game/missions/truck_reset.h"
#include "tools/drivetest/proving_ground.h"

using namespace lc;
using namespace lc::drivetest;

namespace {

const char* missionTypeName(MissionType t) {
    static const char* names[] = {"Time", "Damage", "TimeDamage", "Bomb", "BombTime"};
    const int i = static_cast<int>(t);
    return i >= 0 && i < 5 ? names[i] : "?";
}

// The distinct loads of the level's cargo list, in list order, with their first index.
std::vector<std::pair<std::string, int>> levelLoads() {
    ProvingGround g;
    g.world.registerScene("Yard", [](eng::World&) {});
    g.world.loadSceneNow("Yard");
    std::vector<std::pair<std::string, int>> out;
    std::set<std::string> seen;
    GameManager* gm = g.levelSettings();
    if (!gm) return out;
    for (size_t i = 0; i < gm->cargoPrefabList.size(); ++i) {
        const std::string name = gm->cargoPrefabList[i] ? gm->cargoPrefabList[i]->name() : "";
        if (seen.insert(name).second) out.emplace_back(name, static_cast<int>(i));
    }
    return out;
}

void cargoTable() {
    const auto loads = levelLoads();
    const Manoeuvre all[] = {Manoeuvre::Careful, Manoeuvre::Slalom, Manoeuvre::HandbrakeTurn, Manoeuvre::Wall50,
                             Manoeuvre::Roll};
    std::printf("Items lost (lost/loaded) per truck and manoeuvre, each load of the level's list; peak g of the careful drive\n");
    std::printf("%-6s %-12s", "truck", "load");
    for (Manoeuvre m : all) std::printf(" %10s", manoeuvreName(m));
    std::printf("  careful-g\n");
    for (int t = 0; t < 5; ++t) {
        int total[5] = {0}, loaded[5] = {0};
        for (const auto& [name, index] : loads) {
            std::printf("%-6d %-12s", t, name.c_str());
            float carefulG = 0;
            for (size_t k = 0; k < std::size(all); ++k) {
                ProvingGround g;
                if (!g.setUp(t, index)) {
                    std::printf(" %10s", "-");
                    continue;
                }
                const RunResult r = g.drive(all[k]);
                if (all[k] == Manoeuvre::Careful) carefulG = r.peakG;
                total[k] += r.lost;
                loaded[k] += r.items;
                std::printf(" %7d/%-2d", r.lost, r.items);
            }
            std::printf("  %.2f\n", carefulG);
        }
        std::printf("%-6d %-12s", t, "all loads");
        for (size_t k = 0; k < std::size(all); ++k) std::printf(" %6d/%-3d", total[k], loaded[k]);
        std::printf("\n");
    }
}

// Full throttle from rest: when 30 and 50 km/h are reached, the speed after 30 s, and the
// stop from 50 km/h at full brake, with an empty bed and with the heaviest load.
void handlingTable(bool trace) {
    std::printf("Full throttle from rest and full brake from 50 km/h (empty bed / %s)\n", "CargoLoad2");
    std::printf("%-6s %-7s %8s %8s %10s %8s %10s\n", "truck", "bed", "0-30 s", "0-50 s", "v(30 s)", "gear", "50-0 m");
    for (int t = 0; t < 5; ++t)
        for (bool loaded : {false, true}) {
            ProvingGround g;
            if (!g.setUp(t, 2)) continue;
            if (!loaded) g.car->HideCargo();
            if (getenv("NOSCRUB")) g.controller->scrub = 0, g.controller->airDrag = 0;
            if (getenv("OLDROLL")) g.controller->rollInfluence = 0.1f, g.controller->antiRoll = 0.5f;
            if (getenv("NORESET")) g.truck->getComponent<TruckReset>()->setEnabled(false);
            float t30 = -1, t50 = -1;
            CarInput::y = 1;
            for (int i = 0; i < 30 / kStep; ++i) {
                g.frame();
                const float time = (i + 1) * kStep;
                if (t30 < 0 && g.speed() >= 30) t30 = time;
                if (t50 < 0 && g.speed() >= 50) t50 = time;
                if (trace && i % 50 == 49 && getenv("WHEELS"))
                    for (int w = 0; w < g.controller->bulletVehicle()->getNumWheels(); ++w) {
                        const auto& wi = g.controller->bulletVehicle()->getWheelInfo(w);
                        std::printf("     wheel %d eng %.0f brake %.2f skid %.2f susp %.0f contact %d slip %.2f\n", w, wi.m_engineForce, wi.m_brake, wi.m_skidInfo,
                                    wi.m_wheelsSuspensionForce, wi.m_raycastInfo.m_isInContact, wi.m_frictionSlip);
                    }
                if (trace && i % 50 == 49)
                    std::printf("   t %4.1f v %5.1f gear %d rpm %.2f load %.2f\n", time, g.speed(), g.controller->gear(),
                                g.controller->engineRpmFraction(), g.controller->engineLoad());
            }
            const float v30 = g.speed();
            const int gear = g.controller->gear();
            g.cruise(50, 10);
            const eng::Vec3 from = g.position();
            g.brake(1);
            std::printf("%-6d %-7s %8.1f %8.1f %10.1f %8d %10.1f\n", t, loaded ? "loaded" : "empty", t30, t50, v30, gear,
                        glm::distance(from, g.position()));
        }
}

void damageTable() {
    std::printf("Hits on a Damage mission (health 100, CargoLoad1, the first Damage level's load), 20 degrees off square:\n"
                "health lost, km/h before -> 1 s after (off the gas), * when items were lost\n");
    std::printf("%-6s", "truck");
    for (const char* what : {"car", "wall"})
        for (int kmh : {20, 40, 70}) std::printf(" %9s %-2d", what, kmh);
    std::printf("\n");
    for (int t = 0; t < 5; ++t) {
        std::printf("%-6d", t);
        for (const std::string what : {"CarSedan", ""})
            for (int kmh : {20, 40, 70}) {
                ProvingGround g;
                if (!g.setUp(t, 1)) continue;
                const RunResult r = g.hitAt(static_cast<float>(kmh), what);
                std::printf(" %3d %3.0f>%-3.0f%s", r.healthLost, r.speedBefore, r.speedAfter, r.lost ? "*" : " ");
            }
        std::printf("\n");
    }
    std::printf("Bus at 40 km/h (health lost, km/h before -> after):");
    for (int t = 0; t < 5; ++t) {
        ProvingGround g;
        if (!g.setUp(t, 0)) continue;
        const RunResult r = g.hitAt(40, "CarBus");
        std::printf("  truck %d: %d %.0f>%.0f", t, r.healthLost, r.speedBefore, r.speedAfter);
    }
    std::printf("\n");
}

// Shortest way along the road pieces (objects tagged "Road" shaped as long boxes) between the
// points of the network nearest to `a` and `b`.
struct RoadNet {
    struct Seg {
        eng::Vec3 p, q;
    };
    std::vector<Seg> segs;

    explicit RoadNet(eng::World& world) {
        for (eng::GameObject* o : world.findAllWithTag("Road")) {
            const eng::Vec3 s = o->transform().localScale();
            if (s.x > 30 || s.z < s.x) continue;  // the ground, and pieces that are not a road's length
            const eng::Vec3 half = o->transform().forward() * (s.z * 0.5f);
            eng::Vec3 c = o->transform().position();
            c.y = 0;
            eng::Vec3 h = half;
            h.y = 0;
            segs.push_back({c - h, c + h});
        }
    }
    static eng::Vec3 closest(const Seg& s, const eng::Vec3& x, float& t) {
        const eng::Vec3 d = s.q - s.p;
        t = std::clamp(glm::dot(x - s.p, d) / std::max(glm::dot(d, d), 1e-6f), 0.0f, 1.0f);
        return s.p + d * t;
    }
    float distance(eng::Vec3 a, eng::Vec3 b) const {
        a.y = b.y = 0;
        // Nodes: every segment end, plus the two projections; edges: along each segment between
        // the nodes on it, and between ends that meet (within a road's width).
        std::vector<eng::Vec3> nodes;
        for (const Seg& s : segs) {
            nodes.push_back(s.p);
            nodes.push_back(s.q);
        }
        // Crossings: where two pieces cross, one may turn into the other.
        for (size_t i = 0; i < segs.size(); ++i)
            for (size_t j = i + 1; j < segs.size(); ++j) {
                const eng::Vec3 d1 = segs[i].q - segs[i].p, d2 = segs[j].q - segs[j].p;
                const float den = d1.x * d2.z - d1.z * d2.x;
                if (std::fabs(den) < 1e-3f) continue;
                const eng::Vec3 w = segs[j].p - segs[i].p;
                const float t = (w.x * d2.z - w.z * d2.x) / den, u = (w.x * d1.z - w.z * d1.x) / den;
                if (t >= 0 && t <= 1 && u >= 0 && u <= 1) nodes.push_back(segs[i].p + d1 * t);
            }
        auto nearest = [&](const eng::Vec3& x, float& off) {
            float best = 1e9f;
            eng::Vec3 at{0};
            for (const Seg& s : segs) {
                float t;
                const eng::Vec3 c = closest(s, x, t);
                if (glm::distance(c, x) < best) best = glm::distance(c, x), at = c;
            }
            off = best;
            return at;
        };
        float offA, offB;
        const size_t ia = nodes.size();
        nodes.push_back(nearest(a, offA));
        const size_t ib = nodes.size();
        nodes.push_back(nearest(b, offB));
        const size_t n = nodes.size();
        std::vector<std::vector<std::pair<size_t, float>>> edges(n);
        for (const Seg& s : segs) {
            std::vector<std::pair<float, size_t>> on;
            for (size_t i = 0; i < n; ++i) {
                float t;
                if (glm::distance(closest(s, nodes[i], t), nodes[i]) < 6) on.emplace_back(t, i);
            }
            std::sort(on.begin(), on.end());
            for (size_t k = 1; k < on.size(); ++k) {
                const float d = glm::distance(nodes[on[k - 1].second], nodes[on[k].second]);
                edges[on[k - 1].second].emplace_back(on[k].second, d);
                edges[on[k].second].emplace_back(on[k - 1].second, d);
            }
        }
        std::vector<float> best(n, 1e9f);
        using Item = std::pair<float, size_t>;
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
        best[ia] = 0;
        open.emplace(0.0f, ia);
        while (!open.empty()) {
            auto [d, i] = open.top();
            open.pop();
            if (d > best[i]) continue;
            for (auto [j, w] : edges[i])
                if (d + w < best[j]) open.emplace(best[j] = d + w, j);
        }
        return best[ib] + offA + offB;
    }
};

void budgetTable(std::vector<int> levels) {
    // Careful driving along the roads: about 40 km/h between corners, slower through them.
    constexpr float kCarefulMs = 10.0f;  // average m/s of the careful drive (drive-test "careful" peaks below 0.3 g)
    std::printf("Time budgets: level (as shown), straight m, road m, budget s, careful drive s, spare\n");
    if (levels.empty()) levels = {1, 5, 10, 26, 56};
    for (int shown : levels) {
        ProvingGround g;
        SaveData::CLevel(shown - 1);
        SaveData::PlayerCCar(0);
        if (!g.world.loadSceneNow("F")) return;
        g.world.frame(1.0f / 60);
        Mission* m = Mission::cMission();
        if (!m || !m->destinationPoint) continue;
        const eng::Vec3 a = m->transform().position(), b = m->destinationPoint->transform().position();
        const float straight = glm::distance(a, b);
        const float road = RoadNet(g.world).distance(a, b);
        if (getenv("WHERE")) std::printf("   from %.0f %.0f to %.0f %.0f\n", a.x, a.z, b.x, b.z);
        const float careful = road / kCarefulMs;
        std::printf("%5d  %-10s %7.0f %7.0f %6d %7.0f   %4.0f%%\n", shown, missionTypeName(m->missionType), straight, road,
                    m->startMissionTime, careful, 100 * (m->startMissionTime - careful) / m->startMissionTime);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "all";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lc_drivetest_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    eng::prefs().open(dir);
    eng::log::setSink([](eng::log::Level level, const std::string& line) {
        if (level >= eng::log::Level::Error) std::fprintf(stderr, "%s\n", line.c_str());
    });
    if (what == "cargo" || what == "all") cargoTable();
    if (what == "handling" || what == "all") handlingTable(false);
    if (what == "trace") handlingTable(true);
    if (what == "damage" || what == "all") damageTable();
    std::vector<int> levels;
    for (int i = 2; i < argc; ++i) levels.push_back(std::atoi(argv[i]));
    if (what == "budget" || what == "all") budgetTable(levels);
    eng::prefs().close();
    std::filesystem::remove_all(dir);
    return 0;
}
