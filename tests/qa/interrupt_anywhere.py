#!/usr/bin/env python3
"""Interrupt anywhere: a scripted first hour of play, cut after each of its steps in turn, once by
SIGKILL of the program and once by a clean quit, then relaunched for a minute of play.
interrupt_anywhere.py PROGRAM [--show] [--only STEP]

The first hour (18 virtual minutes of a player who does everything once): the opening, the tutorial
to its end, the first bosses, a coin level-up and an evolution, a shop purchase, a quest reward, a
skill, the special attack, a reward video and a story replay. The uncut run is the reference: it must reach each of these, and it tells what a cut owes
(what the covers open at the cut pay once answered). After every relaunch:
- every coin and dia earned before the cut is there, or is paid within the minute;
- nothing is paid twice: the dia are exactly those of the cut, what it owed, and one a boss beaten
  in the minute;
- no tutorial step or story row is lost, and the stage never goes back.
Findings of faults being mended are marked in KNOWN with the fault and the cuts it explains; a mark
that explains no finding any more fails the test, so it goes with its fix. --show prints the uncut
hour step by step; --only STEP cuts after that step alone."""
import concurrent.futures
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "autoplay"))
import run_autoplay  # noqa: E402  its loopback ad server offers the reward videos

# A video offered after one kill in four from stage 6 on, so the hour sees one soon.
run_autoplay.AD_ANSWER["5"][0]["frequency"] = "25"

START = 1425556800
FIELD = [320, 700]
SEED = "1"
# The tabs of the under menu, left to right: strengthening, shop, quest, story, setting.
TAB = {"strength": [64, 54], "shop": [192, 54], "quest": [320, 54], "story": [448, 54]}
# Presses that answer a cover without spending anything.
ANSWERS = ("onSkip", "onClose", "onNext", "onNo")

# Faults being mended, each with the cuts it fails today: the cut (its dump and what it owed) and
# the findings it explains. A mark that explains no finding any more fails the test: remove it
# with its fix, and the cuts it covered must then pass.
KNOWN = []


def line(**action):
    return json.dumps(action, ensure_ascii=False)


def taps(seconds, every=0.1):
    out = []
    for _ in range(int(round(seconds / every))):
        out += [line(tap=FIELD), line(wait=every)]
    return out


def answer(names=ANSWERS):
    return [line(wait=0.8)] + [line(press=name, optional=True) for name in names]


class Plan:
    """The first hour as named steps; each is a few script lines."""

    def __init__(self):
        self.steps = []
        self.kinds = []
        self.counts = {}

    def add(self, name, lines, kind="act"):
        n = self.counts.get(name, 0) + 1
        self.counts[name] = n
        self.steps.append((f"{name} #{n}" if n > 1 or name.startswith("play") else name, lines))
        self.kinds.append(kind)

    def answers(self, rounds, names=ANSWERS):
        for _ in range(rounds):
            self.add("answer", answer(names), kind="answer" if set(names) <= set(ANSWERS) else "act")

    def play(self, blocks, seconds=3, names=ANSWERS, together=False):
        """Blocks of taps on the field, each followed by a round of answers (in the same step when
        together: a cut lands between blocks only)."""
        kind = "play" if set(names) <= set(ANSWERS) else "act"
        for _ in range(blocks):
            if together:
                self.add("play", taps(seconds) + answer(names), kind=kind)
            else:
                self.add("play", taps(seconds), kind="play")
                self.answers(1, names)

    def tab(self, which):
        self.add(f"open the {which} tab", [line(tap=TAB[which]), line(wait=0.6)])

    def buy_levels(self, presses=8):
        lines = [line(tap=TAB["strength"]), line(wait=0.6)]
        for _ in range(presses):
            lines += [line(press="strength-btn-1", optional=True), line(wait=0.3)]
        lines += [line(press="onUnderLayerToggle", optional=True), line(wait=0.6)]
        self.add("coin level-ups", lines)

    def close_panel(self):
        self.add("close the panel", [line(press="onUnderLayerToggle", optional=True), line(wait=0.6)])


