#!/usr/bin/env python3
"""Runs one battle QA script through the program's headless driver on a fresh save and checks the
save store it leaves: run_qa.py PROGRAM NAME. The script is built afresh from the shipped data
(make_scripts.py), so a change of the hero's power changes the taps, not the outcome."""
import json
import os
import subprocess
import sys
import tempfile

START = 1425556800


def stored(store, key, default="0"):
    return int(store.get(key, default))


def expect(condition, what, store):
    if not condition:
        print("FAILED:", what)
        print(json.dumps(store, ensure_ascii=False, indent=1))
        sys.exit(1)


def check_first_boss(dump, folder):
    s = dump["store"]
    expect(stored(s, "current_stage", "1") == 2, "the stage-1 mini-boss is beaten and stage 2 reached", s)
    after = stored(s, "stage_enemy_kill_count")
    expect(0 <= after <= 8, "the stage's kill counter restarted after the boss", s)
    # Ten kills on stage 1 (nine normal groups and the mini-boss), then the kills of stage 2.
    expect(stored(s, "total_kill_count") == 10 + after, "every kill is counted once", s)
    expect(stored(s, "total_boss_kill_count") == 1, "one boss kill", s)
    # Stages 1 and 2 pay 1 coin a group; the mini-boss of stage 1 pays 1 x 2.0.
    expect(stored(s, "coin") == 9 + 2 + after, "coins of nine groups, the mini-boss and stage 2's kills", s)
    expect(stored(s, "total_coin_count") == stored(s, "coin"), "nothing spent, so the lifetime total is the purse", s)
    expect(stored(s, "wallet_item_count_point") == 1, "the success dialog's dia", s)
    kill_time = stored(s, "enemy_kill_time")
    expect(START < kill_time <= START + dump["time"] + 1, "the last kill's time is the virtual clock's", s)
    expect(stored(s, "total_tap_count") > 0, "taps are counted", s)


def texts(dump):
    return [node.get("text") for node in dump["nodes"] if "text" in node]


def callbacks(dump):
    return [node.get("callback") for node in dump["nodes"] if "callback" in node]


def check_boss_revenge(dump, folder):
    with open(os.path.join(folder, "timed_out.json"), encoding="utf-8") as f:
        timed_out = json.load(f)
    t = timed_out["store"]
    expect("onEscape" in callbacks(timed_out) and "onRetry" in callbacks(timed_out),
           "the failure dialog is open when the time has run out", t)
    expect("0.0" in texts(timed_out), "the boss timer reads 0.0", t)
    expect(stored(t, "stage_enemy_kill_count") == 9 and stored(t, "current_stage", "1") == 1, "still the boss of stage 1", t)
    with open(os.path.join(folder, "after_escape.json"), encoding="utf-8") as f:
        escaped = json.load(f)
    e = escaped["store"]
    expect(stored(e, "stage_enemy_kill_count") == 10, "kills after the escape push the counter to 10", e)
    expect(stored(e, "total_boss_kill_count") == 0 and stored(e, "current_stage", "1") == 1, "no boss came by itself", e)
    expect("onRevenge" in callbacks(escaped), "the revenge button is offered", e)

    s = dump["store"]
    expect(stored(s, "current_stage", "1") == 2, "the revenge beat the mini-boss", s)
    expect(stored(s, "total_boss_kill_count") == 1, "one boss kill", s)
    after = stored(s, "stage_enemy_kill_count")
    # Stage 1: nine groups, the boss escaped from, two more groups (the counter 9 -> 10), the
    # revenge's boss; then stage 2's kills.
    # Every group pays 1 coin on stages 1 and 2, the boss 1 x 2.0.
    expect(stored(s, "coin") == stored(s, "total_kill_count") + 1, "each kill paid once, the boss twice", s)
    expect(stored(s, "total_kill_count") >= 9 + 2 + 1 + after, "nine groups, two after the escape, the boss", s)
    expect(stored(s, "wallet_item_count_point") == 1, "the success dialog's dia; the failure spent none", s)


def main():
    program, check = os.path.abspath(sys.argv[1]), sys.argv[2]
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import make_scripts

    text = make_scripts.script_text(check)
    kept = os.path.join(os.path.dirname(os.path.abspath(__file__)), check + ".jsonl")
    if not os.path.exists(kept) or open(kept, encoding="utf-8").read() != text:
        print(f"note: {kept} differs from the data's plan; run make_scripts.py to refresh it")
    with tempfile.TemporaryDirectory(prefix="mt-qa-") as folder:
        script = os.path.join(folder, check + ".jsonl")
        with open(script, "w", encoding="utf-8") as f:
            f.write(text)
        dump_path = os.path.join(folder, "dump.json")
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        run = subprocess.run([program, "--headless", "--start", "battle", "--seed", "3", "--data-dir", os.path.join(folder, "data"),
                              "--script", script, "--dump", dump_path],
                             cwd=folder, env=env, capture_output=True, text=True, timeout=600)
        if run.returncode != 0:
            print(run.stdout, run.stderr)
            sys.exit(run.returncode)
        with open(dump_path, encoding="utf-8") as f:
            dump = json.load(f)
        globals()["check_" + check](dump, folder)
    print("ok:", os.path.basename(script))


if __name__ == "__main__":
    main()
