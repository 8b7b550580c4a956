// The process-level hooks the platform calls on the application: launch finished, gone to the
// background, back in the foreground. The application derives its class from this; the host owns one.
#pragma once

namespace engine {

class Application {
public:
    virtual ~Application() = default;

    // The frame size is set and no frame has run yet: configure the view, run the first scene.
    virtual void applicationDidFinishLaunching() = 0;
    // Minimised or lost focus.
    virtual void applicationDidEnterBackground() = 0;
    // Restored or focused again.
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine
