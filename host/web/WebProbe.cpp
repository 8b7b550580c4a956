// The functions are exported to the page by name; the text they return is the caller's to free.
#include "WebProbe.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <cstring>

#include "engine/scene/Director.h"
#include "host/common/GameRuntime.h"
#include "host/common/SceneDump.h"

namespace {

const GameRuntime* probed = nullptr;

// Page (CSS) pixels per frame pixel: a high-density screen has more canvas pixels than CSS pixels.
double pagePerFramePixel() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    engine::Size frame = engine::Director::getInstance()->getFrameSize();
    return frame.width > 0 ? cssWidth / frame.width : 1;
}

}  // namespace

void WebProbe::install(const GameRuntime& runtime) {
    probed = &runtime;
}

extern "C" {

EMSCRIPTEN_KEEPALIVE char* mt_scene_json() {
    if (!probed) return nullptr;
    std::string text =
        SceneDump::build(probed->hostCalls()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

EMSCRIPTEN_KEEPALIVE double mt_design_to_page_x(double x, double y) {
    return engine::Director::getInstance()->convertToFrame(engine::Vec2(x, y)).x * pagePerFramePixel();
}

EMSCRIPTEN_KEEPALIVE double mt_design_to_page_y(double x, double y) {
    return engine::Director::getInstance()->convertToFrame(engine::Vec2(x, y)).y * pagePerFramePixel();
}
}
