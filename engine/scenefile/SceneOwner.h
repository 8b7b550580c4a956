// What a class built from a scene file implements to hear from the reader: member binding,
// callbacks resolved by name, the end of loading, and the end of a timeline.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Node;

using SceneCallback = std::function<void(Ref* sender)>;

// Binds a node marked `"member": name` to the owner; false when the owner does not know the name.
class MemberAssigner {
public:
    virtual ~MemberAssigner() = default;
    virtual bool onAssignMember(Ref* target, const std::string& memberName, Node* node) = 0;
};

// Resolves the callback names of buttons, menu items and timelines; an empty function when unknown.
class SelectorResolver {
public:
    virtual ~SelectorResolver() = default;
    virtual SceneCallback onResolveControlSelector(Ref* target, const std::string& name) = 0;
    virtual SceneCallback onResolveMenuSelector(Ref* target, const std::string& name) { return {}; }
};

// Hears that the owner's subtree has been built and bound.
class NodeLoadedListener {
public:
    virtual ~NodeLoadedListener() = default;
    virtual void onNodeLoaded(Node* node) = 0;
};

// Hears that a timeline of the scene file ran to its end.
class TimelineDelegate {
public:
    virtual ~TimelineDelegate() = default;
    virtual void completedAnimationSequenceNamed(const std::string& name) = 0;
};

}  // namespace engine
