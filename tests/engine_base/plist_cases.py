#!/usr/bin/env python3
"""Writes plists with Python's own plistlib, and what plistlib reads back from each, for the reader's
cross-check: plist_cases.py OUTDIR makes OUTDIR/<case>.plist and OUTDIR/expected.json."""
import base64
import datetime
import json
import os
import plistlib
import sys


def describe(value):
    """A JSON form that keeps the plist type of every value (JSON alone would blur int and real)."""
    if isinstance(value, bool):
        return {"bool": value}
    if isinstance(value, int):
        return {"int": str(value)}
    if isinstance(value, float):
        return {"real": repr(value)}
    if isinstance(value, str):
        return {"string": value}
    if isinstance(value, bytes):
        return {"data": base64.b64encode(value).decode()}
    if isinstance(value, datetime.datetime):
        return {"date": value.strftime("%Y-%m-%dT%H:%M:%SZ")}
    if isinstance(value, list):
        return {"array": [describe(item) for item in value]}
    if isinstance(value, dict):
        return {"dict": {key: describe(item) for key, item in value.items()}}
    raise TypeError(type(value))


def nested(depth):
    value = {"leaf": "底"}
    for level in range(depth):
        value = [value, level] if level % 2 else {"level%d" % level: value, "empty": {}}
    return value


GENERATED = {
    "strings": {
        "escapes": "a < b && c > d; \"quoted\" 'single' ]]> &amp; literally",
        "japanese": "ミケトルーパーズvsギアノイド、出撃せよ！",
        "rare_kanji": "𥝱 (10^24) と 𠮷野家",
        "emoji": "🐱⚙️",
        "whitespace": "  leading and trailing  ",
        "only_spaces": "   ",
        "tabs_and_lines": "line 1\n\tline 2\nline 3\n",
        "carriage_return": "windows\r\nline end",
        "empty": "",
        "": "empty key",
        "key with <markup> & ampersand": "value",
        "percent": "%s %d %% %n",
        "ideographic_space": "\u3000全角\u3000",
    },
    "numbers": {
        "zero": 0,
        "negative": -42,
        "int32_max": 2**31 - 1,
        "int32_min": -(2**31),
        "int64_max": 2**63 - 1,
        "int64_min": -(2**63),
        "beyond_int64": 2**63,
        "uint64_max": 2**64 - 1,
        "reals": [0.1, -0.0, 1.5, 1e16, 1e-300, 5e-324, 1.7976931348623157e308, 123456789.123456789,
                  float("inf"), float("-inf"), float("nan"), 3.0],
        "flags": [True, False],
    },
    "nesting": {
        "deep": nested(60),
        "empty_dict": {},
        "empty_array": [],
        "array_of_empties": [[], {}, "", [[]]],
    },
    "table": [
        {"id": 1, "name": "ミケ", "defaultPower": 10, "powerKeisu": 1.07, "evolutions": [
            {"evoNo": 5, "evoLevel": 200, "parts": ["head_5.png", "body_5.png"]},
            {"evoNo": 1, "evoLevel": 0, "parts": ["head_1.png"]},
        ]},
        {"id": 2, "name": "タマ", "defaultPower": 120, "powerKeisu": 1.1, "appearStage": 6, "evolutions": []},
    ],
    "dates_and_data": {
        "date": datetime.datetime(2024, 2, 29, 21, 0, 0),
        "data": bytes(range(256)) * 2,
        "short_data": b"\x00\xff",
    },
}

# Hand-written documents for what plistlib itself never writes but reads (CDATA, comments,
# references, hex, signs and spaces around numbers, a byte-order mark, huge integers).
RAW = {
    "cdata_comments_refs": """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//EXAMPLE//DTD PLIST 1.0//EN" "http://example.com/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- a comment before the root value -->
<dict>
  <key>cdata</key><string><![CDATA[<not> & markup]]></string>
  <!-- between entries -->
  <key>mixed</key><string>a<!-- inside -->b<![CDATA[c]]>&amp;d</string>
  <key>references</key><string>&#x25771;&#12354;&lt;&gt;&quot;&apos;</string>
  <key>hex</key><integer>0x1F</integer>
  <key>plus</key><integer>+5</integer>
  <key>spaced_integer</key><integer>  42
  </integer>
  <key>spaced_real</key><real> 2.5 </real>
  <key>exponent</key><real>1E3</real>
  <key>no_leading_digit</key><real>.5</real>
  <key>whole_real</key><real>7</real>
  <key>huge</key><integer>1000000000000000000000000000000</integer>
  <key>huge_negative</key><integer>-1000000000000000000000000000000</integer>
  <key>empty_string</key><string/>
  <key>dup</key><string>first</string>
  <key>dup</key><string>last wins</string>
</dict>
</plist>
""",
    "bom": "\ufeff<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><array><string>bom</string></array></plist>",
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    expected = {}
    for name, value in GENERATED.items():
        data = plistlib.dumps(value)
        with open(os.path.join(out, name + ".plist"), "wb") as f:
            f.write(data)
        expected[name] = describe(plistlib.loads(data))
    for name, text in RAW.items():
        data = text.encode("utf-8")
        with open(os.path.join(out, name + ".plist"), "wb") as f:
            f.write(data)
        expected[name] = describe(plistlib.loads(data))
    with open(os.path.join(out, "expected.json"), "w", encoding="utf-8") as f:
        json.dump(expected, f, ensure_ascii=False, indent=1)


if __name__ == "__main__":
    main()
