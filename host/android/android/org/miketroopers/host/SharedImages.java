// Share pictures live in the app's assets; a share intent needs them as a content URI, so they are
// copied to the cache and served by the app's file provider.
package org.miketroopers.host;

import android.content.Context;
import android.net.Uri;

import androidx.core.content.FileProvider;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

final class SharedImages {
    private SharedImages() {}

    static Uri uriFor(Context context, String assetPath) {
        if (assetPath == null || assetPath.isEmpty() || assetPath.contains("..")) return null;
        File copy = new File(new File(context.getCacheDir(), "share"), new File(assetPath).getName());
        copy.getParentFile().mkdirs();
        try (InputStream in = context.getAssets().open(assetPath); OutputStream out = new FileOutputStream(copy)) {
            byte[] buffer = new byte[16384];
            for (int n; (n = in.read(buffer)) > 0;) out.write(buffer, 0, n);
        } catch (IOException missing) {
            return null;
        }
        return FileProvider.getUriForFile(context, context.getPackageName() + ".share", copy);
    }
}
