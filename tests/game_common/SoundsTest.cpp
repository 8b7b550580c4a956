// The sound tables and the play rules, checked against what the silent player was asked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SaveFixture.h"
#include "common/DataManager.h"
#include "common/Sounds.h"
#include "engine/audio/SilentAudio.h"

using common::DataManager;
using common::Sounds;

// Plays music and effects through Sounds and then reads back the starts, stops and preloads that
// SilentAudio noted. Whether a track starts depends on three things together: the music switch,
// the path DataManager has stored as playing, and whether the player is really playing. The tests
// vary these one by one. The name tables need neither a store nor a player, so they are checked
// without the fixture.
class SoundsTest : public SaveFixture {
protected:
    // The base step resets the director, so the player is handed over only after it.
    void SetUp() override {
        SaveFixture::SetUp();
        audio_ = std::make_shared<engine::SilentAudio>();
        director()->setAudioPlayer(audio_);
    }

    engine::SilentAudio& audio() { return *audio_; }
    // Keeps the paths alone, in the order of the starts. Whether a track loops has to be asked of
    // the player itself.
    std::vector<std::string> starts() const {
        std::vector<std::string> paths;
        for (const auto& start : audio_->musicStarts) paths.push_back(start.path);
        return paths;
    }

private:
    // Shared with the director, so the tests read the same object that the Sounds calls reach.
    std::shared_ptr<engine::SilentAudio> audio_;
};

// The two lookups fail differently. A name without music falls back to sounds/game.mp3, and that
// includes the effect names, while a name without an effect gives an empty path.
TEST(SoundsTables, NamesMapToTheirFiles) {
    struct Case {
        const char* name;
        const char* bgm;
        const char* se;
    } const cases[] = {
        {"bgm_game", "sounds/bgm_game.mp3", ""},
        {"opening", "sounds/opening.mp3", ""},
        {"ending", "sounds/ending.mp3", ""},
        {"bgm_boss", "sounds/bgm_boss.mp3", ""},
        {"bgm_lastboss", "sounds/bgm_lastboss.mp3", ""},
        {"game", "sounds/game.mp3", ""},
        {"unknown", "sounds/game.mp3", ""},
        {"skill", "sounds/game.mp3", "sounds/skill.mp3"},
        {"button", "sounds/game.mp3", "sounds/button.mp3"},
        {"enter", "sounds/game.mp3", "sounds/enter.mp3"},
        {"cancel", "sounds/game.mp3", "sounds/cancel.mp3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sounds::getBgmPath(c.name).asString(), c.bgm) << c.name;
        EXPECT_EQ(Sounds::getSePath(c.name).asString(), c.se) << c.name;
    }
}

// Whole lists are compared, so a missing, repeated or reordered file fails as well as a wrong one.
TEST_F(SoundsTest, PreloadsTheFixedSetInOrder) {
    Sounds::preload();
    EXPECT_EQ(audio().preloadedMusic,
              (std::vector<std::string>{"sounds/bgm_game.mp3", "sounds/opening.mp3", "sounds/ending.mp3",
                                        "sounds/bgm_boss.mp3", "sounds/bgm_lastboss.mp3"}));
    EXPECT_EQ(audio().preloadedEffects, (std::vector<std::string>{"sounds/skill.mp3", "sounds/button.mp3",
                                                                  "sounds/enter.mp3", "sounds/cancel.mp3"}));
}

TEST_F(SoundsTest, TheTrackPlayingIsNotRestarted) {
    const std::string game = Sounds::getBgmPath("bgm_game").asString();
    const std::string boss = Sounds::getBgmPath("bgm_boss").asString();
    Sounds::playBgm(game.c_str(), true);
    // Same path while it is still playing: the list of starts must stay at one entry.
    Sounds::playBgm(game.c_str(), true);
    EXPECT_EQ(starts(), std::vector<std::string>{game});
    EXPECT_TRUE(audio().currentMusicLoops());

    Sounds::playBgm(boss.c_str(), true);  // another track: stop, then start
    EXPECT_EQ(starts(), (std::vector<std::string>{game, boss}));
    // The single stop belongs to the change from game to boss. The very first start found nothing
    // playing and asked for none.
    EXPECT_EQ(audio().musicStops, 1u);
    EXPECT_EQ(DataManager::getInstance()->getPlayingBgmPath(), boss);

    Sounds::stopBgm();
    // "stop" is stored in place of a path, so it matches no track and the next request for boss
    // counts as new.
    EXPECT_EQ(DataManager::getInstance()->getPlayingBgmPath(), "stop");
    EXPECT_FALSE(audio().isMusicPlaying());
    Sounds::playBgm(boss.c_str(), false);  // after a stop any track starts, the same one too
    EXPECT_EQ(starts(), (std::vector<std::string>{game, boss, boss}));
}

TEST_F(SoundsTest, SameStoredTrackStartsWhenNothingIsPlaying) {
    // A relaunch: the store still names the track, but the player is silent.
    DataManager::getInstance()->setPlayingBgmPath("sounds/bgm_game.mp3");
    // The stored path alone must not hold back a start. The player has to be playing too, and a
    // silent player is not told to stop first.
    Sounds::playBgm("sounds/bgm_game.mp3", true);
    EXPECT_EQ(starts(), std::vector<std::string>{"sounds/bgm_game.mp3"});
    EXPECT_EQ(audio().musicStops, 0u);
}

TEST_F(SoundsTest, MusicSwitchedOffChangesNothing) {
    DataManager::getInstance()->setBgmEnable(false);
    Sounds::playBgm("sounds/bgm_game.mp3", true);
    EXPECT_TRUE(starts().empty());
    // A refused request must not record its path either, or the store would name a track that
    // never started.
    EXPECT_EQ(DataManager::getInstance()->getPlayingBgmPath(), "stop");

    DataManager::getInstance()->setBgmEnable(true);
    Sounds::playBgm("sounds/bgm_game.mp3", true);
    EXPECT_EQ(starts(), std::vector<std::string>{"sounds/bgm_game.mp3"});
}

TEST_F(SoundsTest, EffectsHonourTheirSwitch) {
    Sounds::playSE(Sounds::getSePath("button").asString().c_str());
    Sounds::playSE(Sounds::getSePath("unknown").asString().c_str());  // "" plays nothing
    DataManager::getInstance()->setSeEnable(false);
    Sounds::playSE("sounds/enter.mp3");
    // Three requests leave one effect: button plays, the empty path is dropped, and enter comes
    // after the switch went off. The assert guards the index on the next line.
    ASSERT_EQ(audio().effects.size(), 1u);
    const auto& effect = audio().effects[0];
    EXPECT_EQ(effect.path, "sounds/button.mp3");
    EXPECT_FALSE(effect.loop);
    EXPECT_EQ(effect.pitch, 1.0f);
    EXPECT_EQ(effect.pan, 0.0f);
    EXPECT_EQ(effect.gain, 1.0f);

    // The effects switch is still off here, and neither the volume nor the preloading depends on
    // it.
    Sounds::setSeVolume(0.0f);
    EXPECT_EQ(audio().getEffectsVolume(), 0.0f);
    Sounds::preloadSe("sounds/hero_attack.mp3");
    EXPECT_EQ(audio().preloadedEffects, std::vector<std::string>{"sounds/hero_attack.mp3"});
}
