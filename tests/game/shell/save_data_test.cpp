// The saved values: their keys and defaults, the language derivation and a new game.
#include <signal.h>

#include "engine/input/device.h"
#include "engine/core/scene_ref_context.h"
#include "engine/core/type_info.h"
#include "game/shell/game_localization.h"
#include "game/shell/save_data.h"
#include "../missions/game_fixture.h"

namespace lc::testing {
namespace {

class SaveDataTest : public GameTest {
protected:
    // The device is shared by the whole process, so a system language set by one test would
    // otherwise reach the next.
    ~SaveDataTest() override { eng::device().reset(); }
};

TEST_F(SaveDataTest, AFreshInstallReadsTheDefaultsAndStoresNothing) {
    EXPECT_EQ(SaveData::CLevel(), 0);
    EXPECT_EQ(SaveData::PlayerMoney(), 0);
    EXPECT_EQ(SaveData::PlayerCCar(), 0);
    EXPECT_EQ(SaveData::CShadows(), 1);
    EXPECT_EQ(SaveData::CControls(), 0);
    EXPECT_EQ(SaveData::CDifficulty(), 1);
    EXPECT_EQ(SaveData::CMusic(), 10);
    EXPECT_EQ(SaveData::Scores(), 0);
    EXPECT_EQ(SaveData::doneMissions(), 0);
    EXPECT_FALSE(SaveData::autoGraphics());
    // A truck without a stored colour reads as its own index: truck 3 has colour 3.
    for (int32_t truck = 0; truck < 5; ++truck) EXPECT_EQ(SaveData::GetCarColor(truck), truck);
    EXPECT_EQ(SaveData::GetMissionStars(12), 0);
    // Reading a default must not store it. CLanguage() is absent from this test because its first
    // read does write its key.
    EXPECT_TRUE(saved().empty());
}

TEST_F(SaveDataTest, EachValueLivesUnderItsKey) {
    struct Case {
        const char* key;
        // Setter and getter share one name. The types of these two pointers pick the right
        // overload in the table below.
        void (*write)(int32_t);
        int32_t (*read)();
    };
    const Case cases[] = {
        {"CLevel", &SaveData::CLevel, &SaveData::CLevel},
        {"playerMoney", &SaveData::PlayerMoney, &SaveData::PlayerMoney},
        {"playerCCar", &SaveData::PlayerCCar, &SaveData::PlayerCCar},
        {"cShadows", &SaveData::CShadows, &SaveData::CShadows},
        {"cControls", &SaveData::CControls, &SaveData::CControls},
        {"cDifficulty", &SaveData::CDifficulty, &SaveData::CDifficulty},
        {"cMusic", &SaveData::CMusic, &SaveData::CMusic},
        {"scores", &SaveData::Scores, &SaveData::Scores},
        {"doneMissions", &SaveData::doneMissions, &SaveData::doneMissions},
    };
    // Each key gets its own number (-7, 6, 19 and so on), so two values sharing a key would show.
    // Starting below zero also checks that a negative number is stored unchanged.
    int32_t v = -7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.write(v);
        EXPECT_EQ(eng::prefs().getInt(c.key, 12345), v);
        // Written past SaveData, straight into the store: a getter that remembered the last
        // written value would return v instead of v + 100.
        eng::prefs().setInt(c.key, v + 100);
        EXPECT_EQ(c.read(), v + 100) << "nothing is cached";
        v += 13;
    }
    // These keys are built from a prefix and the number, and the prefixes differ in form:
    // "pcarcol_3" and "m_4" have an underscore, "mission12" has none. Changing one would lose the
    // values players have already saved.
    SaveData::SetCarColor(3, 1);
    SaveData::SetMissionStars(12, 2);
    SaveData::SaveMissionType(4);
    EXPECT_EQ(eng::prefs().getInt("pcarcol_3", -1), 1);
    EXPECT_EQ(eng::prefs().getInt("mission12", -1), 2);
    EXPECT_EQ(eng::prefs().getInt("m_4", -1), 1);
    EXPECT_EQ(SaveData::GetCarColor(3), 1);
    EXPECT_EQ(SaveData::GetMissionStars(12), 2);
    EXPECT_EQ(SaveData::GetCU(0, 0), 3);
    EXPECT_EQ(SaveData::GetCU(9, -2), 3);
}

TEST_F(SaveDataTest, AutoGraphicsIsTrueOnlyForAStoredOne) {
    // Only exactly 1 counts as true. 2 and -1 are non-zero and still read as false, so a plain
    // conversion to bool would not do.
    for (auto [stored, reads] : {std::pair{0, false}, std::pair{1, true}, std::pair{2, false}, std::pair{-1, false}}) {
        eng::prefs().setInt("autoGraphics", stored);
        EXPECT_EQ(SaveData::autoGraphics(), reads) << stored;
    }
    SaveData::autoGraphics(true);
    EXPECT_EQ(eng::prefs().getInt("autoGraphics", -1), 1);
    SaveData::autoGraphics(false);
    EXPECT_EQ(eng::prefs().getInt("autoGraphics", -1), 0);
}

TEST_F(SaveDataTest, TheFirstLanguageReadDerivesStoresAndAppliesIt) {
    struct Case {
        const char* system;
        int32_t language;
    };
    // The localization's derivation: one table for both keys.
    for (const Case& c : {Case{"Ukrainian", 0}, Case{"Russian", 1}, Case{"English", 0}, Case{"French", 0},
                          Case{"ChineseSimplified", 2}, Case{"ChineseTraditional", 2}, Case{"Unknown", 0}}) {
        SCOPED_TRACE(c.system);
        // Without this the language stored by the previous case would be returned and the device
        // not consulted.
        eng::prefs().deleteAll();
        // No case derives 3, so the last check of the loop passes only if the read itself applied
        // the language.
        GameLocalization::cgl = 3;
        eng::device().systemLanguage = c.system;
        EXPECT_EQ(SaveData::CLanguage(), c.language);
        EXPECT_EQ(eng::prefs().getInt("cLanguage", -1), c.language);
        EXPECT_EQ(GameLocalization::cgl, c.language);
    }
    // Once stored, the device no longer matters.
    eng::device().systemLanguage = "Russian";
    // The last case of the loop stored 0. Deriving again from the Russian device would give 1.
    EXPECT_EQ(SaveData::GetLocalization(), 0);
    SaveData::CLanguage(1);
    EXPECT_EQ(SaveData::CLanguage(), 1);
    EXPECT_EQ(GameLocalization::cgl, 1);
}

TEST_F(SaveDataTest, ANewGameKeepsLanguageControlsDifficultyAndMusicOnly) {
    eng::device().systemLanguage = "German";
    SaveData::CLevel(9);
    SaveData::PlayerMoney(500);
    SaveData::CControls(2);
    SaveData::CShadows(-1);
    SaveData::SetCarColor(1, 4);
    SaveData::SetMissionStars(3, 3);
    eng::prefs().setInt("CGL", 1);
    SaveData::NewGame();
    // Controls were set to 2 above. Difficulty and music were not set, so their defaults 1 and 10
    // appear. The language comes from the German device, which derives 0; the 1 saved under "CGL"
    // has no influence and is removed.
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"cControls", 2}, {"cDifficulty", 1}, {"cLanguage", 0}, {"cMusic", 10}};
    auto all = saved();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, expected) << "defaults that were only read are written back too";
    EXPECT_EQ(SaveData::CLevel(), 0);
    EXPECT_EQ(SaveData::GetCarColor(1), 1);
    EXPECT_EQ(SaveData::CShadows(), 1);
    EXPECT_FALSE(eng::prefs().hasKey("CGL"));
}

