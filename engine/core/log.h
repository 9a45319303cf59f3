#pragma once
// One log line per event, to standard error. Diagnostic only: no behaviour hangs on it.
#include <functional>
#include <sstream>
#include <string>

namespace eng::log {

enum class Level { Debug, Info, Warn, Error };

void write(Level level, const std::string& line);
// Replaces the output (tests capture lines); an empty function restores standard error.
void setSink(std::function<void(Level, const std::string&)> sink);
void setMinLevel(Level level);
// How many error lines were written since the start (or the last reset).
int errorCount();
void resetErrorCount();

template <class... A>
std::string concat(const A&... a) {
    std::ostringstream s;
    (s << ... << a);
    return s.str();
}
template <class... A> void debug(const A&... a) { write(Level::Debug, concat(a...)); }
template <class... A> void info(const A&... a) { write(Level::Info, concat(a...)); }
template <class... A> void warn(const A&... a) { write(Level::Warn, concat(a...)); }
template <class... A> void error(const A&... a) { write(Level::Error, concat(a...)); }

}  // namespace eng::log
