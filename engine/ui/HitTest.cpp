// Hit tests shared by the widgets.
#include "engine/ui/HitTest.h"

#include "engine/scene/Node.h"
#include "engine/ui/ScrollView.h"

namespace engine {

namespace {

// Maps a world point into a node's own space and tests it against the content rectangle, then
// repeats that for each clipping scroll view among the ancestors.
bool insideContent(const Node& node, Vec2 worldPoint) {
    Vec2 local = node.convertToNodeSpace(worldPoint);
    const Size& size = node.getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(local);
}

}  // namespace

bool isInsideClippingAncestors(const Node& node, Vec2 worldPoint) {
    // With nested scroll views the point must lie in all the clipping ones, so only their overlap
    // accepts touches.
    for (const Node* up = node.getParent(); up; up = up->getParent()) {
        if (auto* scroll = dynamic_cast<const ScrollView*>(up))
            if (scroll->isClippingToBounds() && !insideContent(*scroll, worldPoint)) return false;
    }
    return true;
}

bool hitTest(const Node& node, Vec2 worldPoint) {
    return insideContent(node, worldPoint) && isInsideClippingAncestors(node, worldPoint);
}

}  // namespace engine
