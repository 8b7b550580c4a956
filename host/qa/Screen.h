// What a player sees on the screen at one moment: the visible buttons with their callbacks and
// whether a tap reaches them, the visible labels with their texts, and which of them sit in a
// dialog box. The autoplay decides from this alone; the readers below read the HUD as the eye does.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Scene;
}

struct SeenNode {
    std::string name;
    std::string callback;             // a button's or menu item's; "" for anything else
    std::optional<std::string> text;  // a label's
    bool isButton = false;
    bool enabled = false;    // a button's
    bool touchable = false;  // a button that is enabled and a tap at its centre reaches
    bool inDialog = false;   // under the battle's dialog overlay
    int dialog = -1;         // which of the open dialogs, counted from the bottom-most
    int tag = -1;
    int owner = -1;   // index of the nearest button this node is drawn in, -1 for none
    float scale = 1;  // on screen, relative to the design
    engine::Vec2 center;
};

class Screen {
public:
    // Reads the running scene; an empty screen when there is none.
    static Screen look(engine::Scene* scene);

    std::string sceneName;
    std::vector<SeenNode> nodes;  // in drawing order: the last is on top

    // The top-most touchable button with that callback (and tag), or nullptr.
    const SeenNode* button(std::string_view callback, std::optional<int> tag = std::nullopt) const;
    // Every touchable button with that callback, in drawing order.
    std::vector<const SeenNode*> buttons(std::string_view callback) const;
    // The top-most visible node with that name, or nullptr.
    const SeenNode* named(std::string_view name) const;
    // Visible labels drawn inside the button at index owner.
    std::vector<const SeenNode*> labelsIn(int owner) const;
    int indexOf(const SeenNode& node) const { return static_cast<int>(&node - nodes.data()); }

    // A dialog box is on the screen (a conversation, a message, a question).
    bool dialogOpen() const;
    // The top-most dialog's touchable buttons and whether it shows the text.
    std::vector<const SeenNode*> dialogButtons() const;
    bool dialogSays(std::string_view text) const;
    // The under menu's panel is pulled up (a page of the menu is showing).
    bool panelOpen() const;

    // The HUD, read as text: "STG 7", "3 / 10", "1.2万個", the boss's "12.3" seconds.
    std::optional<int> stage() const;
    std::optional<int> killOrdinal() const;
    std::optional<double> coins() const;
    std::optional<double> dia() const;
    std::optional<double> bossSecondsLeft() const;
    std::optional<double> enemyHp() const;
    // The strengthening summary: the hero's damage per tap and the fellows' per second.
    std::optional<double> tapDamage() const;
    std::optional<double> fellowsPerSecond() const;
    // A big red number: a skill's or the special attack's hit, drawn at twice the size or more.
    bool bigHitShown() const;
    // A critical tap's number (drawn at 1.32 times the font size).
    bool criticalShown() const;
};

// "1234", "1,234", "12.3万", "5.0億個", "+ 26", "1.2万/TAP": the leading amount, in units; nothing
// when the text starts with no number.
std::optional<double> readAmount(std::string_view text);
