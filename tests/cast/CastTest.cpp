// The shipped cast and story, read by the engine's own readers: every row's armature loads and has the movements the
// battle plays, every dressed bone and picture exists, and every conversation names someone who can stand on stage.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/TextureCache.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {

// Follows each reference in the character and story data from one file into the next. The fixture
// empties the engine's shared managers and reads the character lists again for each test. Its
// helpers look names up in what the armature loading has put into those managers, so checkFigure
// has to run before checkParts. Two tests go through the people who can appear, and the third
// resolves the speakers of the conversations against the same lists.
const std::string kResources = std::string(MT_SOURCE_DIR) + "/Resources";

// GoogleTest builds a new fixture for each test, while the managers behind getInstance() are
// shared by the whole process. The helpers return void because an ASSERT_ macro leaves its
// function with a plain return; that ends only the helper, and its caller goes on.
class Cast : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        FileUtils::reset();
        ArmatureDataManager::reset();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        // Added after the reset and before the first read, because the plists and the paths inside
        // them are relative to Resources.
        FileUtils::getInstance()->addSearchPath(kResources);
        setLogSink([this](const std::string& line) { logs.push_back(line); });
        hero = FileUtils::getInstance()->getValueMapFromFile("gameInfos/MainCharacter.plist");
        fellows = FileUtils::getInstance()->getValueVectorFromFile("gameInfos/FellowCharacters.plist");
        enemies = FileUtils::getInstance()->getValueMapFromFile("gameInfos/EnemyCharacter.plist");
        others = FileUtils::getInstance()->getValueMapFromFile("gameInfos/OtherCharacter.plist");
        // A fatal failure in SetUp keeps the test body from running, so an empty list is reported
        // here and not as a failed at() somewhere in a test.
        ASSERT_FALSE(hero.empty());
        ASSERT_FALSE(fellows.empty());
        ASSERT_FALSE(enemies.empty());
    }
    // Runs even after a fatal failure. The log sink holds this fixture's address, so it has to be
    // detached before the fixture is destroyed.
    void TearDown() override {
        setLogSink(nullptr);
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        ArmatureDataManager::reset();
    }

    // Loads the row's armature and checks what every kind of character needs; failures name the row.
    void checkFigure(const ValueMap& row, const std::string& where, const std::vector<std::string>& movements) {
        const std::string file = row.at("jsonFilePath").asString(), name = row.at("animationName").asString();
        // The file is loaded by its path, but the armature is then fetched by its own name, so a
        // row fails if either of its two fields is wrong.
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(file)) << where << ": " << file;
        ArmatureData* data = ArmatureDataManager::getInstance()->getArmatureData(name);
        ASSERT_NE(data, nullptr) << where << ": no armature \"" << name << "\" in " << file;
        for (const std::string& movement : movements)
            EXPECT_NE(data->findMovement(movement), nullptr)
                << where << ": armature \"" << name << "\" lacks the movement \"" << movement << "\"";
        // In the enemy test nothing but addArmatureFileInfo has filled the emptied frame cache, so
        // the pictures of the bones have to arrive with the armature's own file.
        for (const BoneData& bone : data->bones)
            for (const std::string& frame : bone.displays)
                EXPECT_NE(SpriteFrameCache::getInstance()->findSpriteFrame(frame), nullptr)
                    << where << ": bone \"" << bone.name << "\" shows \"" << frame << "\", which no atlas holds";
    }

    // Checks the pictures an evolution puts on the armature's bones. Expects that checkFigure has
    // already loaded the armature, since both the bones and the frames are looked up in what it
    // loaded. mayHide is true for fellows and false for the hero.
    void checkParts(const ValueVector& parts, const ArmatureData& data, const std::string& where, bool mayHide) {
        for (size_t i = 0; i < parts.size(); ++i) {
            const ValueMap& part = parts[i].asValueMap();
            const std::string bone = part.at("key").asString(), path = part.at("path").asString();
            const std::string at = where + ".parts[" + std::to_string(i) + "]";
            EXPECT_GE(data.findBone(bone), 0) << at << ": no bone \"" << bone << "\"";
            // "opacity0" stands in the path field as a marker and not as a frame name, so the
            // atlas lookup below has to be skipped; the bone itself must still exist.
            if (path == "opacity0") {
                EXPECT_TRUE(mayHide) << at << ": only fellows hide a bone with \"opacity0\"";
                continue;
            }
            EXPECT_NE(SpriteFrameCache::getInstance()->findSpriteFrame(path), nullptr)
                << at << ": \"" << path << "\" is in no atlas";
        }
    }

    // Checks one row of the hero or of a fellow. The row with id 1 counts as the hero, which
    // decides the movements it needs, whether it may hide bones and whether it needs a
    // "talkPosition".
    void checkCharacter(const ValueMap& row, const std::string& where) {
        const bool isHero = row.at("id").asInt() == 1;
        // A fellow needs "stand" and "attack". The hero needs "stand" and every motion listed in
        // the attack_motions of any evolution; the set keeps a motion shared by several evolutions
        // from being checked twice.
        std::set<std::string> movements = {"stand"};
        if (!isHero) movements.insert("attack");
        for (const Value& evo : row.at("evolutions").asValueVector())
            if (isHero)
                for (const Value& motion : evo.asValueMap().at("attack_motions").asValueVector())
                    movements.insert(motion.asString());
        checkFigure(row, where, {movements.begin(), movements.end()});
        ArmatureData* data = ArmatureDataManager::getInstance()->getArmatureData(row.at("animationName").asString());
        // checkFigure may have stopped at a failure without ending this method, so the pointer is
        // tested again before checkParts dereferences it.
        ASSERT_NE(data, nullptr);
        const ValueVector& evolutions = row.at("evolutions").asValueVector();
        EXPECT_EQ(evolutions.size(), 5u) << where;
        for (size_t i = 0; i < evolutions.size(); ++i) {
            const ValueMap& evo = evolutions[i].asValueMap();
            checkParts(evo.at("parts").asValueVector(), *data, where + ".evolutions[" + std::to_string(i) + "]", !isHero);
            // The skill text has one integer placeholder for "skillParam".
            const std::string description = evo.at("skillDescription").asString();
            EXPECT_NE(description.find("%d"), std::string::npos) << where << ": " << description;
        }
        for (const char* key : {"skillLayerImgPath", "charaDialogCopyPath"})
            EXPECT_TRUE(FileUtils::getInstance()->isFileExist(row.at(key).asString()))
                << where << "." << key << ": " << row.at(key).asString() << " is missing";
        // shareImagePath is a printf pattern with one integer, filled with the evolution's number
        // from 1 to 5, while the evolutions array above is indexed from 0 to 4. The finished path
        // must fit 127 characters, or it is cut and reported as missing.
        for (int evo = 1; evo <= 5; ++evo) {
            char path[128];
            std::snprintf(path, sizeof path, row.at("shareImagePath").asString().c_str(), evo);
            EXPECT_TRUE(FileUtils::getInstance()->isFileExist(path)) << where << ".shareImagePath: " << path;
        }
        EXPECT_TRUE(FileUtils::getInstance()->isFileExist(row.at("attackSe").asString())) << where << ".attackSe";
        if (!isHero) {
            EXPECT_TRUE(row.count("talkPosition")) << where << ": a fellow who speaks needs a \"talkPosition\"";
        }
    }

    ValueMap hero, enemies, others;
    ValueVector fellows;
    std::vector<std::string> logs;
};

