// The story page of the under menu: a row per episode of the story list, locked until the episode
// has been seen; an unlocked row replays its conversation, the opening or the ending.
#include <algorithm>
#include <string>

#include "Layer/TextBox.h"
#include "Layer/UnderMenu.h"
#include "common/Battle.h"
#include "common/BattleRules.h"
#include "common/DataManager.h"
#include "common/ResourcePaths.h"
#include "common/Sounds.h"
#include "engine/base/Log.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/ui/ScrollView.h"

using engine::Button;
using engine::Label;
using engine::ScrollView;
using engine::ValueMap;
using engine::Vec2;

namespace {

// Marks the page as built: initStory returns early when it finds a child of this name, and
// setStory looks the list up by it.
constexpr const char* kScrollViewName = "scrollView";
constexpr const char* kRowPicture = "button/story_bottan.png";
// These two keys are matched against a row's "key" twice: isUnlocked uses them to pick the lock
// rule, and onStory to replay a scene instead of opening a text box.
constexpr const char* kOpeningKey = "opening";
constexpr const char* kEndingKey = "ending";
// The ending is unlocked by the conversation after the last final boss, not by the scene itself.
constexpr const char* kEndingUnlockKey = "chapter10_boss_after_3";
// Stand in for a locked row's name and title. setStory reads the real texts from the rules again
// on unlocking, so overwriting the labels loses nothing.
constexpr const char* kLockedName = "???";
constexpr const char* kLockedTitle = "??????";

// The step from one row's top edge to the next. It is fixed and not taken from the row picture's
// height.
constexpr float kRowPitch = 80.0f;
constexpr float kNameScale = 0.5f;
constexpr float kTitleScale = 0.6f;

std::string text(const ValueMap& row, const char* key) {
    auto found = row.find(key);
    return found == row.end() ? std::string() : found->second.asString();
}

// A row without the key reads as 0, just as text() gives an empty string, so a missing column does
// not stop the page from being built.
int number(const ValueMap& row, const char* key) {
    auto found = row.find(key);
    return found == row.end() ? 0 : found->second.asInt();
}

// The opening needs no log entry, the ending asks for another conversation's entry, and the other
// episodes ask for their own key.
bool isUnlocked(const std::string& key) {
    auto* data = common::DataManager::getInstance();
    if (key == kOpeningKey) return true;
    if (key == kEndingKey) return data->isStoryLog(kEndingUnlockKey);
    return data->isStoryLog(key);
}

}  // namespace

// Builds the rows with their real texts and no lock state. setStory puts the locks on afterwards,
// so it has to run once the rows exist.
void UnderMenu::initStory() {
    Battle* game = battle;
    if (!story || !underLayerBase || !game) return;
    // Built once per menu, even if the menu enters the scene again.
    if (story->getChildByName(kScrollViewName)) return;

    // The row buttons take their picture by sprite frame name, so the sheet has to be loaded
    // before the first one is created.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(resources::kMenusPlist);
    const int count = static_cast<int>(game->getRules().storyInfos.size());
    const engine::Size base = underLayerBase->getContentSize();
    const float innerWidth = base.width - 40;
    const float viewHeight = base.height - 45;
    // The spare row below the last one leaves a row's height; the rest of what the tab bar covers
    // goes below the rows, so the ending's row can be scrolled into sight.
    const float below = std::max(0.0f, pageWindowUnderTabs(story.get(), viewHeight) - kRowPitch);

    auto scroll = ScrollView::create();
    scroll->setDirection(ScrollView::Direction::Vertical);
    scroll->setBounceEnabled(true);
    scroll->setContentSize(engine::Size(innerWidth, viewHeight));
    // One pitch more than there are rows. With 10 rows and nothing below, the height is 11 * 80 =
    // 880: the first row's top is at 880 and the last one's at 160, which leaves 80 spare under
    // its own 80.
    scroll->setInnerContainerSize(engine::Size(innerWidth, below + (count + 1) * kRowPitch));
    // Hung by its top left corner from the page's origin. pageWindowUnderTabs measures the window
    // on that assumption, so the two have to change together.
    scroll->setAnchorPoint(Vec2(0, 1));
    scroll->setPosition(0, 0);
    scroll->setName(kScrollViewName);
    story->addChild(scroll);

    for (int i = 0; i < count; ++i) {
        engine::log("ストーリーインフォを読み込む前 %d", i);
        const ValueMap row = game->getRules().getStoryInfo(i);
        engine::log("ストーリーインフォを読み込んだ後 %d", i);

        auto button = Button::create(kRowPicture, "", "", Button::TextureResType::Plist);
        button->setTag(number(row, "id"));
        // The key serves as the node's name: setStory finds the row by it, and onStory reads it
        // back to know what to replay.
        button->setName(text(row, "key"));
        button->setAnchorPoint(Vec2(0.5f, 1));
        button->setPosition(innerWidth * 0.5f, below + (count + 1 - i) * kRowPitch);
        // The listener holds a plain pointer to the menu, so the rows must not outlive it.
        button->addTouchEventListener(
            [this](engine::Ref* sender, Button::TouchEventType type) { onStory(sender, type); });
        button->setCallbackName("onStory");
        const engine::Size size = button->getContentSize();

        auto name = Label::createWithBMFont(resources::kMainFont, text(row, "name"));
        // setStory fetches the two labels by the names "name" and "title" to swap their texts. The
        // name is anchored at its left edge and the title at its right, so a text of another
        // length still starts or ends in the same place.
        name->setName("name");
        name->setScale(kNameScale);
        name->setAnchorPoint(Vec2(0, 0.5f));
        name->setPosition(15, size.height * 0.5f);
        name->setAlignment(engine::TextHAlignment::Left, engine::TextVAlignment::Top);
        button->addChild(name);

        auto title = Label::createWithBMFont(resources::kMainFont, text(row, "title"));
        title->setName("title");
        title->setScale(kTitleScale);
        title->setAnchorPoint(Vec2(1, 0.5f));
        title->setPosition(size.width - 10, size.height * 0.5f);
        title->setAlignment(engine::TextHAlignment::Right, engine::TextVAlignment::Top);
        button->addChild(title);

        scroll->addChild(button);
    }
}

