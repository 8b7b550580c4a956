// The registry the scene reader builds nodes from: a loader per engine class (how to make the node
// and apply its class fields) and a factory per custom class (the application's own scenes, layers and dialogs).
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Node;
class SceneReadContext;

struct NodeLoader {
    // Makes the node of the engine class (not called for a custom class: its factory makes it).
    std::function<RefPtr<Node>(const nlohmann::json& object, SceneReadContext& context)> create;
    // Applies the class's own fields after the common ones; reports problems through the context.
    std::function<void(Node& node, const nlohmann::json& object, SceneReadContext& context)> apply;
};

class NodeLoaderLibrary {
public:
    // A library holding every engine class the format knows.
    static NodeLoaderLibrary withDefaults();

    void registerClass(const std::string& className, NodeLoader loader);
    void registerCustomClass(const std::string& customClass, std::function<RefPtr<Node>()> factory);

    const NodeLoader* findClass(const std::string& className) const;
    const std::function<RefPtr<Node>()>* findCustomClass(const std::string& customClass) const;

private:
    std::map<std::string, NodeLoader> classes_;
    std::map<std::string, std::function<RefPtr<Node>()>> customClasses_;
};

// Loads a sprite sheet named by a scene file into the sprite-frame cache.
void loadSpriteSheet(const std::string& plistPath);

// Registers the loaders of the drawing and widget classes (Sprite, Label, ControlButton, ...).
void registerWidgetLoaders(NodeLoaderLibrary& library);

}  // namespace engine
