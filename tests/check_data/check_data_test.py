#!/usr/bin/env python3
# tools/check-data on broken copies of the resources: each fault is reported with its file, the path to the value
# and what is wrong, and the exit status says so; the shipped files are clean.
import copy
import json
import os
import plistlib
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
RESOURCES = ROOT / "Resources"
TOOL = ROOT / "tools" / "check-data"


class Tree:
    """A copy of Resources/ made of links, whose files can be replaced one by one."""

    def __init__(self, base: Path):
        self.base = base
        for path in RESOURCES.rglob("*"):
            rel = path.relative_to(RESOURCES).as_posix()
            if path.is_dir():
                continue
            target = base / rel
            target.parent.mkdir(parents=True, exist_ok=True)
            os.symlink(path, target)

    def plist(self, rel):
        return plistlib.loads((RESOURCES / rel).read_bytes())

    def scene(self, name):
        return json.loads((RESOURCES / "ccbi" / f"{name}.ccbi").read_text(encoding="utf-8"))

    def write_plist(self, rel, value):
        self._replace(rel).write_bytes(plistlib.dumps(value))

    def write_scene(self, name, value):
        self._replace(f"ccbi/{name}.ccbi").write_text(json.dumps(value, ensure_ascii=False), encoding="utf-8")

    def _replace(self, rel):
        target = self.base / rel
        target.parent.mkdir(parents=True, exist_ok=True)
        if target.is_symlink():
            target.unlink()
        return target

    def check(self):
        run = subprocess.run([sys.executable, str(TOOL), "--resources", str(self.base)], capture_output=True,
                             text=True, timeout=120)
        return run.returncode, run.stdout.splitlines()


def find(node, member):
    if node.get("member") == member:
        return node
    for child in node.get("children", []):
        found = find(child, member)
        if found:
            return found
    return None


