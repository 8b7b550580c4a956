# The story: episodes (gameInfos/Story.plist) and their conversations (text/StoryText.plist), written from
# assets/characters/story.txt with every speaker checked against the cast.
import json
import sys
from pathlib import Path

from .files import write_plist
from .cast import Character
from .paths import STORY_TXT, SourceError

TEXT_BOX = "ccbi/TextBox.ccbi"
MOMENTS = {"stageStart", "bossBefore", "bossAfter", "bossAfter1", "bossAfter2", "bossAfter3"}
MAX_LINE = 44  # characters: two lines of the box at its text scale


def known_timelines(resources: Path) -> set[str] | None:
    """Timeline names of the conversation box's scene file (None before it exists)."""
    path = resources / TEXT_BOX
    if not path.is_file():
        return None
    try:
        return {t["name"] for t in json.loads(path.read_text(encoding="utf-8"))["timelines"]}
    except (ValueError, KeyError, TypeError) as err:
        raise SourceError(f"{path}: timelines/name: {err!r}") from None


def parse(text: str, speakers: set[str]) -> list[dict]:
    episodes, current = [], None
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.strip()
        where = f"{STORY_TXT}:{number}"
        if not line or line.startswith("#"):
            continue
        if line.startswith("=="):
            fields = [f.strip() for f in line[2:].split("|")]
            if len(fields) != 5:
                raise SourceError(f"{where}: an episode is '== key | name | title | chapter | moment'")
            key, name, title, chapter, moment = fields
            if moment != "-" and moment not in MOMENTS:
                raise SourceError(f"{where}: {moment!r} is not a story moment ({', '.join(sorted(MOMENTS))})")
            current = {"key": key, "name": name, "title": title, "chapter": None if chapter == "-" else int(chapter),
                       "moment": moment, "lines": [], "where": where}
            episodes.append(current)
            continue
        if current is None:
            raise SourceError(f"{where}: a line before the first episode")
        fields = [f.strip() for f in line.split("|")]
        if len(fields) < 4:
            raise SourceError(f"{where}: a line is 'stand | talk | name | text'")
        stand, talk, name, contents = fields[:4]
        talk = stand if talk == "=" else talk
        for who in (stand, talk):
            if who != "hide" and who not in speakers:
                raise SourceError(f"{where}: nobody in the cast is called {who!r}")
        if len(contents) > MAX_LINE:
            raise SourceError(f"{where}: {len(contents)} characters, more than the {MAX_LINE} a phone shows well")
        entry = {"characterId": stand, "talkCharacterId": talk, "name": name, "contents": contents}
        for extra in fields[4:]:
            kind, _, timeline = extra.partition(":")
            if kind not in ("start", "end") or not timeline:
                raise SourceError(f"{where}: {extra!r} should be start:TIMELINE or end:TIMELINE")
            entry[f"{kind}Action"] = timeline
        current["lines"].append(entry)
    return episodes


def write_story(source: dict, cast: list[Character], resources: Path) -> list[Path]:
    speakers = {str(c.row["id"]) for c in cast if c.kind in ("hero", "fellow")}
    speakers |= {c.key for c in cast if c.kind in ("boss", "other")}
    speakers |= {c.row.get("id", c.key) for c in cast if c.kind == "enemy"}
    episodes = parse(STORY_TXT.read_text(encoding="utf-8"), speakers)
    timelines = known_timelines(resources)
    dropped = set()
    rows, conversations = [], {}
    for ep in episodes:
        if ep["chapter"] is not None:
            rows.append({"id": len(rows), "key": ep["key"], "name": ep["name"], "title": ep["title"],
                         "timingInfo": {"chapterNo": ep["chapter"], "type": ep["moment"]}})
        if ep["key"] in ("opening", "ending"):
            continue
        if not ep["lines"]:
            raise SourceError(f"{ep['where']}: the conversation {ep['key']!r} has no lines")
        lines = {}
        for i, entry in enumerate(ep["lines"], 1):
            entry = dict(entry)
            for action in ("startAction", "endAction"):
                if action in entry and (timelines is None or entry[action] not in timelines):
                    dropped.add(entry.pop(action))
            lines[str(i)] = entry
        conversations[ep["key"]] = lines
    for name in sorted(dropped):
        print(f"build-characters: warning: timeline {name!r} is not in {TEXT_BOX}; "
              f"its lines run without it", file=sys.stderr)
    return [write_plist(resources / "gameInfos" / "Story.plist", rows),
            write_plist(resources / "text" / "StoryText.plist", conversations)]
