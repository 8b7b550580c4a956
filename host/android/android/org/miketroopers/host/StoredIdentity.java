// The identifiers of the ad-configuration request: the app's version name, and a random id made
// on first use and kept in the app's preferences.
package org.miketroopers.host;

import android.content.Context;
import android.content.SharedPreferences;
import android.content.pm.PackageManager;

import java.util.UUID;

import jp.tarn.AdTarn.AdTarn;

final class StoredIdentity implements AdTarn.Identity {
    private final Context context;

    StoredIdentity(Context context) {
        this.context = context.getApplicationContext();
    }

    @Override
    public String versionNo() {
        try {
            return context.getPackageManager().getPackageInfo(context.getPackageName(), 0).versionName;
        } catch (PackageManager.NameNotFoundException impossible) {
            return "";
        }
    }

    @Override
    public synchronized String uniqueId() {
        SharedPreferences preferences = context.getSharedPreferences("installation", Context.MODE_PRIVATE);
        String id = preferences.getString("unique_id", null);
        if (id == null) {
            id = UUID.randomUUID().toString().replace("-", "");
            preferences.edit().putString("unique_id", id).apply();
        }
        return id;
    }
}
