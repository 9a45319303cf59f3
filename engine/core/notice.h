#pragma once
// A short message for the player, drawn over the picture for a few seconds: problems the game
// carries on through but the player should know about (progress that cannot be saved).
#include <string>

namespace eng::notice {

// Shows `text` for `seconds` of real time, replacing any notice shown now.
void show(const std::string& text, double seconds = 8.0);
// The notice on screen now, "" for none.
std::string current();
void clear();

}  // namespace eng::notice
