// The application hooks the desktop program calls until the game's own application class takes
// them over: set the view by the window's shape, open the first scene (the battle, or the engine
// demo), stop and restart the frame loop and the sound with the window.
#pragma once

#include "AppDelegate.h"

class DemoApplication final : public AppDelegate {
public:
    explicit DemoApplication(bool demo) : demo_(demo) {}

    void applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    bool demo_;
};
