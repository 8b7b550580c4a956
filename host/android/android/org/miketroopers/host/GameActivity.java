// The Android activity: loads the game's native library, runs it in a GL view, and installs the
// Android implementations behind HostBridge, PushBridge and AdTarn. Built with the Android SDK only;
// the GL view's renderer (the frame loop into the native library) comes from the app's shell.
package org.miketroopers.host;

import android.app.Activity;
import android.opengl.GLSurfaceView;
import android.os.Bundle;

import jp.tarn.AdTarn.AdTarn;

public class GameActivity extends Activity {
    static {
        System.loadLibrary("miketroopers");
    }

    private GLSurfaceView gameView;

    // Supplied by the build flavour: the analytics, reward-video and push SDKs behind our interfaces.
    protected AndroidHostServices.Analytics createAnalytics() { return AndroidHostServices.Analytics.NONE; }
    protected AndroidHostServices.RewardVideo createRewardVideo() { return AndroidHostServices.RewardVideo.NONE; }
    protected PushServices createPush(GLSurfaceView view) { return PushServices.NONE; }
    protected GLSurfaceView.Renderer createGameRenderer() {
        throw new UnsupportedOperationException("the app's shell supplies the game's renderer");
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        gameView = new GLSurfaceView(this);
        gameView.setEGLContextClientVersion(2);
        gameView.setRenderer(createGameRenderer());
        setContentView(gameView);

        HostBridge.install(new AndroidHostServices(this, gameView, createAnalytics(), createRewardVideo()));
        PushBridge.install(createPush(gameView));
        AdTarn.install(new StoredIdentity(this));
    }

    @Override
    protected void onPause() {
        super.onPause();
        gameView.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        gameView.onResume();
    }
}
