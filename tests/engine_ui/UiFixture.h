// A running scene with a null renderer, virtual time and in-memory pictures registered as atlas
// frames, plus touch helpers that move a finger the way the desktop program does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/gfx/NullRenderer.h"
#include "engine/gfx/SpriteFrame.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"

namespace uitest {

using namespace engine;

constexpr float kFrame = 1.0f / 60;

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        director_ = Director::getInstance();
        renderer_ = std::make_shared<NullRenderer>();
        director_->setRenderer(renderer_);
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        addPicture("button/bottan_on.png", 200, 80);
        addPicture("button/bottan.png", 200, 80);
        addPicture("pressed.png", 200, 80);
        addPicture("tab_on.png", 120, 100);
        addPicture("tab_off.png", 110, 90);
        addPicture("row.png", 400, 90);
        scene_ = Scene::create();
        director_->runWithScene(scene_);
        director_->mainLoop(0);
    }
    void TearDown() override {
        scene_ = nullptr;
        Director::reset();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
    }

    // A plain picture of the given size, found by name as an atlas frame.
    static void addPicture(const std::string& name, int width, int height) {
        Image image;
        image.width = width;
        image.height = height;
        image.pixels.assign(static_cast<size_t>(width) * height * 4, 255);
        RefPtr<Texture> texture = Texture::createWithImage(std::move(image), name);
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create(texture), name);
    }

    EventDispatcher& dispatcher() { return director_->getEventDispatcher(); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) director_->mainLoop(kFrame);
    }
    void tap(Vec2 p) {
        dispatcher().dispatchTouchBegan(1, p);
        dispatcher().dispatchTouchEnded(1, p);
    }
    // Down at from, `steps` moves one frame apart, up at to.
    void drag(Vec2 from, Vec2 to, int steps) {
        dispatcher().dispatchTouchBegan(1, from);
        for (int i = 1; i <= steps; ++i) {
            frames(1);
            dispatcher().dispatchTouchMoved(1, from + (to - from) * (static_cast<float>(i) / steps));
        }
        dispatcher().dispatchTouchEnded(1, to);
    }

    Director* director_ = nullptr;
    std::shared_ptr<NullRenderer> renderer_;
    RefPtr<Scene> scene_;
};

}  // namespace uitest
