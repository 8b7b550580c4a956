// The game's activity: SDL's activity runs the native library (its window, GL context, frame loop
// and touches), this one installs the Android implementations behind HostBridge, PushBridge and
// AdTarn, hands SDL_main the unpacked resources and the data folder, and reports pause and resume
// to the game as going to the background and coming back.
package org.miketroopers.host;

import android.os.Bundle;

import org.libsdl.app.SDLActivity;

import jp.tarn.AdTarn.AdTarn;

public class GameActivity extends SDLActivity {
    private String resourceDir = "";

    // Supplied by the build flavour: the analytics, reward-video and push SDKs behind our interfaces.
    protected AndroidHostServices.Analytics createAnalytics() { return AndroidHostServices.Analytics.NONE; }
    protected AndroidHostServices.RewardVideo createRewardVideo() { return AndroidHostServices.RewardVideo.NONE; }
    protected PushServices createPush() { return PushServices.NONE; }

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", NativeGame.LIBRARY};
    }

    // SDL_main's arguments: where the resources were unpacked, and where the save lives (the app's
    // files folder, which the platform's backup keeps).
    @Override
    protected String[] getArguments() {
        return new String[] {resourceDir, getFilesDir().getPath()};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        // Before SDL starts the game's thread, which reads them.
        resourceDir = ResourceUnpacker.unpack(this);
        HostBridge.install(new AndroidHostServices(this, createAnalytics(), createRewardVideo()));
        PushBridge.install(createPush());
        AdTarn.install(new StoredIdentity(this));
        super.onCreate(savedInstanceState);
    }

    @Override
    protected void onPause() {
        // Queued for the game's thread before SDL pauses: the reminders and the save's checkpoint
        // happen while the app may still run.
        NativeGame.pause();
        super.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        NativeGame.resume();
    }
}