def first_hour():
    p = Plan()
    p.add("the opening", [line(clock=START), line(settle=5), line(wait=12)])
    p.add("the first conversation", [line(wait=22)])
    p.answers(4)
    p.play(7)  # the third kill's messages: the strengthening tab appears
    p.tab("strength")
    p.add("a coin level-up", [line(press="strength-btn-1", optional=True), line(wait=0.6)])
    p.close_panel()
    p.play(8)  # the mini-boss of stage 1 and its success dialog
    p.answers(3)
    p.tab("shop")  # the shop's message
    p.answers(1)
    p.close_panel()
    p.play(14)  # stage 2 to its boss: the skill's message
    p.add("a skill", [line(press="onSkill", optional=True), line(wait=0.6)])
    p.play(10)
    p.answers(4)  # stage 3's success: the last message, the coins, the conversation
    p.buy_levels()
    p.tab("quest")
    p.add("ask for a quest's reward", [line(press="quest-btn-2", optional=True), line(wait=1.0)])
    p.add("a quest reward", [line(press="onYes", optional=True), line(wait=0.6)])
    p.close_panel()
    p.tab("shop")
    p.add("ask for the critical time", [line(press="shop-btn-1", optional=True), line(wait=1.0)])
    p.add("a shop purchase", [line(press="onYes", optional=True), line(wait=0.6)])
    p.answers(1)
    p.close_panel()
    p.play(4)
    for _ in range(6):  # stages 4 and 5, the first chapter's boss and its conversations
        p.buy_levels()
        p.play(3, seconds=8, together=True)
    p.add("the special attack", [line(press="onSpAttack", optional=True), line(wait=3.0)])
    p.answers(2)
    # The reward video's offer comes now and then after a kill: the player takes the first.
    for _ in range(3):
        p.play(1, seconds=8, names=("onSkip", "onClose", "onNext", "onYes"), together=True)
    p.add("a reward video", [line(press="onYes", optional=True), line(wait=4)])
    p.answers(2)
    p.tab("story")
    p.add("a story replay", [line(press="opening", optional=True), line(wait=5)])
    p.add("the replay ends", [line(wait=30)])
    p.answers(3)
    # The next boss is too strong yet: escaped, the groups before it pay for the evolution.
    for _ in range(13):
        p.buy_levels()
        p.play(2, seconds=8, names=ANSWERS + ("onEscape",), together=True)
    # Level 25 is reached: the coins for the evolution.
    p.play(11, seconds=8, names=ANSWERS + ("onEscape",), together=True)
    p.tab("strength")
    p.add("an evolution", [line(press="strength-btn-1", optional=True), line(wait=0.6)])
    p.answers(2)
    p.close_panel()
    p.play(3)
    return p


# What the uncut hour must reach, at the end of the named step: (step, what, test of the dumps
# before and after it).
MILESTONES = [
    ("the opening", "the opening plays", lambda b, a: a["scene"] == "opening"),
    ("a coin level-up", "a level bought with coins", lambda b, a: number(a, "chara_1_level", 1) == 2),
    ("a skill", "the hero's skill fired", lambda b, a: number(a, "total_skill_count") == 1),
    ("a quest reward", "a quest's dia taken", lambda b, a: dia(a) == dia(b) + 1),
    ("a shop purchase", "a shop item bought with dia", lambda b, a: dia(a) < dia(b)),
    ("the special attack", "the special attack fired", lambda b, a: number(b, "sp_attack_enemy_count") == 20
     and number(a, "sp_attack_enemy_count") == 0),
    ("a story replay", "the opening replayed", lambda b, a: a["scene"] == "opening"),
    ("the replay ends", "back in the battle", lambda b, a: a["scene"] == "MainGame"),
    ("an evolution", "the hero evolved with coins", lambda b, a: number(a, "chara_1_evolution_no", 1) == 2),
]


def check_reference(names, reference):
    wrong = []
    for step, what, test in MILESTONES:
        i = names.index(step)
        if not test(reference[i - 1], reference[i]):
            wrong.append(f"the uncut hour missed {what} at {step!r}")
    end = reference[-1]
    if "story_talk_tutorial_after" not in true_keys(end) or stage(end) < 9 or bosses(end) < 8:
        wrong.append(f"the uncut hour ended on stage {stage(end)} with {bosses(end)} bosses, the tutorial "
                     f"{'done' if 'story_talk_tutorial_after' in true_keys(end) else 'not done'}")
    videos = [c for c in end["host"] if c["method"] == "showVideo"]
    if not videos:
        wrong.append("the uncut hour saw no reward video")
    return wrong


def dump_path(folder, index):
    return os.path.join(folder, f"r{index:03d}.json")


