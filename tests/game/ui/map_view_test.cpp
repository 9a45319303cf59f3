// The full map, the map icons, the truck's map icon, the minimap's edge arrow and the in-world
// markers, on small fixtures built in code; and the map as the driving scene lays it out.
#include <cmath>

#include "engine/content/content_library.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture_library.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/truck/player_car.h"
#include "game/ui/billboard.h"
#include "game/ui/map_follower.h"
#include "game/ui/map_marker_scaler.h"
#include "game/ui/map_render_texture.h"
#include "game/ui/map_sprite.h"
#include "game/ui/map_view.h"
#include "game/ui/mini_map_marker.h"
#include "../missions/game_fixture.h"

namespace lc::testing {
namespace {

// Compares each axis on its own, so one failing axis does not hide the other two. The tolerance is
// per axis, not a distance: points 0.0009 apart on all three axes pass, though they are about
// 0.0016 apart in space. The text in what goes on each message, so a failure inside a table loop
// names its case.
void expectNear(const eng::Vec3& got, const eng::Vec3& want, float tol = 1e-3f, const std::string& what = "") {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

// A truck, a running mission with its destination, the player's map object, the full map with
// its camera as first child, two map icons (one inactive) and the truck's map icon.
class MapTest : public GameTest {
protected:
    // Order matters here. The mission has its destination before it becomes the current one, and
    // the map camera is switched off so that a test can see Map switch it on.
    void SetUp() override {
        truck = object("Truck");
        truck->addComponent<PlayerCar>();  // the map finds the truck through it
        dp = object("Destination", {0, 0, 100});
        m = mission("Mission");
        m->destinationPoint = dp;
        Mission::setCMission(m);
        gm = gameManager();
        mapObj = object("PlayerMapObj");
        gm->playerMapObj = mapObj;

        // The camera is not handed to the map: it is made a child, and the map picks it up from
        // there by itself.
        view = object("MapView")->addComponent<MapView>();
        camera = object("MapCamera", {0, 0, 0}, &view->gameObject());
        cam = camera->addComponent<eng::Camera>();
        cam->orthographic = true;
        camera->setActive(false);

        sprite = object("Icon", {5, 0, 5})->addComponent<MapSprite>();
        hidden = object("HiddenIcon")->addComponent<MapSprite>();
        // The truck's icon starts under a parent that stands away from the origin. Its world x is
        // therefore 3 + 1 = 4 until it starts to follow the truck, so a later position of 0 cannot
        // be a leftover.
        scalerHolder = object("ScalerParent", {3, 0, 0});
        scaler = object("TruckIcon", {1, 0, 0}, scalerHolder)->addComponent<MapMarkerScaler>();
        scalerIcon = object("Shape", {0, 0, 0}, &scaler->gameObject());
        // One frame lets the components start, which gives the icons their driving size of 0.5.
        // The second icon is switched off after that, so it counts as an icon that was once
        // running but is inactive when the map opens.
        run(0.02f);
        hidden->gameObject().setActive(false);
    }

    // Plain pointers, filled by SetUp and valid while their objects live in the world; nothing in
    // the fixture deletes them.
    eng::GameObject *truck = nullptr, *dp = nullptr, *mapObj = nullptr, *camera = nullptr;
    eng::GameObject *scalerHolder = nullptr, *scalerIcon = nullptr;
    Mission* m = nullptr;
    GameManager* gm = nullptr;
    MapView* view = nullptr;
    eng::Camera* cam = nullptr;
    MapSprite *sprite = nullptr, *hidden = nullptr;
    MapMarkerScaler* scaler = nullptr;
};

// The expected numbers follow one rule: the size is 0.6 times the distance from truck to
// destination, held between 300 and 1000. An icon's scale is the size / 400 and the truck icon's
// is the size / 2. For 1000 m that gives 600, 1.5 and 300; for 2000 m the 1200 is cut to 1000,
// giving 2.5 and 500. For 100 m the 60 is raised to 300.
TEST_F(MapTest, TheFramedSizeAndTheIconScalesFollowTheDistance) {
    struct Case {
        eng::Vec3 truckAt, destinationAt;
        float size, icon, truckIcon;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 100}, 300, 0.75f, 150},       // the smallest view
        {{0, 0, 0}, {0, 0, 1000}, 600, 1.5f, 300},
        {{-500, 0, 0}, {1500, 0, 0}, 1000, 2.5f, 500},   // the largest view
        {{0, 0, 0}, {0, 0, 500}, 300, 0.75f, 150},       // 0.6 x 500 = 300 exactly
        {{10, 0, 10}, {10, 0, 10}, 300, 0.75f, 150},     // standing on the destination
        {{0, 0, 0}, {600, 800, 0}, 600, 1.5f, 300},      // the height counts in the distance
    };
    for (const Case& c : cases) {
        // Both ends are placed before Map is called, since the framing is checked straight after
        // the call with no frame in between.
        truck->transform().setPosition(c.truckAt);
        dp->transform().setPosition(c.destinationAt);
        view->Map();
        const std::string what = "destination at " + std::to_string(c.destinationAt.x) + ", " +
                                 std::to_string(c.destinationAt.z);
        EXPECT_TRUE(camera->activeSelf()) << what;
        EXPECT_NEAR(cam->orthographicSize, c.size, 1e-3f) << what;
        // The camera stands over the midpoint of the two in x and z, at a fixed height of 750
        // whatever their heights are. For -500 and 1500 in x the midpoint is 500. The 800 m high
        // destination changes the framed size but leaves the camera at 750.
        expectNear(camera->transform().position(),
                   {(c.truckAt.x + c.destinationAt.x) / 2, 750, (c.truckAt.z + c.destinationAt.z) / 2}, 1e-3f, what);
        expectNear(sprite->transform().localScale(), eng::Vec3(c.icon), 1e-4f, what);
        expectNear(scalerIcon->transform().localScale(), eng::Vec3(c.truckIcon), 1e-3f, what);
        EXPECT_TRUE(sprite->f);
        // Closing must bring back the driving sizes, 0.5 and 100, rather than the last map sizes.
        // It also gives the next case a closed map to start from.
        view->MapX();
        EXPECT_FALSE(camera->activeSelf());
        expectNear(sprite->transform().localScale(), eng::Vec3(0.5f));
        expectNear(scalerIcon->transform().localScale(), eng::Vec3(100));
        EXPECT_FALSE(sprite->f);
    }
    // The icon that was not active is left as it was.
    expectNear(hidden->transform().localScale(), eng::Vec3(0.5f));
    // Checked after six openings and closings, so the inactive icon was passed over by each Map.
    EXPECT_FALSE(hidden->f);
    EXPECT_EQ(MapView::mapScript(), view);
    EXPECT_EQ(view->mapCamera.get(), camera) << "the first child is taken on first use";
}

// The player's map object is turned at each stage to a heading not used before, so an icon that
// merely kept its last angle could not pass.
TEST_F(MapTest, IconsTurnWithThePlayerMapWhileDrivingAndLieNorthUpOnTheFullMap) {
    mapObj->transform().setRotation(eng::math::euler(0, 70, 0));
    run(0.02f);
    EXPECT_NEAR(sprite->transform().eulerAngles().y, 70, 1e-2f);
    view->Map();
    // Turned while the map is open: an icon still copying the player's map would now read 120
    // instead of 0.
    mapObj->transform().setRotation(eng::math::euler(0, 120, 0));
    run(0.1f);
    // The difference is taken as a wrapped angle, so a reading just below 360 counts as close to
    // 0.
    EXPECT_NEAR(eng::math::deltaAngle(sprite->transform().eulerAngles().y, 0), 0, 1e-2f) << "held at heading 0";
    view->MapX();
    run(0.02f);
    EXPECT_NEAR(sprite->transform().eulerAngles().y, 120, 1e-2f) << "follows again once closed";
    // Read back without running a frame. The call itself has to turn the icon, and with the map
    // closed the next frame would copy the player's map again.
    sprite->FixMapSprite(45);
    EXPECT_NEAR(sprite->transform().eulerAngles().y, 45, 1e-2f);
}

// The first frame runs with no player map to copy. The icon must get through it, still take its
// driving size, and look again on a later frame instead of giving up after its start.
TEST_F(MapTest, AnIconThatStartsBeforeThePlayerMapExistsTakesItLater) {
    gm->playerMapObj.reset();
    auto* late = object("LateIcon")->addComponent<MapSprite>();
    run(0.02f);
    EXPECT_FALSE(late->a);
    expectNear(late->transform().localScale(), eng::Vec3(0.5f));
    gm->playerMapObj = mapObj;
    mapObj->transform().setRotation(eng::math::euler(0, 30, 0));
    run(0.02f);
    EXPECT_EQ(late->a.get(), &mapObj->transform());
    EXPECT_NEAR(late->transform().eulerAngles().y, 30, 1e-2f);
}

// SetUp has already run one frame, so the first checks see the icon as it is after its start:
// detached, moved from x = 4 to the truck at 0, and its shape scaled to 100 for driving.
TEST_F(MapTest, TheTruckIconIsARootThatFollowsTheTrucksPositionAndHeadingOnly) {
    EXPECT_EQ(scaler->transform().parent(), nullptr) << "taken out of its parent";
    expectNear(scaler->transform().position(), {0, 0, 0}, 1e-3f, "follows the truck from its first frame");
    expectNear(scalerIcon->transform().localScale(), eng::Vec3(100));
    // The truck gets pitch 10 and roll 5 besides its heading of 135. On a slope the truck tilts,
    // but the flat icon must take over the 135 alone.
    truck->transform().setPositionAndRotation({40, 2, -7}, eng::math::euler(10, 135, 5));
    run(0.02f);
    expectNear(scaler->transform().position(), {40, 2, -7});
    expectNear(scaler->a, {0, 135, 0}, 1e-2f);
    const eng::Vec3 e = scaler->transform().eulerAngles();
    EXPECT_NEAR(eng::math::deltaAngle(e.x, 0), 0, 1e-2f);
    EXPECT_NEAR(e.y, 135, 1e-2f);
    EXPECT_NEAR(eng::math::deltaAngle(e.z, 0), 0, 1e-2f);
    // If the icon were still a child, or still measured from its old parent, this move would show
    // up as an offset in its position.
    scalerHolder->transform().setPosition({100, 0, 0});
    run(0.02f);
    expectNear(scaler->transform().position(), {40, 2, -7}, 1e-3f, "its old parent no longer moves it");
}

// The follower starts off the truck's place and with a heading of its own, 20. After a frame the
// position must be the truck's, while the 20 must survive the truck's 90.
TEST_F(MapTest, TheFollowerTakesTheTrucksPositionButNotItsRotation) {
    auto* f = object("Follower", {9, 9, 9})->addComponent<MapFollower>();
    f->transform().setRotation(eng::math::euler(0, 20, 0));
    truck->transform().setPositionAndRotation({-3, 1, 8}, eng::math::euler(0, 90, 0));
    run(0.02f);
    expectNear(f->transform().position(), {-3, 1, 8});
    EXPECT_NEAR(f->transform().eulerAngles().y, 20, 1e-2f);
}

// With no destination there is no distance to frame, so the view falls to its smallest size, 300,
// centred on the truck, and the icons get 300 / 400 = 0.75.
TEST_F(MapTest, WithoutAMissionTheMapFramesTheTruckAndWithoutACameraItSaysSo) {
    Mission::setCMission(nullptr);
    truck->transform().setPosition({200, 0, -40});
    view->Map();
    EXPECT_NEAR(cam->orthographicSize, 300, 1e-3f);
    expectNear(camera->transform().position(), {200, 750, -40});
    expectNear(sprite->transform().localScale(), eng::Vec3(0.75f));
    view->MapX();

    auto* bare = object("BareMap")->addComponent<MapView>();
    // Emptied first, so that the first entry read below comes from this map, which has no child to
    // use as a camera. Opening it must log and go on, not stop before the icons are handled.
    errors.clear();
    bare->Map();
    bare->MapX();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("no map camera"), std::string::npos) << errors.front();
    EXPECT_FALSE(sprite->f) << "the icons still follow the open and the close";
}

