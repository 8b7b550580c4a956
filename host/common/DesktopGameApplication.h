// The game's application class as the desktop program runs it: the random source is already
// seeded by the program (--seed repeats a run), and --start battle skips the splash and loading.
#pragma once

#include "GameApplication.h"

class DesktopGameApplication final : public GameApplication {
public:
    explicit DesktopGameApplication(bool startInBattle) : startInBattle_(startInBattle) {}

protected:
    engine::RefPtr<engine::Scene> createFirstScene() override;
    void seedRandom() override {}

private:
    bool startInBattle_;
};
