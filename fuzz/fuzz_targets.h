#pragma once
// Entry points fed arbitrary bytes: by libFuzzer (scripts/fuzz.sh builds them with clang) and by
// the test suite, which replays every input kept in fuzz/corpus/<target>/. Each returns 0; a
// fault shows as a crash, a hang or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string>

namespace lc::fuzz {

// A scenario: parsed and run against the shipped content, store in memory, no files written.
int scenario(const uint8_t* data, size_t size);
// A content file: the first byte picks a scene, a template, the localization table or the
// key bindings; the rest is the file.
int content(const uint8_t* data, size_t size);
// The bytes as the store's file, opened, read and written.
int store(const uint8_t* data, size_t size);

// By name ("scenario", "content", "store"); nullptr for another name.
using Target = int (*)(const uint8_t*, size_t);
Target byName(const std::string& name);

}  // namespace lc::fuzz
