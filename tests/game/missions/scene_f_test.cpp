// The driving scene "F" as content: its layout, and the level start it performs.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/content/content_library.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture_library.h"
#include "engine/services/mobile_services.h"
#include "engine/ui/button.h"
#include "game/shell/save_data.h"
#include "game/ui/gui_manager.h"
#include "game/truck/player_car.h"
#include "game/truck/road_graph.h"
#include "game_fixture.h"

namespace lc::testing {
namespace {

// Loads the real scene "F" through the content library and checks what stands in it and what the
// game makes of it in its first frame. A test that needs a certain level or truck saves it first,
// then loads, then runs one frame, in which the level start happens; the layout test looks at the
// scene before any frame has run. Tests that load repeatedly set the time scale back to 1 after
// each round. The last test stands apart, with its own world and a deliberately wrong scene in a
// temporary directory.
class SceneFTest : public GameTest {
protected:
    // The library has to be installed before load(), which finds the scene by its name alone.
    SceneFTest() { library.install(world); }
    // A failed ASSERT returns from this helper only, so the calling test goes on after a failed
    // load and needs its own null checks.
    void load() { ASSERT_TRUE(world.loadSceneNow("F")); }
    eng::ContentLibrary library;
};

TEST_F(SceneFTest, HoldsTheMissionsDestinationsAndLevelObjects) {
    load();
    auto* manager = world.findComponent<MissionManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_GE(manager->missionList.size(), 11u);
    ASSERT_GE(manager->destinationPointList.size(), 30u);
    for (size_t i = 0; i < manager->missionList.size(); ++i) {
        ASSERT_TRUE(manager->missionList[i]);
        // The list's order must match the numbers in the names, since later tests tell by name
        // which entry a level chose.
        EXPECT_EQ(manager->missionList[i]->name(), "Mission " + std::to_string(i));
        EXPECT_NE(manager->missionList[i]->getComponent<Mission>(), nullptr);
    }
    // The bounds start inside out, so the first point sets all four.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (size_t j = 0; j < manager->destinationPointList.size(); ++j) {
        // The points are inactive at this stage, so the lookup has to include inactive objects.
        eng::GameObject* p = world.find("DestinationPoint " + std::to_string(j), true);
        ASSERT_NE(p, nullptr) << j;
        EXPECT_FALSE(p->activeSelf()) << p->name() << " waits for its mission";
        ASSERT_NE(p->getComponent<DestinationPoint>(), nullptr);
        auto* box = p->getComponent<eng::BoxCollider>();
        ASSERT_NE(box, nullptr);
        // A trigger reports the truck's arrival without standing in its way as a solid box would.
        EXPECT_TRUE(box->isTrigger());
        const eng::Vec3 at = p->transform().position();
        minX = std::min(minX, at.x), maxX = std::max(maxX, at.x);
        minZ = std::min(minZ, at.z), maxZ = std::max(maxZ, at.z);
    }
    EXPECT_GE(std::max(maxX - minX, maxZ - minZ), 1000) << "spread over a map at least 1 km across";
    auto* spawner = world.findComponent<SpawnManager>();
    ASSERT_NE(spawner, nullptr);
    std::vector<std::string> names;
    // A null prefab still takes its place in the list, so the comparison reports it and nothing is
    // dereferenced.
    for (auto& p : spawner->spawnPrefabs) names.push_back(p ? p->name() : "");
    EXPECT_EQ(names, (std::vector<std::string>{"mapTarget", "ParkingMarker", "DPMarker", "CargoWreck"}));
    EXPECT_NE(world.findWithTag("MainCamera"), nullptr);
    auto* gm = world.findComponent<GameManager>();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->playerCarList.size(), 5u);
    EXPECT_EQ(gm->cargoPrefabList.size(), 11u);
    auto* hud = world.findComponent<CarUI>();
    ASSERT_NE(hud, nullptr);
    // Each label must be bound to the object of the same name; two swapped references would
    // otherwise only show as wrong readouts on screen.
    EXPECT_EQ(hud->textSpeed->gameObject().name(), "textSpeed");
    EXPECT_EQ(hud->textTime->gameObject().name(), "textTime");
    EXPECT_EQ(hud->textCargo->gameObject().name(), "textCargo");
    EXPECT_EQ(hud->textHealth->gameObject().name(), "textHealth");
    EXPECT_NE(world.findComponent<GuiManager>(), nullptr);
    // front() on an empty list is no problem here: the message after an EXPECT is evaluated only
    // when the check fails, and then there is an entry.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The world's scenery keeps off the roads: along every road of the network, in both lanes, at
// the carriageway's edges and (where the road is on the ground) along both kerbs and the
// pavements' middles, a ray a hand above the road meets no collider of the world. A kerb, a
// sign or a building that stood in the way would trap the truck or the traffic.
TEST_F(SceneFTest, NothingOfTheWorldStandsOnTheRoadsOrTheirPavements) {
    load();
    world.frame(1.0f / 60);
    eng::GameObject* scenery = world.find("World");
    ASSERT_NE(scenery, nullptr);
    auto* physics = world.system<eng::PhysicsSystem>();
    ASSERT_NE(physics, nullptr);
    const RoadGraph& roads = RoadGraph::world();
    ASSERT_FALSE(roads.edges().empty());
    eng::physics::RaycastFilter filter;
    // Counts only colliders below "World" that are not tagged as road, so neither the road surface
    // nor trucks and other objects outside the scenery can block a ray.
    filter.accept = [&](const eng::Collider& c) {
        return c.gameObject().isDescendantOf(scenery) && c.gameObject().tag() != "Road";
    };
    struct Lane {
        float offset;   // m right of the centre line
        bool onGround;  // only where the road lies on the ground (the bridge has railings there)
    };
    // The offsets come in mirrored pairs, so both sides are covered whichever way an edge runs.
    const Lane lanes[] = {{-2.5f, false}, {2.5f, false}, {-4.5f, false}, {4.5f, false},
                          {-5.1f, true},  {5.1f, true},  {-6.8f, true},  {6.8f, true}};
    std::vector<std::string> blocked;
    int rays = 0;
    for (const RoadGraph::Edge& e : roads.edges()) {
        const eng::Vec3 a = roads.nodes()[e.a], b = roads.nodes()[e.b];
        const eng::Vec3 along = b - a;
        const float length = glm::length(along);
        // Avoids dividing by a length near zero; an edge this short could not hold a single 2 m
        // ray anyway.
        if (length < 1) continue;
        const eng::Vec3 dir = along / length;
        const eng::Vec3 right = glm::normalize(glm::cross(dir, eng::math::kUp));
        // One raised end is enough to leave out the kerb and pavement lanes of the whole edge.
        const bool raised = std::max(a.y, b.y) > 0.01f;
        for (const Lane& lane : lanes) {
            if (lane.onGround && raised) continue;
            // The pavements part where roads meet; the sides of a junction are left out.
            const float skip = lane.onGround ? 10.0f : 0.0f;
            // Lays 2 m rays end to end for as long as a whole one fits. An edge of 25 m gets 12
            // rays in each carriageway lane, from 0 to 24 m, and 2 in each ground lane, from 10 to
            // 14 m.
            for (float t = skip; t + 2 <= length - skip; t += 2) {
                const eng::Vec3 from = a + dir * t + right * lane.offset + eng::Vec3(0, 0.12f, 0);
                eng::RaycastHit hit;
                ++rays;
                // The ray is cast before the size is checked, so every ray still runs, but no more
                // than ten names are kept for the message.
                if (physics->raycast(from, dir, 2, hit, filter) && blocked.size() < 10)
                    blocked.push_back(hit.collider ? hit.collider->gameObject().path() : "?");
            }
        }
    }
    // Guards against a pass that tested next to nothing, for example with a road network that has
    // shrunk.
    EXPECT_GT(rays, 10000);
    EXPECT_TRUE(blocked.empty()) << blocked.size() << " blocked, the first " << blocked.front();
}

TEST_F(SceneFTest, TheLevelStartSpawnsTheChosenTruckAtTheMissionAndLoadsItsCargo) {
    struct Case {
        int32_t level, truck;
        const char* mission;
        float lift;
    };
    // Level 12 comes round to Mission 1, so a cycle in this scene is 11 levels long: 12 - 11 = 1.
    // Truck 4 is set down 2 m above its mission, the other two 1 m.
    for (const Case& c : {Case{0, 0, "Mission 0", 1}, Case{12, 4, "Mission 1", 2}, Case{3, 2, "Mission 3", 1}}) {
        SCOPED_TRACE(c.mission);
        // Saved before the load, because the level start takes both values from the saved state.
        SaveData::CLevel(c.level);
        SaveData::PlayerCCar(c.truck);
        load();
        world.frame(1.0f / 60);
        EXPECT_EQ(GameManager::cMission, c.level);
        Mission* m = Mission::cMission();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->gameObject().name(), c.mission);
        PlayerCar* truck = PlayerCar::playerCar();
        ASSERT_NE(truck, nullptr);
        EXPECT_EQ(truck->gameObject().name(), "Truck " + std::to_string(c.truck));
        EXPECT_EQ(truck->gameObject().tag(), "PlayerTruck");
        // From the second case on this also shows that loading the scene again leaves no truck of
        // the previous case behind.
        EXPECT_EQ(world.findAllWithTag("PlayerTruck").size(), 1u);
        EXPECT_GE(m->startCargoItemCount, 4);
        EXPECT_EQ(m->cargoItemCount, m->startCargoItemCount);
        EXPECT_TRUE(m->destinationPoint->activeSelf());
        EXPECT_EQ(hudText(CarUI::carUI()->textCargo),
                  std::to_string(m->cargoItemCount) + " / " + std::to_string(m->startCargoItemCount));
        // Placed where the mission stands, raised, with its heading (it barely moved in one frame).
        const eng::Vec3 start = m->transform().position() + eng::Vec3(0, c.lift, 0);
        const eng::Vec3 at = truck->transform().position();
        EXPECT_NEAR(at.x, start.x, 0.05f);
        EXPECT_NEAR(at.z, start.z, 0.05f);
        EXPECT_NEAR(at.y, start.y, 0.1f);
        // deltaAngle compares across the full turn: 359.8 and 0.1 degrees differ by 0.3, not by
        // 359.7.
        EXPECT_NEAR(eng::math::deltaAngle(truck->transform().eulerAngles().y, m->transform().eulerAngles().y), 0,
                    0.5f);
        world.time().scale = 1;
    }
}

