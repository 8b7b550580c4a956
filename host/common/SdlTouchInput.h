// The mouse and the fingers SDL reports, as the game's touches: the mouse is touch 0, each finger
// gets the next free number from 1 while it is down. The window and the browser's page share it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>

#include "engine/base/Geometry.h"

namespace engine {
class Renderer;
}

// Touches go to the director's event dispatcher, at design points.
class SdlTouchInput {
public:
    // The window the events come from and the renderer that draws into it (for high-density screens,
    // which have more pixels than points); both belong to the caller and outlive the input.
    void attach(SDL_Window* window, const engine::Renderer* renderer);

    // Dispatches a mouse or finger event; false for any other event.
    bool handle(const SDL_Event& event);
    // Forgets every touch in progress (the dispatcher is told apart, by the caller).
    void forgetAll();

    // Window points (SDL's mouse coordinates) to design points.
    engine::Vec2 toDesign(float windowX, float windowY) const;

private:
    int touchIdForFinger(int64_t fingerId);

    SDL_Window* window_ = nullptr;
    const engine::Renderer* renderer_ = nullptr;
    bool mouseDown_ = false;
    // SDL's finger ids to touch ids; freed when the finger lifts.
    std::map<int64_t, int> fingers_;
};
