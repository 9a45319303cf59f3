/*
 * Checks PNG writing and reading through real files, then how the shared texture library loads one
 * file, loads a folder and resizes render targets. The fixture makes a scratch folder before a
 * test and deletes it afterwards; pattern() supplies the pictures that go into it. The library is
 * one instance for the whole process, so the tests use test_ names and remove them at the end. Log
 * lines are counted by a sink that writes to a local vector, so the sink is cleared before that
 * vector goes away.
 */
#include "engine/render/png_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/texture_library.h"

namespace {

namespace fs = std::filesystem;

class PngTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("lc_png_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    fs::path dir;
};

// The channels depend on x and y in different ways, so swapped axes, swapped channels or a lost
// alpha show up. Pixel (4, 2) is 160, 120, 6, 251. In wider pictures the casts wrap: x = 7 gives
// 280, stored as 24.
eng::RgbaImage pattern(int w, int h) {
    eng::RgbaImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set(x, y, {static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 60), static_cast<uint8_t>(x + y),
                           static_cast<uint8_t>(255 - x)});
    return img;
}

TEST_F(PngTest, WritesAndReadsBackEveryPixel) {
    // Width and height differ, so a mix-up of the two cannot pass.
    const eng::RgbaImage img = pattern(5, 3);
    std::string why;
    ASSERT_TRUE(eng::png::write(path("p.png"), img, &why)) << why;
    auto back = eng::png::read(path("p.png"), &why);
    ASSERT_TRUE(back) << why;
    ASSERT_EQ(back->width(), 5);
    ASSERT_EQ(back->height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(back->at(x, y), img.at(x, y)) << x << "," << y;
    // Row 0 is the top of the picture.
    EXPECT_EQ(back->at(0, 0).g, 0);
    // Row 2 has green 2 * 60 = 120; a picture read upside down would have 0 here.
    EXPECT_EQ(back->at(0, 2).g, 120);
}

TEST_F(PngTest, BadFilesGiveAMessage) {
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(path("junk.png")) << "this is not a picture";
    // A good file cut short: the header reads, the pixels do not.
    ASSERT_TRUE(eng::png::write(path("whole.png"), pattern(64, 64)));
    const auto size = fs::file_size(path("whole.png"));
    fs::copy_file(path("whole.png"), path("cut.png"));
    fs::resize_file(path("cut.png"), size / 2);

    for (const char* name : {"missing.png", "junk.png", "cut.png"}) {
        std::string why;
        EXPECT_FALSE(eng::png::read(path(name), &why)) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
    std::string why;
    EXPECT_FALSE(eng::png::write((dir / "no_such_folder" / "x.png").string(), pattern(2, 2), &why));
    EXPECT_FALSE(why.empty());
    // `why` still holds the message of the failed write above, so the result alone is checked
    // here.
    EXPECT_FALSE(eng::png::write(path("empty.png"), eng::RgbaImage(), &why));
}

TEST_F(PngTest, TextureLibraryLoadsAndKeepsTheOldPictureOnFailure) {
    auto& lib = eng::TextureLibrary::instance();
    ASSERT_TRUE(eng::png::write(path("road.png"), pattern(4, 4)));
    ASSERT_TRUE(lib.load("test_road", path("road.png")));
    eng::TextureRef road = lib.find("test_road");
    ASSERT_TRUE(road);
    EXPECT_EQ(road->width(), 4);
    EXPECT_FALSE(road->isRenderTarget());

    std::vector<std::string> lines;
    eng::log::setSink([&](eng::log::Level, const std::string& l) { lines.push_back(l); });
    EXPECT_FALSE(lib.load("test_road", path("missing.png")));
    // The sink refers to `lines`, so it is cleared before an assertion can leave the function.
    eng::log::setSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("test_road"), std::string::npos);
    // Compares the references, not the contents: after the failed load the name still leads to the
    // same texture object.
    EXPECT_EQ(lib.find("test_road"), road);
    lib.remove("test_road");
    EXPECT_EQ(lib.find("test_road"), nullptr);
}

// A content folder as it may turn up: good pictures beside a corrupt one, a truncated one, a
// file of another kind and a folder named like a picture. The good ones load under their
// stems, each bad one costs one log line naming it, nothing else complains.
TEST_F(PngTest, TextureFolderLoadsEveryReadablePictureByStem) {
    auto& lib = eng::TextureLibrary::instance();
    ASSERT_TRUE(eng::png::write(path("test_wall.png"), pattern(4, 2)));
    ASSERT_TRUE(eng::png::write(path("test_roof.png"), pattern(2, 2)));
    std::ofstream(path("test_corrupt.png")) << "not a picture";
    {
        std::ifstream good(path("test_wall.png"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(good)), {});
        std::ofstream(path("test_cut.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    std::ofstream(path("test_notes.txt")) << "ignored";
    // A folder with a picture's extension must be passed over without a log line; the count of two
    // below depends on it.
    fs::create_directories(dir / "test_folder.png");

    std::vector<std::string> lines;
    eng::log::setSink([&](eng::log::Level, const std::string& l) { lines.push_back(l); });
    const int loaded = lib.loadFolder(dir);
    eng::log::setSink({});

    EXPECT_EQ(loaded, 2);
    ASSERT_TRUE(lib.find("test_wall"));
    EXPECT_EQ(lib.find("test_wall")->width(), 4);
    EXPECT_TRUE(lib.find("test_roof"));
    for (const char* absent : {"test_corrupt", "test_cut", "test_notes", "test_folder"})
        EXPECT_FALSE(lib.find(absent)) << absent;
    ASSERT_EQ(lines.size(), 2u);
    // The fixed positions expect files to be tried in name order, test_corrupt before test_cut.
    // Directory iteration by itself promises no order.
    EXPECT_NE(lines[0].find("test_corrupt"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("test_cut"), std::string::npos) << lines[1];
    EXPECT_EQ(lib.loadedFolder(), dir);
    for (const char* name : {"test_wall", "test_roof"}) lib.remove(name);

    lines.clear();
    eng::log::setSink([&](eng::log::Level, const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(lib.loadFolder(dir / "no_such_folder"), 0);
    eng::log::setSink({});
    EXPECT_TRUE(lines.empty()) << "a content folder without textures is allowed";
}

TEST_F(PngTest, RenderTargetsKeepTheirIdentityWhenResized) {
    auto& lib = eng::TextureLibrary::instance();
    eng::TextureRef map = lib.renderTarget("test_minimap", 256, 256);
    const uint32_t v = map->version();
    EXPECT_EQ(lib.renderTarget("test_minimap", 256, 256), map);
    EXPECT_EQ(map->version(), v) << "the same size is no change";
    // The resize happens in the existing object, so references taken earlier stay valid; the
    // higher version tells their holders that something changed.
    EXPECT_EQ(lib.renderTarget("test_minimap", 512, 256), map) << "a UI image holding it sees the new size";
    EXPECT_EQ(map->width(), 512);
    EXPECT_GT(map->version(), v);
    lib.remove("test_minimap");
}

}  // namespace