def run(program, data, script_lines, folder, name, hold=False):
    """Runs the program on a script; with hold, kills it at the script's last line."""
    script = os.path.join(folder, name + ".jsonl")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(script_lines) + "\n")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    command = [program, "--headless", "--seed", SEED, "--data-dir", data, "--script", script]
    if not hold:
        done = subprocess.run(command, cwd=folder, env=env, capture_output=True, text=True, timeout=300)
        if done.returncode != 0:
            raise RuntimeError(f"{name}: exit {done.returncode}: {done.stderr[-1500:]}")
        return
    child = subprocess.Popen(command, cwd=folder, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             text=True)
    for said in child.stdout:
        if said.startswith("qa: holding at "):
            break
    else:
        child.wait()
        raise RuntimeError(f"{name}: ended ({child.returncode}) before its hold")
    child.send_signal(signal.SIGKILL)
    child.wait()
    child.stdout.close()
    if child.returncode != -signal.SIGKILL:
        raise RuntimeError(f"{name}: ended with {child.returncode}, not by the kill")


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def number(dump, key, default=0):
    return int(float(dump["store"].get(key, default)))


def coins(d):
    return number(d, "coin")


def dia(d):
    return number(d, "wallet_item_count_point")


def stage(d):
    return number(d, "current_stage", 1)


def bosses(d):
    return number(d, "total_boss_kill_count")


def kills(d):
    return number(d, "total_kill_count")


def true_keys(d, prefixes=("story_talk_", "story_log_")):
    return {k for k, v in d["store"].items() if k.startswith(prefixes) and v in ("true", "1")}


def covers(d):
    """The answers a cover on the screen offers (none: the battle is in the player's hands)."""
    return [n["callback"] for n in d["nodes"] if n.get("callback") in ANSWERS + ("onYes", "onRetry")]


def tabs(d):
    return sorted(n.get("tag", 0) for n in d["nodes"] if n.get("callback") == "onMenu")


def owed(reference, kinds, k):
    """What the covers open after step k pay once answered, by the uncut run: the change over the
    steps that follow while a cover stays open, they only tap and answer, and no new kill happens."""
    j = k
    while (j + 1 < len(reference) and covers(reference[j]) and kinds[j + 1] in ("answer", "play") and
           kills(reference[j + 1]) == kills(reference[k])):
        j += 1
    before, after = reference[k], reference[j]
    paid_coins = coins(after) - coins(before) if kills(after) == kills(before) else 0
    return {"dia": dia(after) - dia(before), "coins": paid_coins,
            "keys": true_keys(after) - true_keys(before), "tabs": set(tabs(after)) - set(tabs(before))}


def relaunch_lines(clock):
    # A minute of the battle as a player plays it: taps and answers that spend nothing, then the
    # covers answered without a tap, so no reward is left pending at the dump.
    out = [line(clock=clock), line(settle=5), line(wait=8)]
    for _ in range(20):
        out += answer() + taps(2)
    for _ in range(4):
        out += answer()
    return out


def check(cut, after, debt):
    """What is wrong after the relaunch; empty when nothing is."""
    wrong = []
    if after["scene"] != "MainGame":
        wrong.append(f"the relaunch ended on {after['scene']!r}, not the battle")
    if stage(after) < stage(cut):
        wrong.append(f"the stage went back: {stage(cut)} -> {stage(after)}")
    for name, read in (("kills", kills), ("bosses beaten", bosses)):
        if read(after) < read(cut):
            wrong.append(f"{name} went back: {read(cut)} -> {read(after)}")
    if coins(after) < coins(cut) + debt["coins"]:
        wrong.append(f"coins: {coins(cut)} at the cut, {debt['coins']} owed, {coins(after)} after")
    # Every dia of the cut, what it owed, and one a boss of the minute: no more, no less.
    expected = dia(cut) + debt["dia"] + bosses(after) - bosses(cut)
    if dia(after) != expected:
        wrong.append(f"dia: {dia(cut)} at the cut, {debt['dia']} owed, {bosses(after) - bosses(cut)} bosses "
                     f"in the minute: {expected} expected, {dia(after)} after")
    lost = (true_keys(cut) | debt["keys"]) - true_keys(after)
    if lost:
        wrong.append("story rows lost: " + ", ".join(sorted(lost)))
    if cut["scene"] == "MainGame" and after["scene"] == "MainGame":
        missing = (set(tabs(cut)) | debt["tabs"]) - set(tabs(after))
        if missing:
            wrong.append(f"tutorial steps lost: the tabs {sorted(missing)} no longer show")
    return wrong


