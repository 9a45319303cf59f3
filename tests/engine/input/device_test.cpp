/*
 * Checks how a language name is derived from the locale and how the shared device returns to its
 * start values. The environment belongs to the whole process, so tests that change it use a
 * fixture that saves the variables first and restores them after. Plain locale strings are mapped
 * without the environment and need no fixture. The reset test joins both halves, since the
 * language it expects comes from the variables it has just set.
 */
#include "engine/input/device.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

using eng::Device;

namespace {

// Sets the locale variables for one test and puts the process's values back afterwards.
class LocaleEnv : public ::testing::Test {
protected:
    // The order matters: `saved` and the arguments of setLocale() are matched to these names by
    // index.
    static constexpr const char* kVars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    void SetUp() override {
        for (const char* v : kVars) {
            const char* cur = getenv(v);
            // Copied into a string because a later setenv() may invalidate what getenv() returned.
            // nullopt keeps an unset variable apart from an empty one.
            saved.push_back(cur ? std::optional<std::string>(cur) : std::nullopt);
        }
    }
    void TearDown() override {
        // Variables that were unset are removed again instead of being left empty.
        for (size_t i = 0; i < saved.size(); ++i)
            saved[i] ? setenv(kVars[i], saved[i]->c_str(), 1) : unsetenv(kVars[i]);
    }
    // nullptr unsets.
    void setLocale(const char* language, const char* all, const char* messages, const char* lang) {
        const char* values[] = {language, all, messages, lang};
        for (size_t i = 0; i < 4; ++i) values[i] ? setenv(kVars[i], values[i], 1) : unsetenv(kVars[i]);
    }
    std::vector<std::optional<std::string>> saved;
};

TEST_F(LocaleEnv, LanguageComesFromTheFirstLocaleVariableSet) {
    struct Case {
        const char *language, *all, *messages, *lang;
        const char* expected;
    };
    // In the last row the two empty variables are passed over and LANG decides. A null is a
    // variable that is not set at all.
    const std::vector<Case> cases = {
        {nullptr, nullptr, nullptr, nullptr, "English"},
        {nullptr, nullptr, nullptr, "ru_RU.UTF-8", "Russian"},
        {nullptr, nullptr, nullptr, "uk_UA", "Ukrainian"},
        {nullptr, nullptr, nullptr, "C", "English"},
        {nullptr, nullptr, nullptr, "POSIX", "English"},
        {nullptr, nullptr, nullptr, "C.UTF-8", "English"},
        {nullptr, "de_DE.UTF-8", nullptr, "ru_RU.UTF-8", "German"},          // LC_ALL before LANG
        {nullptr, nullptr, "fr_FR", "ru_RU.UTF-8", "French"},                // LC_MESSAGES before LANG
        {nullptr, "de_DE", "fr_FR", "ru_RU", "German"},                      // LC_ALL before LC_MESSAGES
        {"uk:ru", "de_DE", nullptr, "en_US", "Ukrainian"},                    // LANGUAGE first, its first entry
        {":ru_RU:en", nullptr, nullptr, "en_US", "Russian"},                  // empty entries skipped
        {"", nullptr, nullptr, "fr_CA.UTF-8", "French"},                      // empty means unset
        {nullptr, "", "", "zh_CN.UTF-8", "ChineseSimplified"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("LANGUAGE=") + (c.language ? c.language : "-") + " LC_ALL=" + (c.all ? c.all : "-") +
                     " LC_MESSAGES=" + (c.messages ? c.messages : "-") + " LANG=" + (c.lang ? c.lang : "-"));
        setLocale(c.language, c.all, c.messages, c.lang);
        EXPECT_EQ(Device::languageFromLocale(), c.expected);
    }
}

TEST(DeviceLanguageName, MapsLocalesToTheEngineNames) {
    // Codeset and modifier make no difference, nor does case. For Chinese the script outranks the
    // region, so "zh-Hant-CN" is traditional although CN alone means simplified. An unlisted
    // language gives "Unknown", but an empty locale counts as English.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"ru_RU.UTF-8", "Russian"},       {"uk_UA", "Ukrainian"},
        {"zh_CN", "ChineseSimplified"},   {"zh_SG.GB2312", "ChineseSimplified"},
        {"zh_TW", "ChineseTraditional"},  {"zh_HK.UTF-8", "ChineseTraditional"},
        {"zh", "Chinese"},                {"zh-Hant-CN", "ChineseTraditional"},
        {"zh_Hans", "ChineseSimplified"}, {"en_US", "English"},
        {"en_GB.ISO-8859-1", "English"},  {"de", "German"},
        {"fr", "French"},                 {"es_ES", "Spanish"},
        {"pt_BR", "Portuguese"},          {"it_IT@euro", "Italian"},
        {"ja_JP.eucJP", "Japanese"},      {"ko_KR", "Korean"},
        {"pl_PL", "Polish"},              {"tr_TR", "Turkish"},
        {"nb_NO", "Norwegian"},           {"sr_RS@latin", "SerboCroatian"},
        {"DE_de", "German"},              {"xx_YY", "Unknown"},
        {"C", "English"},                 {"", "English"},
    };
    for (const auto& [locale, expected] : cases) EXPECT_EQ(Device::languageName(locale), expected) << locale;
}

TEST_F(LocaleEnv, ResetRestoresTheStartValues) {
    // Set before the reset, which has to read the locale anew to arrive at Ukrainian.
    setLocale(nullptr, nullptr, nullptr, "uk_UA.UTF-8");
    eng::Device& d = eng::device();
    // Each field gets a value other than its start value, so a field that reset() skipped would
    // show.
    d.systemLanguage = "French";
    d.platform = "Android";
    d.acceleration = {0.5f, 0, -0.5f};
    d.quality.antiAliasing = 0;
    d.quality.shadows = eng::ShadowQuality::All;
    d.reset();
    EXPECT_EQ(d.systemLanguage, "Ukrainian");
    EXPECT_EQ(d.platform, "LinuxPlayer");
    EXPECT_EQ(d.acceleration, eng::Vec3(0, 0, -1));
    EXPECT_EQ(d.quality.antiAliasing, 2);
    EXPECT_EQ(d.quality.shadows, eng::ShadowQuality::HardOnly);
    // The reset works in place, so references to the device stay good.
    EXPECT_EQ(&eng::device(), &d);
}

}  // namespace
