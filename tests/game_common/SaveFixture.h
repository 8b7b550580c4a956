// A fresh director with the real SQLite store in a temporary folder, a fixed clock and a seeded
// random source, so every save test starts from a first launch.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/scene/Director.h"
#include "engine/store/PreferenceStore.h"

// Pins the local time zone for the duration of a test; the date keys and clock functions use it.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) previous_ = old, hadPrevious_ = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (hadPrevious_)
            setenv("TZ", previous_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string previous_;
    bool hadPrevious_ = false;
};

class SaveFixture : public ::testing::Test {
protected:
    // 2015-03-05 21:00:00 in Tokyo.
    static constexpr int64_t kNow = 1425556800;

    void SetUp() override {
        engine::Director::reset();
        std::string pattern = (std::filesystem::temp_directory_path() / "mt-save-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        openStore();
        director()->getWallClock().setFixed(kNow);
        director()->getRandom().seed(20150305);
    }

    void TearDown() override {
        director()->setPreferenceStore(nullptr);
        store_.reset();
        engine::Director::reset();
        std::filesystem::remove_all(folder_);
    }

    static engine::Director* director() { return engine::Director::getInstance(); }

    // Closes the store and opens the same file again, as a relaunch would.
    void reopenStore() {
        director()->setPreferenceStore(nullptr);
        store_.reset();
        openStore();
    }

    engine::PreferenceStore& store() { return *store_; }
    std::string stored(const std::string& key) { return store_->getString(key, "<missing>"); }

private:
    void openStore() {
        store_ = engine::PreferenceStore::open((folder_ / "save.db").string());
        director()->setPreferenceStore(store_);
    }

    std::filesystem::path folder_;
    std::shared_ptr<engine::PreferenceStore> store_;
    ScopedTimeZone zone_{"JST-9"};
};
