// The game's application class as the desktop program and the page run it: the random source is
// already seeded by the runtime (--seed repeats a run), and --start battle skips the splash and loading.
#pragma once

#include "GameApplication.h"

class HostGameApplication final : public GameApplication {
public:
    explicit HostGameApplication(bool startInBattle) : startInBattle_(startInBattle) {}

protected:
    engine::RefPtr<engine::Scene> createFirstScene() override;
    void seedRandom() override {}

private:
    bool startInBattle_;
};
