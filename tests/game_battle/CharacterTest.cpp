// The battle's figures: evolution dress, the fellows' attack loop and what each hit carries, the
// hero's return to "stand", the enemies' pop-in and the level-up flash.
#include "BattleFixture.h"
#include "engine/armature/Bone.h"

namespace battletest {
namespace {

// Each test starts in a running battle whose group has 1e12 HP and whose hits are not critical, so
// damage can be read as the exact HP missing from 1e12.
class CharacterTest : public BattleTest {
protected:
    // The base set-up and runBattle() come first; the critical rate and the group's HP are then
    // overridden on the running battle.
    void SetUp() override {
        BattleTest::SetUp();
        runBattle();
        game_->getRules().criticalRate = 0;
        // A group that outlives every test here.
        game_->getState().setGroupHp(1e12, 1e12);
    }
    ValueMap fellowRow(int id) const { return game_->getRules().getCharaInfo(id); }
    // Counts from the 1e12 of SetUp(), so a test that wants a fresh count must refill the group to
    // that same figure. Whole-number hits stay exact at this size in a double.
    double damageTaken() { return 1e12 - game_->getState().getEnemyHp(); }
};

TEST_F(CharacterTest, FellowDressFollowsItsEvolution) {
    auto fellow = FellowCharacter::create(fellowRow(2), false);
    ASSERT_NE(fellow, nullptr);
    EXPECT_EQ(fellow->getCurrentEvoInfo().at("evoNo").asInt(), 1);
    ASSERT_NE(fellow->getBone("armor"), nullptr);
    EXPECT_EQ(fellow->getBone("armor")->getOpacity(), 0) << "\"opacity0\" hides a piece that comes later";

    // Same figure, new stored number: setCurrentEvo() looks the row up again and dresses the bones
    // from it. The armor goes from opacity 0 to 255 with its second picture, while the cape stays
    // hidden in row 2.
    data().setEvolutionNo(2, 2);
    fellow->setCurrentEvo();
    EXPECT_EQ(fellow->getCurrentEvoInfo().at("evoNo").asInt(), 2);
    EXPECT_EQ(fellow->getBone("armor")->getOpacity(), 255);
    EXPECT_EQ(fellow->getBone("armor")->getDisplayName(), "gonta/armor_2.png");
    EXPECT_EQ(fellow->getBone("cape")->getOpacity(), 0);
}

TEST_F(CharacterTest, HeroWearsTheFirstEvolutionRowAtOrBelowItsNumber) {
    struct Case {
        int evolution, row;
    };
    // Evolution 9 has no row of its own and falls back to row 5. The hat's picture follows the row
    // found, so it is hat_5 there too, not hat_9.
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{5, 5}, Case{9, 5}}) {
        data().setEvolutionNo(1, c.evolution);
        game_->getHero()->setCurrentEvo();
        EXPECT_EQ(game_->getHero()->getCurrentEvoInfo().at("evoNo").asInt(), c.row) << c.evolution;
        EXPECT_EQ(game_->getHero()->getBone("hat")->getDisplayName(),
                  "hero/hat_" + std::to_string(c.row) + ".png");
    }
}

TEST_F(CharacterTest, FellowHitCarriesItsIntervalOfPower) {
    ValueMap row = fellowRow(2);
    // A hit carries power x interval, here 100 x 3 = 300. Nothing lands by 2.9 s and the first hit
    // is in by 3.1 s.
    row["attackInterval"] = Value(3);
    data().setPower(2, 100);
    auto fellow = FellowCharacter::create(row, true, game_.get());
    fellow->setTag(2);
    game_->getFellowsNode()->addChild(fellow);
    advance(2.9f);
    EXPECT_DOUBLE_EQ(damageTaken(), 0);
    advance(0.2f);
    EXPECT_DOUBLE_EQ(damageTaken(), 300);
    // Changed while the fellow is already attacking: the hit at 6 s uses the new rate, 100 x 3 x 2
    // = 600, which makes 900 with the first 300.
    game_->getRules().fellowPowerRate = 2.0;
    advance(3.0f);
    EXPECT_DOUBLE_EQ(damageTaken(), 900);
}

