// The modal layer: backdrop, touch swallowing at the modal priority, the pop-in that sets ready,
// and opening on the battle's overlay (before the battle, on the scene's own layer).
#include "Dialog/ModalLayer.h"

#include "common/Battle.h"
#include "common/ResourcePaths.h"
#include "common/Sounds.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/InstantActions.h"
#include "engine/scene/IntervalActions.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/ControlButton.h"

using namespace engine;

ModalLayer::ModalLayer() = default;

ModalLayer::~ModalLayer() {
    if (touchListener && touchListener->isRegistered())
        Director::getInstance()->getEventDispatcher().removeListener(touchListener.get());
}

bool ModalLayer::init() {
    touchListener = TouchListener::create(this, &ModalLayer::onTouchBegan, &ModalLayer::onTouchMoved,
                                          &ModalLayer::onTouchEnded, &ModalLayer::onTouchCancelled);
    touchListener->setSwallowTouches(true);

    Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    RefPtr<LayerColor> backdrop =
        LayerColor::create(Color4B{0, 0, 0, kBackdropAlpha}, visible.width, visible.height);
    backdrop->setPosition(director->getVisibleOrigin());
    backdrop->setParentFollow({.fillsParent = true});
    addChild(backdrop);
    return true;
}

void ModalLayer::onEnter() {
    Layer::onEnter();
    // Tied to this layer, so the dialog's own buttons (its subtree) are served before the backdrop
    // swallows the touch, and the upper of two stacked dialogs goes first.
    EventDispatcher& dispatcher = Director::getInstance()->getEventDispatcher();
    if (touchListener && !touchListener->isRegistered()) {
        dispatcher.addListener(touchListener, this);
        dispatcher.setPriority(touchListener.get(), kTouchPriority);
    }
    if (battle) battle->coverBattle(this);
    if (holdsBattle && !heldBattle && battle) {
        heldBattle = battle;
        heldBattle->holdBattle(this);
    }
    startOpenAnimation();
}

void ModalLayer::startOpenAnimation() {
    ready = false;
    auto children = getChildren();
    for (auto& child : children) {
        child->runAction(
            Sequence::create(ScaleTo::create(kPopTime, 1.05f), ScaleTo::create(kSettleTime, 1.0f)));
    }
    runAction(Sequence::create(DelayTime::create(kOpenTime), CallFunc::create([this] { ready = true; })));
}

void ModalLayer::onExit() {
    if (touchListener && touchListener->isRegistered())
        Director::getInstance()->getEventDispatcher().removeListener(touchListener.get());
    releaseBattleHold();
    if (battle) battle->uncoverBattle(this);
    Layer::onExit();
}

void ModalLayer::releaseBattleHold() {
    // Only this dialog's own hold: another owner may still be keeping the battle paused.
    if (!heldBattle) return;
    Battle* held = heldBattle;
    heldBattle = nullptr;
    held->releaseBattle(this);
}

void ModalLayer::showDisabled(ControlButton* button, std::initializer_list<Label*> words) {
    if (!button) return;
    // The disabled buttons' grey and the colour of their rim.
    static constexpr const char* kDisabledPicture = "dialog/btn_gray.png";
    static constexpr Color3B kDisabledWords{138, 129, 143};
    button->setBackgroundForState(kDisabledPicture, ControlButton::State::Disabled);
    button->setTitleColor(kDisabledWords, ControlButton::State::Disabled);
    button->setEnabled(false);
    // The title's letters are drawn dark whatever their colour: faded, they read as out of reach.
    static constexpr uint8_t kFadedWords = 110;
    if (Label* title = button->getTitleLabel()) title->setOpacity(kFadedWords);
    for (Label* label : words)
        if (label) label->setColor(kDisabledWords);
}

void ModalLayer::styleMessage(Label* label) {
    if (!label) return;
    label->setBMFontFilePath(resources::kPlainFont);
    label->setScale(0.625f);
    label->setColor(Color3B::BLACK);
    label->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
}

void ModalLayer::show(Battle& on) {
    Node* overlay = on.getOverlayLayer();
    if (!overlay || on.isTearingDown()) {
        log("ModalLayer::show: no battle overlay to open the dialog on");
        return;
    }
    if (getParent()) {
        log("ModalLayer::show: the dialog is already open");
        return;
    }
    battle = &on;
    overlay->addChild(RefPtr<Node>(this));
}

void ModalLayer::showOn(Node& parent) {
    if (getParent()) {
        log("ModalLayer::showOn: the dialog is already open");
        return;
    }
    parent.addChild(RefPtr<Node>(this));
}

void ModalLayer::hide() {
    removeFromParent(true);
}

bool ModalLayer::onTouchBegan(Touch*) {
    return false;
}

bool ModalLayer::canRunLeavingSteps() const {
    Node* overlay = getParent();
    if (!overlay || !overlay->getParent()) return false;
    return !(battle && battle->isTearingDown());
}
