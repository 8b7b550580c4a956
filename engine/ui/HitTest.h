// Where a touch lands for a widget: inside its content rectangle and inside the visible window of
// every scroll view above it, so a button scrolled out of sight cannot be pressed.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class Node;

// worldPoint is in design points. The node's transform (scale, rotation, position) is honoured.
bool hitTest(const Node& node, Vec2 worldPoint);

// Only the clipping of the scroll views above node (node's own rectangle not tested).
bool isInsideClippingAncestors(const Node& node, Vec2 worldPoint);

}  // namespace engine
