#pragma once
// The one access point to everything the game remembers between runs: 32-bit integers under
// string keys in the preference store, each read with a default. Holds no state of its own:
// every read asks the store and every write goes to it at once.
#include <cstdint>
#include <string>

namespace eng { template <class T> class TypeBuilder; }

namespace lc {

class SaveData {
public:
    static void describe(eng::TypeBuilder<SaveData>& t);

    // Current level number, from 0 ("CLevel", default 0).
    static int32_t CLevel();
    static void CLevel(int32_t v);
    // The player's money ("playerMoney", default 0).
    static int32_t PlayerMoney();
    static void PlayerMoney(int32_t v);
    // Chosen truck 0..4 ("playerCCar", default 0).
    static int32_t PlayerCCar();
    static void PlayerCCar(int32_t v);
    // Graphics level: 1 high, 0 medium, -1 low ("cShadows", default 1).
    static int32_t CShadows();
    static void CShadows(int32_t v);
    // Control scheme: 0 buttons, 1 steering wheel, 2 tilt ("cControls", default 0).
    static int32_t CControls();
    static void CControls(int32_t v);
    // Difficulty setting ("cDifficulty", default 1).
    static int32_t CDifficulty();
    static void CDifficulty(int32_t v);
    // Music volume step 0..10 ("cMusic", default 10).
    static int32_t CMusic();
    static void CMusic(int32_t v);
    // The music step as a volume factor 0..1; a saved step outside 0..10 is held to its end.
    static float MusicVolume();
    // Sum of the star results of all delivered missions ("scores", default 0).
    static int32_t Scores();
    static void Scores(int32_t v);
    // Number of delivered missions ("doneMissions", default 0).
    static int32_t doneMissions();
    static void doneMissions(int32_t v);
    // The automatic graphics choice has been made: true only for a stored 1.
    static bool autoGraphics();
    static void autoGraphics(bool v);
    // Language kept for a new game; the getter derives and stores it when absent.
    static int32_t CLanguage();
    // Stores "cLanguage" and makes it the localization's current language.
    static void CLanguage(int32_t v);
    static int32_t GetLocalization();
    // Clears the store but keeps language, controls, difficulty and music.
    static void NewGame();
    // The settings menu's save: controls, music and graphics level, written together.
    static void SaveSettings(int32_t controls, int32_t music, int32_t shadows);

    // Paint colour of a truck ("pcarcol_" + truck, default the truck's own index).
    static int32_t GetCarColor(int32_t a);
    static void SetCarColor(int32_t cCar, int32_t a);
    // Best star result of a level ("mission" + level, default 0).
    static int32_t GetMissionStars(int32_t a);
    static void SetMissionStars(int32_t a, int32_t stars);
    // Records that a mission of kind `a` has been delivered ("m_" + kind := 1).
    static void SaveMissionType(int32_t a);
    // Upgrade level of a truck's upgrade: always 3.
    static int32_t GetCU(int32_t car, int32_t u);

    // Language index derived from an engine language name: the localization's own derivation,
    // so that a new game keeps the language on screen.
    static int32_t languageFor(const std::string& systemLanguage);

    // a + b held to the 32-bit range: a saved sum at the limit stays there instead of wrapping.
    static int32_t SaturatedSum(int32_t a, int64_t b);
};

}  // namespace lc
