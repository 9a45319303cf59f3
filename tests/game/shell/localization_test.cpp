// The localization: the language chosen from the device and the saved "CGL", the look-up and its
// fallbacks, the game's own table, and the texts that fill themselves in.
#include <filesystem>
#include <fstream>

#include "engine/core/notice.h"
#include "engine/core/type_info.h"
#include "engine/ui/text.h"
#include "game/shell/localization_text.h"
#include "game/shell/save_data.h"
#include "shell_fixture.h"

namespace lc::testing {
namespace {

// A small table: row 0 in four languages, row 1 with an untranslated German cell, row 2 with
// line breaks and letters to upper-case.
std::vector<CLStruct> smallTable() {
    return {{"Level", "Уровень", "关卡", "Stufe"},
            {"Map", "Карта", "地图", ""},
            {"Fix the^cargo", "ёлка^щит", "固定^货物", "Straße^über"}};
}

using LocalizationTest = ShellTest;

TEST_F(LocalizationTest, TheFirstLookUpTakesTheLanguageFromTheDeviceAndSavesIt) {
    struct Case {
        const char* systemLanguage;
        int32_t language;
    };
    const Case cases[] = {{"Russian", 1},           {"Chinese", 2}, {"ChineseSimplified", 2},
                          {"ChineseTraditional", 2}, {"English", 0}, {"German", 0},
                          {"Ukrainian", 0},          {"French", 0},  {"Unknown", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.systemLanguage);
        GameLocalization::reset();
        eng::prefs().deleteAll();
        eng::device().systemLanguage = c.systemLanguage;
        GameLocalization::create(smallTable());
        EXPECT_EQ(GameLocalization::cgl, c.language);
        const char* level[] = {"Level", "Уровень", "关卡", "Stufe"};
        EXPECT_EQ(GameLocalization::GetCL(0), level[c.language]);
        EXPECT_EQ(eng::prefs().getInt("CGL", -1), c.language);
    }
}

TEST_F(LocalizationTest, ASavedLanguageWinsAndIsReadOncePerRun) {
    eng::device().systemLanguage = "Russian";
    eng::prefs().setInt("CGL", 3);
    GameLocalization::create(smallTable());
    EXPECT_EQ(GameLocalization::GetCL(0), "Stufe");
    // Later changes of the store or the device do not move the language of a running game.
    eng::prefs().setInt("CGL", 1);
    eng::device().systemLanguage = "Chinese";
    EXPECT_EQ(GameLocalization::GetCL(0), "Stufe");
    // Only an explicit change does (the settings screen, or the saved language setting).
    SaveData::CLanguage(2);
    EXPECT_EQ(GameLocalization::GetCL(0), "关卡");
    GameLocalization::SavedCGL(1);
    EXPECT_EQ(eng::prefs().getInt("CGL", -1), 1);
    EXPECT_EQ(GameLocalization::LoadCGL(), 1);
}

TEST_F(LocalizationTest, IdsOutsideTheTableUnknownLanguagesAndEmptyCells) {
    eng::prefs().setInt("CGL", 0);
    GameLocalization::create(smallTable());
    EXPECT_EQ(GameLocalization::GetCL(-1), "");
    EXPECT_EQ(GameLocalization::GetCL(3), "");
    EXPECT_EQ(GameLocalization::GetCL(2147483647), "");
    for (int32_t language : {4, 7, -5}) {
        GameLocalization::cgl = language;
        EXPECT_EQ(GameLocalization::GetCL(0), "") << language;
    }
    // An untranslated cell shows the English text rather than nothing.
    GameLocalization::cgl = 3;
    EXPECT_EQ(GameLocalization::GetCL(1), "Map");
    GameLocalization::cgl = 1;
    EXPECT_EQ(GameLocalization::GetCL(1), "Карта");
}

TEST_F(LocalizationTest, TheTableIsLoadedOnceFromTheGameResource) {
    eng::device().systemLanguage = "Russian";
    EXPECT_EQ(GameLocalization::rowCount(), 0);
    EXPECT_EQ(GameLocalization::GetCL(150), "Уровень");
    const auto table = GameLocalization::cl;
    ASSERT_TRUE(table);
    EXPECT_GE(GameLocalization::rowCount(), 190);
    EXPECT_EQ(eng::prefs().getInt("CGL", -1), 1);
    GameLocalization::GetCL(121);
    EXPECT_EQ(GameLocalization::cl, table) << "one load per run";
    EXPECT_TRUE(errors.empty());
}

// Every text the game names by a fixed id is there in all four languages, and every row that has
// an English text has its three translations.
TEST_F(LocalizationTest, TheGameTableIsCompleteInFourLanguages) {
    GameLocalization::GetCL(0);
    ASSERT_TRUE(GameLocalization::cl);
    const auto& rows = GameLocalization::cl->clList;
    for (int32_t id : {0, 70, 71, 72, 73, 74, 86, 121, 122, 123, 124, 125, 127, 150, 170, 180}) {
        ASSERT_LT(static_cast<size_t>(id), rows.size());
        const CLStruct& r = rows[static_cast<size_t>(id)];
        EXPECT_FALSE(r.lng1.empty() || r.lng2.empty() || r.lng3.empty() || r.lng4.empty()) << "id " << id;
    }
    for (size_t id = 0; id < rows.size(); ++id) {
        const CLStruct& r = rows[id];
        if (r.lng1.empty()) continue;
        EXPECT_FALSE(r.lng2.empty() || r.lng3.empty() || r.lng4.empty()) << "id " << id << " " << r.lng1;
    }
}

TEST_F(LocalizationTest, AMissingOrBrokenResourceGivesEmptyTextsAndOneLine) {
    char tmpl[] = "/tmp/lc_loc_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path root = tmpl;
    std::filesystem::create_directories(root / "data");
    struct Case {
        const char* name;
        const char* content;  // nullptr: no file
    };
    const Case cases[] = {{"missing", nullptr},
                          {"not JSON", "{ clList: "},
                          {"no list", "{\"rows\": []}"},
                          {"a cell that is no text", "{\"clList\": [{\"lng1\": \"Map\"}, {\"lng1\": 5}]}"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(root / "data" / "MyGameLocalization.json");
        if (c.content) std::ofstream(root / "data" / "MyGameLocalization.json") << c.content;
        eng::content().setRoot(root);
        GameLocalization::reset();
        errors.clear();
        EXPECT_EQ(GameLocalization::GetCL(0), "");
        EXPECT_EQ(GameLocalization::GetCL(1), "");
        EXPECT_EQ(errors.size(), 1u) << "reported once, not on every look-up";
        EXPECT_GE(GameLocalization::cgl, 0) << "the language is still determined";
    }
    std::filesystem::remove_all(root);
}

TEST_F(LocalizationTest, ATextFillsItselfInWithLineBreaksAndUpperCase) {
    eng::prefs().setInt("CGL", 0);
    GameLocalization::create(smallTable());
    struct Case {
        int32_t language;
        bool toUpper;
        const char* shown;
    };
    const Case cases[] = {{0, false, "Fix the\ncargo"}, {0, true, "FIX THE\nCARGO"},
                          {1, true, "ЁЛКА\nЩИТ"},        {2, true, "固定\n货物"},
                          {3, true, "STRAßE\nÜBER"},     {3, false, "Straße\nüber"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        GameLocalization::cgl = c.language;
        eng::GameObject* o = object("label");
        auto* widget = o->addComponent<eng::Text>();
        widget->text = "scene text";
        o->setActive(false);
        auto* loc = o->addComponent<LocalizationText>();
        loc->cId = 2;
        loc->toUpper = c.toUpper;
        EXPECT_EQ(widget->text, "scene text");
        o->setActive(true);
        EXPECT_EQ(widget->text, c.shown);
        world.destroyImmediate(o);
    }
}

TEST_F(LocalizationTest, ATextOutsideTheTableKeepsItsSceneTextAndFollowsLanguageChanges) {
    eng::prefs().setInt("CGL", 0);
    GameLocalization::create(smallTable());
    eng::GameObject* o = object("label");
    auto* widget = o->addComponent<eng::Text>();
    widget->text = "scene text";
    auto* loc = o->addComponent<LocalizationText>();
    loc->cId = 0;
    EXPECT_EQ(widget->text, "Level");
    // The settings change the language: a text that is shown follows at the next frame.
    GameLocalization::cgl = 1;
    run(0.02f);
    EXPECT_EQ(widget->text, "Уровень");
    // A language without texts leaves the text as it was.
    GameLocalization::cgl = 9;
    run(0.02f);
    EXPECT_EQ(widget->text, "Уровень");
    // An id outside the table keeps the scene's text, also on reactivation.
    loc->cId = 99;
    widget->text = "scene text";
    GameLocalization::cgl = 0;
    o->setActive(false);
    o->setActive(true);
    run(0.02f);
    EXPECT_EQ(widget->text, "scene text");
    for (int32_t id : {-1, 3}) {
        loc->cId = id;
        loc->Refresh();
        EXPECT_EQ(widget->text, "scene text") << id;
    }
}

TEST_F(LocalizationTest, UpperCaseKeepsBrokenTextIntact) {
    EXPECT_EQ(LocalizationText::upper("ab\xC3"), "AB\xC3");        // cut short
    EXPECT_EQ(LocalizationText::upper("\xFF" "a"), "\xFF" "A");    // not UTF-8
    EXPECT_EQ(LocalizationText::upper("\xC3\xBF"), "\xC5\xB8");     // ÿ -> Ÿ
    EXPECT_EQ(LocalizationText::upper("÷ 1/2"), "÷ 1/2");
    EXPECT_EQ(LocalizationText::withLineBreaks("a^^b"), "a\n\nb");
}

TEST_F(LocalizationTest, TheInspectorSeesTheLocalization) {
    const eng::TypeInfo* t = eng::TypeRegistry::instance().find("GameLocalization");
    ASSERT_NE(t, nullptr);
    const eng::TypeInfo* text = eng::TypeRegistry::instance().find("LocalizationText");
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->findField("cId"), nullptr);
    EXPECT_NE(text->findField("toUpper"), nullptr);
}

TEST_F(LocalizationTest, TheCannotSaveNoticeIsInThePlayersLanguage) {
    namespace fs = std::filesystem;
    useGameContent();
    const fs::path data = eng::prefs().file().parent_path();
    const fs::path blocked = data.parent_path() / "unwritable";
    // A plain file where the data folder was: every write fails, also for root.
    auto failNextWrite = [&](int32_t savedLanguage = -1) {
        eng::prefs().close();  // else the last case's store would bring its values back
        fs::remove_all(blocked);
        fs::create_directories(blocked);
        ASSERT_TRUE(eng::prefs().open(blocked));
        if (savedLanguage >= 0) eng::prefs().setInt("CGL", savedLanguage);
        eng::notice::clear();
        fs::remove_all(blocked);
        std::ofstream(blocked) << "x";
        eng::prefs().setInt("CLevel", 5);
        ASSERT_TRUE(eng::prefs().writeFailing());
    };
    struct Case {
        int32_t language;
        const char* start;  // how the notice begins in that language
    };
    for (const Case& c : {Case{0, "Progress cannot be saved"}, Case{1, "Прогресс не сохраняется"},
                          Case{2, "无法保存进度"}, Case{3, "Fortschritt kann nicht"}}) {
        SCOPED_TRACE(c.language);
        GameLocalization::reset();
        GameLocalization::cgl = c.language;
        (void)GameLocalization::GetCL(0);
        failNextWrite();
        EXPECT_EQ(eng::notice::current().rfind(c.start, 0), 0u) << eng::notice::current();
        EXPECT_EQ(eng::notice::current(), GameLocalization::GetCL(GameLocalization::kCannotSaveTextId));
    }
    // Before the language is chosen (a folder that fails from the start): finding it the usual
    // way would write to the failing store, so the notice reads the saved or the device's one.
    struct Early {
        const char* systemLanguage;
        int32_t saved;  // -1: none saved
        const char* start;
    };
    for (const Early& e : {Early{"Russian", -1, "Прогресс"}, Early{"Chinese", -1, "无法保存"},
                           Early{"Russian", 3, "Fortschritt"}, Early{"French", -1, "Progress cannot"}}) {
        SCOPED_TRACE(e.systemLanguage);
        GameLocalization::reset();
        eng::device().systemLanguage = e.systemLanguage;
        failNextWrite(e.saved);
        EXPECT_EQ(eng::notice::current().rfind(e.start, 0), 0u) << eng::notice::current();
        EXPECT_FALSE(GameLocalization::cl) << "the notice installed no table";
        EXPECT_EQ(GameLocalization::cgl, -1) << "nor chose the language";
    }

    fs::remove(blocked);
    eng::notice::clear();
    ASSERT_TRUE(eng::prefs().open(data));
}

}  // namespace
}  // namespace lc::testing
