// The save folder of the browser edition: the page mounts it on IndexedDB and loads it before the
// game starts (shell.html); the game's files live there as on a disk, and every change is copied
// back to the browser's storage after the frame that made it and when the page is hidden.
#pragma once

#include <cstdint>

namespace engine {
class PreferenceStore;
}

class WebStorage {
public:
    static constexpr const char* kSaveDir = "/save/";

    explicit WebStorage(engine::PreferenceStore& store) : store_(store) {}

    // After each frame: copies the folder out when the store committed since the last copy (or
    // once the copy in flight ends).
    void afterFrame();
    // Now, whatever changed (the page is being hidden or closed).
    void flushNow();
    // The folder's files as they are, without a checkpoint (a file written beside the save).
    static void copyFolder();

private:
    // now: issued even while another copy is in flight (the page may go before that one ends).
    void copy(bool now);

    engine::PreferenceStore& store_;
    uint64_t copiedCommits_ = 0;
};
