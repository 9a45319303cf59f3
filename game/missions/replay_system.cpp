/*
 * Records a drive as its starting state plus inputs, and replays it to check that it ends the
 * same. Random state and saved values are captured when a scene unloads; loading scene "F" begins
 * a record, physics steps and frames are added as runs of equal values, and finish() stores a hash
 * of the world once the mission is over. play() restores the starting state, feeds steps, clicks
 * and frame times back through the same hooks, and compares hashes. The frame and step counters
 * are shared by both modes and restart with each scene load.
 */
#include "game/missions/replay_system.h"

#include <cmath>
#include <fstream>
#include <ostream>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/vehicle/truck_controller.h"
#include "game/missions/mission.h"
#include "game/shell/save_data.h"
#include "game/missions/state_hash.h"
#include "game/truck/autopilot.h"
#include "game/truck/car_input.h"
#include "game/truck/player_car.h"

namespace lc {

namespace {

// Written by toJson and demanded by fromJson, so changing it turns away files saved with the
// earlier number.
constexpr int kFormat = 1;
// Playback's driver values, one per physics step (the runs expanded).
std::vector<eng::DriverInput> gPlaybackSteps;
// Points at the playing system's stepIndex_ and is null otherwise; the destructor must clear it
// before that member goes.
const uint64_t* gPlaybackIndex = nullptr;

void installCarInputSource() {
    eng::TruckController::setInputSource([] { return eng::DriverInput{CarInput::x(), CarInput::y(), CarInput::h()}; });
}

bool finiteNumber(const eng::Json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

}  // namespace

// Runs are stored as short arrays whose order fromJson relies on: a frames entry [3, 0.5] means
// three frames of half a second. The random entry holds the seed first, then the four state words.
eng::Json ReplaySystem::Record::toJson() const {
    eng::Json j;
    j["format"] = kFormat;
    j["scene"] = scene;
    j["level"] = level;
    j["random"] = {random.seed, random.s[0], random.s[1], random.s[2], random.s[3]};
    eng::Json p = eng::Json::object();
    for (const auto& [k, v] : prefs) p[k] = v;
    j["prefs"] = p;
    eng::Json f = eng::Json::array();
    for (const auto& [n, d] : frames) f.push_back({n, d});
    j["frames"] = f;
    eng::Json s = eng::Json::array();
    for (const Step& st : steps) s.push_back({st.count, st.x, st.y, st.h});
    j["steps"] = s;
    eng::Json c = eng::Json::array();
    for (const auto& [frame, path] : clicks) c.push_back({frame, path});
    j["clicks"] = c;
    j["frameCount"] = frameCount;
    j["hash"] = hash;
    return j;
}

// Starts from an empty record and returns at the first problem with the reason in `why`; the
// record is then only partly filled and must not be used. A value of an unexpected JSON type can
// also throw, which play() catches.
bool ReplaySystem::Record::fromJson(const eng::Json& j, std::string& why) {
    *this = Record{};
    auto fail = [&](const std::string& w) {
        why = w;
        return false;
    };
    if (!j.is_object()) return fail("not a JSON object");
    // A missing format reads as 0 and is refused too.
    if (j.value("format", 0) != kFormat) return fail("not a replay of format " + std::to_string(kFormat));
    if (!j.contains("scene") || !j["scene"].is_string()) return fail("no \"scene\"");
    scene = j["scene"].get<std::string>();
    if (j.contains("level") && j["level"].is_number_integer()) level = j["level"].get<int32_t>();
    const eng::Json& r = j.value("random", eng::Json());
    if (!r.is_array() || r.size() != 5) return fail("\"random\" needs 5 whole numbers");
    for (const auto& v : r)
        if (!v.is_number_unsigned()) return fail("\"random\" needs 5 whole numbers");
    random.seed = r[0].get<uint64_t>();
    for (int i = 0; i < 4; ++i) random.s[i] = r[static_cast<size_t>(i) + 1].get<uint64_t>();
    const eng::Json& p = j.value("prefs", eng::Json::object());
    if (!p.is_object()) return fail("\"prefs\" is not an object");
    for (const auto& [k, v] : p.items()) {
        if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
            return fail("saved value '" + k + "' is not a 32-bit whole number");
        prefs.emplace_back(k, v.get<int32_t>());
    }
    const eng::Json& f = j.value("frames", eng::Json::array());
    if (!f.is_array()) return fail("\"frames\" is not a list");
    uint64_t total = 0;
    for (const auto& e : f) {
        if (!e.is_array() || e.size() != 2 || !e[0].is_number_unsigned() || !finiteNumber(e[1]) ||
            e[1].get<double>() < 0 || e[1].get<double>() > 1)
            return fail("a \"frames\" entry is not [count, seconds]");
        frames.emplace_back(e[0].get<uint32_t>(), e[1].get<float>());
        total += e[0].get<uint32_t>();
    }
    const eng::Json& s = j.value("steps", eng::Json::array());
    if (!s.is_array()) return fail("\"steps\" is not a list");
    // Counts the steps that the runs stand for. play() expands them to one entry per step, so the
    // length limit below also bounds that memory.
    uint64_t stepTotal = 0;
    for (const auto& e : s) {
        if (!e.is_array() || e.size() != 4 || !e[0].is_number_unsigned() || !finiteNumber(e[1]) ||
            !finiteNumber(e[2]) || !finiteNumber(e[3]))
            return fail("a \"steps\" entry is not [count, x, y, h]");
        steps.push_back({e[0].get<uint32_t>(), e[1].get<float>(), e[2].get<float>(), e[3].get<float>()});
        stepTotal += e[0].get<uint32_t>();
    }
    // A drive of hours is a few hundred thousand steps; more than this is not a recording.
    if (total > 50'000'000 || stepTotal > 50'000'000) return fail("implausibly long");
    const eng::Json& c = j.value("clicks", eng::Json::array());
    if (!c.is_array()) return fail("\"clicks\" is not a list");
    for (const auto& e : c) {
        if (!e.is_array() || e.size() != 2 || !e[0].is_number_unsigned() || !e[1].is_string())
            return fail("a \"clicks\" entry is not [frame, path]");
        clicks.emplace_back(e[0].get<uint64_t>(), e[1].get<std::string>());
    }
    // Taken from the runs just read, not from the stored frameCount, so it agrees with the number
    // of frames play() will run.
    frameCount = total;
    if (j.contains("hash") && j["hash"].is_string()) hash = j["hash"].get<std::string>();
    return true;
}

ReplaySystem::ReplaySystem(eng::World& world) : world_(world) {
    sceneLoaded_ = world.subscribeSceneLoaded([this](const std::string& name) {
        // Reset on every scene load, in playback too, so that recorded and replayed positions are
        // counted from the same point.
        frame_ = 0;
        stepIndex_ = 0;
        clickNext_ = 0;
        if (!playing_ && name == "F") begin(world_, name);
    });
    eng::Button::setClickObserver([this](eng::Button& b) {
        // The click is filed under the number of frames counted so far, which is what onInput
        // compares with. Clicks made by playback are not added, because recording_ is off then.
        if (recording_) current_.clicks.emplace_back(frame_, b.gameObject().path());
    });
}

// The observer and the subscription hold `this`, so both are removed here. After a playback the
// normal input source is put back, since the playback source reads a counter inside this object.
ReplaySystem::~ReplaySystem() {
    world_.unsubscribeSceneLoaded(sceneLoaded_);
    eng::Button::setClickObserver({});
    if (playing_) {
        gPlaybackIndex = nullptr;
        installCarInputSource();
    }
}

// An empty path means that nothing is to be written; that is the case for a store that is closed,
// in memory or without a file.
std::filesystem::path ReplaySystem::folder() {
    if (!eng::prefs().isOpen() || eng::prefs().inMemory() || eng::prefs().file().empty()) return {};
    return eng::prefs().file().parent_path() / "replays";
}

void ReplaySystem::onSceneUnload(eng::World& world) {
    // A drive cut short by leaving the scene is finished first, while its world can still be
    // hashed. The snapshots after it belong to the scene that loads next, taken before its loading
    // can draw random numbers or change saved values.
    if (recording_) finish(world);
    randomBefore_ = world.random().state();
    prefsBefore_ = eng::prefs().all();
}

void ReplaySystem::begin(eng::World& world, const std::string& scene) {
    current_ = Record{};
    current_.scene = scene;
    // Kept for information: play() only prints it, while the saved values are restored from prefs.
    current_.level = SaveData::CLevel();
    current_.random = randomBefore_;
    current_.prefs = prefsBefore_;
    recording_ = true;
    missionSeen_ = false;
    beganInFrame_ = world.time().frame;
}

// Lengthens the last run when all three values are exactly equal, otherwise opens a new one. Three
// steps of (0, 1, 0) and one of (0.5, 1, 0) become two runs with counts 3 and 1.
void ReplaySystem::noteStep(float x, float y, float h) {
    auto& s = current_.steps;
    if (!s.empty() && s.back().x == x && s.back().y == y && s.back().h == h)
        ++s.back().count;
    else
        s.push_back({1, x, y, h});
}

void ReplaySystem::onInput(eng::World& world) {
    if (!playing_) return;
    // The loop fires all clicks due by this frame, so several in one frame keep their order. The
    // index moves on before the lookup, so a missing button is logged once and skipped.
    while (clickNext_ < playback_.clicks.size() && playback_.clicks[clickNext_].first <= frame_) {
        const std::string& path = playback_.clicks[clickNext_++].second;
        eng::GameObject* o = world.find(path, true);
        eng::Button* b = o ? o->getComponent<eng::Button>() : nullptr;
        if (b)
            b->click();
        else
            eng::log::error("replay: no button '", path, "' to click at frame ", frame_);
    }
}

void ReplaySystem::onPhysicsStep(eng::World&, float) {
    // Counted even when not recording, because the playback input source uses it to pick the next
    // values.
    ++stepIndex_;
    if (!recording_) return;
    const eng::TruckController* tc = PlayerCar::vehicleController();
    if (tc)
        noteStep(tc->steerInput(), tc->throttleInput(), tc->handbrakeInput());
    else
        noteStep(0, 0, 0);
}

void ReplaySystem::onEndOfFrame(eng::World& world) {
    if (!recording_) {
        // Playback needs the frame number to time its clicks; how long it runs is decided by
        // play().
        if (playing_) ++frame_;
        return;
    }
    // A scene that loaded at the end of this frame starts counting with the next one.
    if (world.time().frame == beganInFrame_) return;
    const float d = world.time().realDelta;
    if (!current_.frames.empty() && current_.frames.back().second == d)
        ++current_.frames.back().first;
    else
        current_.frames.emplace_back(1, d);
    // Counted before the test for the end, so the frame in which the mission ended is part of the
    // record.
    ++frame_;
    // The slot is also empty before a mission is chosen, so an empty slot means the end only after
    // a mission has been seen.
    if (Mission::cMission()) missionSeen_ = true;
    else if (missionSeen_) finish(world);
}

void ReplaySystem::finish(eng::World& world) {
    recording_ = false;
    current_.frameCount = frame_;
    // Hashed at the end of the last counted frame; play() hashes after running the same number of
    // frames.
    current_.hash = StateHash::hex(StateHash::compute(world));
    last_ = current_;
    const std::filesystem::path dir = folder();
    if (dir.empty() || frame_ == 0) return;
    std::error_code ec;
    // The error code is not looked at here: if the folder is missing, opening the file below fails
    // and that is logged.
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path file = dir / "last.json", temp = dir / "last.json.tmp";
    {
        // Written to a temporary file first, so a failed write leaves the previous recording in
        // place. The enclosing block closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << last_.toJson().dump() << '\n';
        if (!out) {
            eng::log::error("replay: cannot write ", temp.string(), "; the drive is not recorded");
            return;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) eng::log::error("replay: cannot write ", file.string(), " (", ec.message(), ")");
}

// Returns 0 when the hashes match, 1 when they differ and 2 when the replay cannot be run. All
// refusals come before the store is switched, so they leave the saved values and this system's
// state untouched.
int ReplaySystem::play(eng::World& world, const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    ReplaySystem* self = world.system<ReplaySystem>();
    if (!self) {
        err << "loosecargo: no replay support in this world\n";
        return 2;
    }
    Record rec;
    std::string why;
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            err << "loosecargo: cannot read the replay '" << file.string() << "'\n";
            return 2;
        }
        const eng::Json j = eng::Json::parse(in);
        if (!rec.fromJson(j, why)) {
            err << "loosecargo: " << file.string() << " is not a replay: " << why << '\n';
            return 2;
        }
    } catch (const eng::Json::exception& e) {
        err << "loosecargo: " << file.string() << " is not a replay: " << e.what() << '\n';
        return 2;
    }
    if (!world.hasScene(rec.scene)) {
        err << "loosecargo: the replay's scene '" << rec.scene << "' does not exist\n";
        return 2;
    }
    // The player's own store is left alone: the drive runs on a scratch copy of its values.
    eng::prefs().openInMemory();
    eng::prefs().deleteAll();
    for (const auto& [k, v] : rec.prefs) eng::prefs().setInt(k, v);
    Autopilot::engaged = false;

