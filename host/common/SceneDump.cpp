// Numbers in the dump are rounded to hundredths of a point, so a dump compares as text across runs.
#include "SceneDump.h"

#include <cmath>

#include "NodeSurvey.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/PreferenceStore.h"

using nlohmann::json;

namespace {

// Turns the director's current state and the recorded host calls into one JSON object and saves it
// as text. build() gathers the running scene's name, the clocks, the preference store and the host
// calls, and leaves the scene's nodes to nodes(), which walks them in drawing order. Coordinates
// pass through point() and rounded(), and recorded arguments through hostValue(). write()
// serialises what build() returns and hands it to FileUtils.
double rounded(float v) {
    double r = std::round(static_cast<double>(v) * 100) / 100;
    // -0.004 is scaled to -0.4 and rounds to -0.0, which equals 0 and so becomes plain 0; 12.346
    // becomes 12.35.
    return r == 0 ? 0 : r;  // no "-0.0"
}

json point(engine::Vec2 p) {
    return json::array({rounded(p.x), rounded(p.y)});
}

json hostValue(const engine::HostValue& value) {
    return std::visit(
        [](const auto& v) -> json {
            using T = std::decay_t<decltype(v)>;
            // The test must be made at compile time: monostate has no JSON form, so the other
            // branch must not be compiled for it.
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else {
                return v;
            }
        },
        value);
}

json nodes(engine::Scene* scene) {
    json out = json::array();
    if (!scene) return out;
    for (engine::Node* node : NodeSurvey::visibleInDrawingOrder(*scene)) {
        std::optional<std::string> text = NodeSurvey::text(*node);
        std::string callback = NodeSurvey::callbackName(*node);
        // One of the three is enough to keep a node. A text that is present but empty counts,
        // because the optional is tested and not its content.
        if (node->getName().empty() && !text && callback.empty()) continue;
        engine::Rect bounds = NodeSurvey::worldBounds(*node);
        json entry = {{"name", node->getName()},
                      {"class", NodeSurvey::className(*node)},
                      {"position", point(NodeSurvey::worldPosition(*node))},
                      {"center", point(NodeSurvey::worldCenter(*node))},
                      {"size", point(engine::Vec2(bounds.size.width, bounds.size.height))}};
        // Only -1 is left out as "no tag"; a tag of 0 is written.
        if (node->getTag() != -1) entry["tag"] = node->getTag();
        if (text) entry["text"] = *text;
        // The two fields appear together or not at all, and callback may be an empty string.
        if (std::optional<bool> enabled = NodeSurvey::enabledState(*node)) {
            entry["enabled"] = *enabled;
            entry["callback"] = callback;
        }
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace

json SceneDump::build(const HostCallRecorder& hostCalls) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    json store = json::object();
    // Without a preference store the dump still has "store", as an empty object.
    if (engine::PreferenceStore* prefs = director->getPreferenceStore()) {
        for (const auto& [key, value] : prefs->entries()) store[key] = value;
    }
    json host = json::array();
    for (const HostCallRecorder::Call& call : hostCalls.calls()) {
        json args = json::array();
        for (const engine::HostValue& arg : call.args) args.push_back(hostValue(arg));
        host.push_back({{"class", call.classPath},
                        {"method", call.method},
                        {"signature", call.signature},
                        {"args", std::move(args)},
                        {"found", call.found}});
    }
    return {{"scene", scene ? scene->getName() : ""},
            {"time", director->getTotalTime()},
            {"frames", director->getTotalFrames()},
            {"clock", director->getWallClock().now()},
            {"store", std::move(store)},
            {"nodes", nodes(scene)},
            {"host", std::move(host)}};
}

bool SceneDump::write(const std::string& path, const HostCallRecorder& hostCalls) {
    // Texts the game did not write as UTF-8 are replaced, never a reason to lose the dump.
    std::string text = build(hostCalls).dump(1, ' ', false, json::error_handler_t::replace) + "\n";
    if (!engine::FileUtils::getInstance()->writeStringToFile(text, path)) {
        engine::log("%s: the dump could not be written", path.c_str());
        return false;
    }
    return true;
}
