#include "engine/core/notice.h"

#include <chrono>

namespace eng::notice {

namespace {
using Clock = std::chrono::steady_clock;
std::string g_text;
Clock::time_point g_until;
}  // namespace

void show(const std::string& text, double seconds) {
    g_text = text;
    g_until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

std::string current() {
    if (!g_text.empty() && Clock::now() >= g_until) g_text.clear();
    return g_text;
}

void clear() { g_text.clear(); }

}  // namespace eng::notice
