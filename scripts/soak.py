#!/usr/bin/env python3
"""Plays LEVELS levels in a row in one run of the game (the sanitizer build by default):
deliveries into the destination's trigger, failures, retries, skips for a watched ad, ads
closed early, boosters and direct scene changes, and samples the resident memory after every
level. The game runs one scenario read from a pipe, so each step can follow what the last one
printed. Fails on a script error, a sanitizer report or memory that keeps growing.

  soak.py [--game build-asan/loosecargo] [--levels 200] [--seed 1]
"""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile
import time


class Game:
    def __init__(self, binary, data, env):
        self.p = subprocess.Popen([binary, "--headless", "--data-dir", data, "--script", "-"], env=env,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=open(data + "/game.log", "w"),
                                  text=True, bufsize=1)

    def do(self, *lines):
        for line in lines:
            self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def get(self, path):
        self.do("get " + path)
        line = self.p.stdout.readline()
        if not line:
            raise RuntimeError("the game stopped (see game.log)")
        return json.loads(line)

    def rss_kb(self):
        with open("/proc/%d/status" % self.p.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default="build-asan/loosecargo")
    ap.add_argument("--levels", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    data = tempfile.mkdtemp(prefix="lc_soak_")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy",
               ASAN_OPTIONS="detect_leaks=1:abort_on_error=1", UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    g = Game(args.game, data, env)
    counts = dict(deliveries=0, failures=0, retries=0, skips=0, closed_ads=0, boosters=0, reloads=0)
    rss = []
    started = time.time()
    g.do("prefs clear", "load F", "wait 0.5")
    levels = 0
    while levels < args.levels:
        mission = g.get("Mission.cMission")
        if not mission:
            raise RuntimeError("no running mission at level %s" % g.get("prefs.CLevel"))
        g.do("click btnMStart", "wait 0.4")
        if rng.random() < 0.5:
            g.do("click btn" + rng.choice(["Cargo", "Time", "Speed"]))
            counts["boosters"] += 1
        g.do("click btnStoreContinue", "wait 0.3")
        r = rng.random()
        if r < 0.6:
            # Into the destination's trigger, as the drive would end.
            dp = g.get(mission + ".Mission.destinationPoint")
            pos = g.get(dp + ".Transform.position")
            g.do("set Truck 0.Transform.position [%f, %f, %f]" % (pos[0], pos[1] + 1.0, pos[2]), "wait 1.5")
            if not g.get(mission + ".Mission.doneMission"):
                g.do("invoke %s.Mission DoneMission" % mission, "wait 1.5")
            counts["deliveries"] += 1
            g.do("click btnMDContinue", "wait 1")
            levels += 1
        else:
            g.do("invoke %s.Mission FMission" % mission, "wait 1.5")
            counts["failures"] += 1
            r = rng.random()
            if r < 0.4:
                g.do("click btnMFRestart", "wait 1")
                counts["retries"] += 1
            elif r < 0.55:
                g.do("click btnMFAds", "ads close", "wait 1", "click btnMFRestart", "wait 1")
                counts["closed_ads"] += 1
                counts["retries"] += 1
            else:
                g.do("click btnMFAds", "ads finish", "wait 1")
                counts["skips"] += 1
                levels += 1
        if rng.random() < 0.05:
            g.do("load F", "wait 0.5")
            counts["reloads"] += 1
        g.do("wait 0.2")
        g.get("scene.name")  # in step with the game before measuring
        rss.append(g.rss_kb())
        if levels % 20 == 0 and rss:
            print("level %d: %d MB resident, %.0f s" % (levels, rss[-1] // 1024, time.time() - started), flush=True)
    level = g.get("prefs.CLevel")
    # Headless runs are deterministic: the same seed gives the same end state in every build.
    state = g.get("state.hash")
    g.p.stdin.close()
    status = g.p.wait()
    log = open(data + "/game.log").read()
    reports = [l for l in log.splitlines() if "runtime error" in l or "ERROR: AddressSanitizer" in l
               or "LeakSanitizer" in l or l.startswith("line ")]
    early = max(rss[len(rss) // 10: len(rss) // 5] or rss[:1])
    late = max(rss[-len(rss) // 5:])
    print("RESULT: %d levels played (saved level %s), %s; peak resident memory %d MB, %d MB after the first "
          "tenth of the run, %d MB in the last fifth; end state hash %s; exit status %d; %d sanitizer reports or "
          "script errors; %.0f s"
          % (levels, level, ", ".join("%d %s" % (v, k.replace("_", " ")) for k, v in counts.items()),
             max(rss) // 1024, early // 1024, late // 1024, state, status, len(reports), time.time() - started))
    for r in reports[:10]:
        print("  " + r)
    grew = late > early * 1.10 + 8 * 1024
    if grew:
        print("memory grew by more than 10 % after the first levels")
    return 1 if status != 0 or reports or grew else 0


if __name__ == "__main__":
    sys.exit(main())
