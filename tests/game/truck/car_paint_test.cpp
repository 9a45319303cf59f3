// Truck paint: which material slots of which parts take the colour, the shipped trucks in their
// saved colours, and colours or lists the table and the parts do not hold.
#include <set>

#include "engine/render/mesh_renderer.h"
#include "game/shell/save_data.h"
#include "game/truck/car_cabins.h"
#include "game/truck/car_paint.h"
#include "game/truck/garage_scene_settings.h"
#include "truck_fixture.h"

namespace lc::testing {
namespace {

const eng::Color kGrey{0.5f, 0.5f, 0.5f, 1};

// Compares channel by channel with a tolerance, because table colours are 8-bit values turned into
// floats, such as 128 / 255.
void expectColor(const eng::Color& got, const eng::Color& want) {
    EXPECT_NEAR(got.r, want.r, 1e-4f);
    EXPECT_NEAR(got.g, want.g, 1e-4f);
    EXPECT_NEAR(got.b, want.b, 1e-4f);
    EXPECT_NEAR(got.a, want.a, 1e-4f);
}

// Builds a colour table and a truck by hand, so that a test knows which slot of which part should
// change. The parts start grey, a colour the table does not hold, which makes an unwanted change
// visible.
class CarPaintTest : public TruckTest {
protected:
    // A colour table of three colours.
    GarageSceneSettings* table() {
        // SetColor is given only an index, so a test that paints must have these settings in its
        // world first. The third colour has an alpha of 128 to show that alpha is carried over
        // too.
        auto* s = world.createObject("GarageSceneSettings")->addComponent<GarageSceneSettings>();
        s->upgrColorList = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 128}};
        return s;
    }
    // A truck of two cabin parts, each with two grey material slots.
    CarPaint* twoPartTruck(std::vector<int32_t> slots) {
        eng::GameObject* t = world.createObject("Truck");
        auto* cabins = t->addComponent<CarCabins>();
        for (const char* n : {"Cab", "Board"}) {
            eng::GameObject* part = world.createObject(n, t);
            auto* r = part->addComponent<eng::MeshRenderer>();
            eng::Material grey;
            grey.color = kGrey;
            r->setMaterials({grey, grey});
            // The order of the parts matters: entry i of cMatList is the material slot for entry i
            // of cabinList, so {1, 0} means slot 1 of "Cab" and slot 0 of "Board".
            cabins->cabinList.emplace_back(part);
        }
        auto* paint = t->addComponent<CarPaint>();
        paint->cMatList = std::move(slots);
        return paint;
    }
    eng::Color slot(const std::string& part, int i) {
        return world.find("Truck/" + part)->getComponent<eng::MeshRenderer>()->materials()[static_cast<size_t>(i)].color;
    }
};

TEST_F(CarPaintTest, EachPartTakesThePaintInItsOwnSlot) {
    table();
    CarPaint* paint = twoPartTruck({1, 0});
    paint->SetColor(2);
    const eng::Color blue{0, 0, 1, 128.0f / 255};
    expectColor(slot("Cab", 1), blue);
    expectColor(slot("Cab", 0), kGrey);
    expectColor(slot("Board", 0), blue);
    expectColor(slot("Board", 1), kGrey);
    paint->SetColor(2);
    expectColor(slot("Cab", 1), blue);  // the same colour again changes nothing
    expectColor(slot("Board", 1), kGrey);
    EXPECT_TRUE(errors.empty());
}

