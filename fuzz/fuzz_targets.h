#pragma once
// Entry points fed arbitrary bytes: by libFuzzer (scripts/fuzz.sh builds them with clang) and by
// the test suite, which replays every input kept in fuzz/corpus/<target>/. Each returns 0; a
// fault shows as a crash, a hang or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace lc::fuzz {

// A scenario: parsed and run against the shipped content without what only draws (see
// scenarioContent), store in memory, no files written.
int scenario(const uint8_t* data, size_t size);
// The content scenarios run on: the shipped files, but the open world leaves out the objects
// that only draw (no tag, no component but meshes, nothing kept below them), and the meshes of
// those that only collide.
const std::filesystem::path& scenarioContent();
// The opening of a scenario: its lines up to the first wait after its first load, when the
// lines before are only saved values (`prefs ...`) and the wait follows the load. Returns the
// opening's length in `text` (0 when there is none) and its lines, one per line, in `lines`.
// libFuzzer's build runs each opening once and forks the inputs that share it from there.
// `toLoad`: the opening ends at the load, whatever follows it.
size_t openingOf(const std::string& text, std::string& lines, bool toLoad = false);
// What a scenario prints (its `get`s and the like, then its exit status) on the scenario
// content, or on `root`: run whole, or its opening first (to its wait, or to its load) and then
// the rest as a forked input goes on from it. They must agree for the forks to test what the
// scenario does.
enum class Split { Whole, AfterWait, AfterLoad };
std::string scenarioOutput(const std::string& text, Split split, const std::filesystem::path& root = {});
// A content file: the first byte picks a scene, a template, the localization table or the
// key bindings; the rest is the file.
int content(const uint8_t* data, size_t size);
// The bytes as the store's file, opened, read and written.
int store(const uint8_t* data, size_t size);

// By name ("scenario", "content", "store"); nullptr for another name.
using Target = int (*)(const uint8_t*, size_t);
Target byName(const std::string& name);

}  // namespace lc::fuzz