// The edge arrow: a truck at the origin facing +z, the marker holder and its arrow.
class EdgeArrowTest : public GameTest {
protected:
    // The destination is 300 m straight ahead, well beyond the 75 m at which the arrow appears.
    // The arrow is a child of the marker and starts hidden, so seeing it active means that the
    // marker turned it on.
    void SetUp() override {
        truck = object("Truck");
        truck->addComponent<PlayerCar>();
        dp = object("Destination", {0, 0, 300});
        auto* m = mission("Mission");
        m->destinationPoint = dp;
        Mission::setCMission(m);
        marker = object("MiniMapMarker")->addComponent<MiniMapMarker>();
        arrow = object("Arrow", {0, 0, 0}, &marker->gameObject());
        arrow->addComponent<eng::RectTransform>();
        image = arrow->addComponent<eng::Image>();
        arrow->setActive(false);
    }
    // The place in the panel's own pixels, read from the arrow's rect and not from the marker's
    // record of it, so the two can be compared.
    eng::Vec2 arrowAt() const { return arrow->getComponent<eng::RectTransform>()->anchoredPosition; }

    eng::GameObject *truck = nullptr, *dp = nullptr, *arrow = nullptr;
    MiniMapMarker* marker = nullptr;
    eng::Image* image = nullptr;
};

