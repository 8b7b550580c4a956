// One copy at a time: a change made while a copy runs starts another one when it ends, so the
// browser's storage always ends with the latest state. The page's mtSave object tells whether
// every acknowledged write is stored (the tests wait on it before a reload).
#include "WebStorage.h"

#include <emscripten.h>

#include "engine/store/PreferenceStore.h"

// clang-format off
EM_JS(void, mt_copy_save_folder, (), {
    const save = Module.mtSave;
    save.requested++;
    if (save.copying) return;
    const copy = () => {
        save.copying = true;
        const started = save.requested;
        // IndexedDB's copy goes by modification times; a write in the same millisecond as the
        // last copy would look unchanged, so every file gets a fresh, strictly later time.
        const stamp = Math.max(Date.now(), save.lastStamp + 1);
        save.lastStamp = stamp;
        for (const name of FS.readdir(save.dir)) {
            const path = save.dir + name;
            if (FS.isFile(FS.stat(path).mode)) FS.utime(path, stamp, stamp);
        }
        FS.syncfs(false, (error) => {
            save.copying = false;
            if (error) {
                console.error("save: copying to the browser's storage failed: " + error);
                save.failures++;
            } else {
                save.stored = started;
            }
            if (save.requested > started) copy();
        });
    };
    copy();
});
// clang-format on

void WebStorage::afterFrame() {
    if (store_.commitCount() == copiedCommits_) return;
    flushNow();
}

void WebStorage::flushNow() {
    // The log goes into the main file first, so it never grows past what one frame wrote.
    store_.checkpoint();
    copiedCommits_ = store_.commitCount();
    mt_copy_save_folder();
}
