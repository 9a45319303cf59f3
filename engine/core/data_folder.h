#pragma once
// Where the game's data folders (content, clips) are at run time: beside the executable in a build
// folder, or in the share folder of an installed game. Nothing is baked in at compile time, so a
// built game can be moved or installed.
#include <filesystem>
#include <string>

namespace eng {

// The folder of the running executable; the current folder when the system cannot tell.
std::filesystem::path executableDir();

// The first of <exe>/name and <exe>/../share/loosecargo/name that is a folder; <exe>/name when
// neither is (the caller reports it missing).
std::filesystem::path findDataFolder(const std::string& name);

}  // namespace eng