// Puts the hero and the fellows into one list, so that both go through checkCharacter and their
// ids can be checked as one sequence.
TEST_F(Cast, HeroAndFellowsLoadWithEveryMovementPartAndPicture) {
    // The menus' pictures live in the interface atlases the game loads before it builds those menus.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ccbResources/MainGame/commons.plist"));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ccbResources/MainGame/menus.plist"));
    std::vector<ValueMap> rows = {hero};
    for (const Value& row : fellows) rows.push_back(row.asValueMap());
    for (size_t i = 0; i < rows.size(); ++i) {
        // Index 0 is the hero, so a fellow's place in its own plist is one less: i = 3 is reported
        // as FellowCharacters.plist[2] and must have the id 4.
        const std::string where = i == 0 ? "MainCharacter.plist" : "FellowCharacters.plist[" + std::to_string(i - 1) + "]";
        checkCharacter(rows[i], where);
        for (const char* key : {"strengtheningPath", "skillInvocationImgName"})
            EXPECT_NE(SpriteFrameCache::getInstance()->findSpriteFrame(rows[i].at(key).asString()), nullptr)
                << where << "." << key << ": " << rows[i].at(key).asString();
        EXPECT_EQ(rows[i].at("id").asInt(), static_cast<int>(i) + 1) << where << ": ids run 1, 2, … in order";
    }
    EXPECT_EQ(fellows.size(), 6u);
}

// Figures that are not playable share one fixed set of three movements and have no evolutions, so
// checkFigure alone is enough for them.
TEST_F(Cast, EnemiesBossesAndVillagersStandTakeHitsAndFall) {
    const std::vector<std::string> movements = {"stand", "damage", "dead"};
    const ValueVector& normal = enemies.at("normal").asValueVector();
    EXPECT_GE(normal.size(), 8u);
    for (size_t i = 0; i < normal.size(); ++i) {
        checkFigure(normal[i].asValueMap(), "EnemyCharacter.plist normal[" + std::to_string(i) + "]", movements);
        EXPECT_TRUE(normal[i].asValueMap().count("talkPosition"));
    }
    const ValueMap& bosses = enemies.at("boss").asValueMap();
    // The bosses are listed by key, so one that disappears from the plist fails the test; a loop
    // over the map would simply pass it by.
    for (const char* key : {"boss1", "boss2", "boss3", "boss4", "boss5", "boss6", "boss7", "boss8", "boss9", "nyaki",
                            "nyaki_evo", "bossLast", "bossLastEvol"}) {
        ASSERT_TRUE(bosses.count(key)) << "boss \"" << key << "\" is missing";
        checkFigure(bosses.at(key).asValueMap(), std::string("EnemyCharacter.plist boss.") + key, movements);
        EXPECT_TRUE(bosses.at(key).asValueMap().count("talkPosition")) << key;
    }
    for (const auto& [id, row] : others) {
        EXPECT_NE(id.find("other-chara"), std::string::npos) << id;
        checkFigure(row.asValueMap(), "OtherCharacter.plist " + id, movements);
    }
}

