#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments of a scripted loop of deliveries, boosters,
settings changes and new games, then restarts it and checks the store after every kill: it
opens (the game's own start reads it, and SQLite's integrity check passes), every saved group
is all or nothing, and the last group the game acknowledged is there.

The loop is a scenario on the shipped driving scene: each delivery is the mission's own
DoneMission on a new level number, so that, as long as no level is delivered twice,
  CLevel == doneMissions, scores == playerMoney == the sum of mission<i> for i < CLevel,
and a new game keeps exactly cLanguage, cControls, cDifficulty and cMusic.

  kill_harness.py [--game build/loosecargo] [--kills 1000] [--seed 1]
"""
import argparse
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

KEPT = {"cLanguage", "cControls", "cDifficulty", "cMusic"}


def read_store(path):
    con = sqlite3.connect(path)
    try:
        ok = con.execute("PRAGMA integrity_check").fetchone()[0]
        rows = dict(con.execute("SELECT key, value FROM prefs"))
    finally:
        con.close()
    return ok, rows


def problems(rows):
    """Everything that shows a group half-written."""
    out = []
    level = rows.get("CLevel", 0)
    done = rows.get("doneMissions", 0)
    scores = rows.get("scores", 0)
    money = rows.get("playerMoney", 0)
    stars = [rows.get("mission%d" % i) for i in range(level)]
    if level != done:
        out.append("CLevel %d but doneMissions %d" % (level, done))
    if None in stars:
        out.append("a delivered level has no stars: %s" % stars)
    elif scores != money or money != sum(stars):
        out.append("scores %d, money %d, stars %d" % (scores, money, sum(stars)))
    if any(k.startswith("mission") and int(k[7:]) >= level for k in rows):
        out.append("stars saved past CLevel %d" % level)
    if not KEPT <= set(rows):
        out.append("a kept setting is missing: %s" % sorted(KEPT - set(rows)))
    # Settings are written as one group: music, controls and graphics always agree.
    m = rows.get("cMusic", 10)
    if rows.get("cControls", 0) != m % 3:
        out.append("settings half-written: cMusic %d, cControls %s" % (m, rows.get("cControls")))
    return out


def scenario(rows, groups, rng):
    """A scenario from the store's state; returns it and the doneMissions expected after each
    acknowledged group (None after a new game)."""
    level = rows.get("CLevel", 0)
    done = rows.get("doneMissions", 0)
    lines = ["load F", "wait 0.5", "click btnMStart", "wait 0.3",
             "click btn%s" % rng.choice(["Cargo", "Time", "Speed"]), "click btnStoreContinue", "wait 0.1"]
    expected = []
    for _ in range(groups):
        r = rng.random()
        if r < 0.08:
            lines += ["invoke SaveData NewGame", "get prefs.doneMissions"]
            level = done = 0
            expected.append(None)
        elif r < 0.25:
            music = rng.randrange(11)
            lines += ["invoke SaveData SaveSettings %d %d %d" % (music % 3, music, rng.choice([-1, 0, 1])),
                      "get prefs.doneMissions"]
            expected.append(done if done else None)
        else:
            lines += ["set GameManager.cMission %d" % level,
                      'invoke Mission 0.Mission SetMission %d "DestinationPoints/DestinationPoint 8" 0'
                      % rng.randrange(5),
                      "invoke Mission 0.Mission StartMission",
                      "invoke Mission 0.Mission DoneMission",
                      "get prefs.doneMissions"]
            level += 1
            done += 1
            expected.append(done)
        if rng.random() < 0.1:
            lines.append("wait 0.05")
    return "\n".join(lines) + "\n", expected


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default="build/loosecargo")
    ap.add_argument("--kills", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    data = tempfile.mkdtemp(prefix="lc_kill_")
    store = os.path.join(data, "prefs.sqlite3")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")
    # Seed the kept settings so that a half-done new game shows.
    subprocess.run([args.game, "--headless", "--data-dir", data, "--script", "-"], env=env, check=True,
                   input=b"invoke SaveData SaveSettings 0 3 1\ninvoke SaveData NewGame\n",
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    kills = groups_checked = acked_total = failures = 0
    in_write = 0
    started = time.time()
    while kills < args.kills:
        ok, rows = read_store(store)
        script, expected = scenario(rows, 400, rng)
        path = os.path.join(data, "loop.lcs")
        with open(path, "w") as f:
            f.write(script)
        p = subprocess.Popen([args.game, "--headless", "--data-dir", data, "--script", path], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        time.sleep(rng.uniform(0.05, 1.0))
        journal = os.path.exists(store + "-journal")
        p.send_signal(signal.SIGKILL)
        out, err = p.communicate()
        kills += 1
        in_write += journal
        acked = out.decode().splitlines()
        acked_total += len(acked)
        # The game's own start must open the store as it is (a hot journal is rolled back).
        check = subprocess.run([args.game, "--headless", "--data-dir", data, "--script", "-"], env=env,
                               input=b"get prefs.doneMissions\n", capture_output=True)
        bad = []
        if check.returncode != 0 or b"not a readable store" in check.stderr or b"cannot" in check.stderr:
            bad.append("the game could not open the store: " + check.stderr.decode()[-300:])
        ok, rows = read_store(store)
        if ok != "ok":
            bad.append("integrity check: " + ok)
        bad += problems(rows)
        # The last acknowledged group, or the one after it, is the state on disk.
        done = rows.get("doneMissions")
        n = len(acked)
        allowed = [expected[n - 1] if n else "start"]
        if n < len(expected):
            allowed.append(expected[n])
        if n == 0:
            allowed = None  # killed before the first acknowledgement: any consistent state
        if allowed is not None and done not in allowed:
            bad.append("after %d acknowledged groups doneMissions is %s, expected one of %s" % (n, done, allowed))
        groups_checked += 1
        if bad:
            failures += 1
            print("kill %d: %s" % (kills, "; ".join(bad)), flush=True)
        if kills % 100 == 0:
            print("%d kills, %d during a write (journal present), %d groups acknowledged, %d failures, %.0f s"
                  % (kills, in_write, acked_total, failures, time.time() - started), flush=True)
    print("RESULT: %d kills survived with %d failures; %d kills while a transaction was open (journal present); "
          "%d groups acknowledged before the kills; store checked %d times (integrity, all-or-nothing groups, "
          "last acknowledged group)" % (kills, failures, in_write, acked_total, groups_checked))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
