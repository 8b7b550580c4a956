// Start-up and shut-down of the world, in one place so the window and the QA driver agree.
#include "GameRuntime.h"

#include <chrono>
#include <filesystem>

#include "GameApplication.h"
#include "bridge/Settings.h"
#include "engine/audio/MixerAudio.h"
#include "engine/audio/SilentAudio.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/host/StaticMethodHost.h"
#include "engine/scene/Director.h"
#include "engine/store/PreferenceStore.h"

namespace {

int64_t systemEpochSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

uint64_t seedFromTime() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<uint64_t>(systemEpochSeconds());
}

}  // namespace

GameRuntime::GameRuntime(const LaunchOptions& options, const HostInstaller& installHost) {
    engine::Director* director = engine::Director::getInstance();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({MT_RESOURCES_DIR});
    if (std::filesystem::is_directory(demoDataDir())) files->addSearchPath(demoDataDir());
    if (!options.dataDir.empty()) files->setWritablePath(options.dataDir);

    seed_ = options.seed.value_or(seedFromTime());
    director->getRandom().seed(seed_);
    engine::log("random seed %llu (--seed %llu repeats this run)", static_cast<unsigned long long>(seed_),
                static_cast<unsigned long long>(seed_));

    // Virtual time headless: the wall clock starts now (or where the script's clock says) and
    // moves only with the frames.
    if (options.headless) director->getWallClock().setFixed(systemEpochSeconds());
    director->setAudioPlayer(std::make_shared<engine::SilentAudio>());

    store_ = GameApplication::openSave();
    // The log also names the command that brings the newest backup back.
    if (store_->movedAsidePath()) {
        if (std::optional<std::string> backup = engine::PreferenceStore::newestUsableBackup(store_->path())) {
            const std::string dataDir = options.dataDir.empty() ? "" : " --data-dir " + options.dataDir;
            engine::log("The backup %s opens: miketroopers --restore-backup%s brings it back",
                        backup->c_str(), dataDir.c_str());
        }
    }
    director->setPreferenceStore(store_);

    hostServices_ = installHost();
    recorder_ = std::make_shared<HostCallRecorder>(hostServices_->sharedHost());
    // The launch hands the push service its secret; the QA dump lists the host calls.
    recorder_->redactArgument(bridge::Settings::getInstance().pushClassPath, "initialize",
                              "(ILjava/lang/String;IZ)V", 1);
    engine::StaticMethodHost::install(recorder_);
}

GameRuntime::~GameRuntime() {
    // Scenes first (they may call the host and write the save as they leave), then the host.
    engine::Director::reset();
    if (&engine::StaticMethodHost::current() == recorder_.get()) engine::StaticMethodHost::install(nullptr);
    hostServices_.reset();
    recorder_.reset();
    store_.reset();
}

void GameRuntime::openAudio() {
    if (auto mixer = engine::MixerAudio::create()) {
        engine::Director::getInstance()->setAudioPlayer(
            std::shared_ptr<engine::MixerAudio>(std::move(mixer)));
    }
}

const std::optional<std::string>& GameRuntime::movedAsideSave() const {
    return store_->movedAsidePath();
}

std::string GameRuntime::demoDataDir() {
    return std::string(MT_RESOURCES_DIR) + "/../tests/data/desktop/";
}
