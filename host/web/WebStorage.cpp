// A copy goes straight into the database the page loaded the folder from, in one transaction: no
// read of the database first (as a full sync does). While one is in flight, the frames' further
// changes wait and go in one more transaction when it ends, so copies never queue up behind each
// other; a page being hidden or left issues its copy at once all the same, in the same task as
// the event, so a closed tab has already handed the browser its last tap. Transactions on one
// store complete in the order they were issued, so the last one holds the latest state. The
// page's mtSave object tells whether every acknowledged write is stored (the tests wait on it
// before a reload) and keeps when each copy was issued and stored (measure.mjs).
#include "WebStorage.h"

#include <emscripten.h>

#include "engine/store/PreferenceStore.h"

// clang-format off
EM_JS(void, mt_copy_save_folder, (int now), {
    const save = Module.mtSave;
    save.requested++;
    if (save.pending > 0 && !now) {
        save.waiting = true;
        return;
    }
    save.waiting = false;
    const id = save.requested;
    const requestedAt = performance.now();
    const db = IDBFS.dbs[save.mount];
    const finished = (error) => {
        if (error) {
            console.error("save: copying to the browser's storage failed: " + error);
            save.failures++;
            // Whatever this copy carried goes again with the next one.
            save.copied = {};
        } else {
            save.stored = Math.max(save.stored, id);
        }
        save.pending--;
        save.history.push({id, requestedAt, storedAt: performance.now(), error: Boolean(error)});
        if (save.history.length > 200) save.history.shift();
        if (save.waiting && save.pending === 0) {
            save.requested--;  // the waiting request, carried out now
            mt_copy_save_folder(1);
        }
    };
    save.pending++;
    if (!db) {
        // The folder never came from the database (it could not be read): the full sync.
        FS.syncfs(false, finished);
        return;
    }
    // A file is copied when its time differs from the copied one, or when it was written in the
    // millisecond of the last copy, which may have read it before that write.
    const since = save.lastCopyAt;
    save.lastCopyAt = Date.now();
    const seen = {};
    const changed = [];
    const walk = (dir) => {
        for (const name of FS.readdir(dir)) {
            if (name === "." || name === "..") continue;
            const path = dir + "/" + name;
            const stat = FS.stat(path);
            const time = stat.mtime.getTime();
            seen[path] = true;
            if (save.copied[path] !== time || time >= since) changed.push({path, stat});
            if (FS.isDir(stat.mode)) walk(path);
        }
    };
    walk(save.mount);
    const gone = Object.keys(save.copied).filter((path) => !seen[path]);
    if (changed.length === 0 && gone.length === 0) {
        finished(null);
        return;
    }
    try {
        const transaction = db.transaction(["FILE_DATA"], "readwrite");
        const files = transaction.objectStore("FILE_DATA");
        for (const item of changed) {
            const path = item.path, stat = item.stat;
            const entry = {timestamp: stat.mtime, mode: stat.mode};
            if (FS.isFile(stat.mode)) entry.contents = FS.readFile(path);
            files.put(entry, path);
            save.copied[path] = stat.mtime.getTime();
        }
        for (const path of gone) {
            files.delete(path);
            delete save.copied[path];
        }
        transaction.oncomplete = () => finished(null);
        transaction.onabort = () => finished(transaction.error || "the transaction was aborted");
    } catch (error) {
        finished(error);
    }
});
// clang-format on

void WebStorage::afterFrame() {
    if (store_.commitCount() == copiedCommits_) return;
    copy(false);
}

void WebStorage::flushNow() {
    copy(true);
}

void WebStorage::copy(bool now) {
    // The log goes into the main file first, so it never grows past what one frame wrote.
    store_.checkpoint();
    copiedCommits_ = store_.commitCount();
    mt_copy_save_folder(now ? 1 : 0);
}

void WebStorage::copyFolder() {
    mt_copy_save_folder(1);
}
