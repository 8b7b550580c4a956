// Launch in the order the platform expects (view, ad configuration, push, sounds, first scene),
// the frame loop stopped and the reminders scheduled on leaving, income and launch days on return.
#include "GameApplication.h"

#include <random>
#include <string>

#include "DesignResolution.h"
#include "Scene/SaveNotice.h"
#include "Scene/SplashScene.h"
#include "SimFunc.h"
#include "bridge/AdManager.h"
#include "bridge/AdTarn.h"
#include "bridge/Ext.h"
#include "bridge/GrowthPush.h"
#include "bridge/Settings.h"
#include "common/DataManager.h"
#include "common/Notifications.h"
#include "common/Sounds.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/store/PreferenceStore.h"

using growthpush::GrowthPush;

namespace {

void registerWithPushService() {
    const bridge::Settings& settings = bridge::Settings::getInstance();
    GrowthPush::initialize(settings.pushApplicationId, settings.pushSecret,
                           growthpush::GPEnvironmentProduction, false);
    GrowthPush::registerDeviceToken(settings.pushSenderId);
    GrowthPush::setDeviceTags();
    GrowthPush::setOpenNotificationCallback(&GameApplication::didReceiveRemoteNotification);
    GrowthPush::setTag(GameApplication::kPushTag);
}

}  // namespace

std::shared_ptr<engine::PreferenceStore> GameApplication::openSave() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->removeUnfinishedWrites(files->getWritablePath());
    std::shared_ptr<engine::PreferenceStore> store =
        engine::PreferenceStore::open(files->getWritablePath() + kSaveFile);
    if (store->movedAsidePath()) {
        engine::log("The save could not be read; it was kept as %s and a new save was started",
                    store->movedAsidePath()->c_str());
    }
    return store;
}

void GameApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    seedRandom();
    common::DataManager::getInstance()->agreeSavedRanges();
    SaveNotice::watchTheDisk();
    backUpTheSave();
    // The save store reports quests to analytics through the host, which it may not include.
    common::DataManager::setAnalyticsSink(
        [](const std::string& category, const std::string& action, const std::string& label, int value) {
            Ext::GoogleAnalytics::trackEvent(category.c_str(), action.c_str(), label.c_str(), value);
        });
    Ads::AdManager::connectReleaseStatus();

    // The host has made the view and set its size in pixels before calling.
    const engine::Size frame = director->getFrameSize();
    AdTarn::loadAdTarn(&GameApplication::adTarnCallback);
    registerWithPushService();
    common::Sounds::preload();
    common::Sounds::setSeVolume(1.0f);

    DesignResolution::apply(*director, frame);
    director->setContentScaleFactor(DesignResolution::kDesignSize.width / director->getWinSize().width);
    director->setAnimationInterval(kFrameInterval);
    director->runWithScene(createFirstScene());

    GrowthPush::clearBadge();
    Ext::LocalNotification::cancel(SimFunc::kTodayId);
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director* director = engine::Director::getInstance();
    director->pause();
    director->getNotificationCenter().postNotification(notifications::kDidEnterBackground);
    SimFunc::setLocalNotification();
    // A game in the background may be closed at any time: make every save durable now.
    if (engine::PreferenceStore* store = director->getPreferenceStore()) store->checkpoint();
    backUpTheSave();
}

void GameApplication::backUpTheSave() {
    engine::Director* director = engine::Director::getInstance();
    engine::PreferenceStore* store = director->getPreferenceStore();
    // A save started anew over one that could not be read is not backed up that session, nor while
    // its backup is still on offer: its copy would stand before the backups that still hold the
    // player's progress, and rotate one out.
    if (!store || store->movedAsidePath() || SaveNotice::isBackupOffered()) return;
    store->backUpDaily(director->getWallClock().now());
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director* director = engine::Director::getInstance();
    director->resume();

    engine::Scene* scene = director->getRunningScene();
    if (scene && scene->getName() == "MainGame") {
        director->getNotificationCenter().postNotification(notifications::kWillEnterForeground);
        common::DataManager::getInstance()->countLaunchDay();
    } else {
        engine::log("メインゲームシーンじゃない");
    }

    Ads::AdManager::restoreSoundAfterVideo();
    GrowthPush::clearBadge();
    Ext::LocalNotification::cancel(SimFunc::kTodayId);
    Ext::LocalNotification::cancel(SimFunc::kTomorrowId);
}

void GameApplication::resetProcessState() {
    common::DataManager::getInstance()->reset();
    SaveNotice::reset();
    Ads::AdManager::reset();
    AdTarn::reset();
    GrowthPush::reset();
    bridge::Settings::getInstance().reset();
}

void GameApplication::adTarnCallback(int status) {
    engine::log("AdTarn callback status:%d", status);
}

void GameApplication::didReceiveRemoteNotification(const engine::Value&) {
    engine::log("プッシュ通知から開きましたな！！！！！！！！！");
    GrowthPush::clearBadge();
}

engine::RefPtr<engine::Scene> GameApplication::createFirstScene() {
    return SplashScene::scene();
}

void GameApplication::seedRandom() {
    std::random_device device;
    engine::Director::getInstance()->getRandom().seed((static_cast<uint64_t>(device()) << 32) | device());
}
