// The loader/creator pattern in one place: a class built from "ccbi/<Class>.ccbi" derives from
// SceneFileOwner, binds its members and callbacks by name, and is made by readSceneFile<T>().
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/SceneOwner.h"
#include "engine/scenefile/SceneReader.h"

namespace common {

// One member a scene file binds by name: a row of an owner's member table, {"yesBtn", &yesBtn}.
class SceneMember {
public:
    template <class T>
    SceneMember(const char* name, engine::RefPtr<T>* member)
        : name_(name),
          assign_([member](engine::Node* node) {
              T* typed = dynamic_cast<T*>(node);
              if (typed) *member = typed;
              return typed != nullptr;
          }),
          bound_([member] { return member->get() != nullptr; }) {}

    const char* name() const { return name_; }
    // False, leaving the member as it was, when the node is not of the member's type.
    bool assign(engine::Node* node) const { return assign_(node); }
    bool isBound() const { return bound_(); }

private:
    const char* name_;
    std::function<bool(engine::Node*)> assign_;
    std::function<bool()> bound_;
};

class SceneFileOwner : public engine::MemberAssigner,
                       public engine::SelectorResolver,
                       public engine::NodeLoadedListener,
                       public engine::TimelineDelegate {
public:
    // Keeps the file's timeline manager and becomes its delegate, dropping any earlier one.
    void setTimelineManager(engine::RefPtr<engine::TimelineManager> manager) {
        if (timelineManager) timelineManager->setDelegate(nullptr);
        timelineManager = std::move(manager);
        if (timelineManager) timelineManager->setDelegate(this);
    }
    engine::TimelineManager* getTimelineManager() const { return timelineManager.get(); }

    bool onAssignMember(engine::Ref*, const std::string&, engine::Node*) override { return false; }
    engine::SceneCallback onResolveControlSelector(engine::Ref*, const std::string&) override { return {}; }
    void onNodeLoaded(engine::Node*) override {}
    void completedAnimationSequenceNamed(const std::string&) override {}

    ~SceneFileOwner() override {
        if (timelineManager) timelineManager->setDelegate(nullptr);
    }

protected:
    // Binds node to the table's member of that name; a node of the wrong type is logged and left
    // out. False when the table has no such member.
    static bool bindMember(const std::string& name, engine::Node* node,
                           const std::vector<SceneMember>& table) {
        for (const SceneMember& member : table) {
            if (name != member.name()) continue;
            if (!member.assign(node))
                engine::log("scene file member \"%s\" has the wrong type", member.name());
            return true;
        }
        return false;
    }
    // Logs each member of the table the file did not give; the owner goes on without it.
    static void reportMissingMembers(const char* owner, const std::vector<SceneMember>& table) {
        for (const SceneMember& member : table)
            if (!member.isBound())
                engine::log("%s: scene file member \"%s\" is missing", owner, member.name());
    }

    engine::RefPtr<engine::TimelineManager> timelineManager;
};

// Registers T under className, reads the scene file, and hands T the file's timelines.
// Null (with the reader's log line) when the file is broken or its root is not a T.
template <class T>
engine::RefPtr<T> readSceneFile(
    const std::string& className, const std::string& file,
    engine::NodeLoaderLibrary library = engine::NodeLoaderLibrary::withDefaults()) {
    library.registerCustomClass(className, [] { return engine::RefPtr<engine::Node>(T::create()); });
    engine::SceneReader reader(std::move(library));
    engine::RefPtr<engine::Node> root = reader.readNodeGraphFromFile(file);
    engine::RefPtr<T> result = engine::refCast<T>(root);
    if (!result) {
        if (root) engine::log("%s: the root is not a %s", file.c_str(), className.c_str());
        return nullptr;
    }
    result->setTimelineManager(reader.getTimelineManager());
    return result;
}

}  // namespace common