class CheckData(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="mt-check-data-")
        self.tree = Tree(Path(self.scratch.name))

    def tearDown(self):
        self.scratch.cleanup()

    def expect(self, *messages):
        status, lines = self.tree.check()
        self.assertEqual(status, 1, "\n".join(lines))
        for message in messages:
            self.assertTrue(any(line == message or line.startswith(message) for line in lines),
                            f"missing {message!r} in:\n" + "\n".join(lines))

    def test_shipped_tables_and_scene_files_are_clean(self):
        status, lines = self.tree.check()
        self.assertEqual(status, 0, "\n".join(lines))
        self.assertEqual(lines, ["check-data: ok"])

    def test_shop_ids_levels_keys_and_formats(self):
        shop = self.tree.plist("gameInfos/ShopItems.plist")
        shop[2]["id"] = 6                                    # ids 1, 2, 6, 4, 5
        shop[3]["non_consumable"].reverse()                  # levels listed upwards
        shop[4]["key"] = "coinGet"                           # item 5 must be the coin item, and keys are unique
        shop[0]["description"] = "どのタップもクリティカル！"  # lost its %s
        del shop[1]["consumable"]["requiredPoint"]
        self.tree.write_plist("gameInfos/ShopItems.plist", shop)
        self.expect(
            "gameInfos/ShopItems.plist: [2]: id 6 is outside 1-5",
            "gameInfos/ShopItems.plist: [3].non_consumable: levels must be listed from the highest \"enableStatus\" "
            "down to 1 without gaps, found [1, 2, 3, 4, 5]",
            "gameInfos/ShopItems.plist: [4].key: item 5 must be \"pointDowsing\"",
            "gameInfos/ShopItems.plist: [4].key: \"coinGet\" is used twice",
            "gameInfos/ShopItems.plist: [0].description: expected exactly one %s, found none",
            "gameInfos/ShopItems.plist: [1].consumable: key \"requiredPoint\" is missing")

    def test_quests_share_first_rising_conditions_known_measures(self):
        quests = self.tree.plist("gameInfos/Quest.plist")
        quests[0], quests[1] = quests[1], quests[0]
        quests[0]["id"], quests[1]["id"] = 1, 2
        quests[2]["conditions"].reverse()
        quests[3]["key"] = "coinCount"
        quests[4]["description"] = "進化させよう！"
        quests[5]["conditions"][0]["point"] = "3"
        self.tree.write_plist("gameInfos/Quest.plist", quests)
        self.expect(
            "gameInfos/Quest.plist: [0].key: quest 1 must be the share quest \"snsShare\"",
            "gameInfos/Quest.plist: [2].conditions[1].condition: conditions must rise",
            "gameInfos/Quest.plist: [3].key: \"coinCount\" is no quest measure",
            "gameInfos/Quest.plist: root: no quest for \"bossKillCount\"",
            "gameInfos/Quest.plist: [4].description: expected exactly one integer placeholder (%d), found none",
            "gameInfos/Quest.plist: [5].conditions[0].point: expected a whole number, found \"3\"")

    def test_dialog_texts_keys_and_placeholders(self):
        texts = self.tree.plist("text/CommonDialog.plist")
        del texts["coin_get"]
        texts["dia_use_evol"] = "ダイヤを%s個使いますか？"
        texts["tutorial_4"] = "%dコインで強化しよう"
        self.tree.write_plist("text/CommonDialog.plist", texts)
        self.expect(
            "text/CommonDialog.plist: root: key \"coin_get\" is missing",
            "text/CommonDialog.plist: dia_use_evol: expected exactly one integer placeholder (%d), found ['%s']",
            "text/CommonDialog.plist: tutorial_4: expected no placeholder, found ['%d']")

    def test_broken_or_missing_table_names_the_file(self):
        (self.tree._replace("gameInfos/Quest.plist")).write_text("<plist><array><dict>", encoding="utf-8")
        (self.tree.base / "text" / "CommonDialog.plist").unlink()
        self.expect("gameInfos/Quest.plist: root: not a readable property list",
                    "text/CommonDialog.plist: root: the file is missing")

    def test_the_games_own_rules_and_reach_are_checked(self):
        hero = self.tree.plist("gameInfos/MainCharacter.plist")
        hero["defaultPower"] = "abc"
        self.tree.write_plist("gameInfos/MainCharacter.plist", hero)
        quests = self.tree.plist("gameInfos/Quest.plist")
        quests[4]["conditions"][-1]["condition"] = 30
        self.tree.write_plist("gameInfos/Quest.plist", quests)
        rows = self.tree.plist("gameInfos/Story.plist")
        rows[1]["timingInfo"]["type"] = "bossAfter2"
        self.tree.write_plist("gameInfos/Story.plist", rows)
        self.expect(
            "gameInfos/MainCharacter.plist: defaultPower: expected a number, found \"abc\"",
            "gameInfos/Quest.plist: [4].conditions[5].condition: 30 evolutions can never be made",
            "gameInfos/Story.plist: [1]: chapter 1 \"bossAfter2\" is never opened or flagged in play")

    def test_without_the_validator_the_check_fails(self):
        run = subprocess.run([sys.executable, str(TOOL), "--resources", str(self.tree.base)], capture_output=True,
                             text=True, timeout=120, env={**os.environ, "MT_VALIDATE_DATA": "/nonexistent"})
        self.assertEqual(run.returncode, 1)
        self.assertIn("the data validator /nonexistent is not built", run.stdout)

    def test_scene_members_callbacks_frames_and_rules(self):
        under = self.tree.scene("UnderMenu")
        find(under["root"], "tutorialArrowShop")["visible"] = True
        find(under["root"], "heroPowerLabel")["member"] = "heroPowerLable"
        find(under["root"], "spAttackBtn")["normal"] = "sp_attack.png"
        find(under["root"], "menus")["children"][4]["tag"] = 6
        self.tree.write_scene("UnderMenu", under)
        top = self.tree.scene("TopMenu")
        top["root"]["customClass"] = "TopMenuLayer"
        find(top["root"], "coinLabel")["class"] = "Sprite"
        self.tree.write_scene("TopMenu", top)
        box = self.tree.scene("TextBox")
        box["autoPlay"] = "shake"
        box["timelines"][0]["tracks"][0]["node"] = "stagee"
        self.tree.write_scene("TextBox", box)
        self.expect(
            "ccbi/UnderMenu.ccbi: root.children[",  # arrow, member, frame: each under its node
            "ccbi/UnderMenu.ccbi: root: no node is bound as \"heroPowerLabel\" (label)",
            "ccbi/UnderMenu.ccbi: root: no node is bound as \"heroPowerLabel\"",
            "ccbi/TopMenu.ccbi: root.customClass: expected \"TopMenu\"",
            "ccbi/TextBox.ccbi: autoPlay: a timeline ending moves the conversation on",
            "ccbi/TextBox.ccbi: timelines[0].tracks[0].node: no node with id \"stagee\"")
        status, lines = self.tree.check()
        text = "\n".join(lines)
        self.assertIn("\"tutorialArrowShop\" must start hidden", text)
        self.assertIn("UnderMenu binds no member \"heroPowerLable\"", text)
        self.assertIn("\"sp_attack.png\" is neither a frame of commons.plist or menus.plist", text)
        self.assertIn("the tab items must be tagged 1-5, found [1, 2, 3, 4, 6]", text)
        self.assertIn("\"coinLabel\" must be a label, found \"Sprite\"", text)

    def test_missing_scene_file_and_unknown_callback(self):
        (self.tree.base / "ccbi" / "VideoDialog.ccbi").unlink()
        dialog = self.tree.scene("CommonDialog")
        dialog["root"]["children"][0]["children"][2]["callback"] = "onOk"
        self.tree.write_scene("CommonDialog", dialog)
        self.expect("ccbi/VideoDialog.ccbi: root: the file is missing",
                    "ccbi/CommonDialog.ccbi: root: no button calls \"onClose\"",
                    "ccbi/CommonDialog.ccbi: root: CommonDialog has no button callback \"onOk\"")

    def test_story_rows_lines_and_actions(self):
        line = {"characterId": "1", "talkCharacterId": "1", "name": "ミケ", "contents": "いくぞ！"}
        texts = {"tutorial_before": {"1": line, "3": line},               # line 2 is missing
                 "tutorial_after": {"1": dict(line, startAction="wobble")},
                 "chapter1_boss_before": {"1": line}}
        rows = [{"id": 0, "key": "opening", "name": "オープニング", "title": "はじまり",
                 "timingInfo": {"chapterNo": 1, "type": "bossBefore"}},      # asked for in battle
                {"id": 2, "key": "chapter1_boss_before", "name": "1章", "title": "ボス",
                 "timingInfo": {"chapterNo": 11, "type": "bossBefore"}},
                {"id": 3, "key": "chapter2_start", "name": "2章", "title": "森へ",
                 "timingInfo": {"chapterNo": 2, "type": "stageStart"}}]
        self.tree.write_plist("text/StoryText.plist", texts)
        self.tree.write_plist("gameInfos/Story.plist", rows)
        self.expect(
            "text/StoryText.plist: tutorial_before: line \"2\" is missing",
            "text/StoryText.plist: tutorial_after.1.startAction: ccbi/TextBox.ccbi has no timeline \"wobble\"",
            "gameInfos/Story.plist: [0]: chapter 1 \"bossBefore\" is asked for in battle, where \"opening\" is no "
            "conversation",
            "gameInfos/Story.plist: [1].timingInfo.chapterNo: expected 1-10, found 11",
            "gameInfos/Story.plist: [2].key: no conversation \"chapter2_start\" in text/StoryText.plist",
            "gameInfos/Story.plist: root: no row keyed \"ending\"",
            "gameInfos/Story.plist: root: no episode for chapter 10 \"bossAfter3\"",
            "gameInfos/Story.plist: [2]: id 3 is outside 0-2")

    def test_cast_rows_order_ids_and_named_files(self):
        hero = {"id": 1, "name": "ミケ", "defaultPower": 2, "powerKeisu": 0, "defaultCoin": 3, "coinKeisu": 8,
                "jsonFilePath": "ccbResources/characters/nobody.json", "animationName": "hero",
                "position": {"x": 420}, "attackSe": "sounds/attack_hero.mp3", "skillRecoveryTime": 180,
                "skillName": "スラッシュ", "skillInvocationImgName": "coin.png", "skillLayerImgPath": "dia.png",
                "strengtheningPath": "coin.png", "charaDialogCopyPath": "dia.png", "shareImagePath": "splash.png",
                "skillDescription": "%d回分", "evolutions": [
                    {"evoNo": 1, "name": "ミケ", "parts": [], "attack_motions": ["attack1"], "evoLevel": 50,
                     "evoRemuneration": 2.0, "skillParam": 10, "skillEffectDuration": 1, "skillDescription": "%d"},
                    {"evoNo": 2, "name": "ミケ2", "parts": [], "attack_motions": [], "evoLevel": 100,
                     "evoRemuneration": 2.0, "skillParam": 10, "skillEffectDuration": 1, "skillDescription": "%d"}]}
        fellow = copy.deepcopy(hero)
        del fellow["evolutions"][0]["attack_motions"], fellow["evolutions"][1]["attack_motions"]
        fellow.update(id=3, appearStage=6, attackInterval=2, attackDelay=0.5, shareImagePath="share/c%02d.png",
                      attackSe="sounds/none.mp3")
        self.tree.write_plist("gameInfos/MainCharacter.plist", hero)
        self.tree.write_plist("gameInfos/FellowCharacters.plist", [fellow])
        self.expect(
            "gameInfos/MainCharacter.plist: powerKeisu: must be above 0, found 0",
            "gameInfos/MainCharacter.plist: position: key \"y\" is missing",
            "gameInfos/MainCharacter.plist: jsonFilePath: no armature file \"ccbResources/characters/nobody.json\"",
            "gameInfos/MainCharacter.plist: evolutions: rows must be listed from the highest \"evoNo\" down, "
            "found [1, 2]",
            "gameInfos/MainCharacter.plist: evolutions[1].attack_motions: no attack motion",
            "gameInfos/MainCharacter.plist: shareImagePath: expected one integer placeholder",
            "gameInfos/FellowCharacters.plist: [0]: id 3 is outside 2-2",
            "gameInfos/FellowCharacters.plist: [0].attackSe: no sound file \"sounds/none.mp3\"",
            "gameInfos/FellowCharacters.plist: [0].shareImagePath: no picture 'share/c01.png' (evolution 1)")


if __name__ == "__main__":
    unittest.main(verbosity=2)
