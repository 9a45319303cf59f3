#pragma once
// The device the game runs on, as the engine reports it. Headless runs set these values.
#include <string>

#include "engine/core/math.h"

namespace eng {

enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };

struct QualitySettings {
    int antiAliasing = 2;  // multisample count: 0 or 2
    ShadowQuality shadows = ShadowQuality::HardOnly;
};

class Device {
public:
    // Language names as the engine reports them: "English", "Russian", "Ukrainian", "French",
    // "German", "Chinese", "ChineseSimplified", "ChineseTraditional", ... "Unknown".
    std::string systemLanguage = "English";
    // "Android", "IPhonePlayer", "LinuxPlayer", "WindowsPlayer", ...
    std::string platform = "LinuxPlayer";
    Vec3 acceleration{0, 0, -1};  // in units of gravity; x tilts right
    QualitySettings quality;

    // The language from the user's locale: the first of LANGUAGE (a colon list), LC_ALL,
    // LC_MESSAGES and LANG that is set; "C", "POSIX" or none gives "English".
    static std::string languageFromLocale();
    // The engine's name for a locale such as "pt_BR.UTF-8" or "zh_TW"; "Unknown" when the
    // language is not one it names.
    static std::string languageName(const std::string& locale);
    // Back to the values the process started with (language from the locale); for tests.
    void reset();
};

// Filled from the environment on first use.
Device& device();

}  // namespace eng