    gPlaybackSteps.clear();
    // Expands the runs so that a step number is a direct index: counts 3 and 1 give entries 0 to 2
    // and entry 3.
    for (const Record::Step& s : rec.steps) gPlaybackSteps.insert(gPlaybackSteps.end(), s.count, {s.x, s.y, s.h});
    // Set before the scene loads; otherwise the load would begin a new recording over the
    // playback.
    self->playing_ = true;
    self->recording_ = false;
    self->playback_ = rec;
    gPlaybackIndex = &self->stepIndex_;
    eng::TruckController::setInputSource([] {
        if (!gPlaybackIndex || gPlaybackSteps.empty()) return eng::DriverInput{};
        // Past the end the last input is held: with 100 steps, index 120 reads entry 99.
        const size_t i = std::min<size_t>(*gPlaybackIndex, gPlaybackSteps.size() - 1);
        return gPlaybackSteps[i];
    });
    // Restored directly before the load, matching the moment of the snapshot, so that random draws
    // made while loading repeat as well.
    world.random().setState(rec.random);
    world.loadSceneNow(rec.scene);
    // Each frame gets its recorded duration instead of the real one, so playback does not depend
    // on the speed of the machine.
    for (const auto& [count, delta] : rec.frames)
        for (uint32_t i = 0; i < count; ++i) world.frame(delta);
    const std::string hash = StateHash::hex(StateHash::compute(world));
    const bool match = hash == rec.hash;
    out << eng::Json{{"hash", hash}, {"recordedHash", rec.hash}, {"match", match}, {"frames", rec.frameCount},
                     {"level", rec.level}}
               .dump()
        << std::endl;
    return match ? 0 : 1;
}

}  // namespace lc
