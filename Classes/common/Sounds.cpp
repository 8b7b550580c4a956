// The music and effect tables and the play rules, on the director's audio player.
#include "common/Sounds.h"

#include <string>
#include <string_view>
#include <utility>

#include "common/DataManager.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/scene/Director.h"

namespace common {

namespace {

// Looked up on each call, so a player set on the director later is the one used.
engine::AudioPlayer& audio() {
    return engine::Director::getInstance()->getAudioPlayer();
}

struct NamedFile {
    std::string_view name;
    const char* file;
};

constexpr NamedFile kMusic[] = {
    {"bgm_game", "sounds/bgm_game.mp3"},
    {"opening", "sounds/opening.mp3"},
    {"ending", "sounds/ending.mp3"},
    {"bgm_boss", "sounds/bgm_boss.mp3"},
    {"bgm_lastboss", "sounds/bgm_lastboss.mp3"},
};

constexpr NamedFile kEffects[] = {
    {"skill", "sounds/skill.mp3"},
    {"button", "sounds/button.mp3"},
    {"enter", "sounds/enter.mp3"},
    {"cancel", "sounds/cancel.mp3"},
};

}  // namespace

// Loads both tables whatever the player's switches say; those are checked only when something is
// played.
void Sounds::preload() {
    for (const auto& music : kMusic) audio().preloadMusic(music.file);
    for (const auto& effect : kEffects) audio().preloadEffect(effect.file);
}

engine::Value Sounds::getBgmPath(const char* name) {
    // A null name becomes an empty one, which matches no row and ends at the fallback below.
    const std::string_view wanted = name ? name : "";
    for (const auto& music : kMusic)
        if (music.name == wanted) return engine::Value(music.file);
    return engine::Value("sounds/game.mp3");
}

engine::Value Sounds::getSePath(const char* name) {
    const std::string_view wanted = name ? name : "";
    for (const auto& effect : kEffects)
        if (effect.name == wanted) return engine::Value(effect.file);
    return engine::Value(std::string());
}

namespace {
// Held with an empty waiting path means no track is queued; releaseMusic then falls back to
// "bgm_game".
struct MusicHold {
    bool held = false;
    std::string waiting;  // the path to play when the hold ends
};
MusicHold& musicHold() {
    static MusicHold hold;
    return hold;
}
}  // namespace

void Sounds::playBgm(const char* path, bool loop) {
    auto* data = DataManager::getInstance();
    if (!path) return;
    // Comes before the switch check: a held request is only noted, its loop flag dropped, and the
    // switch is read on release.
    if (musicHold().held) {
        musicHold().waiting = path;
        return;
    }
    if (!data->isBgmEnable()) return;
    if (data->getPlayingBgmPath() != path) {
        if (audio().isMusicPlaying()) stopBgm();
        audio().playMusic(path, loop);
    } else if (!audio().isMusicPlaying()) {
        audio().playMusic(path, loop);
    }
    data->setPlayingBgmPath(path);
}

void Sounds::playMusic(const char* name) {
    // The temporary text lives until the call returns, so the pointer stays valid throughout
    // playBgm.
    playBgm(getBgmPath(name).asString().c_str(), true);
}

void Sounds::stopBgm() {
    if (musicHold().held) musicHold().waiting.clear();
    audio().stopMusic();
    // "stop" equals no track's path, so the next playBgm takes the branch that starts its track.
    DataManager::getInstance()->setPlayingBgmPath("stop");
}

void Sounds::holdMusic() {
    // A second hold would read back "stop" and lose the waiting track.
    if (musicHold().held) return;
    // Read before stopBgm overwrites it: with "sounds/bgm_boss.mp3" playing, that path waits and
    // release starts it again.
    const std::string playing = DataManager::getInstance()->getPlayingBgmPath();
    stopBgm();
    musicHold() = {true, playing == "stop" ? std::string() : playing};
}

void Sounds::releaseMusic() {
    if (!musicHold().held) return;
    // The hold is cleared first; otherwise playBgm would just queue the path again.
    const std::string waiting = std::exchange(musicHold(), {}).waiting;
    if (waiting.empty())
        playMusic("bgm_game");
    else
        playBgm(waiting.c_str(), true);
}

void Sounds::dropMusicHold() {
    // The saved path is left alone, normally still "stop" from holdMusic.
    musicHold() = {};
}

void Sounds::playSE(const char* path) {
    // An unknown effect name maps to "", which is nothing to play.
    if (!path || !*path || !DataManager::getInstance()->isSeEnable()) return;
    audio().playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

void Sounds::playEffect(const char* name) {
    playSE(getSePath(name).asString().c_str());
}

void Sounds::preloadSe(const char* path) {
    if (path && *path) audio().preloadEffect(path);
}

void Sounds::setSeVolume(float volume) {
    audio().setEffectsVolume(volume);
}

}  // namespace common
