#!/usr/bin/env python3
"""Writes a save for measure.mjs: stage 40 (all six fellows), nine kills toward the boss, a hero
strong enough to fight it, past the tutorial. python3 busy_save.py OUT.sqlite"""
import sqlite3
import sys

BOOL, INT, STRING = 0, 1, 4
ROWS = {
    "total_tap_count": (STRING, "1000"),
    "current_stage": (INT, 40),
    "stage_enemy_kill_count": (INT, 9),
    "total_kill_count": (INT, 400),
    "chara_1_power": (STRING, "123456.000000"),
    "coin": (STRING, "1000000"),
}

db = sqlite3.connect(sys.argv[1])
db.execute("PRAGMA page_size=1024")
db.execute("CREATE TABLE IF NOT EXISTS preferences "
           "(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID")
db.executemany("INSERT OR REPLACE INTO preferences VALUES (?, ?, ?)",
               [(key, kind, value) for key, (kind, value) in ROWS.items()])
db.commit()
db.close()
