/*
 * Feeds a scenario to its command handlers one line at a time. run() reads and counts the lines;
 * runLine() cuts each into a Line, finds the handler by the first word and calls it. The handler
 * works back through the runner: runFrames() moves the world, print() writes output,
 * expectationFailed() records a check. Exceptions from a handler end in runLine(), which turns
 * them into a message and status 2. The failure count, frame step and frame budget carry over from
 * line to line.
 */
#include "engine/automation/script_runner.h"

#include <istream>
#include <ostream>
#include <sstream>

#include "engine/automation/script_error.h"
#include "engine/content/content_error.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace eng {

namespace {
// Cuts the comment off, leaving any # inside "quoted text" alone.
std::string stripComment(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Skips the character after a backslash, so that `\"` does not end the quoted text and
            // a later # stays in it.
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '#') {
            return line.substr(0, i);
        }
    }
    return line;
}
}  // namespace

ScriptRunner::ScriptRunner(World& world, std::ostream& out, std::ostream& err)
    : world_(world), out_(out), err_(err) {
    // Called in the body, when the command table it fills is already built.
    addStandardCommands(*this);
}

ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::addCommand(const std::string& name, Handler handler) { commands_[name] = std::move(handler); }

void ScriptRunner::setFrameStep(float seconds) {
    if (!(seconds >= kMinFrameStep && seconds <= kMaxFrameStep)) {
        std::ostringstream s;
        s << "a frame lasts from " << kMinFrameStep << " to " << kMaxFrameStep << " seconds, not " << seconds;
        throw ScriptError(s.str());
    }
    frameStep_ = seconds;
}

void ScriptRunner::runFrames(int count) {
    // A negative budget means no limit. The whole count is tested before the first frame: with 100
    // left, a wait of 120 runs none and leaves the 100.
    if (frameBudget_ >= 0) {
        if (count > frameBudget_) throw ScriptError("this run may take only " + std::to_string(frameBudget_) + " more frames");
        frameBudget_ -= count;
    }
    for (int i = 0; i < count; ++i) {
        world_.frame(frameStep_);
        // Cleared after each frame, so that one frame's axis input does not act again in the next.
        input().clearFrameAxes();
    }
}

void ScriptRunner::print(const Json& value) { out_ << script::tidy(value).dump() << '\n' << std::flush; }

void ScriptRunner::expectationFailed(const Line& line, const std::string& message) {
    ++failures_;
    err_ << "line " << line.number << ": expectation failed: " << line.text << "\n  " << message << '\n' << std::flush;
}

int ScriptRunner::runText(const std::string& script) {
    std::istringstream in(script);
    return run(in);
}

int ScriptRunner::run(std::istream& script) {
    std::string raw;
    int number = 0;
    while (std::getline(script, raw)) {
        ++number;
        if (runLine(number, raw) != 0) return 2;
    }
    return failures_ > 0 ? 1 : 0;
}

int ScriptRunner::runLine(int number, const std::string& raw) {
    Line line;
    line.number = number;
    try {
        line.text = script::trim(stripComment(raw));
        if (line.text.empty()) return 0;
        // With no blank in the line this is npos, and substr() then takes the whole line as the
        // command.
        const size_t space = line.text.find_first_of(" \t");
        line.command = line.text.substr(0, space);
        line.rest = space == std::string::npos ? "" : script::trim(line.text.substr(space));
        auto it = commands_.find(line.command);
        if (it == commands_.end()) throw ScriptError("unknown command '" + line.command + "'");
        line.words = script::tokenize(line.rest);
        it->second(*this, line);
        return 0;
    } catch (const ScriptError& e) {
        err_ << "line " << number << ": " << e.what() << '\n';
    } catch (const ContentError& e) {
        err_ << "line " << number << ": " << e.what() << '\n';
    } catch (const std::exception& e) {
        err_ << "line " << number << ": error: " << e.what() << '\n';
    }
    err_ << std::flush;
    return 2;
}

}  // namespace eng
