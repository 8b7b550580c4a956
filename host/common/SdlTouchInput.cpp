// SDL's synthetic events (a mouse made from a finger) are left out: the hints the programs set keep
// the two apart, and each real device is its own touch.
#include "SdlTouchInput.h"

#include <algorithm>

#include "engine/gfx/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

// Turns SDL mouse and finger events into began, moved and ended touches on the director's event
// dispatcher. handle() chooses the touch id and toDesign() converts the position, scaling window
// points to output pixels before the director maps them to the design. attach() has to come before
// any event, since both read the window's size. mouseDown_ and fingers_ remember the touches in
// progress between events.
void SdlTouchInput::attach(SDL_Window* window, const engine::Renderer* renderer) {
    window_ = window;
    renderer_ = renderer;
}

bool SdlTouchInput::handle(const SDL_Event& event) {
    engine::EventDispatcher& touches = engine::Director::getInstance()->getEventDispatcher();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown_ = true;
                touches.dispatchTouchBegan(0, toDesign(event.button.x, event.button.y));
            }
            // True means the event was of a mouse kind, even when, as for the right button,
            // nothing was dispatched.
            return true;
        case SDL_MOUSEMOTION:
            // Movement with no button held is hovering and has no touch to move.
            if (mouseDown_ && event.motion.which != SDL_TOUCH_MOUSEID) {
                touches.dispatchTouchMoved(0, toDesign(event.motion.x, event.motion.y));
            }
            return true;
        case SDL_MOUSEBUTTONUP:
            // After forgetAll() the flag is down, so a late release does not end a touch the
            // caller has already cancelled.
            if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                touches.dispatchTouchEnded(0, toDesign(event.button.x, event.button.y));
            }
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int w = 0, h = 0;
            SDL_GetWindowSize(window_, &w, &h);
            // SDL gives finger positions as fractions of the window: 0.5 across a window 640 wide
            // is 320 points.
            engine::Vec2 at = toDesign(event.tfinger.x * w, event.tfinger.y * h);
            int id = touchIdForFinger(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) {
                touches.dispatchTouchBegan(id, at);
            } else if (event.type == SDL_FINGERMOTION) {
                touches.dispatchTouchMoved(id, at);
            } else {
                touches.dispatchTouchEnded(id, at);
                fingers_.erase(event.tfinger.fingerId);
            }
            return true;
        }
        default:
            return false;
    }
}

void SdlTouchInput::forgetAll() {
    mouseDown_ = false;
    fingers_.clear();
}

engine::Vec2 SdlTouchInput::toDesign(float windowX, float windowY) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    engine::Size out = renderer_ ? renderer_->getOutputSize() : engine::Size(w, h);
    // A window 640 wide with 1280 pixels of output scales x by 2, so 100 becomes 200. A zero size
    // scales by 1 and avoids the division.
    float sx = w > 0 ? out.width / w : 1, sy = h > 0 ? out.height / h : 1;
    return engine::Director::getInstance()->convertToGL(engine::Vec2(windowX * sx, windowY * sy));
}

int SdlTouchInput::touchIdForFinger(int64_t fingerId) {
    if (auto it = fingers_.find(fingerId); it != fingers_.end()) return it->second;
    int id = 1;
    // Takes the lowest free number: with 1 and 3 still down, the next finger gets 2.
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; }))
        ++id;
    fingers_[fingerId] = id;
    return id;
}
