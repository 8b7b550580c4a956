// The application's process-level hooks, called by the desktop program as the phone's engine would:
// launch finished, gone to the background, back in the foreground. The game's shell implements them.
#pragma once

class AppDelegate {
public:
    virtual ~AppDelegate() = default;

    // The frame size is set and a first frame has not run yet: configure the view, run the first scene.
    virtual void applicationDidFinishLaunching() = 0;
    // Minimised or lost focus: stop the frame loop (and whatever the game does on leaving).
    virtual void applicationDidEnterBackground() = 0;
    // Restored or focused again.
    virtual void applicationWillEnterForeground() = 0;
};
