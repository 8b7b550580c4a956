// Scene-file loaders of the interactive widgets: buttons, menus and scroll views.
#include <nlohmann/json.hpp>

#include "engine/scenefile/NodeLoaderLibrary.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/ScrollView.h"

namespace engine {

namespace {

// Builds the table entries that turn scene-file objects into widgets. Each loader pairs a function
// that creates the node with an optional one that applies the object's JSON fields to it, and the
// registration function at the end files each pair under its class name. The apply functions
// receive a plain Node, so they first check its real type and report a mismatch through the
// context, which also supplies field values, defaults and callback handlers.
NodeLoader controlButtonLoader() {
    return {[](const nlohmann::json&, SceneReadContext&) { return RefPtr<Node>(ControlButton::create()); },
            [](Node& node, const nlohmann::json& object, SceneReadContext& context) {
                auto* button = dynamic_cast<ControlButton*>(&node);
                if (!button) return context.fail("a ControlButton class needs a control-button node");
                const std::pair<const char*, ControlButton::State> states[] = {
                    {"normal", ControlButton::State::Normal},
                    {"highlighted", ControlButton::State::Highlighted},
                    {"disabled", ControlButton::State::Disabled}};
                for (const auto& [field, state] : states) {
                    std::string picture = context.text(object, field, "");
                    // A state without a picture is skipped and keeps what the button already has;
                    // a picture that can't be set is reported against the field that named it.
                    if (!picture.empty() && !button->setBackgroundForState(picture, state)) {
                        context.failAt(field, "no sprite-sheet frame or picture \"" + picture + "\"");
                    }
                }
                // Applied only when present, since the fallback is a zero size that would
                // otherwise replace the button's own.
                if (object.contains("preferredSize")) {
                    Vec2 size = context.vec2(object, "preferredSize", {});
                    button->setPreferredSize({size.x, size.y});
                }
                // The title label exists once a title is set, so the font fields come after it.
                button->setTitle(context.text(object, "title", ""));
                // Font and size are touched only when given, so the label otherwise keeps its
                // defaults. Colour and enabled state below are set every time, falling back to
                // white and true.
                if (object.contains("font"))
                    button->getTitleLabel()->setBMFontFilePath(context.text(object, "font"));
                if (object.contains("fontSize"))
                    button->getTitleLabel()->setBMFontSize(context.number(object, "fontSize", 0));
                button->setTitleColor(context.color(object, "titleColor", Color3B::WHITE));
                button->setEnabled(context.boolean(object, "enabled", true));
                std::string callback = context.text(object, "callback", "");
                // The name is stored beside the handler the context finds for it, so both must
                // come from the same string; a missing field passes an empty name to both.
                button->setCallbackName(callback);
                button->setTouchUpInsideCallback(context.controlCallback(callback));
            }};
}

// A menu has no fields of its own to apply, hence the null second function.
NodeLoader menuLoader() {
    return {[](const nlohmann::json&, SceneReadContext&) { return RefPtr<Node>(Menu::create()); }, nullptr};
}

// The three pictures are read during creation because the item's factory takes them as arguments,
// which leaves only the callback and the enabled state for the second function.
NodeLoader menuItemImageLoader() {
    return {[](const nlohmann::json& object, SceneReadContext& context) {
                return RefPtr<Node>(MenuItemImage::create(context.text(object, "normal", ""),
                                                          context.text(object, "selected", ""),
                                                          context.text(object, "disabled", "")));
            },
            [](Node& node, const nlohmann::json& object, SceneReadContext& context) {
                auto* item = dynamic_cast<MenuItemImage*>(&node);
                if (!item) return context.fail("a MenuItemImage class needs a menu-item node");
                std::string callback = context.text(object, "callback", "");
                item->setCallbackName(callback);
                item->setCallback(context.menuCallback(callback));
                item->setEnabled(context.boolean(object, "enabled", true));
            }};
}

NodeLoader scrollViewLoader() {
    return {[](const nlohmann::json&, SceneReadContext&) { return RefPtr<Node>(ScrollView::create()); },
            [](Node& node, const nlohmann::json& object, SceneReadContext& context) {
                auto* scroll = dynamic_cast<ScrollView*>(&node);
                if (!scroll) return context.fail("a ScrollView class needs a scroll-view node");
                // Without a viewSize the view fills the parent: a 320 by 480 parent gives a 320 by
                // 480 view.
                Vec2 view =
                    context.vec2(object, "viewSize", {context.parentSize.width, context.parentSize.height});
                scroll->setViewSize({view.x, view.y});
                // When absent, the inner container's size is not set here at all; the view size
                // serves only as the fallback handed to the reader.
                if (object.contains("innerSize")) {
                    Vec2 inner = context.vec2(object, "innerSize", view);
                    scroll->setInnerContainerSize({inner.x, inner.y});
                }
                // A missing direction means vertical, while an unrecognised word is reported and
                // sets no direction.
                std::string direction = context.text(object, "direction", "vertical");
                if (direction == "vertical")
                    scroll->setDirection(ScrollView::Direction::Vertical);
                else if (direction == "horizontal")
                    scroll->setDirection(ScrollView::Direction::Horizontal);
                else if (direction == "both")
                    scroll->setDirection(ScrollView::Direction::Both);
                else
                    context.failAt("direction", "expected vertical, horizontal or both");
            }};
}

}  // namespace

// These strings are the keys the loaders are registered under, so renaming one changes which class
// name in a scene file reaches its loader.
void registerWidgetLoaders(NodeLoaderLibrary& library) {
    library.registerClass("ControlButton", controlButtonLoader());
    library.registerClass("Menu", menuLoader());
    library.registerClass("MenuItemImage", menuItemImageLoader());
    library.registerClass("ScrollView", scrollViewLoader());
}

}  // namespace engine