// The textures the drawn parts of an object and its children name.
void texturesOf(const eng::GameObject& o, std::vector<std::string>& out) {
    // Appends to `out` without clearing it, so the caller passes a fresh list for each item.
    // Repeated and empty names are kept.
    for (const auto* r : o.getComponents<eng::MeshRenderer>())
        for (const auto& m : r->materials()) out.push_back(m.texture);
    for (const eng::GameObject* c : o.children()) texturesOf(*c, out);
}

// What the load looks like matches what the mission says of it, over a whole cycle of
// missions: the explosive kinds carry only items wearing warning stripes, the others none, and
// every texture an item names is one the game has loaded.
TEST_F(SceneFTest, ExplosiveMissionsAndOnlyThoseCarryStripedItems) {
    // Levels 0 to 10 are one full cycle, so every mission a level can choose has its load looked
    // at once.
    for (int32_t level = 0; level < 11; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        SaveData::CLevel(level);
        load();
        world.frame(1.0f / 60);
        Mission* m = Mission::cMission();
        PlayerCar* truck = PlayerCar::playerCar();
        ASSERT_TRUE(m && truck);
        const bool explosive = m->missionType == MissionType::Bomb || m->missionType == MissionType::BombTime;
        // An empty load would skip the loop below and pass without checking anything.
        ASSERT_FALSE(truck->cargoList.empty());
        for (const auto& item : truck->cargoList) {
            std::vector<std::string> textures;
            texturesOf(*item, textures);
            const bool striped = std::find(textures.begin(), textures.end(), "hazard_stripes") != textures.end();
            // Comparing the two flags tests both directions at once: an explosive load with a
            // plain item fails, and so does an ordinary load with a striped one.
            EXPECT_EQ(striped, explosive) << item->name();
            for (const auto& t : textures) {
                if (t.empty()) continue;
                EXPECT_TRUE(eng::TextureLibrary::instance().find(t)) << item->name() << ": " << t;
            }
        }
        world.time().scale = 1;
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SceneFTest, ATruckAlreadyInTheSceneCarriesTheMission) {
    load();
    // Placed after the load and before the first frame, so the level start finds it there and must
    // use it instead of spawning one.
    eng::GameObject* standing = world.instantiate(*world.prefab("Truck2"), {50, 1, 50}, eng::math::identity());
    world.frame(1.0f / 60);
    EXPECT_EQ(world.findAllWithTag("PlayerTruck").size(), 1u);
    ASSERT_NE(PlayerCar::playerCar(), nullptr);
    EXPECT_EQ(&PlayerCar::playerCar()->gameObject(), standing);
    // The standing truck keeps its place; it is not moved to the mission as a spawned one would
    // be.
    EXPECT_NEAR(standing->transform().position().x, 50, 0.05f);
    EXPECT_GE(Mission::cMission()->startCargoItemCount, 4);
}

TEST_F(SceneFTest, ASavedTruckChoiceOutsideTheListDrivesTheFirstTruck) {
    // The scene lists five trucks, 0 to 4, so 7 points past the end. The start must fall back to
    // truck 0 and report an error.
    SaveData::PlayerCCar(7);
    load();
    world.frame(1.0f / 60);
    ASSERT_NE(PlayerCar::playerCar(), nullptr);
    EXPECT_EQ(PlayerCar::playerCar()->gameObject().name(), "Truck 0");
    EXPECT_FALSE(errors.empty());
}

// What a level start made of the saved state: the mission, its destination and budget, and
// the level label.
struct LevelStart {
    // The texts stay empty and the numbers 0 when no mission was chosen, which the test below uses
    // to tell a failed start.
    std::string mission, destination, label;
    int32_t budget = 0, health = 0, cargo = 0;
};

TEST_F(SceneFTest, ANegativeSavedLevelPlaysAsLevelZeroThroughout) {
    auto start = [&](int32_t saved) {
        // Each round ends with a delivery that saves stars and money, so the next one has to begin
        // from a clean state.
        eng::prefs().deleteAll();
        SaveData::CLevel(saved);
        load();
        world.frame(1.0f / 60);
        LevelStart s;
        Mission* m = Mission::cMission();
        if (!m) return s;
        s.mission = m->gameObject().name();
        s.destination = m->destinationPoint ? m->destinationPoint->name() : "";
        s.budget = m->startMissionTime;
        s.health = m->startCargoHealth;
        s.cargo = m->startCargoItemCount;
        s.label = hudText(GuiManager::myGuiManager()->labelLevel);
        return s;
    };
    // The reference start: every negative level must give exactly these values.
    const LevelStart zero = start(0);
    ASSERT_FALSE(zero.mission.empty());
    // INT32_MIN has no positive counterpart in 32 bits, so a start that merely flipped the sign
    // would overflow on it.
    for (int32_t saved : {-1, -3, -4, INT32_MIN}) {
        SCOPED_TRACE(saved);
        // Cleared for each start, because the check below counts the reports of this start alone.
        errors.clear();
        const LevelStart s = start(saved);
        EXPECT_EQ(GameManager::cMission, 0);
        EXPECT_EQ(s.mission, zero.mission);
        EXPECT_EQ(s.destination, zero.destination);
        EXPECT_EQ(s.budget, zero.budget);
        EXPECT_EQ(s.health, zero.health);
        EXPECT_EQ(s.cargo, zero.cargo);
        EXPECT_EQ(s.label, zero.label);
        EXPECT_EQ(errors.size(), 1u) << "one line names the bad save";
        // A delivery stores level 0's best result and leads on to level 1.
        Mission::cMission()->DoneMission();
        EXPECT_EQ(SaveData::CLevel(), 1);
        EXPECT_GT(SaveData::GetMissionStars(0), 0);
        // The stars must go under level 0; a key built from the raw value, such as "mission-1",
        // would never be read back.
        EXPECT_FALSE(eng::prefs().hasKey("mission" + std::to_string(saved)));
        EXPECT_GT(SaveData::PlayerMoney(), 0);
        world.time().scale = 1;
    }
}

// Saved sums and the level shown stay at the 32-bit limit instead of wrapping to negative.
TEST_F(SceneFTest, SavedSumsAndTheLevelShownStopAtTheLimit) {
    constexpr int32_t kMax = INT32_MAX;
    struct Case {
        const char* key;
        int32_t before, after;  // saved before and after a first delivery (paying 1 to 3)
    };
    // A start from just below the limit tests the sum itself: a score of kMax - 2 must land on
    // kMax, which takes at least two stars, and a third must not carry it past.
    const Case cases[] = {
        {"playerMoney", kMax, kMax}, {"playerMoney", kMax - 1, kMax}, {"scores", kMax, kMax},
        {"scores", kMax - 2, kMax},  {"doneMissions", kMax, kMax},    {"CLevel", kMax, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.before));
        eng::prefs().deleteAll();
        // Only the value under test is preset; the rest of the saved state is that of a new game.
        eng::prefs().setInt(c.key, c.before);
        load();
        world.frame(1.0f / 60);
        Mission* m = Mission::cMission();
        ASSERT_NE(m, nullptr);
        if (std::string(c.key) == "CLevel") {
            EXPECT_EQ(hudText(GuiManager::myGuiManager()->labelLevel), "Level 2147483647");
        }
        m->DoneMission();
        EXPECT_EQ(eng::prefs().getInt(c.key, 0), c.after);
        // Shows that a paying delivery did take place, so a value that stayed at the limit was
        // held there and not simply left alone.
        EXPECT_GT(m->missionMoney, 0);
        world.time().scale = 1;
    }
    // The failed screen's skip at the last level keeps it there.
    eng::prefs().deleteAll();
    SaveData::CLevel(kMax);
    load();
    world.frame(1.0f / 60);
    ASSERT_NE(Mission::cMission(), nullptr);
    Mission::cMission()->FMission();
    // The skip hangs on an advert: one must be ready before the click, and the level is checked
    // only after finishAd() has reported it as watched.
    eng::services().setReady(eng::AdNetwork::Primary, true);
    ASSERT_TRUE(GuiManager::myGuiManager()->btnMFAds);
    GuiManager::myGuiManager()->btnMFAds->click();
    eng::services().finishAd();
    EXPECT_EQ(SaveData::CLevel(), kMax);
    // The services are shared by the whole program, so the ready advert must not remain for later
    // tests.
    eng::services().reset();
    world.time().scale = 1;
}

