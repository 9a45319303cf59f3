// The level's screens as a player sees them: the real game draws them headless (offscreen GL on
// Mesa) and the test looks for each panel where the layout puts it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/png_file.h"

namespace {

namespace fs = std::filesystem;

struct Probe {
    const char* what;
    int x, y;  // pixels from the top left of a 1280 x 720 frame
    bool (*looks)(const eng::Rgba&);
};

bool orange(const eng::Rgba& c) { return c.r > 200 && c.g > 110 && c.g < 190 && c.b < 90; }
bool gold(const eng::Rgba& c) { return c.r > 210 && c.g > 170 && c.b < 90; }
bool darkCard(const eng::Rgba& c) { return c.b >= c.r && c.r < 70 && c.g < 80 && c.b < 110; }
bool grass(const eng::Rgba& c) { return c.g > c.r + 20 && c.g > c.b + 20; }
bool dark(const eng::Rgba& c) { return c.r < 110 && c.g < 110 && c.b < 110; }
bool cyan(const eng::Rgba& c) { return c.b > 180 && c.g > 150 && c.r < 120; }

std::string describe(const eng::Rgba& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class LevelScreens : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lc_screens_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "home");
        // The README's own script: it writes the pictures into docs/ of the folder it runs in.
        fs::create_directories(dir / "docs");
        fs::copy_file(fs::path(LC_SOURCE_DIR) / "docs" / "screenshots.lcs", dir / "shots.lcs");        const std::string cmd = "cd '" + dir.string() + "' && HOME='" + (dir / "home").string() +
                                "' XDG_DATA_HOME= SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen '" +
                                LC_GAME_BINARY + "' --data-dir data --script shots.lcs >out.txt 2>err.txt";
        const int raw = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "the run failed";
    }
    void TearDown() override { fs::remove_all(dir); }

    void check(const std::string& file, const std::vector<Probe>& probes) {
        SCOPED_TRACE(file);
        std::string error;
        auto image = eng::png::read((dir / "docs" / file).string(), &error);
        ASSERT_TRUE(image) << error;
        ASSERT_EQ(image->width(), 1280);
        ASSERT_EQ(image->height(), 720);
        for (const Probe& p : probes) {
            const eng::Rgba c = image->at(p.x, p.y);
            EXPECT_TRUE(p.looks(c)) << p.what << " at " << p.x << "," << p.y << " is " << describe(c);
        }
    }

    fs::path dir;
};

TEST_F(LevelScreens, PanelsStandWhereTheLayoutPutsThem) {
    check("mission_panel.png", {{"the mission card, left margin", 250, 470, darkCard},
                                {"the mission card, right margin", 1030, 200, darkCard},
                                {"the start button", 560, 575, orange},
                                {"the money coin", 1016, 56, gold}});
    check("drive.png", {{"the minimap's frame", 1044, 180, dark},
                        {"the truck's arrow on the minimap", 1148, 186, cyan},
                        {"the pause button", 92, 118, dark},
                        {"the money coin", 1016, 56, gold}});
    check("map.png", {{"the map's ground", 400, 600, grass},
                      {"the map's ground", 900, 150, grass},
                      {"the close button", 1150, 125, orange}});
    check("mission_done.png", {{"the first star", 470, 300, gold},
                               {"the second star", 640, 280, gold},
                               {"the third star", 810, 300, gold},
                               {"the next level button", 960, 575, orange},
                               {"the result card", 250, 450, darkCard}});
}

}  // namespace
