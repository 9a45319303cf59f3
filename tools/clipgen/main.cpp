// Writes the game's sound clips as WAV files into a folder: lc_clipgen OUTDIR. Run by the build,
// so no sound file is downloaded or kept in the repository.
#include <filesystem>
#include <iostream>

#include "engine/audio/wav_file.h"
#include "tools/clipgen/clips.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: lc_clipgen OUTDIR\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::cerr << "lc_clipgen: cannot make " << dir << ": " << ec.message() << '\n';
        return 1;
    }
    for (const clipgen::Recipe& r : clipgen::recipes()) {
        clipgen::Buffer b = r.make();
        eng::WavData wav;
        wav.sampleRate = b.rate();
        wav.channels = 1;
        wav.samples = b.toPcm16();
        std::string error;
        if (!eng::writeWav(dir / clipgen::fileNameFor(r.name), wav, error)) {
            std::cerr << "lc_clipgen: " << error << '\n';
            return 1;
        }
    }
    return 0;
}
