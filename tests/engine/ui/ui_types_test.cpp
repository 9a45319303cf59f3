/*
 * Checks the reflected fields of the UI components, by which content files and automation reach
 * them, and the text helpers. Fields are looked up by name in a component's type info, written
 * from Json and read back, so that setter, getter and conversion are tested together. Enum fields
 * get a test of their own: they take a name or an index and must throw FieldError on anything
 * else.
 */
#include "engine/core/scene_ref_context.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_types.h"
#include "ui_fixture.h"

namespace eng::uitest {
namespace {

class UiTypesTest : public UiTest {};

// Every field the content and the automation name, set and read back through the inspector.
TEST_F(UiTypesTest, FieldsAreReachableByName) {
    struct Case {
        const char* type;
        const char* field;
        Json value;
    };
    // The rows share one component per type and run in order, which matters for the slider: its
    // value is clamped to its range, so maxValue and minValue must make it 2..10 before 7 can be
    // stored. The fractions used, such as 0.25 and 12.5, are exact in binary, so a trip through
    // float still compares equal.
    const Case cases[] = {
        {"Canvas", "renderMode", "WorldSpace"},
        {"Canvas", "sortOrder", 4},
        {"Canvas", "referenceResolution", {1920.0, 1080.0}},
        {"Canvas", "matchWidthOrHeight", 1.0},
        {"Canvas", "scaleMode", "Expand"},
        {"Canvas", "safeArea", false},
        {"RectTransform", "anchorMin", {0.0, 1.0}},
        {"RectTransform", "anchorMax", {1.0, 1.0}},
        {"RectTransform", "pivot", {0.5, 1.0}},
        {"RectTransform", "anchoredPosition", {12.5, -40.0}},
        {"RectTransform", "sizeDelta", {300.0, 80.0}},
        {"CanvasGroup", "alpha", 0.5},
        {"CanvasGroup", "interactable", false},
        {"CanvasGroup", "blocksRaycasts", false},
        {"Image", "color", {1.0, 0.5, 0.25, 0.75}},
        {"Image", "sprite", "roundedPanel"},
        {"Image", "cornerRadius", 12.0},
        {"Image", "raycastTarget", false},
        {"Text", "text", "Level 3\nDeliver the crates"},
        {"Text", "fontSize", 28.0},
        {"Text", "color", {0.0, 0.0, 0.0, 1.0}},
        {"Text", "alignment", "LowerRight"},
        {"Text", "raycastTarget", true},
        {"Button", "interactable", false},
        {"Button", "normalColor", {1.0, 1.0, 1.0, 1.0}},
        {"Button", "pressedColor", {0.5, 0.5, 0.5, 1.0}},
        {"Button", "disabledColor", {0.5, 0.5, 0.5, 0.5}},
        {"Slider", "maxValue", 10.0},
        {"Slider", "minValue", 2.0},
        {"Slider", "wholeNumbers", true},
        {"Slider", "value", 7.0},
        {"Slider", "interactable", false},
    };
    GameObject* o = world.createObject("widget");
    for (const Case& c : cases) {
        const std::string label = std::string(c.type) + "." + c.field;
        // The first row of a type adds the component and later rows reuse it, so earlier settings
        // stay in force.
        Component* comp = o->getComponent(c.type);
        if (!comp) comp = o->addComponent(c.type);
        ASSERT_NE(comp, nullptr) << label;
        const FieldInfo* f = comp->typeInfo()->findField(c.field);
        ASSERT_NE(f, nullptr) << label;
        f->set(*comp, c.value, sceneRefContext());
        // An enum set by name must also read back as that name, not as its index.
        EXPECT_EQ(f->get(*comp, sceneRefContext()), c.value) << label;
    }
    // A getter and setter could agree with each other and still miss the real member, so a few are
    // read directly from C++.
    EXPECT_EQ(o->getComponent<Text>()->alignment, TextAlignment::LowerRight);
    EXPECT_EQ(o->getComponent<Canvas>()->renderMode, RenderMode::WorldSpace);
    EXPECT_FALSE(o->getComponent<Button>()->interactable());
}

TEST_F(UiTypesTest, NamedValuesRefuseWhatTheyDoNotKnow) {
    GameObject* o = world.createObject("label");
    auto* text = o->addComponent<Text>();
    auto* cv = o->addComponent<Canvas>();
    const FieldInfo* align = text->typeInfo()->findField("alignment");
    const FieldInfo* mode = cv->typeInfo()->findField("renderMode");

    // An index is accepted as well as a name: 4 is the middle of the alignments and 1 is
    // WorldSpace.
    align->set(*text, 4, sceneRefContext());
    EXPECT_EQ(text->alignment, TextAlignment::MiddleCenter);
    mode->set(*cv, 1, sceneRefContext());
    EXPECT_EQ(cv->renderMode, RenderMode::WorldSpace);
    // An unknown name, an index past either end, a fraction and a bool: 1.5 must not be rounded to
    // an index, nor true taken as 1.
    for (const Json& bad : {Json("Middle"), Json(9), Json(-1), Json(1.5), Json(true)})
        EXPECT_THROW(align->set(*text, bad, sceneRefContext()), FieldError) << bad.dump();
    for (const Json& bad : {Json("Overlay"), Json(2), Json(nullptr)})
        EXPECT_THROW(mode->set(*cv, bad, sceneRefContext()), FieldError) << bad.dump();
    const FieldInfo* scale = cv->typeInfo()->findField("scaleMode");
    // Sets a known value first, so that the checks at the end can show that a refused value leaves
    // the field as it was.
    scale->set(*cv, 1, sceneRefContext());
    for (const Json& bad : {Json("Shrink"), Json(2), Json(0.5)})
        EXPECT_THROW(scale->set(*cv, bad, sceneRefContext()), FieldError) << bad.dump();
    EXPECT_EQ(text->alignment, TextAlignment::MiddleCenter);
    EXPECT_EQ(cv->renderMode, RenderMode::WorldSpace);
    EXPECT_EQ(cv->scaleMode, ScaleMode::Expand);
}

TEST_F(UiTypesTest, TextLinesAndAlignment) {
    Text t;
    t.text = "Deliver\n\nthe cargo\n";
    // Three newlines make four lines: the empty one in the middle and the one after the final
    // newline are both kept.
    EXPECT_EQ(t.lines(), (std::vector<std::string>{"Deliver", "", "the cargo", ""}));
    t.text = "Груз доставлен";  // UTF-8 passes through untouched
    EXPECT_EQ(t.lines(), (std::vector<std::string>{"Груз доставлен"}));
    t.alignment = TextAlignment::UpperLeft;
    // x runs from 0 at the left to 1 at the right and y from 0 at the bottom to 1 at the top, so
    // the upper left is {0, 1}.
    expectVec(t.alignmentFraction(), {0, 1});
    t.alignment = TextAlignment::MiddleCenter;
    expectVec(t.alignmentFraction(), {0.5f, 0.5f});
    t.alignment = TextAlignment::LowerRight;
    expectVec(t.alignmentFraction(), {1, 0});
}

}  // namespace
}  // namespace eng::uitest