// With the shipped table: whatever the device's language, the texts on screen before a new game
// are the texts after it.
TEST_F(SaveDataTest, ANewGameKeepsTheLanguageOnScreen) {
    struct Case {
        const char* system;
        int32_t shown;
    };
    for (const Case& c : {Case{"French", 0}, Case{"Ukrainian", 0}, Case{"German", 0}, Case{"English", 0},
                          Case{"Russian", 1}, Case{"ChineseTraditional", 2}}) {
        SCOPED_TRACE(c.system);
        // Clears both the saved language and the one held by the run, so GetCL() below has to
        // start from the device in every case.
        eng::prefs().deleteAll();
        GameLocalization::reset();
        eng::device().systemLanguage = c.system;
        // This look-up goes by "CGL", while the new game keeps "cLanguage". The two keys must lead
        // to the same language, or the texts would change when a new game starts.
        const std::string before = GameLocalization::GetCL(150);  // the level label's word
        ASSERT_FALSE(before.empty());
        EXPECT_EQ(GameLocalization::cgl, c.shown);
        SaveData::NewGame();
        EXPECT_EQ(GameLocalization::cgl, c.shown);
        EXPECT_EQ(GameLocalization::GetCL(150), before);
        EXPECT_EQ(eng::prefs().getInt("cLanguage", -1), c.shown);
        // The next run derives the same language again.
        GameLocalization::reset();
        EXPECT_EQ(GameLocalization::GetCL(150), before);
    }
}

