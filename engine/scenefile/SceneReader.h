// Reads a scene file (ccbi/*.ccbi, JSON) into a node tree: builds each node through the loader
// library, binds members and callbacks to their owners, and collects the timelines.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scenefile/NodeLoaderLibrary.h"
#include "engine/scenefile/SceneOwner.h"
#include "engine/scenefile/TimelineManager.h"

namespace engine {

class Node;

// The reader's state while one file is read: where we are (for errors) and who owns what.
class SceneReadContext {
public:
    explicit SceneReadContext(std::string fileName) : fileName_(std::move(fileName)) {}

    // Records the first problem as "<file>: <path>: <what>"; later ones are dropped.
    void fail(const std::string& what);
    void failAt(const std::string& field, const std::string& what);
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // Checked field readers: a missing field gives the fallback; a wrong type fails.
    float number(const nlohmann::json& object, const char* field, float fallback);
    int integer(const nlohmann::json& object, const char* field, int fallback);
    bool boolean(const nlohmann::json& object, const char* field, bool fallback);
    std::string text(const nlohmann::json& object, const char* field, const std::string& fallback = "");
    Vec2 vec2(const nlohmann::json& object, const char* field, Vec2 fallback);
    Color3B color(const nlohmann::json& object, const char* field, Color3B fallback);

    // Resolves a callback name through the owner of the node being read (empty when unknown).
    SceneCallback controlCallback(const std::string& name);
    SceneCallback menuCallback(const std::string& name);

    // The path of JSON fields to the value being read, for error messages.
    std::vector<std::string> path;
    Ref* owner = nullptr;
    std::map<std::string, Node*> nodesById;
    struct Layout {
        bool fromTop = false, fromRight = false, percent = false;
    };
    std::map<Node*, Layout> layouts;
    // The content size of the parent of the node being read.
    Size parentSize;

private:
    std::string where() const;
    std::string fileName_;
    std::string error_;
};

class SceneReader {
public:
    explicit SceneReader(NodeLoaderLibrary library = NodeLoaderLibrary::withDefaults());

    // Reads the file (a resource path such as "ccbi/Notice.ccbi"). The owner receives members
    // and callbacks of nodes under no custom class. On error: a log line naming file, place and
    // cause, and null.
    RefPtr<Node> readNodeGraphFromFile(const std::string& path, Ref* owner = nullptr);
    RefPtr<Node> readNodeGraphFromString(std::string_view json, const std::string& fileName,
                                         Ref* owner = nullptr);

    // The timelines of the last file read (null when it failed).
    const RefPtr<TimelineManager>& getTimelineManager() const { return timelineManager_; }
    const std::string& getLastError() const { return lastError_; }

    // Places a node by its layout convention in its parent's coordinates (timelines use it too).
    static Vec2 layoutPosition(Vec2 value, const SceneReadContext::Layout& layout, const Size& parentSize);

private:
    RefPtr<Node> readNode(const nlohmann::json& object, SceneReadContext& context, const Size& parentSize);
    std::vector<TimelineManager::Timeline> readTimelines(const nlohmann::json& document,
                                                         SceneReadContext& context);

    NodeLoaderLibrary library_;
    RefPtr<TimelineManager> timelineManager_;
    std::string lastError_;
};

}  // namespace engine
