// The engine classes a scene file can name, each with how to make it and apply its own fields.
#include <nlohmann/json.hpp>

#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/NodeLoaderLibrary.h"
#include "engine/scenefile/SceneReader.h"

namespace engine {

namespace {

// A picture field names a frame of a loaded atlas or an image file.
bool setPicture(Sprite& sprite, const std::string& picture) {
    // Setting the texture by name tries the image file first and the loaded atlases second, and it
    // leaves the sprite's picture unchanged when it returns false.
    return sprite.setTexture(picture);
}

// A loader is a pair: the first function makes the node, the second applies the fields particular
// to its class. Null in second place means the class has none.
NodeLoader nodeLoader() {
    return {[](const nlohmann::json&, SceneReadContext&) { return Node::create(); }, nullptr};
}

NodeLoader layerLoader() {
    return {[](const nlohmann::json&, SceneReadContext&) { return RefPtr<Node>(Layer::create()); }, nullptr};
}

// The fill comes from `color` and `opacity`; without a `size` the layer covers its parent.
NodeLoader layerColorLoader() {
    return {[](const nlohmann::json&, SceneReadContext& context) {
                return RefPtr<Node>(
                    LayerColor::create({0, 0, 0, 255}, context.parentSize.width, context.parentSize.height));
            },
            [](Node& node, const nlohmann::json& object, SceneReadContext& context) {
                // The parent's size is applied here too, so the result does not depend on the size
                // the node was made with.
                node.setContentSize(context.parentSize);
                // Without a color field the layer turns black. Opacity is not read here; the
                // creator starts the layer at 255.
                node.setColor(context.color(object, "color", Color3B::BLACK));
            }};
}

NodeLoader spriteLoader() {
    return {[](const nlohmann::json&, SceneReadContext&) { return RefPtr<Node>(Sprite::create()); },
            [](Node& node, const nlohmann::json& object, SceneReadContext& context) {
                // This function receives a plain Node, so the cast checks that the node really is
                // a Sprite; on a mismatch the error is reported and none of the fields below are
                // applied.
                auto* sprite = dynamic_cast<Sprite*>(&node);
                if (!sprite) return context.fail("a Sprite class needs a sprite node");
                std::string frame = context.text(object, "frame", "");
                std::string file = context.text(object, "file", "");
                // The conditions do the loading themselves, and an empty name skips its load. With
                // neither field given, the node keeps the picture it already has.
                if (!frame.empty() && !sprite->setSpriteFrame(frame)) {
                    context.failAt("frame", "no loaded sprite sheet has the frame \"" + frame + "\"");
                } else if (!file.empty() && !setPicture(*sprite, file)) {
                    context.failAt("file", "cannot load the picture \"" + file + "\"");
                }
                // A missing flip field counts as false, so it clears a flip the node had before.
                sprite->setFlippedX(context.boolean(object, "flipX", false));
                sprite->setFlippedY(context.boolean(object, "flipY", false));
            }};
}

// A missing field takes the fallback "left" and reaches the last return without an error. Matching
// is exact, so "Center" is reported as a bad value.
TextHAlignment hAlignment(SceneReadContext& context, const nlohmann::json& object) {
    std::string value = context.text(object, "alignment", "left");
    if (value == "center") return TextHAlignment::Center;
    if (value == "right") return TextHAlignment::Right;
    if (value != "left") context.failAt("alignment", "expected left, center or right");
    return TextHAlignment::Left;
}

// Works like hAlignment, with "top" as the fallback that passes every test.
TextVAlignment vAlignment(SceneReadContext& context, const nlohmann::json& object) {
    std::string value = context.text(object, "vAlignment", "top");
    if (value == "center") return TextVAlignment::Center;
    if (value == "bottom") return TextVAlignment::Bottom;
    if (value != "top") context.failAt("vAlignment", "expected top, center or bottom");
    return TextVAlignment::Top;
}

NodeLoader labelLoader() {
    return {[](const nlohmann::json& object, SceneReadContext& context) {
                // The font is read at creation because the label is made from a font file; the
                // text stays empty until the fields are applied.
                std::string font = context.text(object, "font", Label::kSystemFontFile);
                return RefPtr<Node>(Label::createWithBMFont(font, ""));
            },
            [](Node& node, const nlohmann::json& object, SceneReadContext& context) {
                auto* label = dynamic_cast<Label*>(&node);
                if (!label) return context.fail("a Label class needs a label node");
                // A font is set again only if the object names one, so a label made with another
                // font keeps it.
                if (object.contains("font")) label->setBMFontFilePath(context.text(object, "font"));
                // The contains test matters: without it, an object lacking fontSize would set the
                // size to the fallback 0. The maxWidth test below guards in the same way.
                if (object.contains("fontSize")) label->setBMFontSize(context.number(object, "fontSize", 0));
                // Unlike the font fields, both alignments are set even when absent, which puts the
                // label back to left and top.
                label->setAlignment(hAlignment(context, object), vAlignment(context, object));
                if (object.contains("maxWidth"))
                    label->setMaxLineWidth(context.number(object, "maxWidth", 0));
                // The label's own string is the fallback, so an object without text leaves the
                // present wording alone.
                label->setString(context.text(object, "text", label->getString()));
            }};
}

NodeLoader progressLoader() {
    return {[](const nlohmann::json&, SceneReadContext&) {
                // The bar starts with an empty sprite, which the second function replaces.
                return RefPtr<Node>(ProgressTimer::create(Sprite::create()));
            },
            [](Node& node, const nlohmann::json& object, SceneReadContext& context) {
                auto* bar = dynamic_cast<ProgressTimer*>(&node);
                if (!bar) return context.fail("a ProgressTimer class needs a progress node");
                // A new sprite is built on each application rather than editing the bar's current
                // one. If the object names neither a frame nor a file, the bar ends up with an
                // empty sprite.
                RefPtr<Sprite> sprite = Sprite::create();
                std::string frame = context.text(object, "frame", "");
                std::string file = context.text(object, "file", "");
                if (!frame.empty() && !sprite->setSpriteFrame(frame)) {
                    context.failAt("frame", "no loaded sprite sheet has the frame \"" + frame + "\"");
                } else if (!file.empty() && !setPicture(*sprite, file)) {
                    context.failAt("file", "cannot load the picture \"" + file + "\"");
                }
                // The sprite is handed over after loading, when its content size already matches
                // its picture.
                bar->setSprite(sprite);
                // Each of these three fields falls back to the bar's present value, so a missing
                // field changes nothing.
                bar->setMidpoint(context.vec2(object, "midpoint", bar->getMidpoint()));
                bar->setBarChangeRate(context.vec2(object, "barChangeRate", bar->getBarChangeRate()));
                bar->setPercentage(context.number(object, "percentage", bar->getPercentage()));
            }};
}

}  // namespace

// Frames go into the shared cache that sprites search by name, so a sheet must be loaded before a
// scene that uses its frames is read.
void loadSpriteSheet(const std::string& plistPath) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath);
}

// The strings are the class names looked up for scene objects, so renaming one breaks the files
// that use it. A new engine class needs a loader pair above and a registration here.
NodeLoaderLibrary NodeLoaderLibrary::withDefaults() {
    NodeLoaderLibrary library;
    library.registerClass("Node", nodeLoader());
    library.registerClass("Layer", layerLoader());
    library.registerClass("LayerColor", layerColorLoader());
    library.registerClass("Sprite", spriteLoader());
    library.registerClass("Label", labelLoader());
    library.registerClass("ProgressTimer", progressLoader());
    registerWidgetLoaders(library);
    return library;
}

}  // namespace engine
