// Launch, background and foreground of the demo: the view, the clock and the sounds it plays.
#include "DemoApplication.h"

#include "DemoScene.h"
#include "DesignResolution.h"
#include "common/Sounds.h"
#include "engine/scene/Director.h"

void DemoApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    DesignResolution::apply(*director, director->getFrameSize());
    director->setAnimationInterval(1.0 / 60);
    common::Sounds::preload();
    common::Sounds::setSeVolume(1.0f);
    director->runWithScene(DemoScene::create());
}

void DemoApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->pause();
}

void DemoApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->resume();
}
