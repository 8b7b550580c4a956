// Start-up and shut-down of the phone's game world, in the order the desktop program keeps: files,
// clock and audio, the save, the settings and the host's callbacks, then the launch.
#include "AndroidGame.h"

#include <chrono>

#include "DesignResolution.h"
#include "bridge/NativeEntryPoints.h"
#include "bridge/Settings.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/MixerAudio.h"
#include "engine/audio/SilentAudio.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/gfx/NullRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/store/PreferenceStore.h"

namespace {

AndroidGame* runningGame = nullptr;

int64_t epochSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

AndroidGame::AndroidGame(Launch launch) {
    engine::Director* director = engine::Director::getInstance();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({launch.resourceDir});
    files->setWritablePath(launch.dataDir);

    if (launch.renderer) {
        director->setRenderer(launch.renderer);
        std::shared_ptr<engine::AudioPlayer> audio = engine::MixerAudio::create();
        if (!audio) audio = std::make_shared<engine::SilentAudio>();
        director->setAudioPlayer(std::move(audio));
    } else {
        director->setRenderer(std::make_shared<engine::NullRenderer>());
        director->setDrawingEnabled(false);
        director->getWallClock().setFixed(epochSeconds());
        director->setAudioPlayer(std::make_shared<engine::SilentAudio>());
    }

    store_ = GameApplication::openSave();
    director->setPreferenceStore(store_);

    // The host's class paths are settings, so its callbacks are registered once they are read.
    bridge::Settings::getInstance().load();
    if (!NativeEntryPoints::registerAll())
        engine::log("android: the host's callbacks could not all be registered");

    runningGame = this;
    director->setFrameSize(launch.frameSize);
    app_.applicationDidFinishLaunching();
}

AndroidGame::~AndroidGame() {
    runningGame = nullptr;
    // Scenes first: they may call the host and write the save as they leave.
    engine::Director::reset();
    store_.reset();
}

AndroidGame* AndroidGame::current() {
    return runningGame;
}

void AndroidGame::frame(float seconds) {
    engine::Director::getInstance()->mainLoop(seconds);
}

void AndroidGame::touch(TouchPhase phase, int id, engine::Vec2 pixels) {
    // A finger still on the glass as the game leaves is cancelled there; nothing reaches a
    // paused game.
    if (background_) return;
    engine::Director* director = engine::Director::getInstance();
    engine::EventDispatcher& touches = director->getEventDispatcher();
    engine::Vec2 at = director->convertToGL(pixels);
    switch (phase) {
        case TouchPhase::Began:
            touches.dispatchTouchBegan(id, at);
            break;
        case TouchPhase::Moved:
            touches.dispatchTouchMoved(id, at);
            break;
        case TouchPhase::Ended:
            touches.dispatchTouchEnded(id, at);
            break;
        case TouchPhase::Cancelled:
            touches.dispatchTouchCancelled(id);
            break;
    }
}

void AndroidGame::resize(engine::Size frameSize) {
    // The screen's new shape decides the design policy again.
    DesignResolution::apply(*engine::Director::getInstance(), frameSize);
}

void AndroidGame::enterBackground() {
    if (background_) return;
    background_ = true;
    engine::Director* director = engine::Director::getInstance();
    director->getEventDispatcher().cancelAllTouches();
    app_.applicationDidEnterBackground();
    director->getAudioPlayer().pauseAll();
}

void AndroidGame::enterForeground() {
    if (!background_) return;
    background_ = false;
    engine::Director::getInstance()->getAudioPlayer().resumeAll();
    app_.applicationWillEnterForeground();
}
