// The host's work on Android: alarms for local notifications, share intents aimed at the named
// app, the browser for URLs; analytics and the reward video through their SDKs' small adapters.
package org.miketroopers.host;

import android.app.Activity;
import android.app.AlarmManager;
import android.app.NotificationManager;
import android.content.ActivityNotFoundException;
import android.content.Context;
import android.content.Intent;
import android.content.pm.PackageInfo;
import android.net.Uri;

final class AndroidHostServices implements HostServices {
    interface Analytics {
        void view(String name);
        void event(String category, String action, String label);

        Analytics NONE = new Analytics() {
            @Override public void view(String name) {}
            @Override public void event(String category, String action, String label) {}
        };
    }

    // The video SDK's adapter calls HostBridge.videoFinished() when a video was watched to its end,
    // and HostBridge.videoEndedWithoutReward() when it was skipped or failed.
    interface RewardVideo {
        boolean isReady();
        void show(Activity activity);

        RewardVideo NONE = new RewardVideo() {
            @Override public boolean isReady() { return false; }
            @Override public void show(Activity activity) {}
        };
    }

    private final Activity activity;
    private final Analytics analytics;
    private final RewardVideo video;

    AndroidHostServices(Activity activity, Analytics analytics, RewardVideo video) {
        this.activity = activity;
        this.analytics = analytics;
        this.video = video;
    }

    @Override
    public void showLocalNotification(String text, int seconds, int id) {
        AlarmManager alarms = (AlarmManager) activity.getSystemService(Context.ALARM_SERVICE);
        long at = System.currentTimeMillis() + Math.max(0, seconds) * 1000L;
        alarms.set(AlarmManager.RTC_WAKEUP, at, LocalNotificationReceiver.pendingIntent(activity, id, text));
    }

    @Override
    public void cancelLocalNotification(int id) {
        AlarmManager alarms = (AlarmManager) activity.getSystemService(Context.ALARM_SERVICE);
        alarms.cancel(LocalNotificationReceiver.pendingIntent(activity, id, ""));
        NotificationManager shown = (NotificationManager) activity.getSystemService(Context.NOTIFICATION_SERVICE);
        shown.cancel(id);
    }

    @Override
    public void trackView(String name) {
        analytics.view(name);
    }

    @Override
    public void trackEvent(String category, String action, String label) {
        analytics.event(category, action, label);
    }

    @Override
    public void showOpenUrl(String url) {
        Uri uri = Uri.parse(url);
        // Only web pages: the text comes from data and must not start another app's scheme.
        if (!"https".equals(uri.getScheme()) && !"http".equals(uri.getScheme())) return;
        activity.runOnUiThread(() -> startQuietly(new Intent(Intent.ACTION_VIEW, uri)));
    }

    @Override
    public void snsPost(String text, String imagePath, String target) {
        Intent share = new Intent(Intent.ACTION_SEND);
        share.putExtra(Intent.EXTRA_TEXT, text);
        Uri image = SharedImages.uriFor(activity, imagePath);
        if (image != null) {
            share.setType("image/png");
            share.putExtra(Intent.EXTRA_STREAM, image);
            share.addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
        } else {
            share.setType("text/plain");
        }
        shareWith(share, target);
    }

    @Override
    public void showShareDialog(String text, String target) {
        Intent share = new Intent(Intent.ACTION_SEND);
        share.setType("text/plain");
        share.putExtra(Intent.EXTRA_TEXT, text);
        shareWith(share, target);
    }

    @Override
    public boolean canShowVideo() {
        return video.isReady();
    }

    @Override
    public void showVideo() {
        activity.runOnUiThread(() -> video.show(activity));
    }

    @Override
    public void runOnGameThread(Runnable task) {
        NativeGame.runOnGameThread(task);
    }

    // Aims the intent at the installed app whose package contains target; the chooser otherwise.
    private void shareWith(Intent share, String target) {
        for (PackageInfo info : activity.getPackageManager().getInstalledPackages(0)) {
            if (info.packageName.contains(target)) {
                share.setPackage(info.packageName);
                break;
            }
        }
        final Intent chosen = share.getPackage() != null ? share : Intent.createChooser(share, null);
        activity.runOnUiThread(() -> startQuietly(chosen));
    }

    private void startQuietly(Intent intent) {
        try {
            activity.startActivity(intent);
        } catch (ActivityNotFoundException missing) {
            // The app is not installed: nothing to share with, and the game goes on.
        }
    }
}