def main():
    program = os.path.abspath(sys.argv[1])
    show = "--show" in sys.argv
    only = sys.argv[sys.argv.index("--only") + 1] if "--only" in sys.argv else None
    began = time.monotonic()
    server = run_autoplay.serve_ads()
    port = server.server_address[1]
    plan = first_hour()
    names = [name for name, _ in plan.steps]
    assert len(set(names)) == len(names), "step names are unique"

    with tempfile.TemporaryDirectory(prefix="mt-interrupt-") as top:
        def fresh(name):
            folder = os.path.join(top, name)
            data = os.path.join(folder, "data")
            os.makedirs(data)
            with open(os.path.join(data, "settings.json"), "w", encoding="utf-8") as f:
                json.dump({"ad_tarn": {"host": f"http://127.0.0.1:{port}"}}, f)
            return folder, data

        # The uncut run, dumped after every step.
        folder, data = fresh("reference")
        lines = []
        for i, (_, step) in enumerate(plan.steps):
            lines += step + [line(dump=dump_path(folder, i))]
        run(program, data, lines, folder, "reference")
        reference = [load(dump_path(folder, i)) for i in range(len(plan.steps))]
        missed = check_reference(names, reference)
        if show:
            for i, (name, d) in enumerate(zip(names, reference)):
                texts = [n["text"] for n in d["nodes"] if n.get("text")][:14]
                print(f"{i:3d} {name:28s} {d['scene']:8s} t={d['time']:6.0f} stg={stage(d)} kills={kills(d)} "
                      f"coin={coins(d)} dia={dia(d)} lvl={number(d, 'chara_1_level', 1)} covers={covers(d)} "
                      f"tabs={tabs(d)} evo={number(d, 'chara_1_evolution_no', 1)} "
                      f"sp={number(d, 'sp_attack_enemy_count')} {texts}")
            print("\n".join(missed) or "every milestone reached")
            return
        if missed:
            print("FAILED: the plan no longer plays the whole hour (tests/qa/interrupt_anywhere.py --show):")
            print("\n".join(missed))
            sys.exit(1)

        def cut(index, how):
            name = f"{index:03d}-{how}"
            folder, data = fresh(name)
            prefix = []
            for _, step in plan.steps[:index + 1]:
                prefix += step
            at_cut = os.path.join(folder, "cut.json")
            prefix.append(line(dump=at_cut))
            if how == "kill":
                prefix.append(line(hold=120))
            run(program, data, prefix, folder, "prefix", hold=how == "kill")
            before = load(at_cut)
            after_path = os.path.join(folder, "after.json")
            run(program, data, relaunch_lines(int(before["clock"]) + 10) + [line(dump=after_path)], folder,
                "relaunch")
            debt = owed(reference, plan.kinds, index)
            wrong = check(before, load(after_path), debt)
            shutil.rmtree(folder, ignore_errors=True)
            found = []
            for finding in wrong:
                marks = [m for m, known in enumerate(KNOWN)
                         if known["cut"](before, debt) and finding.startswith(known["finding"])]
                found.append((finding, marks[0] if marks else None))
            return found

        jobs = [(i, how) for i in range(len(plan.steps)) for how in ("kill", "quit")
                if only is None or names[i] == only]
        workers = max(1, min(6, (os.cpu_count() or 2) - 1))
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            results = list(pool.map(lambda job: cut(*job), jobs))

    failures, excused = [], {m: [] for m in range(len(KNOWN))}
    for (i, how), found in zip(jobs, results):
        where = f"cut after {names[i]!r} ({how})"
        real = [finding for finding, mark in found if mark is None]
        if real:
            failures.append(where + ": " + "; ".join(real))
        for finding, mark in found:
            if mark is not None:
                excused[mark].append(where)
    spent = time.monotonic() - began
    print(f"interrupt anywhere: {len(plan.steps)} steps, {len(jobs)} cuts, {spent:.1f} s")
    for m, known in enumerate(KNOWN):
        cuts = sorted(set(excused[m]), key=excused[m].index)
        print(f"known fault, {len(cuts)} cuts: {known['fault']}")
        for where in cuts:
            print("   ", where)
        if not cuts and only is None:
            failures.append(f"no cut shows the known fault any more: remove its mark ({known['fault']})")
    for problem in failures:
        print("FAILED:", problem)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
