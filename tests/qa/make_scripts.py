#!/usr/bin/env python3
"""Writes the QA-driver scripts of the battle (JSON lines): a player who only taps the field and
answers every dialog. Run it again after changing the plan; the scripts are committed."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
START = 1425556800  # 2015-03-05 21:00:00 in Tokyo
FIELD = [320, 700]


def line(**action):
    return json.dumps(action, ensure_ascii=False)


def answer_dialogs():
    # Whatever is open: the conversation's skip, a message's close, the success dialog's next.
    return [line(press=name, optional=True) for name in ("onSkip", "onClose", "onNext")]


def tapping(taps, every=5):
    out = []
    for i in range(taps):
        out += [line(tap=FIELD), line(wait=0.1)]
        if i % every == every - 1:
            out += answer_dialogs()
    return out


def write(name, comment, actions):
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
        f.write("# " + comment + "\n")
        f.write("\n".join(actions) + "\n")


def opening():
    actions = [line(clock=START), line(wait=1.0)]
    for _ in range(6):
        actions += answer_dialogs() + [line(wait=0.8)]
    return actions


def first_boss():
    actions = opening() + tapping(300)
    return actions + [line(wait=1.0)] + answer_dialogs() + [line(wait=1.0)]


def boss_revenge():
    # At most 23 taps a group (16 to strike 31 HP with 2 a tap, 7 lost while it dies): 90 taps
    # answering the messages see the third kill's message through; 250 taps without answering
    # bring the ninth kill, and the boss's message then keeps the boss alive.
    actions = opening() + tapping(90) + tapping(250, every=10**9)
    actions += [line(wait=1.0), line(press="onClose"), line(wait=31.0), line(dump="timed_out.json"),
                line(wait=1.0), line(press="onEscape"), line(wait=1.0)]
    # Two groups at least (39 taps), so the counter passes 9; the boss must not come by itself.
    actions += tapping(40, every=10**9) + [line(wait=1.5), line(dump="after_escape.json")]
    actions += [line(press="onRevenge"), line(wait=1.0)] + answer_dialogs() + [line(wait=1.0)]
    actions += tapping(120) + [line(wait=1.0)] + answer_dialogs() + [line(wait=1.0)]
    return actions


if __name__ == "__main__":
    write("first_boss.jsonl", "From a fresh save: through the first conversation and messages, then only taps "
          "on the field, past the stage-1 mini-boss into stage 2.", first_boss())
    write("boss_revenge.jsonl", "From a fresh save to the stage-1 mini-boss; its 30 seconds run out, the player "
          "escapes, beats two more groups, and challenges it again with revenge.", boss_revenge())
