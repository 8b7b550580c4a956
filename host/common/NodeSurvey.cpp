// Drawing order here mirrors Node::visit: children below zero, the node, then the rest.
#include "NodeSurvey.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using engine::Node;

namespace {

// A hidden node returns at once and takes its whole subtree with it. The first loop stops at the
// first child whose order is not negative, so it relies on children being sorted by local z order:
// children at -1, 0 and 2 give child -1, the node, child 0, child 2.
void collect(Node& node, std::vector<Node*>& out) {
    if (!node.isVisible()) return;
    const auto& children = node.getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collect(*children[i], out);
    out.push_back(&node);
    for (; i < children.size(); ++i) collect(*children[i], out);
}

}  // namespace

std::string NodeSurvey::className(const Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // The demangler allocates its result with malloc, so it has to be released with free, not
    // delete. If it fails, the mangled name is used instead.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    constexpr std::string_view kEngine = "engine::";
    if (name.rfind(kEngine, 0) == 0) name.erase(0, kEngine.size());
    return name;
}

std::string NodeSurvey::callbackName(const Node& node) {
    if (auto* b = dynamic_cast<const engine::ControlButton*>(&node)) return b->getCallbackName();
    if (auto* b = dynamic_cast<const engine::Button*>(&node)) return b->getCallbackName();
    if (auto* item = dynamic_cast<const engine::MenuItem*>(&node)) return item->getCallbackName();
    return "";
}

// nullopt means the node has no such state, which isTouchable treats differently from false: a
// plain node may still be pressed.
std::optional<bool> NodeSurvey::enabledState(const Node& node) {
    if (auto* b = dynamic_cast<const engine::ControlButton*>(&node)) return b->isEnabled();
    if (auto* b = dynamic_cast<const engine::Button*>(&node)) return b->isEnabled();
    if (auto* item = dynamic_cast<const engine::MenuItem*>(&node)) return item->isEnabled();
    return std::nullopt;
}

std::optional<std::string> NodeSurvey::text(const Node& node) {
    if (auto* label = dynamic_cast<const engine::Label*>(&node)) return label->getString();
    return std::nullopt;
}

std::vector<Node*> NodeSurvey::visibleInDrawingOrder(Node& root) {
    std::vector<Node*> out;
    collect(root, out);
    return out;
}

engine::Vec2 NodeSurvey::worldCenter(const Node& node) {
    const engine::Size& size = node.getContentSize();
    return node.convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

engine::Rect NodeSurvey::worldBounds(const Node& node) {
    const engine::Size& size = node.getContentSize();
    // All four corners are needed because a rotated node's extremes can lie on any of them. A 10 x
    // 10 square turned 45 degrees about its origin spans about -7.07 to 7.07 in x, while the
    // corners (0, 0) and (10, 10) alone would give a width of 0.
    engine::Vec2 corners[] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (size_t i = 0; i < 4; ++i) {
        engine::Vec2 p = node.convertToWorldSpace(corners[i]);
        // The first corner replaces the starting zeros, which would otherwise pull the box towards
        // the origin.
        minX = i ? std::min(minX, p.x) : p.x;
        minY = i ? std::min(minY, p.y) : p.y;
        maxX = i ? std::max(maxX, p.x) : p.x;
        maxY = i ? std::max(maxY, p.y) : p.y;
    }
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

engine::Vec2 NodeSurvey::worldPosition(const Node& node) {
    const Node* parent = node.getParent();
    // A node's position is given in its parent's space, so the parent does the converting; a
    // root's position is taken as it is.
    return parent ? parent->convertToWorldSpace(node.getPosition()) : node.getPosition();
}

bool NodeSurvey::isTouchable(const Node& node) {
    if (!node.isRunning()) return false;
    if (std::optional<bool> enabled = enabledState(node); enabled && !*enabled) return false;
    // A menu can be disabled while its items still say enabled, so the parent is asked too.
    if (dynamic_cast<const engine::MenuItem*>(&node)) {
        auto* menu = dynamic_cast<const engine::Menu*>(node.getParent());
        if (menu && !menu->isEnabled()) return false;
    }
    return engine::isInsideClippingAncestors(node, worldCenter(node));
}

Node* NodeSurvey::findPressTarget(Node& root, const std::string& name) {
    // callbackName gives "" for ordinary nodes, so an empty name would match nearly anything.
    if (name.empty()) return nullptr;
    std::vector<Node*> drawn = visibleInDrawingOrder(root);
    // Walks from the last drawn node, the top-most, back to the first. A match that cannot be
    // touched is passed over, so an enabled node further down with the same name can still be
    // found.
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        Node& node = **it;
        if ((node.getName() == name || callbackName(node) == name) && isTouchable(node)) return &node;
    }
    return nullptr;
}
