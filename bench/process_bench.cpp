// The game as a player starts it: the build's own executable run as a process of its own, in a
// window (on $DISPLAY, else SDL's offscreen video driver), on a scratch data folder.
//   - process start to its first frame shown: the time the game logs, and within it the shader
//     warm-up the renderer does right after that frame's swap (so the picture was up that much
//     earlier than the line says);
//   - the --benchmark delivery at graphics level 1 (the level this machine's menu rate chooses):
//     frame times, draw calls and resident memory without the GL driver's own mappings.
// The figures are the process's own, start-up costs (libraries, statics) included.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

fs::path gameExecutable() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path() / "loosecargo";
}

// A scratch HOME and data folder per run, so each starts as a fresh install would.
fs::path scratchDir() {
    static int runs = 0;
    const fs::path dir = fs::temp_directory_path() / ("lc_process_bench_" + std::to_string(getpid())) /
                         std::to_string(runs++);
    fs::create_directories(dir / "home");
    return dir;
}

// Runs the game with `args`; `line` hears each line it writes to standard error and output
// (merged) and returns false to end it there (SIGTERM: the game's quit). Returns the exit status.
template <class OnLine>
int runGame(const std::vector<std::string>& args, OnLine line) {
    const fs::path dir = scratchDir();
    int out[2];
    if (pipe(out) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        setenv("HOME", (dir / "home").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const std::string exe = gameExecutable().string(), dataDir = (dir / "data").string();
        std::vector<const char*> argv{exe.c_str(), "--data-dir", dataDir.c_str()};
        for (const std::string& a : args) argv.push_back(a.c_str());
        argv.push_back(nullptr);
        execv(exe.c_str(), const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    close(out[1]);
    FILE* in = fdopen(out[0], "r");
    bool stopped = false;
    char buf[4096];
    while (in && std::fgets(buf, sizeof buf, in))
        if (!stopped && !line(std::string(buf))) {
            kill(pid, SIGTERM);
            stopped = true;
        }
    if (in) std::fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The number just before `tail` in a line that holds `head`; negative when it does not.
double numberIn(const std::string& line, const char* head, const char* tail) {
    const size_t h = line.find(head);
    if (h == std::string::npos) return -1;
    const size_t t = line.find(tail, h);
    if (t == std::string::npos) return -1;
    return std::strtod(line.c_str() + h + std::string(head).size(), nullptr);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_ProcessStartToFirstFrame(benchmark::State& state) {
    if (!fs::exists(gameExecutable())) {
        state.SkipWithError("no loosecargo beside lc_bench");
        return;
    }
    std::vector<double> shown, warm;
    for (auto _ : state) {
        double shownMs = -1, warmMs = 0;
        runGame({}, [&](const std::string& l) {
            if (double w = numberIn(l, "shaders warmed up in ", " ms"); w >= 0) warmMs = w;
            shownMs = numberIn(l, "first frame shown ", " ms after start");
            return shownMs < 0;
        });
        if (shownMs < 0) {
            state.SkipWithError("the game logged no first frame (no GL?)");
            return;
        }
        shown.push_back(shownMs);
        warm.push_back(warmMs);
    }
    state.counters["firstFrameLoggedMs"] = median(shown);
    state.counters["warmUpAfterSwapMs"] = median(warm);
    std::vector<double> before(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) before[i] = shown[i] - warm[i];
    state.counters["firstFrameSwappedMs"] = median(before);
}
BENCHMARK(BM_ProcessStartToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg: the graphics level drawn at.
void BM_ProcessBenchmarkDelivery(benchmark::State& state) {
    if (!fs::exists(gameExecutable())) {
        state.SkipWithError("no loosecargo beside lc_bench");
        return;
    }
    nlohmann::json result;
    for (auto _ : state) {
        const int status = runGame({"--benchmark", "--graphics", std::to_string(state.range(0)), "--frames", "900"},
                                   [&](const std::string& l) {
                                       if (!l.empty() && l[0] == '{') result = nlohmann::json::parse(l, nullptr, false);
                                       return true;
                                   });
        if (status != 0 || !result.is_object()) {
            state.SkipWithError("the game's benchmark run failed");
            return;
        }
    }
    const nlohmann::json& f = result["frameMs"];
    state.counters["frameMedianMs"] = f.value("median", 0.0);
    state.counters["frameP95Ms"] = f.value("p95", 0.0);
    state.counters["worstOverMedian"] = f.value("median", 0.0) > 0 ? f.value("worst", 0.0) / f.value("median", 1.0) : 0;
    state.counters["drawCalls"] = result.value("drawCalls", 0.0);
    state.counters["residentMB"] = result.value("residentMB", 0.0);
    state.counters["ownResidentMB"] = result.value("ownResidentMB", 0.0);
}
BENCHMARK(BM_ProcessBenchmarkDelivery)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
