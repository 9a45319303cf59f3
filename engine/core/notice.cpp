/*
 * Holds one notice and its remaining seconds; empty text means none.
 */
#include "engine/core/notice.h"

namespace eng::notice {

namespace {
std::string g_text;
double g_left = 0;
}  // namespace

void show(const std::string& text, double seconds) {
    g_text = text;
    g_left = seconds;
}

const std::string& current() { return g_text; }

void advance(double realSeconds) {
    if (g_text.empty()) return;
    g_left -= realSeconds;
    // A notice shown for 0 seconds stays until the next advance().
    if (g_left <= 0) g_text.clear();
}

void clear() { g_text.clear(); }

}  // namespace eng::notice
