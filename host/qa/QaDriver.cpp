// Each touch event is followed by one frame, as a real finger spends at least a frame on the
// glass; so a tap is down, a frame, up, a frame, and a scene swap it starts is done by the next line.
#include "QaDriver.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "Autoplay.h"
#include "DesignResolution.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/gfx/NullRenderer.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screenshot.h"
#include "engine/store/PreferenceStore.h"
#include "host/common/NodeSurvey.h"
#include "host/common/SceneDump.h"

namespace {

// Replays a script, or hands control to the autoplay, in a game launched in this process with a
// renderer that draws nothing. run() loads the script, sets the clock, prepares the director,
// launches the app and feeds the actions to perform(), which turns them into dispatched touches,
// frames, lifecycle calls or files. Game frames that carry time come from advanceFrames();
// settle() and hold() spend real time instead. background_, touchDown_ and touchAt_ carry state
// between actions, so a down, its moves and its up can be separate lines.
constexpr int kScriptTouch = 0;

engine::Director& director() {
    return *engine::Director::getInstance();
}

}  // namespace

// Keeps references, not copies, so the options, the runtime and the app must outlive the driver.
QaDriver::QaDriver(const LaunchOptions& options, GameRuntime& runtime, AppDelegate& app)
    : options_(options), runtime_(runtime), app_(app) {}

// Defined here because the header only forward-declares engine::Screenshot, and shots_ needs the
// whole type to delete it.
QaDriver::~QaDriver() = default;

int QaDriver::run() {
    QaScript script;
    if (!options_.scriptFile.empty()) {
        QaScript::Result loaded = QaScript::load(options_.scriptFile);
        if (!loaded.ok()) {
            std::fprintf(stderr, "%s\n", loaded.error.c_str());
            return LaunchOptions::kExitBadInput;
        }
        script = std::move(loaded.script);
    }
    // The name that fail() and hold() print in front of the line number.
    scriptName_ = options_.autoplay.empty() ? script.fileName : "autoplay";
    if (!options_.autoplay.empty()) framesPerSecond_ = kAutoplayFramesPerSecond;

    // The clock lines that open the script set the time the game starts at.
    size_t next = 0;
    // next stays on the first action that is not a clock, and the replay below goes on from there,
    // so these lines are not performed twice. With several in a row the last one wins.
    for (; next < script.actions.size() && script.actions[next].kind == QaAction::Kind::Clock; ++next) {
        director().getWallClock().setFixed(script.actions[next].epochSeconds);
    }

    // A relaunch after an autoplay's cut goes on from the cut's time.
    if (!options_.autoplay.empty())
        if (auto clock = Autoplay::resumedClock(options_, runtime_.store().path()))
            director().getWallClock().setFixed(*clock);

    // The renderer and the frame size are given ahead of the launch call, so that code run by the
    // launch finds them in place.
    director().setRenderer(std::make_shared<engine::NullRenderer>());
    director().setDrawingEnabled(false);
    director().setFrameSize(engine::Size(static_cast<float>(options_.windowWidth.value_or(kShotWidth)),
                                         static_cast<float>(options_.windowHeight.value_or(kShotHeight))));
    app_.applicationDidFinishLaunching();

    if (!options_.autoplay.empty()) {
        // The autoplay comes before what is left of the script. If it ends badly, the script and
        // the final screenshot are skipped, but the dump is still tried to show the state reached,
        // and the autoplay's own code is returned.
        int code = Autoplay(*this, runtime_, options_).run();
        if (code != LaunchOptions::kExitOk) {
            if (!options_.dumpFile.empty()) dump(options_.dumpFile);
            return code;
        }
    }
    // The first action that fails ends the run, so later lines never act on a state the script did
    // not expect.
    for (; next < script.actions.size(); ++next) {
        if (!perform(script.actions[next])) return LaunchOptions::kExitFailed;
    }

    // Each call stands to the left of the &&, so the screenshot is still tried after a failed
    // dump, and one failure is enough for a failing exit code.
    bool written = true;
    if (!options_.dumpFile.empty()) written = dump(options_.dumpFile) && written;
    if (!options_.screenshotFile.empty()) written = screenshot(options_.screenshotFile) && written;
    return written ? LaunchOptions::kExitOk : LaunchOptions::kExitFailed;
}

// Every kind returns from inside the switch; the line after it is reached only by a kind that has
// no case.
bool QaDriver::perform(const QaAction& action) {
    switch (action.kind) {
        case QaAction::Kind::Tap:
            // When the down is refused the && skips the up, so just one error is reported.
            return touchDown(action, action.point) && touchUp(action, action.point);
        case QaAction::Kind::Down:
            return touchDown(action, action.point);
        case QaAction::Kind::Move:
            return touchMove(action, action.point);
        case QaAction::Kind::Up:
            return touchUp(action, action.point);
        case QaAction::Kind::Press:
            return press(action);
        case QaAction::Kind::Wait:
            // Rounds to whole frames: 1.5 s is 90 frames at 60 a second and 30 at the autoplay's
            // 20. Less than half a frame runs none.
            advanceFrames(std::llround(action.seconds * framesPerSecond_));
            return true;
        case QaAction::Kind::Settle:
            settle(action.seconds);
            return true;
        case QaAction::Kind::Hold:
            hold(action);
            return true;
        case QaAction::Kind::Clock:
            director().getWallClock().setFixed(action.epochSeconds);
            return true;
        case QaAction::Kind::Background:
            enterBackground();
            return true;
        case QaAction::Kind::Foreground:
            enterForeground();
            return true;
        case QaAction::Kind::Screenshot:
            return screenshot(action.text) ||
                   fail(action, "the screenshot " + action.text + " was not written");
        case QaAction::Kind::Dump:
            return dump(action.text) || fail(action, "the dump " + action.text + " was not written");
        case QaAction::Kind::Resize:
            resize(action.width, action.height);
            return true;
    }
    return fail(action, "unhandled action");
}

