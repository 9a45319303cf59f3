#pragma once
// The driving level's playlist: starts at a random entry and plays the tracks one after another,
// checking every 2 s (game time) whether the current one has ended. Volume: the saved music step
// (0..10) x 0.1 x the playing track's own volume factor.
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/inspector/field_codec.h"

namespace eng { class AudioSource; }

namespace lc {

// One track of the playlist.
struct MusicStruct {
    eng::AudioClipRef audioClip;
    float startVolume = 1;  // volume factor of the track, 0..1
};

class LevelMusic : public eng::Component {
public:
    static void describe(eng::TypeBuilder<LevelMusic>& t);

    // Seconds to the first check and between checks.
    static constexpr float kFirstCheck = 0.1f;
    static constexpr float kCheckPeriod = 2.0f;

    // The level's music player; set when it is created.
    static LevelMusic* instance();

    std::vector<MusicStruct> levelMusicClips;  // scene: the tracks in playing order
    eng::Ref<eng::AudioSource> a;              // the object's audio source
    int32_t c = 0;                             // index of the current entry
    int32_t cml = -1;                          // index of the last entry

    // Stops the music, draws a start entry and starts the checks.
    void StartLevelMusic();
    // Starts the next track when the current one has ended.
    void LevelMusicCheck();

    // Volume of entry `i` at the saved music step.
    float volumeOf(int32_t i) const;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
};

}  // namespace lc

namespace eng {

// A track reads and writes as {"audioClip": "level music 1", "startVolume": 0.8}.
template <>
struct FieldCodec<lc::MusicStruct> {
    static std::string kind() { return "MusicStruct"; }
    static bool matches(const Json& j) { return j.is_object(); }
    static Json get(const lc::MusicStruct& m, const RefContext& ctx) {
        return Json{{"audioClip", FieldCodec<AudioClipRef>::get(m.audioClip, ctx)}, {"startVolume", m.startVolume}};
    }
    static void set(lc::MusicStruct& m, const Json& j, const RefContext& ctx) {
        if (!j.is_object()) throw FieldError("expected {\"audioClip\": ..., \"startVolume\": ...}, got " + j.dump());
        lc::MusicStruct out;
        if (auto it = j.find("audioClip"); it != j.end()) FieldCodec<AudioClipRef>::set(out.audioClip, *it, ctx);
        if (auto it = j.find("startVolume"); it != j.end()) FieldCodec<float>::set(out.startVolume, *it, ctx);
        m = std::move(out);
    }
};

}  // namespace eng
