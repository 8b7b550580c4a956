// The conversation box: loading a conversation, its characters, the letter-by-letter reveal, taps,
// skip, the lines' start and end timelines, and the follow-up of its purpose on closing.
#include "Layer/TextBox.h"

#include <charconv>

#include "character/EnemyCharacter.h"
#include "character/FellowCharacter.h"
#include "character/HeroCharacter.h"
#include "common/BattleRules.h"
#include "common/DataManager.h"
#include "common/Sounds.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/InstantActions.h"
#include "engine/scene/IntervalActions.h"

using namespace engine;

namespace {

// A missing key reads as an empty string, which callers take as "none": runLineAction starts
// nothing, and createCharacters skips the line.
std::string text(const ValueMap& map, const char* key) {
    auto found = map.find(key);
    return found == map.end() ? std::string() : found->second.asString();
}

// Reads the place a character's row gives it in the conversation. A row without "talkPosition"
// gives the zero vector, and a missing x or y counts as 0 on its own, so {y: 40} gives (0, 40).
Vec2 talkPosition(const ValueMap& row) {
    auto found = row.find("talkPosition");
    if (found == row.end()) return {};
    const ValueMap& place = found->second.asValueMap();
    auto x = place.find("x");
    auto y = place.find("y");
    return {static_cast<float>(x == place.end() ? 0 : x->second.asInt()),
            static_cast<float>(y == place.end() ? 0 : y->second.asInt())};
}

}  // namespace

RefPtr<TextBox> TextBox::create() {
    RefPtr<TextBox> box = makeRef<TextBox>();
    return box->init() ? box : nullptr;
}

bool TextBox::init() {
    if (!ModalLayer::init()) return false;
    // The hold asked for here is released in onExit, before the battle follows up.
    setHoldsBattle(true);
    return true;
}

std::vector<common::SceneMember> TextBox::sceneMembers() {
    return {{"charaPosition", &charaPosition},
            {"nameLabel", &nameLabel},
            {"contentsLabel", &contentsLabel},
            {"nextArrow", &nextArrow},
            {"textPosition", &textPosition},
            {"inLayer", &inLayer},
            {"outLayer", &outLayer}};
}

SceneCallback TextBox::onResolveControlSelector(Ref*, const std::string& name) {
    if (name == "onSkip") return [this](Ref* sender) { onSkip(sender); };
    return {};
}