TEST_F(SaveDataTest, ANewGameAndASettingsSaveKilledHalfWayLeaveAllOrNothing) {
    const std::filesystem::path dataDir = eng::prefs().file().parent_path();
    // A second Prefs opened on the same folder shows what reached the disk, whatever eng::prefs()
    // holds in memory. The result is compared unsorted, so the expected lists must keep key order,
    // with "CLevel" ahead of the lower-case names.
    auto onDisk = [&] {
        eng::Prefs reader;
        reader.open(dataDir);
        return reader.all();
    };
    const std::vector<std::pair<std::string, int32_t>> before = {
        {"CLevel", 9}, {"cControls", 2}, {"cDifficulty", 1}, {"cLanguage", 0}, {"cMusic", 7}, {"cShadows", -1}};
    struct Case {
        const char* what;
        void (*save)();
        // The exact number of times the write hook runs during the save. Set too high, a round
        // expects a kill that does not come; set too low, the last round kills the test process
        // itself.
        int writes;
        std::vector<std::pair<std::string, int32_t>> after;
    };
    const Case cases[] = {
        {"new game", [] { SaveData::NewGame(); }, 5,
         {{"cControls", 2}, {"cDifficulty", 1}, {"cLanguage", 0}, {"cMusic", 7}}},
        {"settings", [] { SaveData::SaveSettings(1, 3, 0); }, 3,
         {{"CLevel", 9}, {"cControls", 1}, {"cDifficulty", 1}, {"cLanguage", 0}, {"cMusic", 3}, {"cShadows", 0}}},
    };
    for (const Case& c : cases) {
        // Runs up to and including `writes`: the kill rounds must leave the old values, and the
        // last round, whose count is not reached, must complete the save.
        for (int killAt = 0; killAt <= c.writes; ++killAt) {
            SCOPED_TRACE(std::string(c.what) + ", killed before write " + std::to_string(killAt));
            eng::prefs().deleteAll();
            // Seeded before the hook is installed, so these writes are not counted.
            for (const auto& [k, v] : before) eng::prefs().setInt(k, v);
            auto save = [&] {
                int n = 0;
                eng::prefs().setWriteHook([&](const std::string&) {
                    // With killAt 0 the process dies at the first write, with 2 at the third.
                    // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to
                    // finish the save.
                    if (n++ == killAt) raise(SIGKILL);
                });
                c.save();
                // The hook refers to `n`, a local of this lambda, so it must be gone before the
                // lambda returns; a later write would otherwise use a dead variable.
                eng::prefs().setWriteHook({});
            };
            if (killAt < c.writes) {
                // The save runs and dies in a child process. This process keeps its own memory
                // unchanged, so only the files can tell what the child left behind.
                EXPECT_EXIT(save(), ::testing::KilledBySignal(SIGKILL), "");
                EXPECT_EQ(onDisk(), before);
            } else {
                save();
                EXPECT_EQ(onDisk(), c.after);
            }
        }
    }
}

TEST_F(SaveDataTest, ScenariosReachTheValuesByName) {
    const eng::TypeInfo* info = eng::TypeRegistry::instance().find("SaveData");
    ASSERT_NE(info, nullptr);
    const eng::StaticFieldInfo* level = info->findStaticField("CLevel");
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->set);
    // "CLevel" is a getter and setter pair presented as a field, so setting it by name has to
    // arrive in the saved value, which the next line reads.
    level->set(eng::Json(4), eng::sceneRefContext());
    EXPECT_EQ(SaveData::CLevel(), 4);
    EXPECT_EQ(level->get(eng::sceneRefContext()), eng::Json(4));
    // Looked up before the stars are stored: the result must come from the store at the time of
    // the call, giving 2 for mission 4.
    const eng::StaticMethodInfo* stars = info->findStaticMethod("GetMissionStars", {eng::Json(4)});
    ASSERT_NE(stars, nullptr);
    SaveData::SetMissionStars(4, 2);
    EXPECT_EQ(stars->call({eng::Json(4)}, eng::sceneRefContext()), eng::Json(2));
}

}  // namespace
}  // namespace lc::testing
