// The phone's screen: SDL's window on the activity's surface, the SDL renderer the desktop uses,
// fingers as touches and a frame loop on real time. Runs on the thread SDL's activity starts.
#pragma once

#include <string>

class AndroidWindow {
public:
    static constexpr const char* kTitle = "My Game";
    // The longest frame the game is told about, as on the desktop.
    static constexpr double kMaxFrameSeconds = 0.1;

    AndroidWindow(std::string resourceDir, std::string dataDir)
        : resourceDir_(std::move(resourceDir)), dataDir_(std::move(dataDir)) {}

    // Runs until the activity finishes; the exit code SDL's activity is handed.
    int run();

private:
    std::string resourceDir_;
    std::string dataDir_;
};
