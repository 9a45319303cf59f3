#include "engine/ui/slider.h"

#include <cmath>
#include <limits>

#include "ui_fixture.h"

namespace eng::uitest {
namespace {

class SliderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GameObject* root = canvas("Canvas");
        // 200 reference pixels wide, from x = 100 to 300.
        sliderObj = box("volume", root, {0, 0}, {100, 100}, {200, 20});
        slider = sliderObj->addComponent<Slider>();
        slider->onValueChanged.add([this](float v) { heard.push_back(v); });
    }
    GameObject* sliderObj = nullptr;
    Slider* slider = nullptr;
    std::vector<float> heard;
};

TEST_F(SliderTest, ValueStaysInTheRange) {
    struct Case {
        float min, max;
        bool whole;
        float set, want;
    };
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f},
        {0, 1, false, -3, 0},
        {0, 1, false, 7, 1},
        {0, 1, false, std::numeric_limits<float>::infinity(), 1},
        {0, 1, false, std::nanf(""), 0},
        {-5, 5, false, -5.5f, -5},
        {0, 10, true, 3.4f, 3},
        {0, 10, true, 3.6f, 4},
        {0, 10, true, 12.7f, 10},
        {10, 0, false, 12, 10},  // a range written backwards still holds the value
        {10, 0, false, -1, 0},
        {2, 2, false, 9, 2},
    };
    for (const Case& c : cases) {
        Slider s;
        s.setMinValue(c.min);
        s.setMaxValue(c.max);
        s.setWholeNumbers(c.whole);
        s.setValue(c.set);
        EXPECT_EQ(s.value(), c.want) << c.min << ".." << c.max << (c.whole ? " whole" : "") << " set " << c.set;
    }
}

TEST_F(SliderTest, ListenersHearRealChangesOnly) {
    slider->setValue(0.5f);
    slider->setValue(0.5f);
    slider->setValue(2);   // clamps to 1
    slider->setValue(5);   // still 1: no change
    slider->setValueWithoutNotify(0.2f);
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1}));
    EXPECT_FLOAT_EQ(slider->value(), 0.2f);

    // A range that no longer holds the value moves it, and says so.
    heard.clear();
    slider->setMaxValue(10);
    slider->setValue(8);
    slider->setMaxValue(5);
    slider->setWholeNumbers(true);
    slider->setMinValue(6);  // above the maximum: the value sits between them
    EXPECT_EQ(heard, (std::vector<float>{8, 5}));
    EXPECT_EQ(slider->value(), 5);
}

TEST_F(SliderTest, NormalizedValue) {
    slider->setMinValue(-10);
    slider->setMaxValue(30);
    slider->setValue(0);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.25f);
    slider->setNormalizedValue(0.75f);
    EXPECT_FLOAT_EQ(slider->value(), 20);
    slider->setNormalizedValue(3);
    EXPECT_FLOAT_EQ(slider->value(), 30);
    slider->setMaxValue(-10);
    EXPECT_EQ(slider->normalizedValue(), 0);  // an empty range
}

TEST_F(SliderTest, PointerSetsTheValueAcrossTheWidget) {
    events.setScreenSize({1920, 1080});  // the widget spans x 150..450 on screen
    events.pointerDown(1, {225, 165});
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    events.pointerMove(1, {600, 165});  // dragged past the end
    EXPECT_FLOAT_EQ(slider->value(), 1);
    events.pointerMove(1, {150, 400});  // off the widget vertically, still dragging
    EXPECT_FLOAT_EQ(slider->value(), 0);
    events.pointerUp(1, {150, 400});

    slider->setInteractable(false);
    events.pointerDown(2, {300, 165});
    events.pointerUp(2, {300, 165});
    EXPECT_FLOAT_EQ(slider->value(), 0);
}

}  // namespace
}  // namespace eng::uitest
