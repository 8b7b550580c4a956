// The game as the phone's native library runs it: the activity names the resources and the data
// folder; the save, the audio and the application object live here for as long as the game runs.
// Everything but the constructor's callers runs on the game's thread.
#pragma once

#include <memory>
#include <string>

#include "GameApplication.h"
#include "engine/base/Geometry.h"

namespace engine {
class PreferenceStore;
class Renderer;
}  // namespace engine

class AndroidGame {
public:
    enum class TouchPhase { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

    struct Launch {
        std::string resourceDir;
        std::string dataDir;
        // The screen in pixels.
        engine::Size frameSize;
        // The SDL window's renderer on a phone; none headless (the null renderer, no drawing,
        // silent audio and a wall clock that only frames move).
        std::shared_ptr<engine::Renderer> renderer;
    };

    explicit AndroidGame(Launch launch);
    ~AndroidGame();
    AndroidGame(const AndroidGame&) = delete;
    AndroidGame& operator=(const AndroidGame&) = delete;

    // The running game, or nullptr.
    static AndroidGame* current();

    void frame(float seconds);
    // Screen pixels, origin at the top left.
    void touch(TouchPhase phase, int id, engine::Vec2 pixels);
    // The screen changed shape (rotation, a split screen).
    void resize(engine::Size frameSize);
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return background_; }

    engine::PreferenceStore& store() const { return *store_; }

private:
    GameApplication app_;
    std::shared_ptr<engine::PreferenceStore> store_;
    bool background_ = false;
};
