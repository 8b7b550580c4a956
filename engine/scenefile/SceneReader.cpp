// Scene-file reading: JSON → nodes, members, callbacks and timelines, every field checked.
#include "engine/scenefile/SceneReader.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "engine/base/FileUtils.h"
#include "engine/base/JsonDocument.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/ui/ScrollView.h"

namespace engine {

namespace {
// Turns the JSON text of a scene file into a node tree plus the timelines that animate it. One
// SceneReadContext travels through the whole read: the checked field readers record the first
// problem in it and hand back fallbacks, so code can read several fields and test for failure
// afterwards. Nodes are built depth first, which fills the context's id and layout tables. The
// timelines are read only after that, because their tracks find nodes through those tables. An
// error that reaches the context makes the read return null, with its text kept as the last error.
constexpr int kMaxDepth = 64;
// Must match the document's "format" field exactly. A missing field reads as empty text and is
// refused in the same way, before a sprite sheet or node is touched.
constexpr const char* kFormat = "mt-scene/1";

// Key values and times are interpolated: far below the float range, a difference of two cannot
// overflow into infinity and then into a NaN that no colour or opacity can take.
constexpr float kMaxKeyValue = 1e9f;
// This text repeats the limit in kMaxKeyValue by hand, so the two have to change together. The
// same goes for kMaxSeconds and the "0 to 1000000 seconds" messages in readTimelines.
constexpr const char* kKeyValueRange = "expected numbers from -1e9 to 1e9";
constexpr float kMaxSeconds = 1e6f;

// An empty result means the value was not accepted. The caller reports it and stores 0 in its
// place, so the key is still filled with finite numbers until the read is abandoned.
std::optional<float> keyValue(const nlohmann::json& value) {
    auto number = jsonNumber(value, -kMaxKeyValue, kMaxKeyValue);
    if (!number) return std::nullopt;
    return static_cast<float>(*number);
}

const char* typeName(const nlohmann::json& value) {
    return value.type_name();
}
}  // namespace

// ---- context --------------------------------------------------------------------------------------

std::string SceneReadContext::where() const {
    // Joins the parts with dots, except before an index: "root", "children", "[2]", "position"
    // become "root.children[2].position". Looking at part.front() requires that no empty part is
    // ever pushed.
    std::string out;
    for (const auto& part : path) {
        if (!out.empty() && part.front() != '[') out += '.';
        out += part;
    }
    return out.empty() ? "document" : out;
}

void SceneReadContext::fail(const std::string& what) {
    // The place is turned into text at this moment, so later changes to the path do not affect a
    // recorded error. Keeping only the first one matters because callers carry on with fallbacks
    // and may then stumble over consequences of the same mistake.
    if (error_.empty()) error_ = fileName_ + ": " + where() + ": " + what;
}

void SceneReadContext::failAt(const std::string& field, const std::string& what) {
    // The field is on the path only while the message is built, so callers find the path as they
    // left it.
    path.push_back(field);
    fail(what);
    path.pop_back();
}

float SceneReadContext::number(const nlohmann::json& object, const char* field, float fallback) {
    auto it = object.find(field);
    if (it == object.end()) return fallback;
    // The type is tested before the range so that the two mistakes get different messages. Both
    // return the fallback, so the caller has to look at failed() to tell a bad field from a
    // missing one.
    if (!it->is_number()) {
        failAt(field, std::string("expected a number, found ") + typeName(*it));
        return fallback;
    }
    auto value = jsonFloat(*it);
    if (!value) failAt(field, "a number out of range");
    return value.value_or(fallback);
}

int SceneReadContext::integer(const nlohmann::json& object, const char* field, int fallback) {
    auto it = object.find(field);
    if (it == object.end()) return fallback;
    // JSON numbers written with a fraction are stored as floating point, so 2.0 is refused here
    // just as 2.5 is.
    if (!it->is_number_integer()) {
        failAt(field, std::string("expected an integer, found ") + typeName(*it));
        return fallback;
    }
    auto value = jsonInt(*it, INT_MIN, INT_MAX);
    if (!value) failAt(field, "a whole number out of range");
    return value.value_or(fallback);
}

bool SceneReadContext::boolean(const nlohmann::json& object, const char* field, bool fallback) {
    auto it = object.find(field);
    if (it == object.end()) return fallback;
    if (!it->is_boolean()) {
        failAt(field, std::string("expected true or false, found ") + typeName(*it));
        return fallback;
    }
    return it->get<bool>();
}

std::string SceneReadContext::text(const nlohmann::json& object, const char* field,
                                   const std::string& fallback) {
    auto it = object.find(field);
    if (it == object.end()) return fallback;
    if (!it->is_string()) {
        failAt(field, std::string("expected a text, found ") + typeName(*it));
        return fallback;
    }
    return it->get<std::string>();
}

Vec2 SceneReadContext::vec2(const nlohmann::json& object, const char* field, Vec2 fallback) {
    auto it = object.find(field);
    if (it == object.end()) return fallback;
    // Both stay empty when the value is not a two-element array, so a wrong shape and an unusable
    // number end in the same check and the same message.
    std::optional<float> x, y;
    if (it->is_array() && it->size() == 2) x = jsonFloat((*it)[0]), y = jsonFloat((*it)[1]);
    if (!x || !y) {
        failAt(field, "expected [x, y] with numbers in range");
        return fallback;
    }
    return {*x, *y};
}

Color3B SceneReadContext::color(const nlohmann::json& object, const char* field, Color3B fallback) {
    auto it = object.find(field);
    if (it == object.end()) return fallback;
    // Whole numbers only: 128 passes, 128.0 does not. The 0 to 255 limit is also what makes the
    // casts to uint8_t below lossless.
    auto channel = [](const nlohmann::json& v) -> std::optional<int> {
        if (!v.is_number_integer()) return std::nullopt;
        return jsonInt(v, 0, 255);
    };
    std::optional<int> r, g, b;
    if (it->is_array() && it->size() == 3)
        r = channel((*it)[0]), g = channel((*it)[1]), b = channel((*it)[2]);
    if (!r || !g || !b) {
        failAt(field, "expected [r, g, b] with each 0-255");
        return fallback;
    }
    return {static_cast<uint8_t>(*r), static_cast<uint8_t>(*g), static_cast<uint8_t>(*b)};
}

SceneCallback SceneReadContext::controlCallback(const std::string& name) {
    if (name.empty()) return {};
    // The cast gives null both for a missing owner and for one that resolves no callbacks, so
    // either case ends in an empty function and not in an error.
    if (auto* resolver = dynamic_cast<SelectorResolver*>(owner))
        return resolver->onResolveControlSelector(owner, name);
    return {};
}

SceneCallback SceneReadContext::menuCallback(const std::string& name) {
    if (name.empty()) return {};
    if (auto* resolver = dynamic_cast<SelectorResolver*>(owner))
        return resolver->onResolveMenuSelector(owner, name);
    return {};
}

// ---- reader ---------------------------------------------------------------------------------------

SceneReader::SceneReader(NodeLoaderLibrary library) : library_(std::move(library)) {}

Vec2 SceneReader::layoutPosition(Vec2 value, const SceneReadContext::Layout& layout, const Size& parentSize) {
    // The percent step has to come first, because the corner steps subtract a distance in the
    // parent's units. With a 400 x 300 parent, percent and the top right corner, (0.25, 0.1)
    // becomes (100, 30) and then (300, 270).
    if (layout.percent) value = {value.x * parentSize.width, value.y * parentSize.height};
    if (layout.fromRight) value.x = parentSize.width - value.x;
    if (layout.fromTop) value.y = parentSize.height - value.y;
    return value;
}

RefPtr<Node> SceneReader::readNodeGraphFromFile(const std::string& path, Ref* owner) {
    auto text = FileUtils::getInstance()->getStringFromFile(path);
    if (!text) {
        lastError_ = path + ": cannot read the scene file";
        // Cleared here as well because this path never gets to readNodeGraphFromString, and the
        // timelines of an earlier file would otherwise still be on offer after a failed read.
        timelineManager_ = nullptr;
        log("%s", lastError_.c_str());
        return nullptr;
    }
    return readNodeGraphFromString(*text, path, owner);
}

RefPtr<Node> SceneReader::readNodeGraphFromString(std::string_view json, const std::string& fileName,
                                                  Ref* owner) {
    // Results of the previous read are dropped before anything can fail. It also means that
    // getTimelineManager() gives null while nodes are being built, including inside onNodeLoaded.
    timelineManager_ = nullptr;
    lastError_.clear();
    SceneReadContext context(fileName);
    context.owner = owner;

    JsonDocument parsed = JsonDocument::parse(json);
    if (!parsed.ok()) {
        lastError_ = fileName + ": " + parsed.error;
        log("%s", lastError_.c_str());
        return nullptr;
    }
    nlohmann::json document = std::move(parsed.value);

    RefPtr<Node> root;
    if (!document.is_object()) {
        context.fail("expected an object");
    } else if (context.text(document, "format", "") != kFormat) {
        context.failAt("format", std::string("expected \"") + kFormat + "\"");
    } else {
        // Sheets are loaded before the root is built, so their frames are in the cache by the time
        // node loaders run. The list is optional, but a problem in it keeps the root from being
        // read.
        if (auto atlases = document.find("atlases"); atlases != document.end()) {
            context.path.push_back("atlases");
            if (!atlases->is_array()) context.fail("expected a list of sprite sheets");
            for (const auto& atlas : *atlases) {
                if (!atlas.is_string()) {
                    context.fail("expected a sprite-sheet path");
                    break;
                }
                loadSpriteSheet(atlas.get<std::string>());
            }
            context.path.pop_back();
        }
        auto rootObject = document.find("root");
        if (rootObject == document.end()) {
            context.fail("missing \"root\"");
        } else if (!context.failed()) {
            context.path.push_back("root");
            root = readNode(*rootObject, context, Director::getInstance()->getWinSize());
            context.path.pop_back();
        }
    }

    std::vector<TimelineManager::Timeline> timelines;
    // The id and layout tables hold plain node pointers, which are good only while the tree is
    // alive, hence the test for root. A non-null root also proves that the document has a "root"
    // field, so the lookup below cannot insert one. The owner is set again because readNode puts
    // the outer owner back before it returns.
    if (root && !context.failed()) {
        // Timeline callbacks belong to the root's class when it has one.
        if (document["root"].contains("customClass")) context.owner = root.get();
        timelines = readTimelines(document, context);
    }
    std::string autoPlay;
    if (!context.failed()) autoPlay = context.text(document, "autoPlay", "");
    if (!context.failed() && !autoPlay.empty()) {
        // The name is checked before any timeline manager exists, so a misspelt one fails the
        // whole read and does not just leave the scene still. An empty or missing name means that
        // nothing starts by itself.
        bool known = false;
        for (const auto& timeline : timelines) known = known || timeline.name == autoPlay;
        if (!known) context.failAt("autoPlay", "no timeline named \"" + autoPlay + "\"");
    }

    // The errors gathered in the context by nodes, timelines and autoPlay all come out here.
    // Returning lets go of the root, and with it the tree built so far.
    if (context.failed()) {
        lastError_ = context.error();
        log("%s", lastError_.c_str());
        return nullptr;
    }

    // Has to be worked out before the next line, which moves the timelines away. A manager is
    // created even for a file without timelines, so after a successful read it is null only if
    // create returns null, but the per-frame update is scheduled only when there is something to
    // play.
    bool animated = !timelines.empty();
    timelineManager_ = TimelineManager::create(root, std::move(timelines));
    if (animated) {
        // The scheduled function holds its own reference, so the animation goes on after this
        // reader is destroyed or has moved on to another file.
        RefPtr<TimelineManager> manager = timelineManager_;
        root->schedule([manager](float dt) { manager->update(dt); }, 0, "scene-timelines");
    }
    if (!autoPlay.empty()) timelineManager_->runAnimationsForSequenceNamed(autoPlay);
    return root;
}

RefPtr<Node> SceneReader::readNode(const nlohmann::json& object, SceneReadContext& context,
                                   const Size& parentSize) {
    // Counts path parts, not nodes. The root is read with 1 part and each level below adds 2
    // ("children" and the index), so 31 levels below the root give 63 and pass, while the 32nd
    // gives 65 and fails. The limit bounds the recursion.
    if (context.path.size() > kMaxDepth) {
        context.fail("nodes nested too deeply");
        return nullptr;
    }
    if (!object.is_object()) {
        context.fail(std::string("expected a node object, found ") + typeName(object));
        return nullptr;
    }
    std::string className = context.text(object, "class", "");
    if (className.empty()) {
        if (!context.failed()) context.failAt("class", "missing");
        return nullptr;
    }
    // Needed for a custom class too: its factory makes the node, but the engine class's apply
    // still sets the fields. The object a factory returns must therefore suit the "class" it is
    // paired with in the file.
    const NodeLoader* loader = library_.findClass(className);
    if (!loader) {
        context.failAt("class", "unknown class \"" + className + "\"");
        return nullptr;
    }
    std::string customClass = context.text(object, "customClass", "");
    RefPtr<Node> node;
    if (!customClass.empty()) {
        const auto* factory = library_.findCustomClass(customClass);
        if (!factory) {
            context.failAt("customClass", "no loader registered for \"" + customClass + "\"");
            return nullptr;
        }
        node = (*factory)();
    } else {
        node = loader->create(object, context);
    }
    if (!node) {
        if (!context.failed()) context.fail("could not create the " + className);
        return nullptr;
    }

    // Set just before apply, because nodes read earlier have left their own parent's size here.
    // Reading the children overwrites it again, so it must not be relied on after that.
    context.parentSize = parentSize;
    if (loader->apply) loader->apply(*node, object, context);

    // The fallbacks from here on are mostly the node's current values, so what the constructor or
    // the class loader has set survives when the file leaves a field out.
    node->setName(context.text(object, "name", node->getName()));
    node->setTag(context.integer(object, "tag", node->getTag()));
    Node::ParentFollow follow = node->getParentFollow();
    // "parent" copies the parent's size and marks the node to go on filling it, while [w, h] fixes
    // the size and clears that mark. Any other text falls through to vec2 and is reported there.
    // Without the field, both size and mark stay as they were.
    if (auto size = object.find("size"); size != object.end()) {
        if (size->is_string() && size->get<std::string>() == "parent") {
            node->setContentSize(parentSize);
            follow.fillsParent = true;
        } else {
            Vec2 wh = context.vec2(object, "size", {});
            node->setContentSize({wh.x, wh.y});
            follow.fillsParent = false;
        }
    }
    node->setAnchorPoint(context.vec2(object, "anchor", node->getAnchorPoint()));
    node->setIgnoreAnchorPointForPosition(
        context.boolean(object, "ignoreAnchor", node->isIgnoreAnchorPointForPosition()));
    if (auto scale = object.find("scale"); scale != object.end()) {
        if (scale->is_number()) {
            node->setScale(context.number(object, "scale", 1));
        } else {
            Vec2 s = context.vec2(object, "scale", {1, 1});
            node->setScaleX(s.x);
            node->setScaleY(s.y);
        }
    }
    node->setRotation(context.number(object, "rotation", node->getRotation()));
    node->setVisible(context.boolean(object, "visible", node->isVisible()));
    int opacity = context.integer(object, "opacity", node->getOpacity());
    if (opacity < 0 || opacity > 255) context.failAt("opacity", "expected 0-255");
    // An out-of-range value has already failed the read, and the clamp only keeps the cast
    // meaningful until the node is dropped: 300 is applied as 255, not wrapped to 44.
    node->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0, 255)));
    if (className != "LayerColor") node->setColor(context.color(object, "color", node->getColor()));
    node->setCascadeOpacityEnabled(
        context.boolean(object, "cascadeOpacity", node->isCascadeOpacityEnabled()));
    node->setCascadeColorEnabled(context.boolean(object, "cascadeColor", node->isCascadeColorEnabled()));

    SceneReadContext::Layout layout;
    std::string corner = context.text(object, "corner", "bottomLeft");
    if (corner == "topLeft") {
        layout.fromTop = true;
    } else if (corner == "topRight") {
        layout.fromTop = layout.fromRight = true;
    } else if (corner == "bottomRight") {
        layout.fromRight = true;
    } else if (corner != "bottomLeft") {
        context.failAt("corner", "expected bottomLeft, topLeft, topRight or bottomRight");
    }
    layout.percent = context.boolean(object, "percent", false);
    const Vec2 position = context.vec2(object, "position", {});
    node->setPosition(layoutPosition(position, layout, parentSize));
    // Where the parent grows (a window resized), the node keeps the place the file gives it.
    follow.x = layout.percent ? position.x : 0;
    follow.y = layout.percent ? position.y : 0;
    // Each value is the share of the parent's growth that the position moves by. With percent, x
    // 0.25 from the right gives 0.75: a parent widening from 400 to 500 moves the node from 300 to
    // 375. Without percent, a node 20 from the right gives 1 and keeps its 20.
    if (layout.fromRight) follow.x = 1 - follow.x;
    if (layout.fromTop) follow.y = 1 - follow.y;
    if (auto cover = object.find("cover"); cover != object.end() && cover->is_boolean()) {
        follow.cover = cover->get<bool>() ? 1 : 0;
    } else {
        follow.cover = static_cast<float>(context.number(object, "cover", 0));
        if (follow.cover < 0 || follow.cover > 4) context.failAt("cover", "expected true, false or 0 to 4");
    }
    // Comes after the "scale" field and replaces it when cover is above 0. A cover of 1.2 gives
    // 1.2 times the scale that coverScale works out for this parent.
    if (follow.cover > 0) node->setScale(node->coverScale(parentSize) * follow.cover);
    node->setParentFollow(follow);
    // Kept for readTimelines, which copies it into the tracks so that position keys follow the
    // same corner and percent rules as the node's own position.
    context.layouts[node.get()] = layout;

    // Ids are shared by the whole document, across custom classes too, since tracks look nodes up
    // by id alone. Nodes without an id are left out of the table.
    if (auto id = context.text(object, "id", ""); !id.empty()) {
        if (context.nodesById.count(id)) context.failAt("id", "\"" + id + "\" is used twice");
        context.nodesById[id] = node.get();
    }
    // One check covers all the fields above, and it stands before the children so that no subtree
    // is built under a node that is going to be dropped.
    if (context.failed()) return nullptr;

    // Nodes below a custom class bind to that class, while the class's own node binds to the owner
    // outside it. If A contains B and both are custom, B's children go to B and B itself goes to
    // A.
    Ref* outerOwner = context.owner;
    if (!customClass.empty()) context.owner = node.get();
    if (auto children = object.find("children"); children != object.end()) {
        context.path.push_back("children");
        if (!children->is_array()) context.fail("expected a list of nodes");
        for (size_t i = 0; i < children->size() && !context.failed(); ++i) {
            context.path.push_back("[" + std::to_string(i) + "]");
            const auto& childObject = (*children)[i];
            // A scroll view's children live in its inner container.
            auto* scroll = dynamic_cast<ScrollView*>(node.get());
            Size childParentSize = scroll ? scroll->getInnerContainerSize() : node->getContentSize();
            RefPtr<Node> child = readNode(childObject, context, childParentSize);
            // Read by the parent because it is an argument of addChild. The child's index is still
            // on the path, so an error names the right node.
            int zOrder = childObject.is_object() ? context.integer(childObject, "zOrder", 0) : 0;
            if (child && scroll)
                scroll->addChild(child, zOrder);
            else if (child)
                node->addChild(child, zOrder);
            context.path.pop_back();
        }
        context.path.pop_back();
    }
    // Must be restored before the member binding below, or a custom class would be asked to bind
    // itself.
    context.owner = outerOwner;
    if (context.failed()) return nullptr;

    if (auto member = context.text(object, "member", ""); !member.empty()) {
        // The answer of onAssignMember is not used, so a name the owner does not know is no error.
        // Children have been bound by now, since they were read first.
        if (auto* assigner = dynamic_cast<MemberAssigner*>(context.owner)) {
            assigner->onAssignMember(context.owner, member, node.get());
        }
    }
    if (!customClass.empty()) {
        // Called last, when the subtree is complete and bound. The node has not been added to its
        // parent yet, as the caller does that after this returns.
        if (auto* listener = dynamic_cast<NodeLoadedListener*>(node.get()))
            listener->onNodeLoaded(node.get());
    }
    return node;
}

