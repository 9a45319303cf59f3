/*
 * Installs a log sink that appends each line to a vector for as long as the object lives, so a
 * test can count errors or search the text.
 */
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace lc_test {

// Collects log lines while alive, so a test can assert on the one error line it expects.
class LogCapture {
public:
    struct Line {
        eng::log::Level level;
        std::string text;
    };
    LogCapture() {
        eng::log::setSink([this](eng::log::Level l, const std::string& s) { lines.push_back({l, s}); });
    }
    // Sets an empty sink rather than the previous one, so captures are not meant to be nested.
    ~LogCapture() { eng::log::setSink({}); }
    // The sink holds this object's address, which a copy would not share.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int errors() const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [](const Line& l) { return l.level == eng::log::Level::Error; }));
    }
    bool anyContains(const std::string& part) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const Line& l) { return l.text.find(part) != std::string::npos; });
    }
    std::vector<Line> lines;
};

}  // namespace lc_test
