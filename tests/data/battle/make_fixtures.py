#!/usr/bin/env python3
"""Writes the battle tests' fallback tables: a hero, six fellows, enemies with every boss key,
quests and stories, shaped like the game's files. Used only where Resources/ lacks a file."""
import os
import plistlib

HERE = os.path.dirname(os.path.abspath(__file__))


def evolution(evo_no, hero):
    row = {
        "evoNo": evo_no,
        "name": f"evo{evo_no}",
        "parts": [{"key": "body", "path": "effect.png"}],
        "evoLevel": 50 * evo_no,
        "evoRemuneration": 2.0,
        "skillParam": 10 * evo_no,
        "skillEffectDuration": 15,
        "skillDescription": "攻撃力が%dアップ",
    }
    if hero:
        row["attack_motions"] = ["attack1", "attack2", "attack3"]
    return row


def character(chara_id, power, coin, hero):
    return {
        "id": chara_id,
        "name": f"ミケ{chara_id}",
        "defaultPower": power,
        "powerKeisu": 4,
        "defaultCoin": coin,
        "coinKeisu": 2.0,
        "jsonFilePath": "characters/figures.json",
        "animationName": "hero" if hero else "fellow",
        "position": {"x": 480 if hero else 380 + 40 * (chara_id % 3), "y": 420 + 60 * (chara_id % 4)},
        "attackSe": "sounds/attack_hero.mp3",
        "skillRecoveryTime": 600,
        "skillName": "スキル",
        "skillInvocationImgName": "effect.png",
        "skillLayerImgPath": "ccbResources/text_dialog.png",
        "strengtheningPath": "coin.png",
        "charaDialogCopyPath": "coin.png",
        "shareImagePath": "share_%d.png",
        "evolutions": [evolution(3, hero), evolution(2, hero), evolution(1, hero)],
    }


def enemy(key, armature="gear"):
    return {
        "id": key,
        "name": f"ギア{key}",
        "jsonFilePath": "characters/figures.json",
        "animationName": armature,
        "parts": [],
        "talkPosition": {"x": 200, "y": 600},
    }


def write(name, value):
    path = os.path.join(HERE, "gameInfos", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        plistlib.dump(value, out, sort_keys=True)


def main():
    write("MainCharacter.plist", character(1, 1, 10, True))
    fellows = []
    for chara_id in range(2, 8):
        row = character(chara_id, 2 * chara_id, 50 * chara_id, False)
        row["appearStage"] = 5 * (chara_id - 2) + 1
        row["attackInterval"] = 3
        row["attackDelay"] = 0.5
        fellows.append(row)
    write("FellowCharacters.plist", fellows)
    bosses = {key: enemy(key, "boss") for key in [
        "boss1", "boss2", "boss3", "boss4", "boss5", "boss6", "boss7", "boss8", "boss9",
        "nyaki", "nyaki_evo", "bossLast", "bossLastEvol"]}
    write("EnemyCharacter.plist", {"normal": [enemy("gear1"), enemy("gear2")], "boss": bosses})
    write("Quest.plist", [{
        "id": 1, "key": "killCount", "name": "討伐", "thumbPath": "quest/quest_kill.png",
        "description": "%d体たおす", "conditions": [{"condition": 3, "point": 1}, {"condition": 1000, "point": 5}],
    }])
    stories = []
    for chapter in range(1, 11):
        for kind in ["stageStart", "bossBefore", "bossAfter"]:
            stories.append((f"chapter{chapter}_{kind}", chapter, kind))
    stories += [("chapter10_boss_after_1", 10, "bossAfter1"), ("chapter10_boss_after_2", 10, "bossAfter2"),
                ("chapter10_boss_after_3", 10, "bossAfter3")]
    write("Story.plist", [{"id": i, "key": key, "name": key, "title": key,
                           "timingInfo": {"chapterNo": chapter, "type": kind}}
                          for i, (key, chapter, kind) in enumerate(stories)])
    write("ShopItems.plist", [])


if __name__ == "__main__":
    main()
