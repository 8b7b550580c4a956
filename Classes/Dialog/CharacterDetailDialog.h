// The character detail dialog: one character large and animated with its level, evolution, power
// and skill, the share buttons, and for a newly joined fellow the greeting and its one-dia share.
#pragma once

#include <string>

#include "Dialog/SceneFileDialog.h"
#include "engine/base/Value.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

class CharacterArmature;

class CharacterDetailDialog : public SceneFileDialog {
public:
    CharacterDetailDialog() : SceneFileDialog("CharacterDetailDialog") {}
    static constexpr const char* kCharacterName = "Character";
    // Share button tags in the scene file.
    static constexpr int kShareLine = 1;
    static constexpr int kShareFacebook = 2;
    static constexpr int kShareTwitter = 3;
    static constexpr float kDiaMessageDelay = 0.8f;
    static constexpr float kHeroStandDelay = 0.5f;

    static engine::RefPtr<CharacterDetailDialog> create();
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    engine::SceneCallback onResolveControlSelector(engine::Ref* target, const std::string& name) override;
    // Every touch is the dialog's; each one makes the character strike.
    bool onTouchBegan(engine::Touch* touch) override;

    void onSns(engine::Ref* sender);
    void onClose(engine::Ref* sender);

    // The share picture of a character at an evolution: the row's "shareImagePath" with its one
    // integer placeholder ("%d", "%02d") filled.
    static std::string shareImagePathFor(const engine::ValueMap& charaInfo, int evolutionNo);

    int charaId = 0;
    engine::ValueMap charaInfo;
    bool shareRewardPending = false;
    bool openedForNewFellow = false;
    engine::ValueVector motions;

    engine::Node* getCharaPosition() const { return charaPosition.get(); }
    engine::Sprite* getCharaCopy() const { return charaCopy.get(); }
    engine::Label* getLevelLabel() const { return levelLabel.get(); }
    engine::Label* getEvolLabel() const { return evolLabel.get(); }
    engine::Label* getPowerLabel() const { return powerLabel.get(); }
    engine::Label* getSkillTitleLabel() const { return skillTitleLabel.get(); }
    engine::Label* getSkillDescriptionLabel() const { return skillDescriptionLabel.get(); }
    engine::Label* getLevelTitleLabel() const { return levelTitleLabel.get(); }
    engine::Label* getEvolTitleLabel() const { return evolTitleLabel.get(); }
    engine::Label* getPowerTitleLabel() const { return powerTitleLabel.get(); }
    engine::Node* getNewFellowMsg() const { return newFellowMsg.get(); }
    engine::Node* getNewFellowShareMsg() const { return newFellowShareMsg.get(); }
    CharacterArmature* getCharacter() const;

protected:
    std::vector<common::SceneMember> sceneMembers() override;

private:
    void createCharacter();
    void showTexts();

    engine::RefPtr<engine::Node> charaPosition;
    engine::RefPtr<engine::Sprite> charaCopy;
    engine::RefPtr<engine::Label> levelTitleLabel;
    engine::RefPtr<engine::Label> evolTitleLabel;
    engine::RefPtr<engine::Label> powerTitleLabel;
    engine::RefPtr<engine::Label> skillTitleLabel;
    engine::RefPtr<engine::Label> levelLabel;
    engine::RefPtr<engine::Label> evolLabel;
    engine::RefPtr<engine::Label> powerLabel;
    engine::RefPtr<engine::Label> skillDescriptionLabel;
    engine::RefPtr<engine::Node> newFellowMsg;
    engine::RefPtr<engine::Node> newFellowShareMsg;
    bool closed = false;
};

class CharacterDetailDialogCreator {
public:
    // shareRewardPending: a fellow who has just joined (greeting, paused battle, one dia for the
    // first share, the review request afterwards).
    static engine::RefPtr<CharacterDetailDialog> createLayer(int charaId, bool shareRewardPending);
};