// Returns how much of a page's list window lies behind the tab bar. Take tabs reaching up to 110,
// a panel bottom at 20, a page at height 500 and a window 495 high: the window ends at 20 + 500 -
// 495 = 25, so 85 is covered. initStory then takes off the spare row's 80 and adds 5 below its
// rows.
float UnderMenu::pageWindowUnderTabs(const engine::Node* page, float viewHeight) const {
    if (!page || !menus || !underLayerBase) return 0;
    float tabTop = 0;
    for (const auto& item : menus->getChildren())
        tabTop = std::max(tabTop, item->convertToWorldSpace(Vec2(0, item->getContentSize().height)).y);
    // Worked out from openY() and not from the panel's present position, so the answer does not
    // depend on where the panel is when the page is built.
    const float panelBottom = convertToWorldSpace(Vec2(0, openY() - underLayerBase->getContentSize().height *
                                                                        underLayerBase->getAnchorPoint().y))
                                  .y;
    // The page's list window hangs from the page's origin.
    const float windowBottom = panelBottom + page->getPositionY() - viewHeight;
    // A window that ends above the tabs needs no extra room, so a negative overlap counts as 0.
    return std::max(0.0f, tabTop - windowBottom);
}

// Brings the existing rows in line with the story log and can be called again at will, since it
// sets the texts and the enabled state both ways. Before initStory has built the list it does
// nothing.
void UnderMenu::setStory() {
    Battle* game = battle;
    if (!story || !game) return;
    auto* scroll = story->getChildByName<ScrollView>(kScrollViewName);
    if (!scroll) return;

    const int count = static_cast<int>(game->getRules().storyInfos.size());
    for (int i = 0; i < count; ++i) {
        const ValueMap row = game->getRules().getStoryInfo(i);
        const std::string key = text(row, "key");
        auto* button = scroll->getChildByName<Button>(key);
        if (!button) continue;
        const bool unlocked = isUnlocked(key);
        // onStory makes no lock check of its own, so disabling the button is what keeps a locked
        // episode from being replayed.
        button->setEnabled(unlocked);
        if (auto* name = button->getChildByName<Label>("name"))
            name->setString(unlocked ? text(row, "name") : kLockedName);
        if (auto* title = button->getChildByName<Label>("title"))
            title->setString(unlocked ? text(row, "title") : kLockedTitle);
    }
}

void UnderMenu::onStory(engine::Ref* sender, Button::TouchEventType type) {
    // A tap sends several event types; acting on the release alone gives one sound and one replay
    // per tap.
    if (type != Button::TouchEventType::Ended) return;
    auto* button = dynamic_cast<Button*>(sender);
    if (!button) return;
    common::Sounds::playEffect("button");
    const std::string key = button->getName();
    engine::log("UnderMenu::onStory %s", key.c_str());

    if (key == kOpeningKey) {
        if (battle) battle->replayStory(StoryReplay::Opening);
    } else if (key == kEndingKey) {
        if (battle) battle->replayStory(StoryReplay::Ending);
    } else if (auto box = TextBoxCreator::createLayer(key, false, ConversationPurpose::StageStart)) {
        // startText takes the battle by reference, so the pointer has to be checked before it is
        // dereferenced.
        if (battle) box->startText(*battle);
    }
}