// Accepts an id only when the whole of it is a decimal int: "12" gives 12, "007" gives 7 and "-3"
// gives -3. "12a" stops at the 'a', "+5" is not a form from_chars reads, and a number too large
// for int sets the error, so these give nullopt. createCharacter then takes such an id for an
// enemy's.
std::optional<int> TextBox::parseCharacterNumber(const std::string& characterId) {
    if (characterId.empty()) return std::nullopt;
    int value = 0;
    const char* end = characterId.data() + characterId.size();
    auto [stop, error] = std::from_chars(characterId.data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// Lines are keyed by their number as text, starting at "1". An absent key or an entry that is not
// a map gives nullptr, which the callers take as the end of the conversation. The pointer leads
// into lines, so it holds only while lines is left alone.
const ValueMap* TextBox::line(int index) const {
    auto found = lines.find(std::to_string(index));
    if (found == lines.end() || found->second.type() != Value::Type::Map) return nullptr;
    return &found->second.asValueMap();
}

// Counts from 1 up to the first gap, not the entries: with keys "1", "2" and "4" the count is 2
// while lines holds 3, which is what startText logs.
int TextBox::lineCount() const {
    int count = 0;
    while (line(count + 1)) ++count;
    return count;
}

// ---- opening --------------------------------------------------------------------------------

void TextBox::startText(Battle& battle) {
    ValueMap conversations = FileUtils::getInstance()->getValueMapFromFile(kTextFile);
    auto found = conversations.find(conversationKey);
    if (found == conversations.end()) {
        log("TextBox: no conversation \"%s\" in %s", conversationKey.c_str(), kTextFile);
        lines.clear();
    } else {
        lines = found->second.asValueMap();
    }
    int count = lineCount();
    if (static_cast<size_t>(count) < lines.size())
        log("TextBox: conversation \"%s\" ends at line %d; the lines after the gap are not shown",
            conversationKey.c_str(), count);

    // The scale has to be set before show(), because onEnter divides the wrap width by it: 550 /
    // 0.65 lets the unscaled label run to about 846.
    if (contentsLabel) contentsLabel->setScale(0.65f);
    if (nameLabel) nameLabel->setScale(kNameScale);
    show(battle);
    // Without a parent the box did not get into the scene, so no characters are made and no line
    // starts.
    if (!getParent()) return;
    createCharacters();
    showNextText();
}

void TextBox::onEnter() {
    ModalLayer::onEnter();
    common::Sounds::stopBgm();
    // The log entry is written before the Story page is refreshed, so the page is redrawn with
    // this conversation already marked.
    common::DataManager::getInstance()->setStoryLog(conversationKey, true);
    if (Battle* battle = getBattle()) {
        battle->refreshPage(MenuPage::Story);
    }
    // The wrap width is on screen; the label is drawn scaled.
    if (contentsLabel && contentsLabel->getScaleX() > 0)
        contentsLabel->setMaxLineWidth(kContentsWidth / contentsLabel->getScaleX());
}

void TextBox::onEnterTransitionDidFinish() {
    ModalLayer::onEnterTransitionDidFinish();
    // Taps are ignored until 0.7 s after the transition, so a tap meant for the previous screen
    // does not skip through the first line. The skip button does not check touchEnabled.
    Node* timer = charaPosition ? charaPosition.get() : this;
    timer->runAction(
        Sequence::create(DelayTime::create(kTouchDelay), CallFunc::create([this] { touchEnabled = true; })));
}

// Makes each speaker once, before the first line shows. The node's name is its characterId, so a
// later line with the same id finds it and makes no second one. An empty id or "hide" stands for
// nobody.
void TextBox::createCharacters() {
    for (int i = 1; const ValueMap* current = line(i); ++i) {
        std::string id = text(*current, "characterId");
        if (id.empty() || id == "hide") continue;
        if (charaPosition && charaPosition->getChildByName(id)) continue;
        createCharacter(id);
    }
}

// The form of the id picks the kind of character: one containing "other-chara" comes from its own
// file, any other id that is not a number is an enemy, 1 is the hero, and other numbers are
// fellows. When the data is lacking, nothing is added and the conversation goes on without that
// figure.
void TextBox::createCharacter(const std::string& id) {
    if (!charaPosition) return;
    float standY = 0.4f * charaPosition->getContentSize().height;
    // Without a battle there are no rules to look in, so enemies and fellows cannot be made; the
    // hero and the "other-chara" figures still can.
    const common::BattleRules* rules = getBattle() ? &getBattle()->getRules() : nullptr;
    RefPtr<Node> chara;
    Vec2 place;
    // This test must come first: such an id is not a whole number either, and would otherwise be
    // looked up as an enemy.
    if (id.find("other-chara") != std::string::npos) {
        log("その他のキャラクター");
        ValueMap others = FileUtils::getInstance()->getValueMapFromFile(kOtherCharacterFile);
        auto found = others.find(id);
        if (found == others.end()) {
            log("TextBox: no character \"%s\" in %s", id.c_str(), kOtherCharacterFile);
            return;
        }
        chara = EnemyCharacter::create(found->second.asValueMap(), true);
        place = {10, standY};
    } else if (std::optional<int> number = parseCharacterNumber(id); !number) {
        log("敵ですね");
        ValueMap row = rules ? rules->getEnemyCharaInfo(id) : ValueMap();
        if (row.empty()) {
            log("TextBox: no enemy \"%s\" to stand in the conversation", id.c_str());
            return;
        }
        chara = EnemyCharacter::create(row, false);
        place = talkPosition(row);
    } else if (*number == 1) {
        chara = HeroCharacter::create();
        place = {-100, standY};
    } else {
        // The number is turned back into text for the lookup, so "007" finds the row "7". An
        // unknown fellow is left out before getCharaInfo is asked for it.
        if (!rules || !rules->charaInfos.count(std::to_string(*number))) return;
        ValueMap row = rules->getCharaInfo(*number);
        chara = FellowCharacter::create(row, false);
        place = talkPosition(row);
    }
    if (!chara) return;
    chara->setPosition(place);
    // Anchored at the bottom centre, so the position is where the feet stand and the 1.5 scale
    // grows the figure upwards.
    chara->setAnchorPoint({0.5f, 0});
    chara->setScale(1.5f);
    // createCharacters and showCharacter both find the figure by this name. It stays hidden until
    // a line calls for it.
    chara->setName(id);
    chara->setVisible(false);
    charaPosition->addChild(chara);
}

// ---- lines ----------------------------------------------------------------------------------

void TextBox::stopLetters() {
    // Cancels the reveals still waiting on the letters. The last letter also carries the call to
    // finishShowText, so without this an old line could finish the new one.
    if (!contentsLabel) return;
    for (size_t i = 0; i < contentsLabel->getStringLength(); ++i) {
        if (Sprite* letter = contentsLabel->getLetter(i)) letter->stopAllActions();
    }
}

void TextBox::showNextText() {
    ++lineIndex;
    const ValueMap* current = line(lineIndex);
    if (!current) {
        hide();
        return;
    }
    // Forgetting the old timeline's name keeps its late finish from advancing this line.
    lineTimeline.clear();
    if (nextArrow) {
        nextArrow->stopAllActions();
        nextArrow->setOpacity(0);
    }
    fullyShown = false;

    if (contentsLabel) {
        stopLetters();
        contentsLabel->setString(text(*current, "contents"));
        size_t length = contentsLabel->getStringLength();
        for (size_t h = 0; h < length; ++h) {
            Sprite* letter = contentsLabel->getLetter(h);
            if (!letter) continue;
            letter->setVisible(false);
            // Each letter waits for its own turn: letter 0 shows at once, letter 20 after 20 *
            // 0.05 = 1 s.
            std::vector<RefPtr<FiniteTimeAction>> steps{
                DelayTime::create(kLetterInterval * static_cast<float>(h)), Show::create()};
            // True for the last letter alone: with 5 letters, h = 4 gives 6 > 5, while h = 3 gives
            // 5 > 5. Adding to h rather than subtracting from length keeps the unsigned arithmetic
            // from wrapping.
            if (h + 2 > length) {
                steps.push_back(CallFunc::create([this] {
                    log("表示終わり");
                    finishShowText();
                }));
            }
            letter->runAction(Sequence::create(std::move(steps)));
        }
    }
    showSpeakerName(*current);
    showCharacter(text(*current, "characterId"), text(*current, "talkCharacterId"));
    runLineAction(*current, "startAction");
}

void TextBox::showSpeakerName(const ValueMap& line) {
    if (!nameLabel) return;
    nameLabel->setString(text(line, "name"));
    // A long name (マザーギア・オメガ) shrinks to the plate instead of spilling past both ends.
    nameLabel->setScaleToFit(kNameScale, kNamePlateWidth);
}

void TextBox::runLineAction(const ValueMap& current, const char* field) {
    std::string name = text(current, field);
    if (name.empty()) return;
    if (!timelineManager || !timelineManager->hasSequenceNamed(name)) {
        log("TextBox: \"%s\" line %d: no timeline \"%s\" in the scene file", conversationKey.c_str(),
            lineIndex, name.c_str());
        return;
    }
    // Both are set before the timeline starts, so that even a finish reported during the call
    // would be recognised. While busy is set, taps do nothing and the timeline's end moves the
    // conversation on.
    busy = true;
    lineTimeline = name;
    timelineManager->runAnimationsForSequenceNamed(name);
}

void TextBox::finishShowText() {
    fullyShown = true;
    if (nextArrow) {
        // The old blink is stopped first so that two never run together. One round takes 0.1 + 1.2
        // + 0.1 + 1.2 = 2.6 s.
        nextArrow->stopAllActions();
        nextArrow->runAction(
            RepeatForever::create(Sequence::create(FadeTo::create(0.1f, 255), DelayTime::create(1.2f),
                                                   FadeTo::create(0.1f, 0), DelayTime::create(1.2f))));
    }
    // A start timeline still running will move to the next line itself, so the end action is not
    // started over it.
    if (busy) return;
    if (const ValueMap* current = line(lineIndex)) runLineAction(*current, "endAction");
}

void TextBox::completedAnimationSequenceNamed(const std::string& name) {
    if (lineTimeline.empty() || name != lineTimeline) return;
    // The state is cleared before showNextText, since the next line may start a timeline of its
    // own and set both again; clearing afterwards would wipe that.
    lineTimeline.clear();
    busy = false;
    showNextText();
}

void TextBox::showAll() {
    if (contentsLabel) {
        // The waiting reveals are stopped first, so the last letter cannot call finishShowText a
        // second time.
        stopLetters();
        for (size_t i = 0; i < contentsLabel->getStringLength(); ++i) {
            if (Sprite* letter = contentsLabel->getLetter(i)) letter->setVisible(true);
        }
    }
    finishShowText();
}

void TextBox::showCharacter(const std::string& characterId, const std::string& talkCharacterId) {
    if (characterId == "hide") {
        hideAllCharacter();
        return;
    }
    if (!charaPosition) return;
    // The figure on show is drawn in full colour when it is the one talking and greyed when
    // someone else is. The others get the same colour but stay hidden.
    const Color3B& color = talkCharacterId == characterId ? Color3B::WHITE : Color3B::GRAY;
    for (auto& chara : charaPosition->getChildren()) {
        chara->setVisible(chara->getName() == characterId);
        chara->setColor(color);
    }
}

void TextBox::hideAllCharacter() {
    if (!charaPosition) return;
    for (auto& chara : charaPosition->getChildren()) chara->setVisible(false);
}

// ---- input ----------------------------------------------------------------------------------

void TextBox::onTouchEnded(Touch*) {
    // The first tap on a line completes its text, the next one moves on. During a line's timeline
    // taps are dropped without a sound.
    if (busy || !touchEnabled) return;
    common::Sounds::playEffect("button");
    if (fullyShown) {
        log("次のテキストへ");
        showNextText();
    } else {
        log("まだ表示されてなかったので全表示");
        showAll();
    }
}

void TextBox::onSkip(Ref*) {
    log("TextBox::onSkip");
    int last = lineCount();
    if (lineIndex >= last) {
        hide();
        return;
    }
    // lineIndex is below last here, so last is at least 1 and lineCount has just found that line;
    // the pointer cannot be null.
    const ValueMap& current = *line(last);
    // Whatever timeline the skipped line started no longer moves the conversation on.
    lineTimeline.clear();
    // Left set, busy would make finishShowText return before the last line's end action and would
    // keep taps blocked.
    busy = false;
    lineIndex = last;
    if (contentsLabel) {
        stopLetters();
        contentsLabel->setString(text(current, "contents"));
        for (size_t i = 0; i < contentsLabel->getStringLength(); ++i) {
            if (Sprite* letter = contentsLabel->getLetter(i)) letter->setVisible(true);
        }
    }
    showSpeakerName(current);
    showCharacter(text(current, "characterId"), text(current, "talkCharacterId"));
    finishShowText();
}

// ---- closing --------------------------------------------------------------------------------

void TextBox::hide() {
    ModalLayer::hide();
}

void TextBox::onExit() {
    // closed lets the leaving steps run at most once, even if the box exits again, and it is set
    // whether or not they ran this time.
    bool runSteps = !closed && canRunLeavingSteps();
    closed = true;
    if (runSteps) {
        common::Sounds::playMusic("bgm_game");
        releaseBattleHold();
        if (Battle* battle = getBattle(); battle && followUp) battle->followConversation(purpose);
    }
    ModalLayer::onExit();
}

// The box comes back unopened, with its key and follow-up filled in; the caller has to call
// startText, which looks the conversation up by that key. A scene file that cannot be read gives
// nullptr.
RefPtr<TextBox> TextBoxCreator::createLayer(std::string key, bool followUp, ConversationPurpose purpose) {
    RefPtr<TextBox> box = common::readSceneFile<TextBox>("TextBox", "ccbi/TextBox.ccbi");
    if (!box) return nullptr;
    box->conversationKey = std::move(key);
    box->followUp = followUp;
    box->purpose = purpose;
    return box;
}
