// Plays the activity's role for the phone's native library in a real JVM: loads it with
// System.loadLibrary, installs the host's services (recorders here), starts the game headless and
// plays it with frames, touches, a pause, a resume, a reward video and a restart. Exits 1 naming
// every check that failed.
package harness;

import com.sun.net.httpserver.HttpServer;

import java.io.IOException;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Base64;
import java.util.Collections;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;

import jp.tarn.AdTarn.AdTarn;
import org.miketroopers.host.HostBridge;
import org.miketroopers.host.HostServices;
import org.miketroopers.host.NativeGame;
import org.miketroopers.host.PushBridge;
import org.miketroopers.host.PushServices;

public final class ActivityHarness {
    static final float FRAME = 1f / 60;
    // The design is 640 x 1136 points; a screen of as many pixels puts both in step.
    static final int WIDTH = 640;
    static final int HEIGHT = 1136;
    static final String PUSH_SECRET = "harness-push-secret-7Q2";
    // The save's key of the player's dia.
    static final String DIA = "wallet_item_count_point";
    static final String AD_USER = "harnes";
    static final String AD_PASSWORD = "harness-ad-pass-55";

    private static final List<String> failures = new ArrayList<>();
    private static Thread gameThread;

    // What the game asked of its host, and on which thread.
    static final class Services implements HostServices, PushServices, AdTarn.Identity {
        final List<String> calls = Collections.synchronizedList(new ArrayList<>());
        final List<String> offThread = Collections.synchronizedList(new ArrayList<>());

        private void record(String call) {
            calls.add(call);
            if (Thread.currentThread() != gameThread) offThread.add(call + " on " + Thread.currentThread().getName());
        }

        @Override public void showLocalNotification(String text, int seconds, int id) {
            record("showLocalNotification " + id + " " + text);
        }
        @Override public void cancelLocalNotification(int id) { record("cancelLocalNotification " + id); }
        @Override public void trackView(String name) { record("trackView " + name); }
        @Override public void trackEvent(String category, String action, String label) {
            record("trackEvent " + category + " " + action + " " + label);
        }
        @Override public void showOpenUrl(String url) { record("showOpenUrl " + url); }
        @Override public void snsPost(String text, String imagePath, String target) { record("snsPost " + target); }
        @Override public void showShareDialog(String text, String target) { record("showShareDialog " + target); }
        @Override public boolean canShowVideo() { record("canShowVideo"); return true; }
        @Override public void showVideo() { record("showVideo"); }
        // As on the phone: the native library queues the task for the game's thread.
        @Override public void runOnGameThread(Runnable task) { NativeGame.runOnGameThread(task); }

        @Override public void initialize(int applicationId, String secret, int environment, boolean debug) {
            record("push initialize " + applicationId + " " + (PUSH_SECRET.equals(secret) ? "secret" : "other") + " "
                    + environment + " " + debug);
        }
        @Override public void registerDeviceToken(String senderId) { record("push registerDeviceToken " + senderId); }
        @Override public void setDeviceTags() { record("push setDeviceTags"); }
        @Override public void setTag(String name) { record("push setTag " + name); }
        @Override public void clearBadge() { record("push clearBadge"); }

        @Override public String versionNo() { record("versionNo"); return "1.0.0"; }
        @Override public String uniqueId() { record("uniqueId"); return "harness-installation"; }

        // The calls since the last take.
        List<String> take() {
            synchronized (calls) {
                List<String> taken = new ArrayList<>(calls);
                calls.clear();
                return taken;
            }
        }
    }

    static void check(boolean passed, String what) {
        if (!passed) failures.add(what);
    }

    static void expectCalls(List<String> calls, String moment, String... expected) {
        for (String call : expected) check(calls.contains(call), moment + ": the host was not called with \"" + call + "\" (calls: " + calls + ")");
    }

    static void frames(double seconds) {
        for (long i = Math.round(seconds / FRAME); i > 0; --i) NativeGame.frame(FRAME);
    }

    // A tap at design points (origin bottom left), as a finger at screen pixels (origin top left).
    static void tap(float x, float y) {
        NativeGame.touch(NativeGame.TOUCH_BEGAN, 0, x, HEIGHT - y);
        NativeGame.frame(FRAME);
        NativeGame.touch(NativeGame.TOUCH_ENDED, 0, x, HEIGHT - y);
        NativeGame.frame(FRAME);
    }

