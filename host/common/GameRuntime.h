// The world the window, the QA driver and the browser's page share: resource paths, the data folder
// and the save store, the random seed, the audio player, and the edition's host services with their
// call record. Built once in main; torn down in the reverse order so nothing outlives what it points at.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "HostCallRecorder.h"
#include "HostServices.h"
#include "LaunchOptions.h"

namespace engine {
class PreferenceStore;
}

class GameRuntime {
public:
    // Builds and installs the edition's host services once the data folder is set.
    using HostInstaller = std::function<std::unique_ptr<HostServices>()>;

    // Headless runs get the silent audio player and a fixed wall clock that virtual time advances.
    // Each edition brings its own services (installDesktopHost, installWebHost).
    GameRuntime(const LaunchOptions& options, const HostInstaller& installHost);
    ~GameRuntime();
    GameRuntime(const GameRuntime&) = delete;
    GameRuntime& operator=(const GameRuntime&) = delete;

    // Opens the audio device (windowed runs); the silent player stays when there is none.
    void openAudio();

    uint64_t seed() const { return seed_; }
    engine::PreferenceStore& store() const { return *store_; }
    // The file a broken save was moved to at start, if that happened.
    const std::optional<std::string>& movedAsideSave() const;
    HostServices& hostServices() { return *hostServices_; }
    const HostCallRecorder& hostCalls() const { return *recorder_; }

    // Where the demo keeps its own files (its armature), beside the tests' data.
    static std::string demoDataDir();

private:
    uint64_t seed_ = 0;
    std::shared_ptr<engine::PreferenceStore> store_;
    std::unique_ptr<HostServices> hostServices_;
    std::shared_ptr<HostCallRecorder> recorder_;
};
