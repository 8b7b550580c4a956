// Shows a local notification when its alarm goes off; tapping it opens the game.
package org.miketroopers.host;

import android.app.Notification;
import android.app.NotificationChannel;
import android.app.NotificationManager;
import android.app.PendingIntent;
import android.content.BroadcastReceiver;
import android.content.Context;
import android.content.Intent;

public final class LocalNotificationReceiver extends BroadcastReceiver {
    private static final String CHANNEL = "daily";
    private static final String EXTRA_ID = "id";
    private static final String EXTRA_TEXT = "text";

    // One pending intent per id, so showing an id again replaces it and cancelling finds it.
    static PendingIntent pendingIntent(Context context, int id, String text) {
        Intent intent = new Intent(context, LocalNotificationReceiver.class);
        intent.putExtra(EXTRA_ID, id);
        intent.putExtra(EXTRA_TEXT, text);
        return PendingIntent.getBroadcast(context, id, intent,
                PendingIntent.FLAG_UPDATE_CURRENT | PendingIntent.FLAG_IMMUTABLE);
    }

    @Override
    public void onReceive(Context context, Intent intent) {
        NotificationManager manager = (NotificationManager) context.getSystemService(Context.NOTIFICATION_SERVICE);
        manager.createNotificationChannel(
                new NotificationChannel(CHANNEL, "ミケトルーパーズ", NotificationManager.IMPORTANCE_DEFAULT));
        Intent open = new Intent(context, GameActivity.class).addFlags(Intent.FLAG_ACTIVITY_SINGLE_TOP);
        PendingIntent tap = PendingIntent.getActivity(context, 0, open, PendingIntent.FLAG_IMMUTABLE);
        Notification notification = new Notification.Builder(context, CHANNEL)
                .setSmallIcon(context.getApplicationInfo().icon)
                .setContentTitle(context.getApplicationInfo().loadLabel(context.getPackageManager()))
                .setContentText(intent.getStringExtra(EXTRA_TEXT))
                .setContentIntent(tap)
                .setAutoCancel(true)
                .build();
        manager.notify(intent.getIntExtra(EXTRA_ID, 0), notification);
    }
}
