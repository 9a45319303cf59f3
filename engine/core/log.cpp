/*
 * Counts error lines and hands each line to the sink if one is set, otherwise to standard error.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace eng::log {
namespace {
std::function<void(Level, const std::string&)> gSink;
Level gMin = Level::Info;
int gErrors = 0;
const char* tag(Level l) {
    switch (l) {
        case Level::Debug: return "debug";
        case Level::Info: return "info";
        case Level::Warn: return "warning";
        case Level::Error: return "error";
    }
    return "";
}
}  // namespace

void write(Level level, const std::string& line) {
    // Counted before the level check, so errorCount() includes errors that were not printed.
    if (level == Level::Error) ++gErrors;
    if (gSink) {
        gSink(level, line);
        return;
    }
    // The minimum level filters standard error only; a sink receives Debug lines too.
    if (level < gMin) return;
    std::fprintf(stderr, "[%s] %s\n", tag(level), line.c_str());
}
void setSink(std::function<void(Level, const std::string&)> sink) { gSink = std::move(sink); }
void setMinLevel(Level level) { gMin = level; }
int errorCount() { return gErrors; }
void resetErrorCount() { gErrors = 0; }

}  // namespace eng::log