// Collects the names a conversation may refer to, then walks each conversation line by line. Most
// checks on single fields are EXPECT_, so one run reports many bad lines; a missing conversation,
// line or required field ends the test, because the code after it reads that entry.
TEST_F(Cast, EveryEpisodeAndLineResolves) {
    const ValueVector story = FileUtils::getInstance()->getValueVectorFromFile("gameInfos/Story.plist");
    const ValueMap texts = FileUtils::getInstance()->getValueMapFromFile("text/StoryText.plist");
    ASSERT_FALSE(story.empty());
    std::set<std::string> timelines;
    {
        std::ifstream in(kResources + "/ccbi/TextBox.ccbi");
        std::stringstream text;
        text << in.rdbuf();
        // Parsing without exceptions gives a discarded value for bad JSON. The set of timelines
        // then stays empty, and each startAction or endAction below fails as unknown.
        auto document = nlohmann::json::parse(text.str(), nullptr, false);
        if (!document.is_discarded() && document.contains("timelines"))
            for (const auto& timeline : document["timelines"]) timelines.insert(timeline.value("name", ""));
    }
    // The two tutorial conversations are added by hand to those named by the story. "opening" and
    // "ending" are left out, so they need no entry in StoryText.plist.
    std::set<std::string> keys = {"tutorial_before", "tutorial_after"};
    for (size_t i = 0; i < story.size(); ++i) {
        const ValueMap& row = story[i].asValueMap();
        // Story ids equal the row's index and so start at 0, unlike the character ids, which start
        // at 1.
        EXPECT_EQ(row.at("id").asInt(), static_cast<int>(i)) << "Story.plist[" << i << "]";
        const std::string key = row.at("key").asString();
        if (key != "opening" && key != "ending") keys.insert(key);
    }
    EXPECT_EQ(story.front().asValueMap().at("key").asString(), "opening");
    EXPECT_EQ(story.back().asValueMap().at("key").asString(), "ending");
    EXPECT_TRUE(keys.count("chapter10_boss_after_3"));

    std::set<std::string> fellowIds;
    // The lines name their speakers as text, so the numeric ids are turned into strings: id 2 is
    // matched as "2".
    for (const Value& row : fellows) fellowIds.insert(std::to_string(row.asValueMap().at("id").asInt()));
    const ValueMap& bosses = enemies.at("boss").asValueMap();
    std::set<std::string> enemyIds;
    for (const Value& row : enemies.at("normal").asValueVector()) enemyIds.insert(row.asValueMap().at("id").asString());
    for (const std::string& key : keys) {
        ASSERT_TRUE(texts.count(key)) << "StoryText.plist lacks the conversation \"" << key << "\"";
        const ValueMap& lines = texts.at(key).asValueMap();
        EXPECT_FALSE(lines.empty()) << key;
        // If every number from 1 to the count of lines is present, no other key can exist. Three
        // lines keyed 1, 2 and 4 fail at n = 3.
        for (size_t n = 1; n <= lines.size(); ++n) {
            const std::string at = key + "." + std::to_string(n);
            ASSERT_TRUE(lines.count(std::to_string(n))) << at << ": lines must be numbered without gaps";
            const ValueMap& line = lines.at(std::to_string(n)).asValueMap();
            for (const char* field : {"characterId", "talkCharacterId", "name", "contents"})
                ASSERT_TRUE(line.count(field)) << at << ": \"" << field << "\" is missing";
            for (const char* field : {"characterId", "talkCharacterId"}) {
                const std::string who = line.at(field).asString();
                // "hide" is accepted besides real characters, and "1" is the hero. Bosses and
                // other characters are matched by their key in the plist, fellows and normal
                // enemies by their id field.
                const bool known = who == "hide" || who == "1" || fellowIds.count(who) || bosses.count(who) ||
                                   enemyIds.count(who) || others.count(who);
                EXPECT_TRUE(known) << at << "." << field << ": nobody called \"" << who << "\"";
            }
            for (const char* field : {"startAction", "endAction"}) {
                // Both actions are optional; a name is checked only where the line has one.
                if (line.count(field)) {
                    EXPECT_TRUE(timelines.count(line.at(field).asString()))
                        << at << "." << field << ": the conversation box has no timeline \""
                        << line.at(field).asString() << "\"";
                }
            }
        }
    }
}

}  // namespace
