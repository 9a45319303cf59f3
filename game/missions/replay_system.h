#pragma once
// Replays. Every drive of the driving scene is recorded: the saved values and the state of the
// random generator it started from, each frame's length, each button click (by object path and
// frame), and the truck's driver values per physics step. When the mission ends (or the scene
// is left) the record, with the end-state hash, goes to replays/last.json in the data folder.
// Played back, the same frames with the same clicks and driver values give the same drive and
// the same hash (the run is deterministic); the saved store is a scratch copy meanwhile.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/system.h"
#include "engine/core/type_info.h"

namespace eng { class World; }

namespace lc {

class ReplaySystem : public eng::System {
public:
    struct Record {
        std::string scene = "F";
        int32_t level = 0;
        eng::Random::State random;
        std::vector<std::pair<std::string, int32_t>> prefs;
        std::vector<std::pair<uint32_t, float>> frames;  // runs of equal frame lengths (s)
        struct Step {
            uint32_t count = 0;
            float x = 0, y = 0, h = 0;
        };
        std::vector<Step> steps;                         // runs of equal driver values
        std::vector<std::pair<uint64_t, std::string>> clicks;  // frame index, button path
        uint64_t frameCount = 0;
        std::string hash;                                // at the end of the recording

        eng::Json toJson() const;
        // False with `why` when the document is not a replay.
        bool fromJson(const eng::Json& j, std::string& why);
    };

    explicit ReplaySystem(eng::World& world);
    ~ReplaySystem() override;

    // Where recordings go (empty: nowhere, e.g. with an in-memory store).
    static std::filesystem::path folder();
    bool recording() const { return recording_; }
    const Record& lastRecord() const { return last_; }

    // Plays `file` back on `world` (a fresh one whose systems include this); prints one JSON
    // line with the end-state hash to `out`. 0 when the hash matches the recorded one, 1 when
    // not, 2 when the file cannot be read (the problem goes to `err`).
    static int play(eng::World& world, const std::filesystem::path& file, std::ostream& out, std::ostream& err);

    void onInput(eng::World& world) override;
    void onPhysicsStep(eng::World& world, float step) override;
    void onEndOfFrame(eng::World& world) override;
    void onSceneUnload(eng::World& world) override;

private:
    void begin(eng::World& world, const std::string& scene);
    void finish(eng::World& world);
    void noteStep(float x, float y, float h);

    eng::World& world_;
    int sceneLoaded_ = 0;
    // Captured just before a scene is built, since building it may draw random numbers.
    eng::Random::State randomBefore_;
    std::vector<std::pair<std::string, int32_t>> prefsBefore_;
    bool recording_ = false;
    bool missionSeen_ = false;
    Record current_, last_;
    uint64_t frame_ = 0;       // frames completed since the scene loaded
    uint64_t beganInFrame_ = 0;  // the frame the scene loaded in (not one of the drive's)
    // Playback.
    bool playing_ = false;
    Record playback_;
    uint64_t stepIndex_ = 0;   // physics steps run since the scene loaded
    size_t clickNext_ = 0;
};

}  // namespace lc
