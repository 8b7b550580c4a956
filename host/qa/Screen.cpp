// The HUD is read by where its texts stand, as a player's eye finds them: the purse and the dia at
// the top, the stage at the top right, the kill counter and the enemy's HP under them.
#include "Screen.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <regex>

#include "Scene/MainGame.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "host/common/NodeSurvey.h"

using engine::Node;

namespace {

// Turns the running scene into a flat list of its visible nodes and answers questions from that
// list alone. look() walks the tree once in drawing order, noting each kept node's text, place,
// scale, dialog and the button it sits in; the queries are plain searches over the result. Later
// entries are drawn over earlier ones, so button() and named() search from the end. Amounts in
// labels go through readAmount(), which knows the units below. A Screen is a snapshot: once frames
// have run, a new look() is needed.
constexpr std::string_view kMeisuUnits[] = {"万",     "億",     "兆",     "京",       "垓",      "𥝱",
                                            "穣",     "溝",     "澗",     "正",       "載",      "極",
                                            "恒河沙", "阿僧祇", "那由他", "不可思議", "無量大数"};

// The HUD's rows, in design points (the HUD hangs from the top of the 1136-point design).
constexpr float kPurseRowY = 1080;
// The purse and the dia share a row and are told apart by x: below 270 is the purse, from 270 up
// to 480 the dia.
constexpr float kDiaLeftX = 270, kDiaRightX = 480;
// Labels match a row when their centre is less than 15 points from it, so the HP row takes y
// between 969 and 999.
constexpr float kHpRowY = 984, kBossTimeRowY = 930;
constexpr float kPanelDownHandleY = 200;

// Multiplies the x scales from the node up to the root: 1.5 inside a parent of 2 gives 3.
float worldScale(const Node& node) {
    float scale = 1;
    for (const Node* n = &node; n; n = n->getParent()) scale *= n->getScaleX();
    return scale;
}

// One pass over the tree. out belongs to the caller, and dialogs counts the dialogs met so far.
struct Walk {
    std::vector<SeenNode>& out;
    // While this is null no node counts as part of a dialog.
    Node* overlay = nullptr;

    int dialogs = 0;

    void visit(Node& node, int dialog, int owner) {
        // A hidden node hides its whole subtree, whatever its children say of themselves.
        if (!node.isVisible()) return;
        // Each visible direct child of the overlay starts a dialog of its own, and its subtree
        // inherits the number. Numbers rise in drawing order, so the highest is on top.
        if (node.getParent() && node.getParent() == overlay) dialog = dialogs++;
        const auto& children = node.getChildren();
        size_t i = 0;
        // Children with a negative order are drawn behind their parent, so they are recorded
        // before it and keep the outer owner. Stopping at the first other child relies on the list
        // being sorted by that order.
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            visit(*children[i], dialog, owner);
        int self = record(node, dialog, owner);
        // From here on the button owns what lies inside it, so a label's owner is its nearest
        // button. The owner is an index because pointers would not survive the vector's growth.
        if (self >= 0 && out[self].isButton) owner = self;
        for (; i < children.size(); ++i) visit(*children[i], dialog, owner);
    }

