#pragma once
// A short message for the player, drawn over the picture for a few seconds: problems the game
// carries on through but the player should know about (progress that cannot be saved).
#include <string>

namespace eng::notice {

// Shows `text` for `seconds` of real frame time, replacing any notice shown now.
void show(const std::string& text, double seconds = 8.0);
// The notice on screen now, "" for none.
const std::string& current();
// The frame loop counts the time down (real time, so a paused level still shows it).
void advance(double realSeconds);
void clear();

}  // namespace eng::notice
