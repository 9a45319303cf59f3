#pragma once
// Runs a scenario against a World: one command a line, `#` starts a comment, blank lines are
// skipped. Between commands the world stands still; `wait` runs frames of real time.
//
// Exit status of run(): 0 when every expectation held; 1 when one failed (the run goes on to the
// end, each failure printed with its line); 2 at the first script error (unknown command, object,
// field or method, a bad value, a widget the player could not touch, broken content), which stops
// the run. Messages go to the error stream as "line N: ..."; `get`, `find` and `dump` print one
// JSON value a line on the output stream.
//
// Pointer commands act at the widget's centre through the world's EventSystem, and refuse a
// widget a player could not touch: `click` is a press and release at once, `press` holds until
// `release`, `drag PATH DX DY` presses, moves by DX, DY screen pixels in four steps with a frame
// after each, and releases.
//
// Commands live in a table: addCommand() adds more (or replaces one).
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "engine/automation/script_syntax.h"
#include "engine/core/math.h"
#include "engine/core/type_info.h"

namespace eng {

class World;

class ScriptRunner {
public:
    struct Line {
        int number = 0;
        std::string text;                 // without its comment, trimmed
        std::string command;              // the first word
        std::string rest;                 // what follows it, trimmed
        std::vector<script::Token> words;  // `rest` split into words; offsets into `rest`
    };
    // Throws ScriptError for a line that cannot run; calls expectationFailed() for a check that
    // does not hold.
    using Handler = std::function<void(ScriptRunner&, const Line&)>;

    ScriptRunner(World& world, std::ostream& out, std::ostream& err);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    void addCommand(const std::string& name, Handler handler);
    bool hasCommand(const std::string& name) const { return commands_.count(name) > 0; }

    int run(std::istream& script);
    int runText(const std::string& script);

    World& world() { return world_; }
    std::ostream& out() { return out_; }
    float frameStep() const { return frameStep_; }
    // Frames shorter than this would make any wait run millions of them; longer ones are cut
    // to the engine's 1/3 s anyway. A wait runs at most kMaxWaitFrames (a day at 60 frames/s).
    static constexpr float kMinFrameStep = 1e-4f, kMaxFrameStep = 1.0f;
    static constexpr int kMaxWaitFrames = 24 * 3600 * 60;
    void setFrameStep(float seconds);
    // Runs `count` frames of the frame step.
    void runFrames(int count);
    // Frames the whole run may take (fuzzing: long waits are allowed but would only slow it
    // down); past them a wait is a script error. Unlimited by default.
    void setFrameBudget(long frames) { frameBudget_ = frames; }
    // One JSON value on its own line of the output.
    void print(const Json& value);
    void expectationFailed(const Line& line, const std::string& message);
    int failures() const { return failures_; }
    int expectations() const { return expectations_; }
    void countExpectation() { ++expectations_; }

    // Pointers held down by `press`, by the path they were pressed on; each has its own id, so
    // several can be held at once (gas and steering).
    struct HeldPointer {
        int id = 0;
        Vec2 position{0, 0};  // screen pixels
    };
    std::map<std::string, HeldPointer>& pressed() { return pressed_; }
    int newPointerId() { return nextPointer_++; }

private:
    int runLine(int number, const std::string& raw);

    World& world_;
    std::ostream& out_;
    std::ostream& err_;
    std::map<std::string, Handler> commands_;
    float frameStep_ = 1.0f / 60.0f;
    long frameBudget_ = -1;
    int failures_ = 0;
    int expectations_ = 0;
    std::map<std::string, HeldPointer> pressed_;
    int nextPointer_ = 1;
};

// The standard commands (prefs, device, ads, boot, load, wait, frame, click, press, release,
// drag, key, invoke, find, get, set, dump, expect); the constructor adds them.
void addStandardCommands(ScriptRunner& runner);

}  // namespace eng
