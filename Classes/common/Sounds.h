// Between the game and the audio player: sound names to files, the player's music and effect
// switches, and the track now playing, so asking again for it does not restart it.
#pragma once

#include "engine/base/Value.h"

namespace common {

class Sounds {
public:
    static void preload();
    // Files as text values: unknown music names give the main game track, unknown effects "".
    static engine::Value getBgmPath(const char* name);
    static engine::Value getSePath(const char* name);

    static void playBgm(const char* path, bool loop);
    // The music of that name, looping.
    static void playMusic(const char* name);
    static void stopBgm();
    // While a video plays the game is silent: the music asked for meanwhile (or the music that was
    // playing) waits, and plays when the hold ends; dropping the hold plays nothing.
    static void holdMusic();
    static void releaseMusic();
    static void dropMusicHold();
    static void playSE(const char* path);
    // The effect of that name ("button", "enter", "cancel", "skill").
    static void playEffect(const char* name);
    static void preloadSe(const char* path);
    static void setSeVolume(float volume);
};

}  // namespace common