TEST_F(CarPaintTest, AColourOrASlotListTheTruckCannotTakeIsRefusedWithOneLine) {
    table();
    CarPaint* paint = twoPartTruck({0, 0});
    paint->SetColor(1);
    // 3 is the first index past the table of three colours and -1 lies below it. Green from the
    // earlier call has to stay in both cases, with one error line for each call.
    for (int32_t bad : {3, -1}) {
        errors.clear();
        paint->SetColor(bad);
        EXPECT_EQ(errors.size(), 1u) << bad;
        expectColor(slot("Cab", 0), {0, 1, 0, 1});
    }
    errors.clear();
    // "Cab" gets red in slot 1 through the single entry. "Board" has no entry left, so it keeps
    // its green and the call logs one error.
    paint->cMatList = {1};  // shorter than the parts: the first is painted, the second is not
    paint->SetColor(0);
    expectColor(slot("Cab", 1), {1, 0, 0, 1});
    expectColor(slot("Board", 0), {0, 1, 0, 1});
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(CarPaintTest, TheShippedTrucksStartInTheirSavedColour) {
    eng::PrefabRef settings = world.prefab("GarageSettings");
    ASSERT_TRUE(settings);
    world.instantiate(*settings);
    const GarageSceneSettings* s = GarageSceneSettings::garageSceneSettings();
    ASSERT_NE(s, nullptr);
    ASSERT_GE(s->colorCount(), 12);
    // Saved before the trucks are created, because they take their colour when they start. Index 9
    // differs from truck 1's own index, so the saved value can be told from the default.
    SaveData::SetCarColor(1, 9);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        eng::GameObject* t = truck(i, {12.0f * static_cast<float>(i), 1, 0});
        auto colorOf = [&](const std::string& part) {
            eng::GameObject* o = world.find(t->name() + "/" + part);
            EXPECT_NE(o, nullptr) << part;
            // EXPECT_NE does not end the test, so a missing part yields a default colour here
            // instead of a call through a null pointer.
            return o ? o->getComponent<eng::MeshRenderer>()->material(0).color : eng::Color{};
        };
        // Parts that never take the paint: the frame, the glass, the dashboard.
        const std::vector<std::string> unpainted = {"Model/Chassis", "Model/Windscreen", "Model/Dashboard"};
        std::vector<eng::Color> before;
        // Recorded before the first frame, which is when the trucks put on their paint; the loop
        // at the end compares against these values.
        for (const auto& part : unpainted) before.push_back(colorOf(part));
        const auto* cabins = t->getComponent<CarCabins>();
        ASSERT_NE(cabins, nullptr);
        std::set<std::string> listed;
        for (const auto& part : cabins->cabinList) listed.insert(part->name());
        for (const char* part : {"Cab", "CabRoof", "Tailgate"}) EXPECT_TRUE(listed.count(part)) << part << " is painted";
        run(0.02f);
        // A fresh install paints truck k with colour k; truck 1 wears what was saved.
        const eng::Color want = s->upgrColorList[i == 1 ? 9u : static_cast<size_t>(i)].toColor();
        for (const auto& part : cabins->cabinList) {
            SCOPED_TRACE(part->name());
            expectColor(part->getComponent<eng::MeshRenderer>()->material(0).color, want);
        }
        for (size_t k = 0; k < unpainted.size(); ++k) {
            SCOPED_TRACE(unpainted[k]);
            expectColor(colorOf(unpainted[k]), before[k]);
        }
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(CarPaintTest, ASavedColourOutsideTheTableGivesTheTrucksOwn) {
    eng::PrefabRef settings = world.prefab("GarageSettings");
    ASSERT_TRUE(settings);
    world.instantiate(*settings);
    const int32_t n = GarageSceneSettings::garageSceneSettings()->colorCount();
    struct Case {
        int32_t car, saved, worn;
    };
    // The first two rows save values just outside the table, n and -1, and truck 2 falls back to
    // colour 2. The third is a valid choice and is worn as saved. Numbers 20 and -2 do not fall
    // back to themselves but to colour 0.
    const Case cases[] = {{2, n, 2}, {2, -1, 2}, {2, 5, 5}, {20, 99, 0}, {-2, 99, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.car) + " " + std::to_string(c.saved));
        errors.clear();
        SaveData::SetCarColor(c.car, c.saved);
        EXPECT_EQ(CarPaint::SavedColor(c.car), c.worn);
        // One error is expected exactly when the saved value had to be replaced, which in this
        // table is when saved and worn differ.
        EXPECT_EQ(errors.size(), c.saved == c.worn ? 0u : 1u);
        EXPECT_EQ(SaveData::GetCarColor(c.car), c.saved) << "nothing is written back";
    }
}

}  // namespace
}  // namespace lc::testing

namespace lc::testing {
namespace {

// The garage data as content writes it: colours of 8-bit channels (alpha optional), bar records.
TEST_F(TruckTest, TheGarageDataReadsItsColoursAndBarsAndRefusesWhatItCannotHold) {
    auto* s = world.createObject("GarageSceneSettings")->addComponent<GarageSceneSettings>();
    const eng::FieldInfo* colors = s->typeInfo()->findField("upgrColorList");
    const eng::FieldInfo* bars = s->typeInfo()->findField("carUpgrBarList");
    ASSERT_NE(colors, nullptr);
    ASSERT_NE(bars, nullptr);
    // Sets the field through its type information from parsed JSON instead of assigning the
    // vector. Three channels get an alpha of 255, and a fourth value replaces it.
    colors->set(*s, eng::Json::parse("[[255, 128, 0], [1, 2, 3, 4]]"), eng::sceneRefContext());
    ASSERT_EQ(s->upgrColorList.size(), 2u);
    EXPECT_EQ(s->upgrColorList[0], (Color32{255, 128, 0, 255}));
    EXPECT_EQ(s->upgrColorList[1], (Color32{1, 2, 3, 4}));
    EXPECT_NEAR(s->upgrColorList[0].toColor().g, 128.0f / 255, 1e-6f);
    // A key that is left out keeps its default: the first record sets only uPB2, so uPB1 stays at
    // 0.25, and an empty object is still a full record.
    bars->set(*s, eng::Json::parse(R"([{"uPB2": 0.5}, {}])"), eng::sceneRefContext());
    ASSERT_EQ(s->carUpgrBarList.size(), 2u);
    EXPECT_FLOAT_EQ(s->carUpgrBarList[0].uPB1, 0.25f);
    EXPECT_FLOAT_EQ(s->carUpgrBarList[0].uPB2, 0.5f);
    // Covers values outside 0 to 255, too few and too many channels, a fraction and an entry that
    // is not a list.
    for (const char* bad : {"[[256, 0, 0]]", "[[-1, 0, 0]]", "[[1, 2]]", "[[1, 2, 3, 4, 5]]", "[[0.5, 0, 0]]", "[\"red\"]"})
        EXPECT_THROW(colors->set(*s, eng::Json::parse(bad), eng::sceneRefContext()), eng::FieldError) << bad;
    // An unknown key, an entry that is not an object and a value of the wrong type are refused
    // with an exception, so a misspelled key in the content is not silently ignored.
    for (const char* bad : {R"([{"speed": 1}])", "[0.5]", R"([{"uPB1": "fast"}])"})
        EXPECT_THROW(bars->set(*s, eng::Json::parse(bad), eng::sceneRefContext()), eng::FieldError) << bad;
    EXPECT_EQ(s->upgrColorList.size(), 2u) << "a refused list leaves the one before";
}

}  // namespace
}  // namespace lc::testing
