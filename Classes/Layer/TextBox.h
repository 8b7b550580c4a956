// The conversation box: one conversation of "text/StoryText.plist", its speakers standing above the
// box, each line revealed letter by letter; when it closes, the battle goes on as its purpose says.
#pragma once

#include <optional>
#include <string>

#include "Dialog/SceneFileDialog.h"
#include "common/Battle.h"
#include "engine/base/Value.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

class TextBox : public SceneFileDialog {
public:
    TextBox() : SceneFileDialog("TextBox") {}
    static constexpr const char* kTextFile = "text/StoryText.plist";
    static constexpr const char* kOtherCharacterFile = "gameInfos/OtherCharacter.plist";
    // Twenty letters a second.
    static constexpr float kLetterInterval = 0.05f;
    static constexpr float kTouchDelay = 0.7f;
    // Lines wrap at this width on screen.
    static constexpr float kContentsWidth = 550.0f;
    // The speaker's name: its scale, and the widest it may be to stay on the name plate.
    static constexpr float kNameScale = 0.75f;
    static constexpr float kNamePlateWidth = 210.0f;

    static engine::RefPtr<TextBox> create();
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    engine::SceneCallback onResolveControlSelector(engine::Ref* target, const std::string& name) override;
    void completedAnimationSequenceNamed(const std::string& name) override;
    void onTouchEnded(engine::Touch* touch) override;

    // Loads the conversation, opens the box on battle, creates its characters and shows line 1.
    void startText(Battle& battle);
    void showNextText();
    void finishShowText();
    void showAll();
    void showCharacter(const std::string& characterId, const std::string& talkCharacterId);
    void hideAllCharacter();
    void hide() override;
    void onSkip(engine::Ref* sender);

    // The integer a "characterId" names, when the whole text is one.
    static std::optional<int> parseCharacterNumber(const std::string& characterId);

    engine::Node* getCharaPosition() const { return charaPosition.get(); }
    engine::Label* getNameLabel() const { return nameLabel.get(); }
    engine::Label* getContentsLabel() const { return contentsLabel.get(); }
    engine::Sprite* getNextArrow() const { return nextArrow.get(); }

    std::string conversationKey;
    // When it closes, the battle follows up as purpose says.
    bool followUp = false;
    ConversationPurpose purpose = ConversationPurpose::StageStart;
    engine::ValueMap lines;
    int lineIndex = 0;
    bool touchEnabled = false;
    bool busy = false;
    bool fullyShown = false;

protected:
    std::vector<common::SceneMember> sceneMembers() override;

private:
    const engine::ValueMap* line(int index) const;
    int lineCount() const;
    void createCharacters();
    void createCharacter(const std::string& id);
    void stopLetters();
    // Runs the line's start or end action when the scene file has it; only then is the box busy.
    void runLineAction(const engine::ValueMap& current, const char* field);
    void showSpeakerName(const engine::ValueMap& line);

    engine::RefPtr<engine::Node> charaPosition;
    engine::RefPtr<engine::Label> nameLabel;
    engine::RefPtr<engine::Label> contentsLabel;
    engine::RefPtr<engine::Sprite> nextArrow;
    engine::RefPtr<engine::Node> textPosition;
    engine::RefPtr<engine::LayerColor> inLayer;
    engine::RefPtr<engine::LayerColor> outLayer;

    // The timeline the box started for the current line; any other that finishes is not ours to
    // act on (one from a skipped line, or one the scene file plays on its own).
    std::string lineTimeline;
    bool closed = false;
};

class TextBoxCreator {
public:
    static engine::RefPtr<TextBox> createLayer(std::string key, bool followUp, ConversationPurpose purpose);
};