std::vector<TimelineManager::Timeline> SceneReader::readTimelines(const nlohmann::json& document,
                                                                  SceneReadContext& context) {
    std::vector<TimelineManager::Timeline> timelines;
    auto list = document.find("timelines");
    if (list == document.end()) return timelines;
    context.path.push_back("timelines");
    if (!list->is_array()) {
        context.fail("expected a list of timelines");
        return timelines;
    }
    for (size_t t = 0; t < list->size() && !context.failed(); ++t) {
        const auto& object = (*list)[t];
        context.path.push_back("[" + std::to_string(t) + "]");
        TimelineManager::Timeline timeline;
        if (!object.is_object()) {
            context.fail("expected a timeline object");
            break;
        }
        timeline.name = context.text(object, "name", "");
        if (timeline.name.empty()) context.failAt("name", "missing");
        timeline.duration = context.number(object, "duration", 0);
        if (timeline.duration < 0 || timeline.duration > kMaxSeconds)
            context.failAt("duration", "expected 0 to 1000000 seconds");
        timeline.next = context.text(object, "next", "");

        if (auto tracks = object.find("tracks"); tracks != object.end() && tracks->is_array()) {
            context.path.push_back("tracks");
            for (size_t k = 0; k < tracks->size() && !context.failed(); ++k) {
                const auto& trackObject = (*tracks)[k];
                context.path.push_back("[" + std::to_string(k) + "]");
                TimelineManager::Track track;
                if (!trackObject.is_object()) {
                    context.fail("expected a track object");
                    context.path.pop_back();
                    break;
                }
                std::string nodeId = context.text(trackObject, "node", "");
                // A track without "node" searches for an empty id, which readNode never stores, so
                // it fails here like an unknown one.
                auto found = context.nodesById.find(nodeId);
                if (found == context.nodesById.end()) {
                    context.failAt("node", "no node with id \"" + nodeId + "\"");
                } else {
                    Node* target = found->second;
                    // Children were added to their parents while the tree was built, so only the
                    // root has no parent here. The root's schedule keeps the manager alive, and a
                    // track that owned the root in turn would close a reference cycle.
                    if (target->getParent()) track.node = target;  // the root stays unowned
                    const auto& layout = context.layouts[target];
                    track.fromTop = layout.fromTop;
                    track.fromRight = layout.fromRight;
                    track.percent = layout.percent;
                }
                std::string property = context.text(trackObject, "property", "");
                using P = TimelineManager::Property;
                // How many numbers a key of this property takes: 2 for position and scale, 3 for
                // color, 1 for the rest.
                int width = 1;
                if (property == "position")
                    track.property = P::Position, width = 2;
                else if (property == "scale")
                    track.property = P::Scale, width = 2;
                else if (property == "rotation")
                    track.property = P::Rotation;
                else if (property == "opacity")
                    track.property = P::Opacity;
                else if (property == "visible")
                    track.property = P::Visible;
                else if (property == "color")
                    track.property = P::Color, width = 3;
                else
                    context.failAt("property", "unknown property \"" + property + "\"");

                auto keys = trackObject.find("keys");
                // An empty list is refused too, so every track that gets through has at least one
                // key.
                if (keys == trackObject.end() || !keys->is_array() || keys->empty()) {
                    context.failAt("keys", "expected a list of keys");
                }
                // failed() has to be tested first: when "keys" is missing, the iterator points
                // past the end and must not be followed.
                for (size_t i = 0; !context.failed() && i < keys->size(); ++i) {
                    const auto& keyObject = (*keys)[i];
                    context.path.push_back("keys");
                    context.path.push_back("[" + std::to_string(i) + "]");
                    TimelineManager::Key key;
                    if (!keyObject.is_object()) {
                        context.fail("expected a key object");
                    } else {
                        key.time = context.number(keyObject, "time", 0);
                        if (key.time < 0 || key.time > kMaxSeconds)
                            context.failAt("time", "expected 0 to 1000000 seconds");
                        // Equal times are allowed, so 0, 0.5, 0.5 passes and makes a jump, while
                        // 0.5 followed by 0.4 fails.
                        if (!track.keys.empty() && key.time < track.keys.back().time) {
                            context.failAt("time", "keys must be sorted by time");
                        }
                        auto easing = easingFromName(context.text(keyObject, "easing", "linear"));
                        if (!easing) context.failAt("easing", "unknown easing");
                        key.easing = easing.value_or(Easing::Linear);
                        auto value = keyObject.find("value");
                        if (value == keyObject.end()) {
                            context.failAt("value", "missing");
                        } else if (track.property == P::Visible) {
                            if (!value->is_boolean())
                                context.failAt("value", "expected true or false");
                            else
                                key.value[0] = value->get<bool>() ? 1 : 0;
                        } else if (value->is_number() && (width == 1 || track.property == P::Scale)) {
                            auto number = keyValue(*value);
                            if (!number) context.failAt("value", kKeyValueRange);
                            // Filling both slots lets a scale of 1.5 stand for [1.5, 1.5]. A
                            // position written as a single number does not get here and is
                            // reported as needing 2.
                            key.value[0] = key.value[1] = number.value_or(0);
                        } else if (value->is_array() && static_cast<int>(value->size()) == width) {
                            // Single-value properties arrive here when written as a list, so a
                            // rotation may be 45 or [45].
                            for (int c = 0; c < width; ++c) {
                                auto number = keyValue((*value)[c]);
                                if (!number) context.failAt("value", kKeyValueRange);
                                key.value[c] = number.value_or(0);
                            }
                        } else {
                            context.failAt("value", "expected " + std::to_string(width) + " number(s)");
                        }
                    }
                    track.keys.push_back(key);
                    context.path.pop_back();
                    context.path.pop_back();
                }
                timeline.tracks.push_back(std::move(track));
                context.path.pop_back();
            }
            context.path.pop_back();
        }

        if (auto callbacks = object.find("callbacks"); callbacks != object.end() && callbacks->is_array()) {
            for (size_t c = 0; c < callbacks->size() && !context.failed(); ++c) {
                const auto& callbackObject = (*callbacks)[c];
                if (!callbackObject.is_object()) {
                    context.failAt("callbacks", "expected callback objects");
                    break;
                }
                TimelineManager::Callback callback;
                callback.time = context.number(callbackObject, "time", 0);
                // The name is resolved now, through the owner chosen before this method was
                // called. A callback with no name, or one the owner does not know, is left out
                // without failing the read.
                callback.callback = context.controlCallback(context.text(callbackObject, "name", ""));
                if (callback.callback) timeline.callbacks.push_back(std::move(callback));
            }
        }
        timelines.push_back(std::move(timeline));
        context.path.pop_back();
    }
    context.path.pop_back();
    return timelines;
}

}  // namespace engine