    int record(Node& node, int dialog, int owner) {
        std::optional<bool> enabled = NodeSurvey::enabledState(node);
        auto* label = dynamic_cast<engine::Label*>(&node);
        // A node that is no button, has no text and has no name is left out; visit() still goes
        // through its children.
        if (!enabled && !label && node.getName().empty()) return -1;
        SeenNode seen;
        seen.name = node.getName();
        seen.tag = node.getTag();
        seen.inDialog = dialog >= 0;
        seen.dialog = dialog;
        seen.owner = owner;
        seen.center = NodeSurvey::worldCenter(node);
        seen.scale = worldScale(node);
        if (label) seen.text = label->getString();
        if (enabled) {
            seen.isButton = true;
            seen.enabled = *enabled;
            seen.callback = NodeSurvey::callbackName(node);
            seen.touchable = NodeSurvey::isTouchable(node);
        }
        out.push_back(std::move(seen));
        return static_cast<int>(out.size()) - 1;
    }
};

// The dialog drawn last covers the others: a player answers it first.
int topDialog(const std::vector<SeenNode>& nodes) {
    // Stays -1 when no dialog is open.
    int top = -1;
    for (const SeenNode& n : nodes) top = std::max(top, n.dialog);
    return top;
}

bool endsWith(std::string_view text, std::string_view end) {
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the ending.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

// No scene gives an empty Screen, on which the queries find nothing.
Screen Screen::look(engine::Scene* scene) {
    Screen screen;
    if (!scene) return screen;
    screen.sceneName = scene->getName();
    Walk walk{screen.nodes};
    // Without the battle node or its overlay the walk runs all the same, just with no dialogs.
    if (Node* battle = scene->getChildByTag(MainGame::kTag))
        walk.overlay = battle->getChildByTag(MainGame::kOverlayTag);
    walk.visit(*scene, -1, -1);
    return screen;
}

// The last match is the one drawn on top. The tag tells apart buttons that share a callback.
const SeenNode* Screen::button(std::string_view callback, std::optional<int> tag) const {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (it->touchable && it->callback == callback && (!tag || it->tag == *tag)) return &*it;
    }
    return nullptr;
}

// In drawing order, unlike button(). The pointers lead into nodes, so they last only as long as
// this Screen does.
std::vector<const SeenNode*> Screen::buttons(std::string_view callback) const {
    std::vector<const SeenNode*> out;
    for (const SeenNode& n : nodes)
        if (n.touchable && n.callback == callback) out.push_back(&n);
    return out;
}

const SeenNode* Screen::named(std::string_view name) const {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

// owner is an index into nodes; -1 gives the labels that sit in no button.
std::vector<const SeenNode*> Screen::labelsIn(int owner) const {
    std::vector<const SeenNode*> out;
    for (const SeenNode& n : nodes)
        if (n.owner == owner && n.text) out.push_back(&n);
    return out;
}

bool Screen::dialogOpen() const {
    for (const SeenNode& n : nodes)
        if (n.inDialog) return true;
    return false;
}

std::vector<const SeenNode*> Screen::dialogButtons() const {
    const int top = topDialog(nodes);
    std::vector<const SeenNode*> out;
    // The test for top >= 0 matters: nodes outside dialogs carry -1, which would equal top when no
    // dialog is open.
    for (const SeenNode& n : nodes)
        if (n.dialog == top && top >= 0 && n.touchable) out.push_back(&n);
    return out;
}

// The whole label must match; a part of it is not enough.
bool Screen::dialogSays(std::string_view text) const {
    const int top = topDialog(nodes);
    for (const SeenNode& n : nodes)
        if (n.dialog == top && top >= 0 && n.text && *n.text == text) return true;
    return false;
}

bool Screen::panelOpen() const {
    // The panel's handle rides on its top edge: low when the panel is down.
    const SeenNode* handle = button("onUnderLayerToggle");
    // A handle that is missing or not touchable counts as a closed panel.
    return handle && handle->center.y > kPanelDownHandleY;
}

std::optional<int> Screen::stage() const {
    for (const SeenNode& n : nodes) {
        // rfind with position 0 tests the start of the text: "STG 12" gives 12. A label with no
        // number after the prefix is passed over.
        if (n.text && n.text->rfind("STG ", 0) == 0) {
            if (auto v = readAmount(std::string_view(*n.text).substr(4))) return static_cast<int>(*v);
        }
    }
    return std::nullopt;
}

// "3 / 10" gives 3. The pattern must fit the whole label, and it is compiled only once.
std::optional<int> Screen::killOrdinal() const {
    static const std::regex counter(R"(^(\d+) / 10$)");
    for (const SeenNode& n : nodes) {
        std::smatch m;
        if (n.text && !n.inDialog && std::regex_match(*n.text, m, counter)) return std::stoi(m[1]);
    }
    return std::nullopt;
}

// Takes the first label in the purse's area that ends in 個; "1,234個" gives 1234, as readAmount()
// ignores what follows the number.
std::optional<double> Screen::coins() const {
    for (const SeenNode& n : nodes)
        if (n.text && !n.inDialog && n.center.y > kPurseRowY && n.center.x < kDiaLeftX &&
            endsWith(*n.text, "個"))
            return readAmount(*n.text);
    return std::nullopt;
}

std::optional<double> Screen::dia() const {
    for (const SeenNode& n : nodes)
        if (n.text && !n.inDialog && n.center.y > kPurseRowY && n.center.x >= kDiaLeftX &&
            n.center.x < kDiaRightX && endsWith(*n.text, "個"))
            return readAmount(*n.text);
    return std::nullopt;
}

// Wants exactly one decimal, as in "29.5", so whole numbers in the same row are not taken for the
// time.
std::optional<double> Screen::bossSecondsLeft() const {
    static const std::regex seconds(R"(^\d+\.\d$)");
    for (const SeenNode& n : nodes)
        if (n.text && !n.inDialog && std::abs(n.center.y - kBossTimeRowY) < 15 &&
            std::regex_match(*n.text, seconds))
            return std::stod(*n.text);
    return std::nullopt;
}

// Labels inside buttons are left out, and the search goes on past texts that hold no amount.
std::optional<double> Screen::enemyHp() const {
    for (const SeenNode& n : nodes)
        if (n.text && !n.inDialog && n.owner < 0 && std::abs(n.center.y - kHpRowY) < 15 && n.center.x < 500)
            if (auto v = readAmount(*n.text)) return v;
    return std::nullopt;
}

// Found by its ending, not its place, among unnamed labels outside buttons.
std::optional<double> Screen::tapDamage() const {
    for (const SeenNode& n : nodes)
        if (n.text && n.name.empty() && n.owner < 0 && endsWith(*n.text, "/TAP")) return readAmount(*n.text);
    return std::nullopt;
}

std::optional<double> Screen::fellowsPerSecond() const {
    for (const SeenNode& n : nodes)
        if (n.text && n.name.empty() && n.owner < 0 && endsWith(*n.text, "/秒")) return readAmount(*n.text);
    return std::nullopt;
}

// Told by size alone: a number drawn at twice its size or more.
bool Screen::bigHitShown() const {
    for (const SeenNode& n : nodes)
        if (n.text && !n.inDialog && n.scale >= 2.0f && readAmount(*n.text)) return true;
    return false;
}

// Stops short of 2.0, so no single label counts as both this and a big hit.
bool Screen::criticalShown() const {
    for (const SeenNode& n : nodes)
        if (n.text && !n.inDialog && n.scale > 1.2f && n.scale < 2.0f && readAmount(*n.text)) return true;
    return false;
}

// Reads the number that starts the text: "+1,234.5万" loses the plus, gives 1234, then 1234.5, and
// times 10,000 makes 12,345,000. A text with no leading digit gives nothing.
std::optional<double> readAmount(std::string_view text) {
    while (!text.empty() && (text.front() == '+' || text.front() == ' ')) text.remove_prefix(1);
    double value = 0;
    size_t i = 0;
    bool any = false;
    for (; i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == ','); ++i) {
        if (text[i] == ',') continue;
        value = value * 10 + (text[i] - '0');
        any = true;
    }
    if (!any) return std::nullopt;
    // The point counts only with a digit behind it, and one decimal is read.
    if (i + 1 < text.size() && text[i] == '.' && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
        value += (text[i + 1] - '0') / 10.0;
        i += 2;
    }
    std::string_view rest = text.substr(i);
    // Each unit is 10,000 times the one before: 万 at u = 0 is 10^4, 億 is 10^8, the last 10^68. Any
    // other ending, such as "/TAP", leaves the value as it is.
    for (size_t u = 0; u < std::size(kMeisuUnits); ++u) {
        if (rest.rfind(kMeisuUnits[u], 0) == 0) return value * std::pow(10.0, 4.0 * (u + 1));
    }
    return value;
}
