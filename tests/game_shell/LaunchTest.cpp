// The launch on the desktop host: the view by the screen's shape, the push service's registration
// with the settings' ids (the secret kept out of the record), the ad-configuration request, the
// sounds, the first scene, the badge and today's reminder cleared; analytics and an opened push notification
// reach the host.
#include "ShellFixture.h"
#include "bridge/GrowthPush.h"
#include "host/common/HostCallRecorder.h"

namespace shelltest {
namespace {

TEST_F(ShellTest, LaunchSetsTheViewByTheScreensShape) {
    struct Case {
        Size frame;
        ResolutionPolicy policy;
    } cases[] = {
        {{1080, 1920}, ResolutionPolicy::FixedWidth},  // 0.5625
        {{1536, 2048}, ResolutionPolicy::ShowAll},     // 0.75
        {{700, 1000}, ResolutionPolicy::ShowAll},      // squarer than the design: borders, not squeezed
    };
    for (const Case& c : cases) {
        launch(c.frame);
        EXPECT_EQ(director()->getResolutionPolicy(), c.policy) << c.frame.width << "x" << c.frame.height;
        EXPECT_EQ(director()->getDesignResolutionSize(), Size(640, 1136));
        EXPECT_FLOAT_EQ(director()->getWinSize().width, 640);
        EXPECT_FLOAT_EQ(director()->getContentScaleFactor(), 1);
    }
}

TEST_F(ShellTest, LaunchRegistersWithThePushServiceAndOpensTheSplash) {
    launch();
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(sceneName(), "splash");
    EXPECT_NE(std::find(audio_->preloadedMusic.begin(), audio_->preloadedMusic.end(), "sounds/opening.mp3"),
              audio_->preloadedMusic.end());
    EXPECT_FLOAT_EQ(audio_->getEffectsVolume(), 1.0f);

    std::vector<std::string> order;
    for (const auto& call : runtime->hostCalls().calls())
        if (call.classPath == bridge::Settings::getInstance().pushClassPath ||
            call.method.find("Notification") != std::string::npos)
            order.push_back(call.method);
    EXPECT_EQ(order, (std::vector<std::string>{"initialize", "registerDeviceToken", "setDeviceTags", "setTag",
                                               "clearBadge", "cancelLocalNotification"}));

    auto init = calls("initialize");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(std::get<int32_t>(init[0].args.at(0)), kPushApplicationId);
    EXPECT_EQ(std::get<std::string>(init[0].args.at(1)), HostCallRecorder::kRedacted);
    EXPECT_EQ(std::get<int32_t>(init[0].args.at(2)), growthpush::GPEnvironmentProduction);
    EXPECT_FALSE(std::get<bool>(init[0].args.at(3)));
    EXPECT_TRUE(init[0].found);
    EXPECT_EQ(std::get<std::string>(calls("registerDeviceToken").at(0).args.at(0)), kPushSenderId);
    EXPECT_EQ(std::get<std::string>(calls("setTag").at(0).args.at(0)), "Android");
    auto cancels = calls("cancelLocalNotification");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(std::get<int32_t>(cancels[0].args.at(0)), 1);
    for (const auto& line : logLines_) EXPECT_EQ(line.find(kPushSecret), std::string::npos) << line;

    // No ad-configuration host in these settings: the request reports a failed transfer, and the
    // launch went on regardless.
    EXPECT_EQ(calls("getVersionNo").size(), 1u);
    frames(1);
    EXPECT_TRUE(logged("AdTarn callback status:601"));
}

TEST_F(ShellTest, AnalyticsAndAnOpenedPushReachTheHost) {
    launch();
    data().setQuestCleared("tap", "100", true);
    auto events = calls("trackEvent");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::get<std::string>(events[0].args.at(0)), "Quest");
    EXPECT_EQ(std::get<std::string>(events[0].args.at(1)), "QuestCleared");

    const size_t badgeClears = calls("clearBadge").size();
    growthpush::GrowthPush::didOpenRemoteNotification(R"({"message": "unused"})");
    EXPECT_TRUE(logged("プッシュ通知から開きましたな！！！！！！！！！"));
    EXPECT_EQ(calls("clearBadge").size(), badgeClears + 1);
}

}  // namespace
}  // namespace shelltest
