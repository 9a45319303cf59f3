#pragma once
// The game's scenes by name, in one place.
namespace lc::scenes {

inline constexpr const char* kBoot = "boot";  // the default start
inline constexpr const char* kMainMenu = "C";
inline constexpr const char* kGarage = "D";
inline constexpr const char* kLevel = "F";

}  // namespace lc::scenes
