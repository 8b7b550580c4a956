#!/usr/bin/env python3
"""The battle's QA-driver scripts (JSON lines): a player who only taps the field, ten times a
second, and answers every dialog. How many taps each step takes follows from the hero's power in
the shipped data, so the CTest builds the scripts afresh (run_qa.py); running this file writes the
copies kept beside it for reading and for running by hand."""
import json
import math
import os
import plistlib

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.join(HERE, "..", "..", "Resources")
START = 1425556800  # 2015-03-05 21:00:00 in Tokyo
FIELD = [320, 700]
STAGE1_HP = 31.0
# Taps lost while a group dies (0.7 s) and while the next pops in.
DYING_TAPS = 8


def hero_power():
    with open(os.path.join(RESOURCES, "gameInfos", "MainCharacter.plist"), "rb") as f:
        return max(1, int(plistlib.load(f)["defaultPower"]))


def line(**action):
    return json.dumps(action, ensure_ascii=False)


def answer_dialogs():
    # Whatever is open: the conversation's skip, a message's close, the success dialog's next.
    return [line(press=name, optional=True) for name in ("onSkip", "onClose", "onNext")]


def tapping(taps, answer_every=None):
    out = []
    for i in range(taps):
        out += [line(tap=FIELD), line(wait=0.1)]
        if answer_every and i % answer_every == answer_every - 1:
            out += answer_dialogs()
    return out


def settle():
    out = []
    for _ in range(4):
        out += [line(wait=0.8)] + answer_dialogs()
    return out + [line(wait=0.8)]


class Plan:
    def __init__(self, power):
        self.group = math.ceil(STAGE1_HP / power) + DYING_TAPS
        self.boss = math.ceil(2 * STAGE1_HP / power) + DYING_TAPS

    def to_first_boss(self):
        # Three groups answering the messages (the third kill's message among them); then the
        # other six without answering: the boss's message, when it comes, holds the boss back.
        actions = [line(clock=START)] + settle()
        actions += tapping(3 * self.group + 10, answer_every=5) + settle()
        return actions + tapping(6 * self.group + 20) + [line(wait=1.0)]

    def beat_boss(self):
        # Its message closed, the boss struck down; the success dialog and the messages after it.
        return answer_dialogs() + [line(wait=1.0)] + tapping(self.boss + 5, answer_every=5) + settle()

    def first_boss(self):
        return self.to_first_boss() + self.beat_boss() + tapping(20) + [line(wait=1.0)]

    def boss_revenge(self):
        actions = self.to_first_boss()
        actions += [line(press="onClose"), line(wait=31.0), line(dump="timed_out.json"), line(wait=1.0),
                    line(press="onEscape"), line(wait=1.0)]
        # Two groups more, not three: the counter passes 9 and the boss must not come by itself.
        actions += tapping(2 * self.group + 5) + [line(wait=1.5), line(dump="after_escape.json")]
        actions += [line(press="onRevenge"), line(wait=1.0)]
        return actions + self.beat_boss() + tapping(20) + [line(wait=1.0)]


SCRIPTS = {
    "first_boss": "From a fresh save: through the first conversation and messages, then only taps on the "
                  "field, past the stage-1 mini-boss into stage 2.",
    "boss_revenge": "From a fresh save to the stage-1 mini-boss; its 30 seconds run out, the player escapes, "
                    "beats two more groups, and challenges it again with revenge.",
}


def script_text(name, power=None):
    actions = getattr(Plan(power or hero_power()), name)()
    return "# " + SCRIPTS[name] + "\n" + "\n".join(actions) + "\n"


if __name__ == "__main__":
    for name in SCRIPTS:
        with open(os.path.join(HERE, name + ".jsonl"), "w", encoding="utf-8") as f:
            f.write(script_text(name))
