// A fresh director with the real SQLite store in a temporary folder, a fixed clock and a seeded
// random source, so every save test starts from a first launch.
#pragma once

#include <string>

#include "engine/scene/Director.h"
#include "engine/store/PreferenceStore.h"
#include "tests/support/GameWorld.h"

using testsupport::ScopedTimeZone;

class SaveFixture : public testsupport::GameWorld {
protected:
    void SetUp() override {
        engine::Director::reset();
        ASSERT_NO_FATAL_FAILURE(makeFolder("save"));
        openStore();
        director()->getWallClock().setFixed(kNow);
        director()->getRandom().seed(testsupport::kSeed);
    }

    void TearDown() override {
        director()->setPreferenceStore(nullptr);
        store_.reset();
        engine::Director::reset();
        std::filesystem::remove_all(folder_);
    }

    // Closes the store and opens the same file again, as a relaunch would.
    void reopenStore() {
        director()->setPreferenceStore(nullptr);
        store_.reset();
        openStore();
    }

    engine::PreferenceStore& store() { return *store_; }
    std::string stored(const std::string& key) { return store_->getString(key, "<missing>"); }

private:
    ScopedTimeZone zone_{"JST-9"};
};