    static long stored(String key) {
        String text = NativeGame.storedText(key);
        return text == null || text.isEmpty() ? 0 : Long.parseLong(text);
    }

    // Runs body on a thread of its own, as the platform's UI thread would call.
    static void fromAnotherThread(String name, Runnable body) throws InterruptedException {
        Thread thread = new Thread(body, name);
        thread.start();
        thread.join();
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 2) {
            System.err.println("usage: ActivityHarness RESOURCE_DIR PREPARE_SAVE_PROGRAM");
            System.exit(2);
        }
        gameThread = Thread.currentThread();
        Path data = Files.createTempDirectory("mt-android-harness");
        try {
            play(args[0], data.resolve("first"));
            playRewardVideo(args[0], args[1], data.resolve("stage6"));
        } catch (Throwable thrown) {
            // An UnsatisfiedLinkError or an exception left pending by the native side lands here.
            failures.add("threw " + thrown);
            thrown.printStackTrace();
        } finally {
            try (Stream<Path> files = Files.walk(data)) {
                files.sorted(Comparator.reverseOrder()).forEach(path -> path.toFile().delete());
            }
        }
        if (!failures.isEmpty()) {
            for (String failure : failures) System.err.println("FAILED: " + failure);
            System.exit(1);
        }
        System.out.println("the phone's native library played in a JVM");
    }

    static Services services = new Services();

    static void play(String resources, Path data) throws IOException, InterruptedException {
        Files.createDirectories(data);
        Files.write(data.resolve("settings.json"),
                ("{\"push\": {\"application_id\": 41, \"secret\": \"" + PUSH_SECRET + "\", \"sender_id\": \"1234567890123456\"}}")
                        .getBytes(StandardCharsets.UTF_8));
        HostBridge.install(services);
        PushBridge.install(services);
        AdTarn.install(services);

        System.loadLibrary(NativeGame.LIBRARY);
        // Before a start the natives are there and do nothing.
        NativeGame.frame(FRAME);
        check(NativeGame.storedText("total_tap_count") == null, "a save is read before the game started");

        check(NativeGame.startHeadless(resources, data.toString(), WIDTH, HEIGHT), "the game did not start");
        check(!NativeGame.startHeadless(resources, data.toString(), WIDTH, HEIGHT), "a second game started beside the first");

        // First launch: splash, loading, the opening story, then the battle and its first conversation.
        frames(40);
        List<String> launch = services.take();
        expectCalls(launch, "launch", "versionNo", "uniqueId", "push initialize 41 secret 2 false",
                "push registerDeviceToken 1234567890123456", "push setDeviceTags", "push setTag Android", "push clearBadge",
                "cancelLocalNotification 1", "trackView MainGame");

        // The conversation's skip, then the tutorial's messages.
        tap(556, 346);
        for (int i = 0; i < 5; ++i) {
            frames(1);
            tap(320, 434);
        }
        frames(1);
        long taps = stored("total_tap_count");
        tap(320, 700);
        frames(0.5);
        check(stored("total_tap_count") == taps + 1, "a tap on the field counted " + (stored("total_tap_count") - taps) + " taps");

        // The home button: the UI thread reports it; the game handles it on its own thread.
        services.take();
        fromAnotherThread("ui-pause", NativeGame::pause);
        frames(0.5);
        List<String> paused = services.take();
        expectCalls(paused, "pause", "cancelLocalNotification 1", "cancelLocalNotification 2",
                "showLocalNotification 2 ギアノイド襲来！反撃せよ！");
        long tapsBefore = stored("total_tap_count");
        tap(320, 700);
        check(stored("total_tap_count") == tapsBefore, "a tap counted while the game was in the background");

        fromAnotherThread("ui-resume", NativeGame::resume);
        frames(0.5);
        expectCalls(services.take(), "resume", "cancelLocalNotification 1", "cancelLocalNotification 2", "push clearBadge");
        tap(320, 700);
        frames(0.5);
        check(stored("total_tap_count") == tapsBefore + 1, "a tap after coming back did not count");

        // A video end that the video SDK reports with no video started (its thread, not the game's)
        // reaches the game, which pays nothing for it.
        long dia = stored(DIA);
        fromAnotherThread("video-sdk", HostBridge::videoFinished);
        frames(2);
        check(stored(DIA) == dia, "a video end with no video started paid " + (stored(DIA) - dia) + " dia");

        // The player opens the app from a push notification.
        fromAnotherThread("push-sdk", () -> PushBridge.notificationOpened("{\"campaign\": 7}"));
        frames(0.5);
        expectCalls(services.take(), "push opened", "push clearBadge");

        check(services.offThread.isEmpty(), "host calls arrived off the game's thread: " + services.offThread);

        // A restart keeps the save.
        long tapsKept = stored("total_tap_count");
        NativeGame.stop();
        check(NativeGame.storedText("total_tap_count") == null, "the save is still open after stop");
        check(NativeGame.startHeadless(resources, data.toString(), WIDTH, HEIGHT), "the game did not start again");
        frames(5);
        check(stored("total_tap_count") == tapsKept, "the restart lost taps: " + stored("total_tap_count") + " of " + tapsKept);
        NativeGame.stop();
    }

    // A player on stage 6 with a strong hero, the ad configuration asked of the harness's own server:
    // a kill offers the video, "yes" starts it, the video SDK's thread reports its end, one dia.
    static void playRewardVideo(String resources, String prepareSave, Path data) throws IOException, InterruptedException {
        Files.createDirectories(data);
        Process prepared = new ProcessBuilder(prepareSave, data.toString(), "current_stage=6", "stage_enemy_kill_count=0",
                "total_tap_count=50", "total_kill_count=100", "chara_1_power=100000000.000000").inheritIO().start();
        check(prepared.waitFor() == 0, "the stage-6 save could not be written");

        HttpServer server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 0);
        List<String> authorizations = Collections.synchronizedList(new ArrayList<>());
        server.createContext("/adTarn/Applications/getInfo", exchange -> {
            authorizations.add(String.valueOf(exchange.getRequestHeaders().getFirst("Authorization")));
            byte[] body = "{\"status\":201,\"5\":[{\"ad_network_id\":\"1\",\"frequency\":\"100\"}]}"
                    .getBytes(StandardCharsets.UTF_8);
            exchange.sendResponseHeaders(200, body.length);
            exchange.getResponseBody().write(body);
            exchange.close();
        });
        server.start();
        try {
            Files.write(data.resolve("settings.json"), ("{\"ad_tarn\": {\"host\": \"http://127.0.0.1:" + server.getAddress().getPort()
                    + "\", \"user\": \"" + AD_USER + "\", \"password\": \"" + AD_PASSWORD + "\"}}").getBytes(StandardCharsets.UTF_8));
            check(NativeGame.startHeadless(resources, data.toString(), WIDTH, HEIGHT), "the stage-6 game did not start");
            // The answer takes real time, the frames only virtual time: kills until one is offered
            // the video (a stage has eight kills before its boss).
            for (int i = 0; i < 1000 && authorizations.isEmpty(); ++i) {
                NativeGame.frame(FRAME);
                Thread.sleep(10);
            }
            String expected = "Basic " + Base64.getEncoder().encodeToString((AD_USER + ":" + AD_PASSWORD).getBytes(StandardCharsets.UTF_8));
            check(authorizations.equals(List.of(expected)), "the ad configuration was asked " + authorizations.size()
                    + " times, or without the credentials in the header");
            frames(8);
            services.take();
            boolean offered = false;
            for (int kill = 0; kill < 8 && !offered; ++kill) {
                tap(320, 700);
                frames(1.5);
                offered = services.take().contains("canShowVideo");
                if (!offered) Thread.sleep(200);
            }
            check(offered, "no kill on stage 6 offered the video");
            tap(450, 434);
            frames(1);
            expectCalls(services.take(), "yes to the video", "showVideo");

            long dia = stored(DIA);
            fromAnotherThread("video-sdk", HostBridge::videoFinished);
            frames(2);
            check(stored(DIA) == dia + 1, "the watched video paid " + (stored(DIA) - dia) + " dia, not 1");
            fromAnotherThread("video-sdk", HostBridge::videoFinished);
            frames(2);
            check(stored(DIA) == dia + 1, "a second report of the same video paid again");
        } finally {
            NativeGame.stop();
            server.stop(0);
        }
    }
}
