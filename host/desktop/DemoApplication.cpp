// Launch, background and foreground without the game's shell: the view, the clock and the sound.
#include "DemoApplication.h"

#include "DesignResolution.h"
#include "FirstScene.h"
#include "bridge/Ext.h"
#include "common/DataManager.h"
#include "common/Sounds.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/scene/Director.h"

void DemoApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    DesignResolution::apply(*director, director->getFrameSize());
    director->setAnimationInterval(1.0 / 60);
    // The save store reports quests to analytics through the host, which it may not include.
    common::DataManager::setAnalyticsSink(
        [](const std::string& category, const std::string& action, const std::string& label, int value) {
            Ext::GoogleAnalytics::trackEvent(category.c_str(), action.c_str(), label.c_str(), value);
        });
    common::Sounds::preload();
    common::Sounds::setSeVolume(1.0f);
    director->runWithScene(createFirstScene(demo_));
}

void DemoApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->pause();
    engine::Director::getInstance()->getAudioPlayer().pauseAll();
}

void DemoApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->resume();
    engine::Director::getInstance()->getAudioPlayer().resumeAll();
}
