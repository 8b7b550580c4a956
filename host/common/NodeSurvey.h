// Reads the scene graph the way a tester looks at the screen: which nodes are visible, in what
// order they are drawn, what they say, and which of them a tap could press. The dump and the QA
// driver's "press" share it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class NodeSurvey {
public:
    // The node's C++ class, without the engine's namespace ("Sprite", "ControlButton", "MainGame").
    static std::string className(const engine::Node& node);
    // A button's or menu item's callback name; "" for anything else.
    static std::string callbackName(const engine::Node& node);
    // A button's or menu item's enabled state; nothing for other nodes.
    static std::optional<bool> enabledState(const engine::Node& node);
    // A label's text; nothing for other nodes.
    static std::optional<std::string> text(const engine::Node& node);

    // root and every node under it that is drawn (it and its ancestors visible), in drawing order.
    static std::vector<engine::Node*> visibleInDrawingOrder(engine::Node& root);

    // The content rectangle's centre and axis-aligned bounds in design points.
    static engine::Vec2 worldCenter(const engine::Node& node);
    static engine::Rect worldBounds(const engine::Node& node);
    // The node's position in design points.
    static engine::Vec2 worldPosition(const engine::Node& node);

    // Whether a tap at its centre can reach it: in the running scene, a widget enabled (a menu
    // item's menu too), the centre inside every clipping scroll view above it.
    static bool isTouchable(const engine::Node& node);
    // The top-most (last drawn) visible, touchable node under root named name, or a button or menu
    // item whose callback is name; nullptr when there is none.
    static engine::Node* findPressTarget(engine::Node& root, const std::string& name);
};
