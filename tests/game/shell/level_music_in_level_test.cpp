// The level's playlist as shipped: whichever track plays, the volume is the drawn entry's.
#include <set>

#include "engine/audio/audio_source.h"
#include "game/shell/level_music.h"
#include "game/shell/save_data.h"
#include "tests/game/level_fixture.h"

namespace lc::testing {
namespace {

class LevelMusicInLevelTest : public LevelTest {};

TEST_F(LevelMusicInLevelTest, EveryTrackKeepsTheDrawnEntrysVolume) {
    for (int32_t step : {10, 5}) {
        SCOPED_TRACE(step);
        SaveData::CMusic(step);
        startLevel();
        LevelMusic* music = LevelMusic::instance();
        ASSERT_NE(music, nullptr);
        ASSERT_GE(music->levelMusicClips.size(), 2u);
        std::set<float> factors;
        for (const MusicStruct& m : music->levelMusicClips) factors.insert(m.startVolume);
        ASSERT_GT(factors.size(), 1u) << "the tracks differ in level, so the fault would show";
        eng::AudioSource* a = music->a.get();
        ASSERT_NE(a, nullptr);
        const int32_t drawn = music->c - 1 < 0 ? music->cml : music->c - 1;  // the first check moved on
        const float volume = step * 0.1f * music->levelMusicClips[static_cast<size_t>(drawn)].startVolume;
        ASSERT_TRUE(a->isPlaying());
        EXPECT_NEAR(a->volume, volume, 1e-5f);
        // Each track ends (cut short here); the next one starts within 2 s, at the same volume.
        for (size_t k = 0; k < music->levelMusicClips.size() + 1; ++k) {
            const int32_t before = music->c;
            a->stop();
            frames(130);
            ASSERT_TRUE(a->isPlaying());
            EXPECT_EQ(music->c, before + 1 > music->cml ? 0 : before + 1);
            EXPECT_NEAR(a->volume, volume, 1e-5f) << "track " << music->c;
        }
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace lc::testing
