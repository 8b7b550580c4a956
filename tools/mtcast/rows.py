# The character rows the battle reads: the hero, the fellows, the ギアノイド and the story's extra characters, each
# pointing at its armature and pictures by the names the build gives them.
from pathlib import Path

from .files import write_plist
from .cast import Character
from .paths import CHARACTERS

# Where a speaker stands in the conversation box (in its "charaPosition" node); the hero's place is fixed by the box.
TALK_POSITION = {"x": 150, "y": 100}
BOSS_TALK_POSITION = {"x": 70, "y": 110}  # bosses are wider: nearer the middle so they stay on screen
BALANCE = ("defaultPower", "powerKeisu", "defaultCoin", "coinKeisu")


def picture_names(number: int) -> dict[str, str]:
    n = f"{number:02d}"
    return {
        "skillInvocationImgName": f"skill/skill_{n}.png",
        "skillLayerImgPath": f"{CHARACTERS}/cutin/cutin_{n}.png",
        "strengtheningPath": f"strengthening/chara_{n}.png",
        "charaDialogCopyPath": f"{CHARACTERS}/copy/copy_{n}.png",
        "shareImagePath": f"share/cara{n}_%02d.png",
    }


def character_row(c: Character) -> dict:
    src = c.row
    row = {"id": src["id"], "name": src["name"],
           "jsonFilePath": f"{CHARACTERS}/{c.key}.json", "animationName": c.key,
           "position": src["position"], "attackSe": src["attackSe"],
           "skillRecoveryTime": src["skillRecoveryTime"], "skillName": src["skillName"],
           "skillDescription": src["skillDescription"], **picture_names(src["id"])}
    for key in BALANCE:
        row[key] = src[key]
    if c.kind == "fellow":
        row.update({"appearStage": src["appearStage"], "attackInterval": src["attackInterval"],
                    "attackDelay": src["attackDelay"], "talkPosition": src.get("talkPosition", TALK_POSITION)})
    evolutions = []
    for evo in reversed(c.evolutions):  # the battle takes the first row at or below the evolution number
        out = {k: evo[k] for k in ("evoNo", "name", "evoLevel", "evoRemuneration", "skillParam", "skillEffectDuration")}
        out["skillDescription"] = src["skillDescription"]
        out["parts"] = [{"key": bone, "path": path} for bone, path in evo["parts"].items()]
        if c.kind == "hero":
            out["attack_motions"] = evo["attack_motions"]
        evolutions.append(out)
    row["evolutions"] = evolutions
    return row


def enemy_row(c: Character) -> dict:
    place = BOSS_TALK_POSITION if c.kind == "boss" else TALK_POSITION
    return {"id": c.row.get("id", c.key), "name": c.row["name"], "jsonFilePath": f"{CHARACTERS}/{c.key}.json",
            "animationName": c.key, "parts": [], "talkPosition": c.row.get("talkPosition", place)}


def write_rows(source: dict, cast: list[Character], resources: Path) -> list[Path]:
    by_kind = lambda kind: [c for c in cast if c.kind == kind]
    hero = by_kind("hero")[0]
    written = [write_plist(resources / "gameInfos" / "MainCharacter.plist", character_row(hero))]
    written.append(write_plist(resources / "gameInfos" / "FellowCharacters.plist",
                               [character_row(c) for c in by_kind("fellow")]))
    enemies = {"normal": [enemy_row(c) for c in by_kind("enemy")],
               "boss": {c.key: enemy_row(c) for c in by_kind("boss")}}
    written.append(write_plist(resources / "gameInfos" / "EnemyCharacter.plist", enemies))
    others = {c.key: enemy_row(c) for c in by_kind("other")}
    written.append(write_plist(resources / "gameInfos" / "OtherCharacter.plist", others))
    return written
