// The silent back end's bookkeeping.
#include "engine/audio/SilentAudio.h"

namespace engine {

// Each play request goes into a bounded record and a running total, so the total still counts
// entries the record has dropped. Effect ids start at 1 and rise with each request, though nothing
// sounds.
void SilentAudio::playMusic(const std::string& path, bool loop) {
    keep(musicStarts, MusicRequest{path, loop});
    ++musicStartCount;
    currentMusic_ = path;
    currentLoop_ = loop;
    musicPlaying_ = true;
}

void SilentAudio::stopMusic() {
    ++musicStops;
    musicPlaying_ = false;
}

unsigned SilentAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    unsigned id = ++nextEffectId_;
    if (id == 0) id = ++nextEffectId_;  // 0 means "nothing played"
    keep(effects, EffectRequest{path, loop, pitch, pan, gain, id});
    ++effectCount;
    return id;
}

}  // namespace engine
