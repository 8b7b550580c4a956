// Launch, background and foreground without the game's shell: the view, the clock and the sound.
#include "DemoApplication.h"

#include "DesignResolution.h"
#include "FirstScene.h"
#include "common/Sounds.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/scene/Director.h"

void DemoApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    DesignResolution::apply(*director, director->getFrameSize());
    director->setAnimationInterval(1.0 / 60);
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
