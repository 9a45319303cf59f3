/*
 * Gives typed static access to the player's progress and settings in the preferences store.
 * Nothing is cached here: each getter reads the store and supplies the default for a missing key,
 * and each setter writes straight through. The language is the exception, since setting it also
 * updates the localization's current language in memory. Operations that write several keys wrap
 * them in a preferences group.
 */
#include "game/shell/save_data.h"

#include <algorithm>
#include <cstdint>

#include "engine/input/device.h"
#include "engine/inspector/type_builder.h"
#include "engine/prefs/prefs.h"
#include "game/shell/game_localization.h"

namespace lc {

namespace {

int32_t read(const char* key, int32_t fallback) { return eng::prefs().getInt(key, fallback); }
void write(const char* key, int32_t v) { eng::prefs().setInt(key, v); }
// Builds the key of a numbered entry: "mission" and 4 give "mission4". Changing a prefix would
// orphan the values players have already saved.
std::string keyOf(const char* prefix, int32_t n) { return prefix + std::to_string(n); }

}  // namespace

int32_t SaveData::CLevel() { return read("CLevel", 0); }
void SaveData::CLevel(int32_t v) { write("CLevel", v); }
int32_t SaveData::PlayerMoney() { return read("playerMoney", 0); }
void SaveData::PlayerMoney(int32_t v) { write("playerMoney", v); }
int32_t SaveData::PlayerCCar() { return read("playerCCar", 0); }
void SaveData::PlayerCCar(int32_t v) { write("playerCCar", v); }
int32_t SaveData::CShadows() { return read("cShadows", 1); }
void SaveData::CShadows(int32_t v) { write("cShadows", v); }
int32_t SaveData::CControls() { return read("cControls", 0); }
void SaveData::CControls(int32_t v) { write("cControls", v); }
int32_t SaveData::CDifficulty() { return read("cDifficulty", 1); }
void SaveData::CDifficulty(int32_t v) { write("cDifficulty", v); }
int32_t SaveData::CMusic() { return read("cMusic", 10); }
void SaveData::CMusic(int32_t v) { write("cMusic", v); }
// The stored step is not checked when written, so the limit is applied here: 7 gives 0.7 and a
// stored 15 gives full volume.
float SaveData::MusicVolume() { return static_cast<float>(std::clamp<int32_t>(CMusic(), 0, 10)) * 0.1f; }
int32_t SaveData::Scores() { return read("scores", 0); }
void SaveData::Scores(int32_t v) { write("scores", v); }
int32_t SaveData::doneMissions() { return read("doneMissions", 0); }
void SaveData::doneMissions(int32_t v) { write("doneMissions", v); }
// Stored as an integer; only exactly 1 counts as on, and a missing key reads as off.
bool SaveData::autoGraphics() { return read("autoGraphics", 0) == 1; }
void SaveData::autoGraphics(bool v) { write("autoGraphics", v ? 1 : 0); }

// Not a plain read: the first call on a fresh store also derives and saves the language.
int32_t SaveData::CLanguage() { return GetLocalization(); }

void SaveData::CLanguage(int32_t v) {
    write("cLanguage", v);
    // Texts on screen compare this value every frame, so they change to the new language without
    // being told.
    GameLocalization::cgl = v;
}

int32_t SaveData::languageFor(const std::string& systemLanguage) {
    return GameLocalization::languageFor(systemLanguage);
}

// Adds without wrapping around. `b` is limited first so that the 64-bit sum cannot overflow
// either: 2147483000 + 1000 would be 2147484000 and is returned as 2147483647.
int32_t SaveData::SaturatedSum(int32_t a, int64_t b) {
    const int64_t sum = static_cast<int64_t>(a) + std::clamp<int64_t>(b, INT32_MIN, INT32_MAX);
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

int32_t SaveData::GetLocalization() {
    // -1 stands for nothing stored; real languages start at 0, so 0 could not serve as the default
    // here.
    const int32_t stored = read("cLanguage", -1);
    if (stored != -1) return stored;
    const int32_t derived = languageFor(eng::device().systemLanguage);
    CLanguage(derived);
    return derived;
}

void SaveData::NewGame() {
    // The kept settings must be read before the store is cleared, or the getters would return
    // their defaults. Settings not listed here return to their defaults too, shadows among them
    // (1).
    const int32_t language = GetLocalization();
    const int32_t controls = CControls();
    const int32_t difficulty = CDifficulty();
    const int32_t music = CMusic();
    // All at once: a kill between clearing and writing back would lose the kept settings.
    eng::Prefs::Group group;
    eng::prefs().deleteAll();
    // Written directly rather than through CLanguage(), so the language currently in use is left
    // alone.
    write("cLanguage", language);
    write("cControls", controls);
    write("cDifficulty", difficulty);
    write("cMusic", music);
}

void SaveData::SaveSettings(int32_t controls, int32_t music, int32_t shadows) {
    // Groups the three writes, so the settings are saved together rather than one by one.
    eng::Prefs::Group group;
    CControls(controls);
    // Music already playing keeps its volume: the menu music reads the new step in RefreshVolume()
    // and the level music at its next StartLevelMusic().
    CMusic(music);
    CShadows(shadows);
}

// Without a saved choice the colour is the car's own number, so car 3 starts with colour 3 rather
// than every car with 0.
int32_t SaveData::GetCarColor(int32_t a) { return eng::prefs().getInt(keyOf("pcarcol_", a), a); }
void SaveData::SetCarColor(int32_t cCar, int32_t a) { eng::prefs().setInt(keyOf("pcarcol_", cCar), a); }
int32_t SaveData::GetMissionStars(int32_t a) { return eng::prefs().getInt(keyOf("mission", a), 0); }
// Overwrites whatever was there, even a higher count; a caller that wants to keep the best result
// must compare first.
void SaveData::SetMissionStars(int32_t a, int32_t stars) { eng::prefs().setInt(keyOf("mission", a), stars); }
// Sets a flag for the number `a`; calling it again changes nothing.
void SaveData::SaveMissionType(int32_t a) { eng::prefs().setInt(keyOf("m_", a), 1); }
// Both arguments are ignored and the answer is the same for every pair.
int32_t SaveData::GetCU(int32_t, int32_t) { return 3; }

void SaveData::describe(eng::TypeBuilder<SaveData>& t) {
    using G = int32_t (*)();
    using S = void (*)(int32_t);
    // The parameter types G and S pick the getter or the setter out of two functions with the same
    // name. The pointers are captured by value, so the lambdas remain usable after describe()
    // returns.
    auto intValue = [&t](const char* name, G get, S set) {
        t.staticProperty(name, [get] { return get(); }, [set](int32_t v) { set(v); });
    };
    intValue("CLevel", &SaveData::CLevel, &SaveData::CLevel);
    intValue("PlayerMoney", &SaveData::PlayerMoney, &SaveData::PlayerMoney);
    intValue("PlayerCCar", &SaveData::PlayerCCar, &SaveData::PlayerCCar);
    intValue("CShadows", &SaveData::CShadows, &SaveData::CShadows);
    intValue("CControls", &SaveData::CControls, &SaveData::CControls);
    intValue("CDifficulty", &SaveData::CDifficulty, &SaveData::CDifficulty);
    intValue("CMusic", &SaveData::CMusic, &SaveData::CMusic);
    intValue("Scores", &SaveData::Scores, &SaveData::Scores);
    intValue("doneMissions", &SaveData::doneMissions, &SaveData::doneMissions);
    intValue("CLanguage", &SaveData::CLanguage, &SaveData::CLanguage);
    // Registered apart from the others because its value is a bool, which the integer helper's
    // signatures do not accept.
    t.staticProperty("autoGraphics", [] { return autoGraphics(); }, [](bool v) { autoGraphics(v); });
    t.staticMethod("GetLocalization", &SaveData::GetLocalization);
    t.staticMethod("NewGame", &SaveData::NewGame);
    t.staticMethod("SaveSettings", &SaveData::SaveSettings);
    t.staticMethod("GetCarColor", &SaveData::GetCarColor);
    t.staticMethod("SetCarColor", &SaveData::SetCarColor);
    t.staticMethod("GetMissionStars", &SaveData::GetMissionStars);
    t.staticMethod("SetMissionStars", &SaveData::SetMissionStars);
    t.staticMethod("SaveMissionType", &SaveData::SaveMissionType);
    t.staticMethod("GetCU", &SaveData::GetCU);
}

}  // namespace lc
