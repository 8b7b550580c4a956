// The demo scene's layout on the 640 × 1136 design, built in code from the game's own atlas and font.
#include "DemoScene.h"

#include "common/Sounds.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EaseActions.h"
#include "engine/scene/IntervalActions.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/ControlButton.h"

using namespace engine;

namespace {

constexpr const char* kAtlas = "ccbResources/MainGame/commons.plist";
constexpr const char* kFont = "fonts/main.fnt";
constexpr Color3B kInk{92, 52, 24};

// Looks the name up among the loaded sprite frames, so it works only once build() has loaded the
// atlas. The caller still has to add the sprite to the scene.
RefPtr<Sprite> frame(const char* name, float x, float y) {
    auto sprite = Sprite::createWithSpriteFrameName(name);
    sprite->setPosition(x, y);
    return sprite;
}

}  // namespace

// The scene is held by a RefPtr before build() starts adding children and callbacks to it; the
// constructor itself only sets the name.
RefPtr<DemoScene> DemoScene::create() {
    auto scene = makeRef<DemoScene>();
    scene->build();
    return scene;
}

DemoScene::DemoScene() {
    setName(kSceneName);
}

void DemoScene::build() {
    // Comes first, because every sprite made from a frame name below depends on it.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    const Size win = Director::getInstance()->getWinSize();
    // Horizontal centres follow the window's width, 320 on a 640 design, while the heights below
    // are mostly fixed numbers.
    const float cx = win.width / 2;

    auto background = Sprite::create("ccbResources/MainGame/bg/stage01.png");
    background->setPosition(cx, win.height / 2);
    addChild(background);

    // Title: the logo over slowly turning rays.
    auto rays = frame("dialog/rays.png", cx, 990);
    rays->setOpacity(200);
    // A full turn every 12 seconds, 30 degrees a second; ending on a whole turn lets the repeat
    // join without a jump.
    rays->runAction(RepeatForever::create(RotateBy::create(12, 360)));
    addChild(rays);
    addChild(frame("logo.png", cx, 990));

    // A row of atlas frames, and one turned and tinted.
    const char* row[] = {"dialog/star.png", "dialog/paw.png", "top/howto_btn.png", "top/ranking_btn.png"};
    // The x positions come out as 100, 210, 320 and 430, leaving 550 for the arrow. The bound must
    // match the length of row.
    for (int i = 0; i < 4; ++i) addChild(frame(row[i], 100 + i * 110.0f, 800));
    auto arrow = frame("tutorial_arrow.png", 550, 800);
    arrow->setRotation(30);
    arrow->setColor(Color3B{255, 110, 170});
    arrow->setName("tintedArrow");
    addChild(arrow);

    // Wrapped Japanese text on a dialog panel.
    auto panel = frame("dialog/base.png", cx, 570);
    // Only the panel is squashed: the text is added to the scene, not to the panel, so its letters
    // keep their shape.
    panel->setScaleY(0.75f);
    addChild(panel);
    auto text = Label::createWithBMFont(kFont,
                                        "ミケトルーパーズのエンジンデモです。ボタンを押すと文字が変わり、"
                                        "押した回数がセーブに残ります。",
                                        TextHAlignment::Center, 440);
    text->setColor(kInk);
    text->setPosition(cx, 575);
    text->setName("demoText");
    addChild(text);

    // A gauge at 40 %.
    addChild(frame("enemy_hp_frame.png", cx, 380));
    auto bar = ProgressTimer::create(Sprite::createWithSpriteFrameName("enemy_gauge.png"));
    bar->setType(ProgressTimer::Type::Bar);
    // The midpoint at the left edge and a change rate along x only make the bar grow rightwards at
    // full height. The "40%" label is separate fixed text and must be changed together with the
    // percentage.
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(40);
    bar->setPosition(cx, 380);
    bar->setName("demoGauge");
    addChild(bar);
    auto percent = Label::createWithBMFont(kFont, "40%", TextHAlignment::Center);
    percent->setScale(0.55f);
    percent->setPosition(cx, 382);
    addChild(percent);

    // The button and the line it changes.
    auto button =
        ControlButton::create("押してね", Sprite::createWithSpriteFrameName("dialog/btn_orange.png"));
    button->setPosition(cx, 285);
    button->setName("demoButton");
    button->setCallbackName(kButtonCallback);
    // Captures a plain this: the scene owns the button, and a counted reference back would keep
    // both alive.
    button->setTouchUpInsideCallback([this](Ref*) { onDemoButton(); });
    addChild(button);
    // Must exist before showPressCount() runs, which writes to it unchecked.
    status_ = Label::createWithBMFont(kFont, "", TextHAlignment::Center);
    status_->setScale(0.7f);
    status_->setPosition(cx, 212);
    status_->setName("demoStatus");
    addChild(status_);
    PreferenceStore* store = Director::getInstance()->getPreferenceStore();
    // Shows the count saved by earlier runs, or 0 when there is no store.
    showPressCount(store ? store->getInt(kPressCountKey) : 0);

    // An armature turning its movement, beside a pulsing light, on a darker strip so both read.
    auto strip = LayerColor::create(Color4B{40, 30, 70, 190}, win.width, 175);
    strip->setPosition(0, 0);
    addChild(strip);
    // Registers the armature's data before create() asks for it by name.
    ArmatureDataManager::getInstance()->addArmatureFileInfo(kArmatureFile);
    auto pinwheel = Armature::create("demo_pinwheel");
    pinwheel->setPosition(450, 88);
    pinwheel->setName("demoArmature");
    pinwheel->getAnimation()->play("spin");
    addChild(pinwheel);
    auto glow = frame("effect.png", 180, 88);
    glow->setScale(0.5f);
    // Grows from 0.5 to 0.65 and back, 0.8 seconds each way; ending at the starting scale keeps
    // the 1.6-second loop smooth.
    glow->runAction(
        RepeatForever::create(Sequence::create(EaseInOut::create(ScaleTo::create(0.8f, 0.65f), 2),
                                               EaseInOut::create(ScaleTo::create(0.8f, 0.5f), 2))));
    addChild(glow);
}

// A saved 4 becomes 5, is written and flushed at once, then shown. Without a store the sound still
// plays, but the count stays 0 and the line keeps saying the button has not been pressed.
void DemoScene::onDemoButton() {
    common::Sounds::playSE(common::Sounds::getSePath("button").asString().c_str());
    int count = 0;
    if (PreferenceStore* store = Director::getInstance()->getPreferenceStore()) {
        count = store->getInt(kPressCountKey) + 1;
        store->setInt(kPressCountKey, count);
        store->flush();
    }
    showPressCount(count);
}

void DemoScene::showPressCount(int count) {
    status_->setString(count <= 0 ? "ボタンはまだ押されていません" : "押した回数: " + std::to_string(count));
}