TEST(SceneFContent, ABadLevelSettingNamesTheFileObjectAndField) {
    // A writable array, because mkdtemp replaces the X's in place with the name of the directory
    // it creates.
    char tmpl[] = "/tmp/lc_scene_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path root = tmpl;
    std::filesystem::create_directories(root / "scenes");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the scene is loaded.
    std::ofstream(root / "scenes" / "Bad.json") << R"({"objects": [
        {"name": "GameManager", "components": [{"type": "GameManager", "playerCarList": ["NoSuchTruck"]}]}]})";
    eng::registerEngineTypes();
    eng::World world;
    // Engine and game types are both registered before the load, since the file names its
    // components by type; otherwise the load could fail on the type and never reach the bad truck
    // name.
    lc::registerGame(world);
    eng::ContentLibrary lib(root);
    lib.install(world);
    // Written as try and catch because EXPECT_THROW would show only the type of the error, not the
    // file, object and field it names.
    try {
        world.loadSceneNow("Bad");
        ADD_FAILURE() << "the scene loaded";
    } catch (const eng::ContentError& e) {
        EXPECT_NE(e.file().find("Bad.json"), std::string::npos) << e.what();
        EXPECT_EQ(e.object(), "GameManager");
        EXPECT_EQ(e.field(), "GameManager.playerCarList");
        EXPECT_NE(e.problem().find("NoSuchTruck"), std::string::npos) << e.what();
    }
    // Reached even when a check above has failed, because EXPECT and ADD_FAILURE do not leave the
    // test.
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace lc::testing
