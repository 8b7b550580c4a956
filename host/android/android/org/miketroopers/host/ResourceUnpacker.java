// The game reads its resources from files; an APK keeps them as assets. They are copied out once
// per app version into the app's own files, and a version's copy is finished by a marker last, so
// an interrupted copy is made again at the next start.
package org.miketroopers.host;

import android.content.Context;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

final class ResourceUnpacker {
    // The assets' folder the build puts Resources/ under.
    static final String ASSET_ROOT = "Resources";
    private static final String MARKER = ".complete";

    private ResourceUnpacker() {}

    // The folder holding the resources; empty when they could not be copied.
    static String unpack(Context context) {
        File target = new File(context.getFilesDir(), "resources-" + versionCode(context));
        File marker = new File(target, MARKER);
        if (marker.exists()) return target.getPath();
        deleteTree(target);
        try {
            copy(context.getAssets(), ASSET_ROOT, target);
            if (!marker.createNewFile()) return "";
        } catch (IOException failed) {
            return "";
        }
        // Earlier versions' copies are no longer read.
        File[] others = context.getFilesDir().listFiles();
        if (others != null) {
            for (File other : others) {
                if (other.getName().startsWith("resources-") && !other.equals(target)) deleteTree(other);
            }
        }
        return target.getPath();
    }

    private static void copy(AssetManager assets, String path, File to) throws IOException {
        String[] children = assets.list(path);
        if (children != null && children.length > 0) {
            if (!to.isDirectory() && !to.mkdirs()) throw new IOException("cannot make " + to);
            for (String child : children) copy(assets, path + "/" + child, new File(to, child));
            return;
        }
        try (InputStream in = assets.open(path); OutputStream out = new FileOutputStream(to)) {
            byte[] buffer = new byte[65536];
            for (int n; (n = in.read(buffer)) > 0;) out.write(buffer, 0, n);
        }
    }

    private static long versionCode(Context context) {
        try {
            return context.getPackageManager().getPackageInfo(context.getPackageName(), 0).getLongVersionCode();
        } catch (PackageManager.NameNotFoundException impossible) {
            return 0;
        }
    }

    private static void deleteTree(File file) {
        File[] children = file.listFiles();
        if (children != null) {
            for (File child : children) deleteTree(child);
        }
        file.delete();
    }
}
