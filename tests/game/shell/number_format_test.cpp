// Whole numbers grouped as each language writes them, and the money label's form.
#include <cstdint>
#include <limits>

#include "game/shell/number_format.h"
#include "game/shell/save_data.h"
#include "shell_fixture.h"

namespace lc::testing {
namespace {

using NumberFormatTest = ShellTest;

// The no-break space that groups Russian numbers. It looks like an ordinary space in a failure
// message, but a plain " " in an expected text would not match it.
const char* const kNbsp = "\u00A0";

TEST_F(NumberFormatTest, EachLanguageGroupsThousandsItsOwnWay) {
    struct Case {
        int64_t v;
        int32_t language;
        std::string text;
    };
    // A std::string, because "10" + kNbsp would add two character pointers, which does not
    // compile.
    const std::string nb = kNbsp;
    // Groups are counted from the right over the digits alone, so -123456 gets no separator
    // between the sign and the first group. The smallest int64_t is included because its magnitude
    // does not fit in a positive int64_t: a formatter that simply negates the value would
    // overflow.
    const Case cases[] = {
        {10500, 0, "10,500"},
        {10500, 1, "10" + nb + "500"},
        {10500, 2, "10,500"},
        {10500, 3, "10.500"},
        {0, 0, "0"},
        {999, 3, "999"},
        {1000, 3, "1.000"},
        {100000, 0, "100,000"},
        {1234567, 1, "1" + nb + "234" + nb + "567"},
        {-1, 0, "-1"},
        {-1000, 3, "-1.000"},
        {-123456, 1, "-123" + nb + "456"},
        {std::numeric_limits<int32_t>::max(), 0, "2,147,483,647"},
        {std::numeric_limits<int32_t>::min(), 0, "-2,147,483,648"},
        {std::numeric_limits<int64_t>::min(), 3, "-9.223.372.036.854.775.808"},
        {10500, 4, "10,500"},   // a language outside the table reads as English
        {10500, -1, "10,500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.v << " in language " << c.language);
        EXPECT_EQ(NumberFormat::N0(c.v, c.language), c.text);
    }
}

TEST_F(NumberFormatTest, TheMoneyLabelFollowsTheCurrentLanguage) {
    // Money() takes no language argument and follows GameLocalization::cgl, so the test assigns it
    // directly and nothing needs to be saved. The sign comes after the currency prefix: -2500
    // starts with "T$-2".
    GameLocalization::cgl = 0;
    EXPECT_EQ(NumberFormat::Money(10500), "T$10,500");
    GameLocalization::cgl = 3;
    EXPECT_EQ(NumberFormat::Money(10500), "T$10.500");
    GameLocalization::cgl = 1;
    EXPECT_EQ(NumberFormat::Money(-2500), std::string("T$-2") + kNbsp + "500");
}

TEST_F(NumberFormatTest, AnUndeterminedLanguageIsTakenFromTheDeviceFirst) {
    // Both steps are needed: reset() forgets the language of the run, and deleteAll() removes a
    // saved one, which would win over the device's. N0() without a language then has to determine
    // it.
    GameLocalization::reset();
    eng::prefs().deleteAll();
    eng::device().systemLanguage = "Russian";
    EXPECT_EQ(NumberFormat::N0(10500), std::string("10") + kNbsp + "500");
    EXPECT_EQ(GameLocalization::cgl, 1);
    EXPECT_EQ(eng::prefs().getInt(GameLocalization::kSavedKey, -1), 1) << "saved as a first look-up saves it";
}

}  // namespace
}  // namespace lc::testing
