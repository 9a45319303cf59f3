/*
 * Exercises the text layer of automation scripts: splitting a line into words, reading one word as
 * a JSON value, comparing two values and shortening floats for display. The functions are called
 * directly, with no world or runner, so a result depends on the arguments alone. Malformed text
 * and unusable operators must surface as ScriptError, while a comparison that merely does not hold
 * returns false.
 */
#include "engine/automation/script_syntax.h"

#include <gtest/gtest.h>

#include "engine/automation/script_error.h"

namespace eng::script {
namespace {

TEST(ScriptSyntax, WordsKeepQuotedTextAndListsWhole) {
    const std::string line = R"(Mission 3.Text.text "a b # c" [1, 2, 3] {"k": [1, 2]} end)";
    // Blanks separate words only outside quotes and brackets, and the # inside the quotes is kept
    // as text, so the list, the object and the quoted part count as one word each.
    auto words = tokenize(line);
    ASSERT_EQ(words.size(), 6u);
    EXPECT_EQ(words[0].text, "Mission");
    EXPECT_EQ(words[2].text, R"("a b # c")");
    EXPECT_EQ(words[3].text, "[1, 2, 3]");
    EXPECT_EQ(words[4].text, R"({"k": [1, 2]})");
    // begin and end are offsets into the original line, with end one past the last character.
    EXPECT_EQ(line.substr(words[5].begin, words[5].end - words[5].begin), "end");
    EXPECT_EQ(tokenize(R"("say \"hi\"" x)").size(), 2u);
    EXPECT_TRUE(tokenize("   ").empty());
    EXPECT_THROW(tokenize(R"(set a "open)"), ScriptError);
    EXPECT_THROW(tokenize("set a [1, 2"), ScriptError);
}

TEST(ScriptSyntax, ValuesAreJsonOrBareWords) {
    EXPECT_EQ(parseValue("3"), 3);
    EXPECT_EQ(parseValue(" -2.5 "), -2.5);
    EXPECT_EQ(parseValue("true"), true);
    EXPECT_TRUE(parseValue("null").is_null());
    EXPECT_EQ(parseValue(R"("two words")"), "two words");
    EXPECT_EQ(parseValue("[1, 2, 3]"), Json::array({1, 2, 3}));
    EXPECT_EQ(parseValue("Garage"), "Garage");
    EXPECT_THROW(parseValue(""), ScriptError);
    EXPECT_THROW(parseValue("[1, 2"), ScriptError);
    EXPECT_THROW(parseValue(R"("open)"), ScriptError);
}

TEST(ScriptSyntax, ComparisonsFollowTheirKinds) {
    struct Case {
        Json actual;
        const char* op;
        Json expected;
        bool holds;
    };
    // The tolerance lies between 0.00005, which counts as equal, and 0.0002, which does not. It
    // applies inside arrays and shapes the orderings too: 1.00005 is >= 1 but not > 1. Kinds are
    // not mixed, so null and false both differ from 0.
    const Case cases[] = {
        {1.00005, "==", 1, true},
        {1.0002, "==", 1, false},
        {1.0002, "!=", 1, true},
        {0.99995, "<", 1, false},  // equal within the tolerance is not below
        {0.99995, "<=", 1, true},
        {0.9, "<", 1, true},
        {2, ">", 1, true},
        {1.00005, ">=", 1, true},
        {1.00005, ">", 1, false},
        {Json::array({1, 2, 3.00001}), "==", Json::array({1, 2, 3}), true},
        {Json::array({1, 2, 3}), "==", Json::array({1, 2}), false},
        {Json::array({1, 0, 0, 1}), "!=", Json::array({1, 0, 0, 0.5}), true},
        {"Garage", "==", "Garage", true},
        {"Garage", "==", "garage", false},
        {"b", ">", "a", true},
        {nullptr, "==", nullptr, true},
        {nullptr, "==", 0, false},
        {false, "==", 0, false},
        {true, "==", true, true},
        {Json{{"primary", 1}, {"secondary", 0}}, "==", Json{{"primary", 1}, {"secondary", 0}}, true},
        {Json{{"primary", 1}}, "==", Json{{"primary", 1}, {"secondary", 0}}, false},
        {nullptr, "<", 5, false},  // nothing to order: the expectation fails
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actual.dump() + " " + c.op + " " + c.expected.dump());
        EXPECT_EQ(compare(c.actual, c.op, c.expected), c.holds);
    }
    EXPECT_THROW(compare(1, "=", 1), ScriptError);
    // Ordering two arrays throws, unlike ordering null, which just fails to hold.
    EXPECT_THROW(compare(Json::array({1}), "<", Json::array({2})), ScriptError);
}

TEST(ScriptSyntax, TidyShowsTheDigitsAFloatHas) {
    // Widening 0.1f to double gives about 0.10000000149; tidy has to bring back the short decimal.
    EXPECT_EQ(tidy(static_cast<double>(0.1f)).dump(), "0.1");
    EXPECT_EQ(tidy(Json::array({static_cast<double>(2.2f), 3})).dump(), "[2.2,3]");
    // A genuine double keeps every digit.
    EXPECT_EQ(tidy(0.1).get<double>(), 0.1);
    // This double is not the widened form of any float, so it must come back unchanged.
    EXPECT_EQ(tidy(1.0 / 3.0).get<double>(), 1.0 / 3.0);
}

}  // namespace
}  // namespace eng::script
