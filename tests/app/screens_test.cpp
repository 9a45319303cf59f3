// The level's screens as a player sees them: the real game draws them headless (offscreen GL on
// Mesa) and the test looks for each panel where the layout puts it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/render/png_file.h"

namespace {

namespace fs = std::filesystem;

// Each probe reads a single pixel with no averaging, so its point has to sit well inside a flat
// area, away from text and edges. For a picture of another size, the point counts in that
// picture's own pixels.
struct Probe {
    const char* what;
    int x, y;  // pixels from the top left of a 1280 x 720 frame
    bool (*looks)(const eng::Rgba&);
};

// The ranges of orange and gold overlap where green is 171 to 189: (230, 180, 40) passes both. A
// probe tells a button from a coin by where it looks as much as by the colour.
bool orange(const eng::Rgba& c) { return c.r > 200 && c.g > 110 && c.g < 190 && c.b < 90; }
bool gold(const eng::Rgba& c) { return c.r > 210 && c.g > 170 && c.b < 90; }
// Blue has to be at least as strong as red, which keeps out warm dark tones: (30, 40, 60) passes
// and (60, 40, 30) does not.
bool darkCard(const eng::Rgba& c) { return c.b >= c.r && c.r < 70 && c.g < 80 && c.b < 110; }
// Green is compared with the other channels and not with a fixed level, so shaded ground passes as
// well as lit: (40, 70, 30) is grass, while (90, 100, 60) is not, as 100 is not above 110.
bool grass(const eng::Rgba& c) { return c.g > c.r + 20 && c.g > c.b + 20; }
bool dark(const eng::Rgba& c) { return c.r < 110 && c.g < 110 && c.b < 110; }
bool cyan(const eng::Rgba& c) { return c.b > 180 && c.g > 150 && c.r < 120; }
bool sky(const eng::Rgba& c) { return c.b > 150 && c.b > c.r + 40 && c.g > c.r; }

std::string describe(const eng::Rgba& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class LevelScreens : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder.
        // Clearing it first matters because ids are reused and a killed run leaves its pictures
        // behind, which could pass for new ones.
        dir = fs::temp_directory_path() / ("lc_screens_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "home");
        // The README's own script: it writes the pictures into docs/shots/ of the folder it runs in.
        fs::create_directories(dir / "docs" / "shots");
        // The command first changes into the test's folder, so the relative paths (data,
        // shots.lcs, the logs and docs/shots) all end up there. The quotes hold a path with spaces
        // together as one argument.
        fs::copy_file(fs::path(LC_SOURCE_DIR) / "docs" / "screenshots.lcs", dir / "shots.lcs");        const std::string cmd = "cd '" + dir.string() + "' && HOME='" + (dir / "home").string() +
                                "' XDG_DATA_HOME= SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen '" +
                                LC_GAME_BINARY + "' --data-dir data --script shots.lcs >out.txt 2>err.txt";
        const int raw = std::system(cmd.c_str());
        // std::system returns a wait status, not an exit code: a run killed by a signal has no
        // exit code, hence WIFEXITED first. A fatal failure here makes gtest skip the test's body.
        ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "the run failed";
    }
    // Called even after SetUp has failed, so out.txt and err.txt go too; to read them after a
    // failed run, keep the folder.
    void TearDown() override { fs::remove_all(dir); }

    // The size is asserted before a pixel is read, so probes written for that size stay inside the
    // picture. A fatal failure returns from this call alone, and the caller goes on to its next
    // picture.
    void check(const std::string& file, const std::vector<Probe>& probes, int width = 1280, int height = 720) {
        SCOPED_TRACE(file);
        std::string error;
        auto image = eng::png::read((dir / "docs" / "shots" / file).string(), &error);
        ASSERT_TRUE(image) << error;
        ASSERT_EQ(image->width(), width);
        ASSERT_EQ(image->height(), height);
        for (const Probe& p : probes) {
            const eng::Rgba c = image->at(p.x, p.y);
            EXPECT_TRUE(p.looks(c)) << p.what << " at " << p.x << "," << p.y << " is " << describe(c);
        }
    }

    fs::path dir;
};

TEST_F(LevelScreens, PanelsStandWhereTheLayoutPutsThem) {
    check("1280x720_mission.png", {{"the mission card, left margin", 250, 470, darkCard},
                                {"the mission card, right margin", 1030, 200, darkCard},
                                {"the start button", 560, 575, orange},
                                {"the money coin", 1016, 56, gold}});
    check("1280x720_view_chase.png", {{"the minimap's frame", 1044, 180, dark},
                        {"the truck's arrow on the minimap", 1148, 186, cyan},
                        {"the pause button", 92, 118, dark},
                        {"the money coin", 1016, 56, gold}});
    check("1280x720_map.png", {{"the map's ground", 400, 600, grass},
                      {"the map's ground", 300, 200, grass},
                      {"the close button, clear of the money", 80, 36, dark}});
    check("1280x720_delivered.png", {{"the first star", 470, 300, gold},
                               {"the second star", 640, 280, gold},
                               {"the third star", 810, 300, gold},
                               {"the next level button", 960, 575, orange},
                               {"the result card", 250, 450, darkCard}});
    check("main_menu.png", {{"the play button", 560, 180, orange}, {"the sky behind the menu", 1100, 40, sky}});
    check("settings.png", {{"the settings card", 250, 640, darkCard}, {"the back button", 700, 640, orange}});
    // The readouts' strip stands in the top middle where the plate cannot be seen.
    for (const char* view : {"1280x720_view_driver.png", "1280x720_view_bumper.png"})
        check(view, {{"the readouts' strip", 460, 40, darkCard}, {"the readouts' strip", 820, 120, darkCard}});
    // The point moves with the frame: it lies 180 px left of the centre at 1280 wide (640 - 460),
    // 280 px at 2400 and 142 px at 1024.
    check("2400x1080_view_driver.png", {{"the readouts' strip", 920, 60, darkCard}}, 2400, 1080);
    check("1024x768_view_driver.png", {{"the readouts' strip", 370, 40, darkCard}}, 1024, 768);
}

// The main menu drawn at a graphics level: its own run of the game, one frame's picture.
std::optional<eng::RgbaImage> menuAt(int level) {
    const fs::path dir = fs::temp_directory_path() / ("lc_menu_level_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    // The stream is a temporary, closed at the end of this statement, so the script is fully on
    // disk before the game starts.
    std::ofstream(dir / "shot.lcs") << "prefs clear\nprefs set cShadows " << level
                                    << "\nload C\nwait 0.5\nscreenshot menu.png\n";
    const std::string cmd = "cd '" + dir.string() + "' && HOME='" + (dir / "home").string() +
                            "' XDG_DATA_HOME= SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen '" + LC_GAME_BINARY +
                            "' --data-dir data --script shot.lcs >out.txt 2>err.txt";
    const int raw = std::system(cmd.c_str());
    std::optional<eng::RgbaImage> image;
    // A failed run or an unreadable picture leaves the result empty. The picture is read into
    // memory before the folder is removed.
    if (WIFEXITED(raw) && WEXITSTATUS(raw) == 0) image = eng::png::read((dir / "menu.png").string());
    fs::remove_all(dir);
    return image;
}

TEST(MenuScreen, TheMediumGraphicsLevelVisiblyDropsThePostProcessing) {
    // Both runs use the same folder name, which works because they follow one another and each
    // clears the folder at its start and end.
    const auto high = menuAt(1), medium = menuAt(0);
    ASSERT_TRUE(high && medium);
    ASSERT_EQ(high->width(), medium->width());
    int changed = 0, samples = 0;
    // Every 8th pixel both ways is enough: a 1280x720 picture gives 160 x 90 = 14400 samples, of
    // which more than 1440 must differ.
    for (int y = 0; y < high->height(); y += 8)
        for (int x = 0; x < high->width(); x += 8, ++samples) {
            const eng::Rgba a = high->at(x, y), b = medium->at(x, y);
            // The comparison adds 1 or 0. The three channel differences must sum to more than 30,
            // so a shift of 10 in each channel does not count.
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
        }
    EXPECT_GT(changed, samples / 10) << "the picture is the same with and without post-processing";
    // The vignette darkens the corners only where post-processing runs.
    EXPECT_LT(high->at(5, 715).luma() + 20, medium->at(5, 715).luma());
}

}  // namespace
