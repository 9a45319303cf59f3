/*
 * Checks that a one-shot sound gets its own root object, which is removed by a tween once the
 * clip's length has passed in real time, and that destroying the object early also ends that
 * tween.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_source.h"
#include "tween_fixture.h"

using namespace eng;
using tweentest::TweenTest;

// Clicks sound while the level is paused, so the temporary object goes after the clip's length
// of real time.
TEST_F(TweenTest, OneShotSoundPlaysOnATemporaryObjectRemovedAfterTheClip) {
    // Game time almost stands still, so a removal timed by it would not happen within this test.
    world.time().scale = 0.0001f;
    auto clip = std::make_shared<AudioClip>("click", 0.5f);
    GameObject* first = tween::playOneShot(clip);
    frames(6);  // 0.1 s
    GameObject* second = tween::playOneShot(clip, 0.3f);  // overlapping clicks overlap
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->name(), "OneShotAudio");
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(first->transform().position(), Vec3(0));
    auto* source = first->getComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip, clip);
    EXPECT_EQ(source->volume, 1.0f);
    EXPECT_EQ(second->getComponent<AudioSource>()->volume, 0.3f);
    EXPECT_TRUE(second->getComponent<AudioSource>()->isPlaying());

    // Raw pointers would dangle after the removal; a Ref turns false instead.
    Ref<GameObject> a(first), b(second);
    frames(23);  // 0.483 s
    EXPECT_TRUE(a);
    frames(2);  // 0.517 s: the first clip is over
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    // That makes 37 frames, or 0.617 s; the second clip began at 0.1 s and so ended at 0.6 s.
    frames(6);
    EXPECT_FALSE(b);
    EXPECT_EQ(tween::count(), 0u);
}

TEST_F(TweenTest, OneShotObjectGoneEarlyEndsItsRemovalQuietly) {
    auto clip = std::make_shared<AudioClip>("win", 2.0f);
    GameObject* o = tween::playOneShot(clip);
    ASSERT_NE(o, nullptr);
    world.destroy(o);
    frames(1);
    EXPECT_EQ(tween::count(), 0u);
    // About 3.3 s, well past the clip's 2 s.
    frames(200);
    EXPECT_EQ(world.objectCount(), 0u);
}
