// Never silently: a save the launch could not use is always put to the player, and a backup is
// restored only when they choose it.
#include "Scene/SaveNotice.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "Dialog/CommonDialog.h"
#include "Dialog/RestoreBackupDialog.h"
#include "common/DataManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/PreferenceStore.h"

namespace fs = std::filesystem;
using engine::PreferenceStore;

namespace SaveNotice {

namespace {

bool diskFullTold = false;

bool showMessage(engine::Node& parent, const std::string& key, std::function<void()> done) {
    engine::RefPtr<CommonDialog> dialog = CommonDialogCreator::createLayer(key);
    if (!dialog) return false;
    dialog->afterClose = std::move(done);
    dialog->showOn(parent);
    return true;
}

void answer(engine::Node& parent, const std::string& backup, bool restore,
            const std::function<void()>& done) {
    common::DataManager::getInstance()->setOfferedBackup("");
    PreferenceStore* store = engine::Director::getInstance()->getPreferenceStore();
    if (!restore || !store) {
        engine::log("The player starts a new save; the backup %s stays beside it", backup.c_str());
        done();
        return;
    }
    std::string keptAside, error;
    if (store->restoreFrom(backup, keptAside, error)) {
        engine::log("The save is restored from %s; the save it replaced is kept as %s", backup.c_str(),
                    keptAside.c_str());
        done();
        return;
    }
    engine::log("The backup %s could not be restored: %s", backup.c_str(), error.c_str());
    if (!showMessage(parent, "save_restore_failed", done)) done();
}

// The backup offered at an earlier launch that ended before the answer, if it is still one of the
// save's daily backups and opens. The save names it; nothing else beside the save is taken.
std::optional<std::string> stillOffered(const PreferenceStore& store) {
    const std::string name = common::DataManager::getInstance()->getOfferedBackup();
    if (name.empty()) return std::nullopt;
    for (const std::string& backup : PreferenceStore::backupsOf(store.path())) {
        if (fs::path(backup).filename() != name) continue;
        std::string error;
        if (PreferenceStore::readRowsOf(backup, error)) return backup;
        break;
    }
    engine::log("The backup offered before, %s, is gone or no longer opens", name.c_str());
    common::DataManager::getInstance()->setOfferedBackup("");
    return std::nullopt;
}

}  // namespace

bool show(engine::Node& parent, std::function<void()> done) {
    PreferenceStore* store = engine::Director::getInstance()->getPreferenceStore();
    if (!store) return false;
    if (store->isReadOnlyCopy()) return showMessage(parent, "save_read_only", std::move(done));
    // Recovery after a crash dropped writes: the player finds the game a little behind.
    if (store->damagedLogCopy()) return showMessage(parent, "save_log_damaged", std::move(done));

    std::optional<std::string> backup;
    if (store->movedAsidePath()) {
        backup = PreferenceStore::newestUsableBackup(store->path());
        if (!backup) return showMessage(parent, "save_broken", std::move(done));
        common::DataManager::getInstance()->setOfferedBackup(fs::path(*backup).filename().string());
    } else {
        backup = stillOffered(*store);
        if (!backup) return false;
    }
    engine::RefPtr<RestoreBackupDialog> dialog = RestoreBackupDialog::createLayer(
        dayOf(*backup), [&parent, path = *backup, done = std::move(done)](bool restore) {
            answer(parent, path, restore, done);
        });
    if (!dialog) return false;
    dialog->showOn(parent);
    return true;
}

void watchTheDisk() {
    PreferenceStore* store = engine::Director::getInstance()->getPreferenceStore();
    if (!store) return;
    store->setHoldingObserver([](bool holding) {
        if (!holding || diskFullTold) return;
        diskFullTold = true;
        engine::log("The disk is full: the game goes on, and progress is kept once there is room");
        // Shown after the write that found the disk full, never in the middle of it.
        engine::Director::getInstance()->postToMainThread([] {
            if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
                showMessage(*scene, "save_disk_full", [] {});
        });
    });
}

void reset() {
    diskFullTold = false;
}

bool isBackupOffered() {
    return !common::DataManager::getInstance()->getOfferedBackup().empty();
}

std::string dayOf(const std::string& backupPath) {
    // The name ends in YYYY-MM-DD; the player reads it with slashes.
    if (backupPath.size() < 10) return backupPath;
    std::string day = backupPath.substr(backupPath.size() - 10);
    day[4] = day[7] = '/';
    return day;
}

}  // namespace SaveNotice
