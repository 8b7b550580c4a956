// The base of every window that opens over the battle: a dark backdrop that swallows every touch,
// the pop-in animation that makes the dialog ready, and opening and closing on the battle's overlay.
#pragma once

#include <initializer_list>

#include "engine/base/Ref.h"
#include "engine/scene/Action.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TouchListener.h"

namespace engine {
class ControlButton;
class Label;
class Touch;
}  // namespace engine

class Battle;

class ModalLayer : public engine::Layer {
public:
    static constexpr int kTouchPriority = -129;
    static constexpr uint8_t kBackdropAlpha = 180;
    // Pop to 1.05, back to 1.0, then a short rest before the buttons answer.
    static constexpr float kPopTime = 0.2f;
    static constexpr float kSettleTime = 0.2f;
    static constexpr float kRestTime = 0.3f;
    static constexpr float kOpenTime = kPopTime + kSettleTime + kRestTime;

    ModalLayer();
    ~ModalLayer() override;
    virtual bool init();

    void onEnter() override;
    void onExit() override;

    // Opens the dialog on the battle's overlay; without one (or while the battle is being torn
    // down) it logs and does nothing.
    virtual void show(Battle& battle);
    // Opens the dialog on a scene before the battle (the launch's word on the save); it has no
    // battle to pause or to follow up on.
    void showOn(engine::Node& parent);
    virtual void hide();

    // The base claims nothing; every dialog claims every touch that begins on it.
    virtual bool onTouchBegan(engine::Touch* touch);
    virtual void onTouchMoved(engine::Touch* touch) {}
    virtual void onTouchEnded(engine::Touch* touch) {}
    virtual void onTouchCancelled(engine::Touch* touch) {}

    bool isReady() const { return ready; }
    engine::TouchListener* getTouchListener() const { return touchListener.get(); }

    // The battle this dialog was shown on, or null before it was.
    Battle* getBattle() const { return battle; }
    // False when the steps a dialog runs as it leaves have nothing to run on: the dialog is not on
    // an overlay, or the battle scene itself is going away.
    bool canRunLeavingSteps() const;

protected:
    // An answer the player cannot give: disabled and drawn in the grey of every disabled button,
    // its words greyed with it, so it is never taken for a live one (a tint of its own colour is).
    static void showDisabled(engine::ControlButton* button, std::initializer_list<engine::Label*> words = {});

    // The look of a dialog's message: the font at 0.625, black, centred both ways.
    static void styleMessage(engine::Label* label);

    // Gives the battle back this dialog's pause now, before the dialog has left (a follow-up may
    // need the battle running again); leaving gives it back otherwise.
    void releaseBattleHold();

    // Dialogs that pause the battle while they are open hold it from entering to leaving.
    void setHoldsBattle(bool holds) { holdsBattle = holds; }

    engine::RefPtr<engine::TouchListener> touchListener;
    bool ready = false;

private:
    void startOpenAnimation();

    Battle* battle = nullptr;
    bool holdsBattle = false;
    // The battle whose pause this dialog holds now (released on leaving, once).
    Battle* heldBattle = nullptr;
};