TEST_F(CharacterTest, FellowIntervalIsARealNumberWithAFloor) {
    struct Case {
        double interval;
        float scheduled;
        int hitsInTwoSeconds;
    };
    // The floor holds for the schedule only, not for the damage. An interval of 0.02 strikes every
    // 0.1 s, 20 times in two seconds, yet each hit carries 100 x 0.02 = 2, so 40 in all. At 1.5
    // the single hit carries 150.
    for (const Case c : {Case{0.5, 0.5f, 4}, Case{1.5, 1.5f, 1}, Case{0.02, 0.1f, 20}}) {
        // The last case's fellow must go, or its attack loop would add hits to this one, and the
        // HP goes back to 1e12 so that damageTaken() starts from 0.
        game_->getFellowsNode()->removeAllChildren();
        game_->getState().setGroupHp(1e12, game_->getState().getEnemyMaxHp());
        ValueMap row = fellowRow(2);
        row["attackInterval"] = Value(c.interval);
        data().setPower(2, 100);
        auto fellow = FellowCharacter::create(row, true, game_.get());
        EXPECT_FLOAT_EQ(fellow->getAttackInterval(), c.scheduled);
        game_->getFellowsNode()->addChild(fellow);
        advance(2.0f);
        EXPECT_NEAR(damageTaken(), c.hitsInTwoSeconds * 100 * c.interval, 1e-6) << c.interval;
    }
}

TEST_F(CharacterTest, HeroReturnsToStandOnlyWhenNoMotionIsPlaying) {
    ValueMap row = FileUtils::getInstance()->getValueMapFromFile(
        MT_SOURCE_DIR "/tests/data/battle/gameInfos/MainCharacter.plist");
    auto hero = HeroCharacter::createWithRow(row);  // motions of 0.4 s
    ASSERT_NE(hero, nullptr);
    game_->addChild(hero, 1);
    // The timeline: this motion ends at 0.4 s and its return is due at 0.5 s. The second attack
    // starts at 0.3 s, plays to 0.7 s and returns at 0.8 s, so the checks fall at 0.55 s and 0.85
    // s.
    hero->playAttack();
    const std::string first = hero->getAnimation()->getCurrentMovementID();
    EXPECT_EQ(first.rfind("attack", 0), 0u);
    advance(0.3f);
    hero->playAttack();
    advance(0.25f);  // the first tap's return at 0.5 s finds the second motion playing
    EXPECT_NE(hero->getAnimation()->getCurrentMovementID(), "stand");
    advance(0.3f);
    EXPECT_EQ(hero->getAnimation()->getCurrentMovementID(), "stand");
}

TEST_F(CharacterTest, EnemiesPopInFromTheirOwnScale) {
    // Two scales show that the pop is relative: 0.5 peaks at 0.8 and 0.7 at 1.0 after 0.2 s, and
    // both are back at their own scale by 0.3 s.
    for (const float scale : {0.5f, 0.7f}) {
        auto enemy = EnemyCharacter::create(game_->getRules().getEnemyCharaInfo("boss1"), true);
        enemy->setScale(scale);
        game_->getEnemiesNode()->addChild(enemy);
        advance(0.2f);
        EXPECT_NEAR(enemy->getScale(), scale + 0.3f, 0.02f);
        advance(0.1f);
        EXPECT_NEAR(enemy->getScale(), scale, 0.02f);
        // Created with false, the enemy skips the pop-in and keeps the 0.5 it was created with.
        auto still = EnemyCharacter::create(game_->getRules().getEnemyCharaInfo("boss1"), false);
        game_->getEnemiesNode()->addChild(still);
        advance(0.1f);
        EXPECT_FLOAT_EQ(still->getScale(), 0.5f);
    }
}

TEST_F(CharacterTest, LevelUpFlashComesAndGoes) {
    CharacterArmature* hero = game_->getHero();
    const size_t children = hero->getChildrenCount();
    hero->strengthAnime();
    ASSERT_EQ(hero->getChildrenCount(), children + 1);
    // A bare pointer, good only until the flash leaves the hero; after the advance below only the
    // child count is checked.
    Node* flash = hero->getChildren().back().get();
    EXPECT_EQ(flash->getLocalZOrder(), 99);
    EXPECT_FLOAT_EQ(flash->getScale(), 2.1f);
    advance(0.55f);
    EXPECT_EQ(hero->getChildrenCount(), children);
}

}  // namespace
}  // namespace battletest
