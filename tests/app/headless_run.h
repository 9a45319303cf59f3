#pragma once
// What the tests of the real executable share: a scratch folder with its own HOME per test, and
// the shell command that runs the game headless inside it, so no run touches the user's files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace lc_test {

namespace fs = std::filesystem;

// Single-quoted for the shell.
inline std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh folder named after the running test (and the process, so parallel runs never meet),
// with an empty `home` inside.
inline fs::path makeScratchDir(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    const fs::path dir = fs::temp_directory_path() / (prefix + std::to_string(getpid()) + "_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    return dir;
}

// The game headless with HOME in `dir` and its data folder at `data`; redirections are the caller's.
inline std::string headlessCommand(const fs::path& dir, const fs::path& data, const std::string& args) {
    return "HOME=" + quote((dir / "home").string()) + " XDG_DATA_HOME= SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen " +
           quote(LC_GAME_BINARY) + " --headless --data-dir " + quote(data.string()) + " " + args;
}

}  // namespace lc_test
