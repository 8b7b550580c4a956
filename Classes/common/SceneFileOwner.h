// The loader/creator pattern in one place: a class built from "ccbi/<Class>.ccbi" derives from
// SceneFileOwner, binds its members and callbacks by name, and is made by readSceneFile<T>().
#pragma once

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/SceneOwner.h"
#include "engine/scenefile/SceneReader.h"

namespace common {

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
    // Binds node to member when name is the member's; a node of the wrong type is logged and left out.
    template <class T>
    static bool bindMember(const std::string& name, engine::Node* node, const char* memberName,
                           engine::RefPtr<T>& member) {
        if (name != memberName) return false;
        T* typed = dynamic_cast<T*>(node);
        if (!typed) {
            engine::log("scene file member \"%s\" has the wrong type", memberName);
            return true;
        }
        member = typed;
        return true;
    }

    engine::RefPtr<engine::TimelineManager> timelineManager;
};

// Registers T under className, reads the scene file, and hands T the file's timelines.
// Null (with the reader's log line) when the file is broken or its root is not a T.
template <class T>
engine::RefPtr<T> readSceneFile(const std::string& className, const std::string& file,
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
