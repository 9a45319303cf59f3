// Every input kept in fuzz/corpus/<target>/ (among them each one that once crashed, hung or
// tripped a sanitizer) runs through its target again: they must all come back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"

namespace {

namespace fs = std::filesystem;

class CorpusReplay : public ::testing::TestWithParam<const char*> {};

TEST_P(CorpusReplay, EveryKeptInputRunsThrough) {
    const fs::path dir = fs::path(LC_SOURCE_DIR) / "fuzz" / "corpus" / GetParam();
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    const lc::fuzz::Target target = lc::fuzz::byName(GetParam());
    ASSERT_NE(target, nullptr);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    EXPECT_FALSE(files.empty()) << "no inputs kept in " << dir;
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.filename().string());
        std::ifstream in(f, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, ::testing::Values("scenario", "content", "store"));

}  // namespace