// The destination is already far enough away for an arrow. A distance still at 0 shows that the
// marker waits for SetMarker, and is not merely hiding its result.
TEST_F(EdgeArrowTest, NothingIsComputedBeforeTheMissionStartsIt) {
    run(0.1f);
    EXPECT_FALSE(marker->setMarker);
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_EQ(marker->distance, 0);
}

TEST_F(EdgeArrowTest, TheArrowSitsOnTheEllipseTowardsTheDestination) {
    struct Case {
        const char* where;
        float heading;          // the truck's, degrees
        eng::Vec3 destination;  // world, truck at the origin
        bool shown;
        eng::Vec2 at;           // reference pixels from the minimap's centre
        float turn;             // the arrow image's rotation, degrees
    };
    // The limit is strict: at 75 m there is no arrow, at 75.01 m there is. Height counts too. A
    // destination 300 ahead and 300 below has a unit direction with 0.7071 ahead, so the arrow
    // sits at 75 x 0.7071 = 53.03 and not on the rim.
    const Case cases[] = {
        {"ahead", 0, {0, 0, 300}, true, {0, 75}, 0},
        {"behind", 0, {0, 0, -300}, true, {0, -75}, 180},
        {"right", 0, {300, 0, 0}, true, {100, 0}, -90},
        {"left", 0, {-300, 0, 0}, true, {-100, 0}, 90},
        {"ahead-right", 0, {200, 0, 200}, true, {70.7107f, 53.033f}, -53.13f},
        {"ahead of a truck turned right", 90, {300, 0, 0}, true, {0, 75}, 0},
        {"behind a truck turned right", 90, {-300, 0, 0}, true, {0, -75}, 180},
        {"left of a truck turned round", 180, {300, 0, 0}, true, {-100, 0}, 90},
        {"just over the limit", 0, {0, 0, 75.01f}, true, {0, 75}, 0},
        {"exactly at the limit", 0, {0, 0, 75}, false, {0, 0}, 0},
        {"near", 0, {10, 0, 10}, false, {0, 0}, 0},
        {"far below, ahead", 0, {0, -300, 300}, true, {0, 53.033f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        dp->transform().setPosition(c.destination);
        truck->transform().setRotation(eng::math::euler(0, c.heading, 0));
        // Both the arrow and the marker's state are put back to hidden, so a case that expects an
        // arrow cannot pass on what the case before it left behind.
        arrow->setActive(false);
        marker->showMarker = false;
        // Called again for each case, after the move: the marker keeps the destination it took
        // earlier, so without a new start it would go on aiming at the previous case's place.
        marker->SetMarker();
        run(0.02f);
        EXPECT_EQ(arrow->activeSelf(), c.shown);
        EXPECT_EQ(marker->showMarker, c.shown);
        EXPECT_NEAR(marker->distance, eng::math::length(c.destination), 1e-2f);
        // For a hidden arrow the place and turn in the table are fillers, and neither is checked.
        if (!c.shown) continue;
        EXPECT_NEAR(arrowAt().x, c.at.x, 1e-2f);
        EXPECT_NEAR(arrowAt().y, c.at.y, 1e-2f);
        expectNear(marker->uiMarkerPosition, {c.at.x, c.at.y, 0}, 1e-2f);
        // The direction keeps length 1 with its height included, which is why a destination far
        // below pulls the arrow in towards the centre.
        EXPECT_NEAR(eng::math::length(marker->dpDirection), 1, 1e-4f);
        // Wrapped, because 180 and -180 are the same turn and may come back either way.
        EXPECT_NEAR(eng::math::deltaAngle(image->rotation, c.turn), 0, 0.05f);
    }
}

// If the moved destination were read again, the truck at z = 250 would be 550 m away and the arrow
// would stay on. At z = 100 the first place is 200 m ahead, so the arrow returns at +75; the new
// place would put it at -75.
TEST_F(EdgeArrowTest, TheDestinationIsTakenOnceAndTheArrowHidesWhenTheTruckArrives) {
    marker->SetMarker();
    run(0.02f);
    EXPECT_TRUE(arrow->activeSelf());
    dp->transform().setPosition({0, 0, -300});  // destinations do not move: the first place holds
    truck->transform().setPosition({0, 0, 250});
    run(0.02f);
    EXPECT_FALSE(arrow->activeSelf()) << "50 m from where the destination was";
    truck->transform().setPosition({0, 0, 100});
    run(0.02f);
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_NEAR(arrowAt().y, 75, 1e-2f);
}

// The arrow is switched on from outside, not by the marker. Hiding it must therefore not depend on
// the marker having shown it before.
TEST_F(EdgeArrowTest, AnArrowLeftShowingIsHiddenWhenTheDestinationIsNear) {
    arrow->setActive(true);
    dp->transform().setPosition({0, 0, 20});
    marker->SetMarker();
    run(0.02f);
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_FALSE(marker->showMarker);
}

// Detaching the arrow leaves the marker without a child to draw with. It must log that and still
// work out showMarker from the 300 m distance. Once the truck is gone as well there is nothing to
// measure from, and the last state stays.
TEST_F(EdgeArrowTest, WithoutAnArrowOrATruckItCarriesOn) {
    arrow->setParent(nullptr);
    errors.clear();
    marker->SetMarker();
    run(0.02f);
    EXPECT_FALSE(errors.empty());
    EXPECT_TRUE(marker->showMarker) << "the state still follows the distance";
    world.destroyImmediate(truck);
    run(0.02f);
    EXPECT_TRUE(marker->showMarker);
}

class BillboardTest : public GameTest {};

TEST_F(BillboardTest, BobsOnGameTimeAndTurnsToTheCameraAboutTheVerticalOnly) {
    // Placed to the side and well above the marker, so that turning (90 degrees about the
    // vertical) and tilting up towards the camera can be told apart.
    eng::GameObject* cameraObject = object("Main Camera", {30, 50, 0});
    cameraObject->setTag("MainCamera");
    cameraObject->addComponent<eng::Camera>();
    auto* b = object("Marker", {0, 5, 0})->addComponent<Billboard>();
    eng::GameObject* bob = object("Bob", {0, 0, 0}, &b->gameObject());
    // Started beyond the opposite ends of the range, so the first sample replaces both.
    float lo = 10, hi = -10;
    for (int i = 0; i < 150; ++i) {  // 3 s: there and back
        world.frame(0.02f);
        lo = std::min(lo, bob->transform().localPosition().y);
        hi = std::max(hi, bob->transform().localPosition().y);
    }
    EXPECT_NEAR(lo, -1, 0.01f);
    EXPECT_NEAR(hi, 1, 0.01f);
    EXPECT_NEAR(bob->transform().localPosition().y, -1, 0.02f) << "back at the start after 3 s";
    const eng::Vec3 e = b->transform().eulerAngles();
    EXPECT_NEAR(e.y, 90, 1e-2f) << "faces the camera at +x";
    EXPECT_NEAR(eng::math::deltaAngle(e.x, 0), 0, 1e-2f) << "no tilt up towards it";

    // The height is noted after the scale is lowered. At this scale a bob on game time hardly
    // moves, while one on real time would leave the tolerance behind.
    world.time().scale = 0.0001f;
    const float y = bob->transform().localPosition().y;
    run(1.0f);
    EXPECT_NEAR(bob->transform().localPosition().y, y, 1e-3f) << "nearly stops while paused";
}

// The map as the driving scene lays it out.
class SceneMapTest : public GameTest {
protected:
    // The content goes into the world before a test body runs, since each test loads its scene
    // from it straight away.
    SceneMapTest() { library.install(world); }
    eng::ContentLibrary library;
};

// Checks the links between parts that are set up separately in the scene: layers against camera
// masks, the minimap image against the camera's target, and the icons against the truck. A broken
// link here would leave a map blank without an error.
TEST_F(SceneMapTest, IconsAreOnlySeenByTheMapCamerasAndTheMinimapShowsItsCamera) {
    ASSERT_TRUE(world.loadSceneNow("F"));
    run(0.1f);
    eng::Camera* main = eng::Camera::main();
    ASSERT_NE(main, nullptr);
    MapView* view = MapView::mapScript();
    ASSERT_NE(view, nullptr);
    eng::GameObject* mapCamera = world.find("MapCamera", true);
    ASSERT_NE(mapCamera, nullptr);
    EXPECT_EQ(view->mapCamera.get(), mapCamera);
    EXPECT_FALSE(mapCamera->activeSelf()) << "off until the map opens";
    GameManager* gm = GameManager::myGameManager();
    ASSERT_TRUE(gm && gm->playerMapObj);
    eng::GameObject* playerMap = gm->playerMapObj.get();
    auto* minimapCamera = playerMap->getComponentInChildren<eng::Camera>();
    ASSERT_NE(minimapCamera, nullptr);
    Mission* m = Mission::cMission();
    ASSERT_TRUE(m && m->destinationPoint);
    auto* point = m->destinationPoint->getComponent<DestinationPoint>();
    ASSERT_TRUE(point && point->mapMarker);

    // Every drawn part of the two icons is on the map layer, which only the map cameras see.
    int icons = 0;
    for (eng::GameObject* icon : {point->mapMarker.get(), playerMap}) {
        world.forEachObject([&](eng::GameObject& o) {
            // The icon's own object is let through by the second test, so a mesh on the root
            // counts as well as those on its children.
            if (!o.isDescendantOf(icon) && &o != icon) return;
            if (!o.getComponent<eng::MeshRenderer>()) return;
            ++icons;
            EXPECT_FALSE(main->seesLayer(o.layer())) << o.path();
            EXPECT_TRUE(mapCamera->getComponent<eng::Camera>()->seesLayer(o.layer())) << o.path();
            EXPECT_TRUE(minimapCamera->seesLayer(o.layer())) << o.path();
        });
    }
    // Guards the loop above, which would pass without checking anything if no mesh were found.
    EXPECT_GE(icons, 2);
    EXPECT_TRUE(main->seesLayer(0)) << "the world itself stays in view";

    // The minimap image in the driving panel shows the minimap camera's render target.
    eng::GameObject* minimap = world.find("minimap");
    ASSERT_NE(minimap, nullptr);
    EXPECT_TRUE(minimap->isDescendantOf(world.find("DrivingControls"))) << "hidden with the driving panel";
    auto* image = minimap->getComponent<eng::Image>();
    ASSERT_NE(image, nullptr);
    // Checked before the comparison, because equal names prove nothing if neither side was ever
    // set.
    EXPECT_FALSE(minimapCamera->targetTexture.empty());
    EXPECT_EQ(image->sprite, minimapCamera->targetTexture);
    eng::TextureRef texture = eng::TextureLibrary::instance().find(image->sprite);
    ASSERT_TRUE(texture);
    // The name must lead to a texture that a camera can draw into; an ordinary picture of the same
    // name would show a map that does not change.
    EXPECT_TRUE(texture->isRenderTarget());
    EXPECT_TRUE(minimapCamera->orthographic);
    expectNear(minimapCamera->transform().forward(), {0, -1, 0}, 1e-4f, "looks straight down");
    expectNear(mapCamera->transform().forward(), {0, -1, 0}, 1e-4f, "looks straight down");
    expectNear(mapCamera->transform().up(), {0, 0, 1}, 1e-4f, "north up");

    // The truck's icon rides with the truck, the minimap camera above it.
    eng::GameObject* truck = PlayerCar::playerCarGo();
    ASSERT_NE(truck, nullptr);
    const eng::Vec3 t = truck->transform().position();
    // The height is left out: the icon has to match the truck in plan, while the camera must be
    // over 100 m higher.
    EXPECT_NEAR(playerMap->transform().position().x, t.x, 1e-3f);
    EXPECT_NEAR(playerMap->transform().position().z, t.z, 1e-3f);
    EXPECT_GT(minimapCamera->transform().position().y, t.y + 100);
}

// Goes through the buttons' own click events, so the wiring from button to panel, map, icons and
// game time is tested together. The map has to open even though the same click slows game time
// down.
TEST_F(SceneMapTest, TheMapButtonsOpenAndCloseTheFullMap) {
    ASSERT_TRUE(world.loadSceneNow("F"));
    run(0.1f);
    GuiManager* gui = GuiManager::myGuiManager();
    ASSERT_TRUE(gui && gui->btnMap && gui->btnMapX && gui->panelMap);
    eng::GameObject* mapCamera = world.find("MapCamera", true);
    ASSERT_NE(mapCamera, nullptr);
    auto* sprite = world.findComponent<MapSprite>();
    ASSERT_NE(sprite, nullptr) << "the destination's icon";

    gui->btnMap->onClick.invoke();
    run(0.5f);
    EXPECT_TRUE(gui->panelMap->activeSelf());
    EXPECT_TRUE(mapCamera->activeSelf());
    EXPECT_TRUE(sprite->f);
    EXPECT_GE(sprite->transform().localScale().x, 0.75f - 1e-4f);
    EXPECT_NEAR(world.time().scale, GuiManager::kPausedTimeScale, 1e-6f);
    // The distance in the scene is not fixed by this test, so the size is held to its limits, 300
    // to 1000. The smallest icon scale checked above follows from the lower one: 300 / 400 = 0.75.
    const float size = mapCamera->getComponent<eng::Camera>()->orthographicSize;
    EXPECT_GE(size, 300);
    EXPECT_LE(size, 1000);
    EXPECT_NEAR(mapCamera->transform().position().y, 750, 1e-3f);

    gui->btnMapX->onClick.invoke();
    run(0.5f);
    EXPECT_FALSE(mapCamera->activeSelf());
    EXPECT_FALSE(sprite->f);
    expectNear(sprite->transform().localScale(), eng::Vec3(0.5f));
    EXPECT_NEAR(world.time().scale, 1, 1e-6f);
}

// Builds a bare world instead of using the fixture. The camera is added before the component that
// gives it a target, and the target is checked without running a frame, so it has to be set as the
// component is added.
TEST(MapRenderTextureTest, GivesTheCameraOnItsObjectANamedRenderTarget) {
    eng::registerEngineTypes();
    eng::World world;
    eng::installEngineSystems(world);
    lc::registerGame(world);
    eng::GameObject* o = world.createObject("Cam");
    auto* cam = o->addComponent<eng::Camera>();
    o->addComponent<MapRenderTexture>();
    EXPECT_EQ(cam->targetTexture, "minimap");
    ASSERT_TRUE(eng::TextureLibrary::instance().find("minimap"));
    EXPECT_EQ(eng::TextureLibrary::instance().find("minimap")->width(), 256);
}

}  // namespace
}  // namespace lc::testing
