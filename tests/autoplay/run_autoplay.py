#!/usr/bin/env python3
"""Plays the game from a fresh save with one autoplay strategy and checks where it got:
run_autoplay.py PROGRAM STRATEGY SEED [--interrupt P]. The program checks its own rules after every
action (exit 1 names the broken one); this script checks the goal of each strategy. With --interrupt
the game is ended (SIGKILL or a clean quit) and relaunched after an action with probability P, the
rules carried over each cut, and the goal is the same.

Stage bounds, from tools/balance's model of the game's numbers:
- tapper: power 1 at 5 taps a second (5.3 damage a second with criticals) beats the stage-1
  mini-boss (62 HP, 12 s) but never stage 2's (186 HP, 35 s against its 30): stage 2, no further,
  with escapes and revenges on the way.
- idler: sessions of four minutes, hours away between them. The model's active player reaches
  stage 20 after 0.85 hours; the idler buys less often, but the income while away (up to six
  hours' worth after each session) more than makes up for it: at least stage 20 in 0.8 hours of play.
- player: the ending, the battle again after it, and every story row unlocked, in 72 virtual hours.
"""
import csv
import http.server
import json
import os
import plistlib
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
STORY = os.path.join(HERE, "..", "..", "Resources", "gameInfos", "Story.plist")

GOALS = {
    "tapper": {"hours": 0.5, "stage": (2, 2)},
    "idler": {"hours": 0.8, "stage": (20, None)},
    "player": {"hours": 72, "stage": (51, None), "ending": True},
}

# Faults being mended that break a rule: every run plays on past them, and the interrupted player's
# run must still see each (a mark no run shows any more goes, with its fix).
KNOWN = []

# The ad configuration a loopback server answers with: a reward video offered after one kill in
# twenty from stage 6 on.
AD_ANSWER = {"status": 201, "5": [{"ad_network_id": "3", "frequency": "5"}], "release_status": "2",
             "is_ios_release": False}


class AdServer(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = json.dumps(AD_ANSWER).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def serve_ads():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), AdServer)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def fail(what, detail=""):
    print("FAILED:", what)
    if detail:
        print(detail)
    sys.exit(1)


def main():
    program, strategy, seed = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    interrupt = sys.argv[sys.argv.index("--interrupt") + 1] if "--interrupt" in sys.argv else None
    goal = GOALS[strategy]
    extra = ["--interrupt", interrupt] if interrupt else []
    for known in KNOWN:
        extra += ["--known", known]
    server = serve_ads()
    with tempfile.TemporaryDirectory(prefix="mt-autoplay-") as folder:
        dump_path, trace_path = os.path.join(folder, "dump.json"), os.path.join(folder, "trace.csv")
        data = os.path.join(folder, "data")
        os.makedirs(data)
        with open(os.path.join(data, "settings.json"), "w", encoding="utf-8") as f:
            json.dump({"ad_tarn": {"host": f"http://127.0.0.1:{server.server_address[1]}"}}, f)
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        run = subprocess.run([program, "--autoplay", strategy, "--seed", seed, "--hours", str(goal["hours"]),
                              "--data-dir", data, "--dump", dump_path, "--trace", trace_path] + extra,
                             cwd=folder, env=env, capture_output=True, text=True, timeout=900)
        summary = [line for line in run.stdout.splitlines() if line.startswith("autoplay ")]
        print(summary[-1] if summary else "(no summary)")
        broken = [line for line in run.stderr.splitlines() if line.startswith("autoplay ")]
        log = run.stderr
        if run.returncode != 0:
            fail(f"the run ended with code {run.returncode}", broken[-1] if broken else run.stderr[-2000:])
        with open(dump_path, encoding="utf-8") as f:
            dump = json.load(f)
        with open(trace_path, encoding="utf-8") as f:
            trace = list(csv.DictReader(f))

    if interrupt:
        actions = [row["action"] for row in trace]
        if "cut: killed" not in actions or "cut: quit" not in actions:
            fail("the interrupted run was never killed, or never quit, and relaunched")
        print(f"{actions.count('cut: killed')} kills and {actions.count('cut: quit')} quits, each relaunched")
        for known in KNOWN:
            seen = [line for line in broken if "a known fault" in line and known in line]
            if not seen:
                fail(f"the known fault is no longer seen: remove its mark ({known})")
            print(f"known fault, {len(seen)} times: {seen[0]}")

    store = dump["store"]
    stage = int(store.get("current_stage", "1"))
    low, high = goal["stage"]
    if stage < low or (high is not None and stage > high):
        fail(f"{strategy} ended on stage {stage}, expected {low}" + (f" to {high}" if high else " or more"),
             summary[-1] if summary else "")
    if strategy == "tapper":
        actions = [row["action"] for row in trace]
        if "press onEscape" not in actions or "press onRevenge" not in actions:
            fail("the tapper never escaped from a boss and came back to it")
        if int(store.get("coin", "0")) != int(store.get("total_coin_count", "0")):
            fail("the tapper spent coins")
    if strategy == "player":
        if "watch the reward video" not in [row["action"] for row in trace]:
            fail("the player was never offered a reward video, or never watched one")
        # It shared for the share quest, and headless the share page was not opened on the machine.
        if "press onTwitter" not in [row["action"] for row in trace] or "headless: not started: xdg-open" not in log:
            fail("the player never shared, or a share opened a page on the machine")
    if goal.get("ending"):
        if not summary or "the ending seen" not in summary[-1]:
            fail("the player did not reach the ending and come back", summary[-1] if summary else "")
        if dump["scene"] != "MainGame":
            fail(f"after the ending the scene is {dump['scene']!r}, not the battle")
        with open(STORY, "rb") as f:
            keys = [row["key"] for row in plistlib.load(f) if row["key"] not in ("opening", "ending")]
        locked = [k for k in keys if store.get("story_talk_" + k) not in ("true", "1")]
        if locked:
            fail("story rows still locked after the ending: " + ", ".join(locked))
    print("ok:", strategy, "seed", seed)


if __name__ == "__main__":
    main()