// Each frame gets the same step whatever the real time, so waits run as fast as the machine can
// go. The longest wait, 31,622,400 s at 60 frames a second, is 1,897,344,000 frames.
void QaDriver::advanceFrames(long long count) {
    const float dt = 1.0f / static_cast<float>(framesPerSecond_);
    for (long long i = 0; i < count; ++i) director().mainLoop(dt);
}

bool QaDriver::touchDown(const QaAction& action, engine::Vec2 point) {
    // No finger reaches a game in the background.
    if (background_)
        return fail(action, "a touch while the game is in the background (a \"foreground\" first)");
    director().getEventDispatcher().dispatchTouchBegan(kScriptTouch, point);
    touchDown_ = true;
    touchAt_ = point;
    advanceFrames(1);
    return true;
}

// Polls until no request is in flight or the real seconds run out. Running out is no failure: the
// script simply goes on. The steady clock keeps a change of the system's time from stretching or
// cutting the limit.
void QaDriver::settle(double seconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    engine::HttpClient& http = engine::HttpClient::getInstance();
    // A frame of no time runs what the main thread's queue holds and nothing else.
    while (http.inFlightCount() > 0 && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        director().mainLoop(0);
    }
    // Once more after the loop, for answers queued since its last frame; it also runs when nothing
    // was in flight.
    director().mainLoop(0);
}

void QaDriver::hold(const QaAction& action) {
    // Said on standard output, so a test that ends the program here knows the line was reached.
    std::printf("qa: holding at %s:%d\n", scriptName_.c_str(), action.line);
    // Output to a pipe is buffered, so without the flush a waiting test might not see the line
    // until the hold is over.
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::duration<double>(action.seconds));
}

// Needs no background check of its own: going to the background clears touchDown_, and touchDown()
// refuses to set it there.
bool QaDriver::touchMove(const QaAction& action, engine::Vec2 point) {
    if (!touchDown_)
        return fail(action, "\"move\" with no touch down (a \"down\" first, or the background cancelled it)");
    director().getEventDispatcher().dispatchTouchMoved(kScriptTouch, point);
    touchAt_ = point;
    advanceFrames(1);
    return true;
}

// Down at (100, 200) and up at (100, 260) sends a move to (100, 260) and then the end there; an up
// at the last known point sends the end alone.
bool QaDriver::touchUp(const QaAction& action, engine::Vec2 point) {
    if (!touchDown_)
        return fail(action, "\"up\" with no touch down (a \"down\" first, or the background cancelled it)");
    engine::EventDispatcher& touches = director().getEventDispatcher();
    // A finger lifted elsewhere slid there first.
    if (!(point == touchAt_)) touches.dispatchTouchMoved(kScriptTouch, point);
    touches.dispatchTouchEnded(kScriptTouch, point);
    touchDown_ = false;
    advanceFrames(1);
    return true;
}

// The target is looked up when the line runs, in the scene then running. "optional" forgives only
// a missing target; a touch refused in the background still fails.
bool QaDriver::press(const QaAction& action) {
    engine::Scene* scene = director().getRunningScene();
    engine::Node* target = scene ? NodeSurvey::findPressTarget(*scene, action.text) : nullptr;
    if (!target) {
        if (action.optional) return true;
        return fail(action, "nothing to press: no visible, touchable node named \"" + action.text +
                                "\" and no button or menu item with that callback");
    }
    // Taken before the touch, since the frame after the down may move or remove the node; target
    // is not used after this.
    engine::Vec2 center = NodeSurvey::worldCenter(*target);
    return touchDown(action, center) && touchUp(action, center);
}

// A second call does nothing. An open touch is cancelled rather than ended, and a later "up" needs
// a new "down".
void QaDriver::enterBackground() {
    if (background_) return;
    background_ = true;
    touchDown_ = false;
    director().getEventDispatcher().cancelAllTouches();
    app_.applicationDidEnterBackground();
    // The host stops the sound, as the phone's activity does; the game only stops its frames.
    engine::Director::getInstance()->getAudioPlayer().pauseAll();
}

// Does nothing unless the game is in the background, so sound and app are resumed once for each
// pause.
void QaDriver::enterForeground() {
    if (!background_) return;
    background_ = false;
    engine::Director::getInstance()->getAudioPlayer().resumeAll();
    app_.applicationWillEnterForeground();
}

void QaDriver::resize(int width, int height) {
    // As the window's size event does: the layout rule again, and a frame at the new size.
    DesignResolution::apply(director(), engine::Size(static_cast<float>(width), static_cast<float>(height)));
    // The kept screenshot object has the old size; dropping it makes the next screenshot() build
    // one from the new frame size.
    shots_.reset();
    advanceFrames(1);
}

bool QaDriver::screenshot(const std::string& path) {
    // The window as the player sees it: its size in pixels, borders included.
    const engine::Size frame = director().getFrameSize();
    // Built at the first screenshot and reused until a resize, so a run that takes none never
    // creates it.
    if (!shots_)
        shots_ = std::make_unique<engine::Screenshot>(static_cast<int>(std::lround(frame.width)),
                                                      static_cast<int>(std::lround(frame.height)));
    return shots_->saveRunningScene(path);
}

bool QaDriver::dump(const std::string& path) {
    return SceneDump::write(path, runtime_.hostCalls());
}

// Returning false lets callers write "return fail(...)" or put it after ||. An action that was
// given no line number prints 0.
bool QaDriver::fail(const QaAction& action, const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n", scriptName_.c_str(), action.line, what.c_str());
    return false;
}
