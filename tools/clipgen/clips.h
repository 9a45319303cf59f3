#pragma once
// The game's sound clips, each a recipe for the synthesizer.
#include <string>
#include <vector>

#include "tools/clipgen/synth.h"

namespace clipgen {

constexpr int kRate = 22050;  // Hz, mono, 16-bit: small files, plenty for these sounds

struct Recipe {
    std::string name;  // the clip's name in the game ("level music 1")
    Buffer (*make)();
};

const std::vector<Recipe>& recipes();
// "level music 1" -> "level_music_1.wav"
std::string fileNameFor(const std::string& clipName);

}  // namespace clipgen
