// The headless run: virtual time in 1/60 s frames, no window and no sound, the null renderer, and a
// QA script replayed as a player would act, through touches. Frames are drawn only for screenshots.
#pragma once

#include <memory>
#include <string>

#include "QaScript.h"
#include "host/common/AppDelegate.h"
#include "host/common/GameRuntime.h"
#include "host/common/LaunchOptions.h"

namespace engine {
class Screenshot;
}

class QaDriver final : public QaActor {
public:
    static constexpr int kFramesPerSecond = 60;
    // The autoplay's frames: a finger at five taps a second needs no finer, and a playthrough of
    // two virtual days then takes well under a minute.
    static constexpr int kAutoplayFramesPerSecond = 20;
    // The window's size when --window does not give one (screenshots are taken at the window's size).
    static constexpr int kShotWidth = 640, kShotHeight = 1136;

    QaDriver(const LaunchOptions& options, GameRuntime& runtime, AppDelegate& app);
    ~QaDriver();
    QaDriver(const QaDriver&) = delete;
    QaDriver& operator=(const QaDriver&) = delete;

    // Reads the script, launches the game and replays it, or lets the autoplay play; the program's
    // exit code. Errors go to standard error as "<file>:<line>: <what>".
    int run();

    // One player action, as a script line does it; false (the error reported) when it could not be
    // done. The autoplay acts through here too.
    bool perform(const QaAction& action) override;
    bool inBackground() const { return background_; }
    int framesPerSecond() const { return framesPerSecond_; }

private:
    void advanceFrames(long long count);
    // Real time for answers in flight to land; virtual time stands still.
    void settle(double seconds);
    // Real time with nothing run at all: a test ends the program at this line.
    void hold(const QaAction& action);
    bool touchDown(const QaAction& action, engine::Vec2 point);
    bool touchMove(const QaAction& action, engine::Vec2 point);
    bool touchUp(const QaAction& action, engine::Vec2 point);
    bool press(const QaAction& action);
    void enterBackground();
    void enterForeground();
    bool screenshot(const std::string& path);
    void resize(int width, int height);
    bool dump(const std::string& path);
    // Reports what went wrong at the action's line; always false.
    bool fail(const QaAction& action, const std::string& what);

    const LaunchOptions& options_;
    GameRuntime& runtime_;
    AppDelegate& app_;
    std::string scriptName_;
    std::unique_ptr<engine::Screenshot> shots_;
    int framesPerSecond_ = kFramesPerSecond;
    bool background_ = false;
    bool touchDown_ = false;
    engine::Vec2 touchAt_;
};
