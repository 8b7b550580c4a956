// The application hooks of the engine demo (--demo): the view by the window's shape, the demo
// scene, and the frame loop stopped and restarted with the window. None of the game's launch.
#pragma once

#include "host/common/AppDelegate.h"

class DemoApplication final : public AppDelegate {
public:
    void applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
