// lc_drivetest: drives the shipped trucks headless and prints the tuning tables.
//   lc_drivetest cargo    items lost per truck and manoeuvre (every load of the level's list)
//   lc_drivetest damage   health lost and speed kept in hits into a car and a wall
//   lc_drivetest budget [LEVEL...]  time budgets of levels (as shown) against a measured careful drive
//   lc_drivetest drive LEVEL [TRUCK [STEP [FROM TO]]]  one autopilot drive of a saved level,
//                         traced each second (each 0.1 s from FROM to TO s)
//   lc_drivetest routes   straight and road metres from every mission start to every destination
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
#include "game/missions/autopilot_run.h"
#include "game/missions/mission_manager.h"
#include "game/shell/save_data.h"
#include "game/missions/truck_reset.h"
#include "game/truck/autopilot.h"
#include "game/truck/road_graph.h"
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
            CarInput::y() = 1;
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

void budgetTable(std::vector<int> levels) {
    // The careful time is measured: the autopilot (a careful driver: under 0.3 g, slow through
    // turns, keeping its distance from the traffic) delivers the level with the traffic on.
    std::printf("Time budgets: level (as shown), kind, straight m, road m, budget s, careful drive s, spare; "
                "the drive's items lost and health\n");
    if (levels.empty()) levels = {1, 5, 10, 26, 56};
    for (int shown : levels) {
        ProvingGround g;
        SaveData::PlayerCCar(0);
        // The frame step of the game's own runs (--autopilot), so the drive is the same one.
        const AutopilotResult r = driveLevel(g.world, shown - 1, 1.0f / 60, 900, {});
        Autopilot::engaged = false;
        const double careful = r.timeUsed;
        std::printf("%5d  %-10s %7.0f %7.0f %6d %7.1f   %4.0f%%   %s, lost %d/%d, health %d/%d\n", shown,
                    missionTypeName(static_cast<MissionType>(r.missionType)), r.straightDistance, r.routeLength, r.budget, careful,
                    100 * (r.budget - careful) / std::max(r.budget, 1), r.delivered ? "delivered" : "NOT delivered",
                    r.itemsLost, r.itemsStart, r.health, r.healthStart);
    }
}

// Every mission start the world offers against the level's destination points, in the order a
// level sorts them (nearest first): straight and road metres, the road route from the start's
// heading. What the scene generator's choice and order of mission starts is made from.
// One autopilot drive of a level (as saved), a line per second: where it is and why so slow.
// `step` is the frame step; between `from` and `to` (s of game time) a line every 0.1 s.
void traceDrive(int level, int truck, float step, double from, double to) {
    ProvingGround g;
    SaveData::PlayerCCar(truck);
    double next = 0;
    const AutopilotResult r = driveLevel(g.world, level, step, 900, [&] {
        const Autopilot* ap = Autopilot::driver();
        const eng::TruckController* tc = PlayerCar::vehicleController();
        if (!ap || !tc || g.world.time().game < next) return;
        const double t = g.world.time().game;
        next = t + (t >= from && t < to ? 0.1 : 1);
        const eng::Vec3 p = ap->transform().position();
        std::printf("t %6.1f  state %d  at %4.0f/%4.0f m  speed %5.1f  target %5.1f  traffic %5.1f at %4.1f  overtakes %d  x %5.2f y %5.2f  pos %.0f %.0f\n",
                    g.world.time().game, ap->state, ap->progress, ap->routeLength, tc->speed() / 3.6f, ap->targetSpeed,
                    ap->trafficGap, ap->trafficSpeed, ap->overtakes, ap->x, ap->y, p.x, p.z);
    });
    Autopilot::engaged = false;
    std::printf("%s\n", r.json().c_str());
}

void routesTable() {
    ProvingGround g;
    SaveData::CLevel(0);
    if (!g.world.loadSceneNow("F")) return;
    g.world.frame(1.0f / 60);
    const eng::Json layout = eng::content().loadData("world_layout");
    std::vector<eng::Vec3> dests;
    if (MissionManager* mm = MissionManager::missionManager())
        for (const auto& dp : mm->destinationPointList)
            if (dp) dests.push_back(dp->transform().position());
    std::printf("routes: world mission start, then per destination rank k: straight/road m/road m facing back (t: a turn in the road)\n");
    int i = 0;
    for (const eng::Json& start : layout.value("missionStarts", eng::Json::array())) {
        const eng::Vec3 a(start["position"][0].get<float>(), start["position"][1].get<float>(), start["position"][2].get<float>());
        const float yaw = start.value("heading", 0.0f) * 3.14159265f / 180;
        const eng::Vec3 heading(std::sin(yaw), 0, std::cos(yaw));
        std::vector<eng::Vec3> sorted = dests;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const eng::Vec3& p, const eng::Vec3& q) { return glm::distance(a, p) < glm::distance(a, q); });
        std::printf("%d", i++);
        for (const eng::Vec3& b : sorted) {
            // Facing the start's way, and facing the other way (from the other lane).
            const RoadGraph::Route r = RoadGraph::world().find(a, b, heading);
            const RoadGraph::Route back = RoadGraph::world().find(a, b, -heading);
            std::printf(" %.0f/%.0f%s/%.0f%s", glm::distance(a, b), r.found() ? r.length : -1.0f, r.turnAround ? "t" : "",
                        back.found() ? back.length : -1.0f, back.turnAround ? "t" : "");
        }
        std::printf("\n");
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
    if (what == "routes") routesTable();
    if (what == "drive")
        traceDrive(argc > 2 ? std::atoi(argv[2]) : 0, argc > 3 ? std::atoi(argv[3]) : 0,
                   argc > 4 ? static_cast<float>(std::atof(argv[4])) : kStep, argc > 5 ? std::atof(argv[5]) : 0,
                   argc > 6 ? std::atof(argv[6]) : 0);
    eng::prefs().close();
    std::filesystem::remove_all(dir);
    return 0;
}
