/*
 * Works out the language and platform the engine reports for the machine it runs on. device()
 * builds one shared Device on first use through reset, which reads the locale variables and the
 * platform chosen at build time. languageFromLocale picks which variable counts, and languageName
 * turns its value into one of the engine's language names. Later changes to the environment are
 * seen only when reset runs again.
 */
#include "engine/input/device.h"

#include <cstdlib>
#include <unordered_map>

namespace eng {

namespace {

// Touches only A to Z and passes other bytes through, so the result does not depend on the C
// library's current locale.
std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

const char* defaultPlatform() {
#if defined(_WIN32)
    return "WindowsPlayer";
#elif defined(__APPLE__)
    return "OSXPlayer";
#else
    return "LinuxPlayer";
#endif
}

}  // namespace

std::string Device::languageName(const std::string& locale) {
    // "ll_CC.codeset@modifier" or "ll-Script-CC": only the language, region and script count.
    std::string s = locale.substr(0, locale.find_first_of(".@"));
    // Compared before lowering the case, after the codeset is gone: "C.UTF-8" has become "C" here
    // and gives "English".
    if (s.empty() || s == "C" || s == "POSIX") return "English";
    for (char& c : s)
        if (c == '-') c = '_';
    const size_t cut = s.find('_');
    const std::string lang = lowerAscii(s.substr(0, cut));
    // Without a separator cut is npos, and npos + 1 wraps to 0, which would put the whole string
    // in rest; hence the separate case.
    const std::string rest = cut == std::string::npos ? "" : lowerAscii(s.substr(cut + 1));

    if (lang == "zh") {
        // Script subtags decide when present; otherwise the region does.
        if (rest.find("hant") != std::string::npos) return "ChineseTraditional";
        // "zh-Hans-HK" has rest "hans_hk" and stops here as simplified, though "hk" alone means
        // traditional below.
        if (rest.find("hans") != std::string::npos) return "ChineseSimplified";
        if (rest == "tw" || rest == "hk" || rest == "mo") return "ChineseTraditional";
        if (rest == "cn" || rest == "sg") return "ChineseSimplified";
        return "Chinese";
    }
    // Some languages have several codes, such as "he" and "iw" for Hebrew, and each needs its own
    // row.
    static const std::unordered_map<std::string, std::string> names = {
        {"af", "Afrikaans"},  {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"},
        {"bg", "Bulgarian"},  {"ca", "Catalan"},    {"cs", "Czech"},      {"da", "Danish"},
        {"nl", "Dutch"},      {"en", "English"},    {"et", "Estonian"},   {"fo", "Faroese"},
        {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},     {"el", "Greek"},
        {"he", "Hebrew"},     {"iw", "Hebrew"},     {"hi", "Hindi"},      {"hu", "Hungarian"},
        {"is", "Icelandic"},  {"id", "Indonesian"}, {"in", "Indonesian"}, {"it", "Italian"},
        {"ja", "Japanese"},   {"ko", "Korean"},     {"lv", "Latvian"},    {"lt", "Lithuanian"},
        {"no", "Norwegian"},  {"nb", "Norwegian"},  {"nn", "Norwegian"},  {"pl", "Polish"},
        {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},    {"sr", "SerboCroatian"},
        {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sh", "SerboCroatian"}, {"sk", "Slovak"},
        {"sl", "Slovenian"},  {"es", "Spanish"},    {"sv", "Swedish"},    {"th", "Thai"},
        {"tr", "Turkish"},    {"uk", "Ukrainian"},  {"vi", "Vietnamese"},
    };
    auto it = names.find(lang);
    return it == names.end() ? "Unknown" : it->second;
}

// The first variable with a value decides, even when its language turns out "Unknown"; later ones
// are not tried then. Empty list entries are skipped: ":de:en" gives "" first, then "de", so
// "German".
std::string Device::languageFromLocale() {
    // The order gettext uses for messages; LANGUAGE may list fallbacks, the first one counts.
    if (const char* v = std::getenv("LANGUAGE"); v && *v) {
        std::string list = v;
        size_t start = 0;
        while (start <= list.size()) {
            const size_t end = list.find(':', start);
            const std::string first = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!first.empty()) return languageName(first);
            // A list of nothing but colons ends here and falls through to the other variables.
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return languageName(v);
    return "English";
}

// The defaults go in first, since assigning them afterwards would overwrite the detected language
// and platform.
void Device::reset() { *this = Device{}; systemLanguage = languageFromLocale(); platform = defaultPlatform(); }

Device& device() {
    static Device d = [] {
        Device x;
        x.reset();
        return x;
    }();
    return d;
}

}  // namespace eng
