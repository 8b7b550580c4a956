// The engine's HTTP transport on a phone: the platform's own HttpsURLConnection, so TLS is checked
// against the system's trust store (a phone has no CA folder for libcurl). Called by the native
// transport (engine/net/JavaTransport.cpp) on its worker threads; answers cross as one text.
package org.miketroopers.engine;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.net.HttpURLConnection;
import java.net.Proxy;
import java.net.SocketTimeoutException;
import java.net.URI;
import java.net.URISyntaxException;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.util.Base64;
import java.util.Locale;
import java.util.Timer;
import java.util.TimerTask;

public final class PlatformHttp {
    private static final Timer deadlines = new Timer("http-deadlines", true);

    private PlatformHttp() {}

    // ()Ljava/lang/String; the URL's parts, one a line: scheme, host, port (empty when none), path,
    // "1" when it carries credentials, "1" when it carries a query, and the URL without credentials,
    // query or fragment. Empty when text is not an absolute URL with a host.
    public static String parseUrl(String text) {
        try {
            URI uri = new URI(text);
            if (uri.getScheme() == null || uri.getRawAuthority() == null || uri.getHost() == null) return "";
            String scheme = uri.getScheme().toLowerCase(Locale.ROOT);
            String host = uri.getHost().toLowerCase(Locale.ROOT);
            String port = uri.getPort() >= 0 ? Integer.toString(uri.getPort()) : "";
            String path = uri.getRawPath() == null || uri.getRawPath().isEmpty() ? "/" : uri.getRawPath();
            String plain = scheme + "://" + host + (port.isEmpty() ? "" : ":" + port) + path;
            return scheme + "\n" + host + "\n" + port + "\n" + path + "\n" + (uri.getRawUserInfo() != null ? "1" : "0")
                    + "\n" + (uri.getRawQuery() != null ? "1" : "0") + "\n" + plain;
        } catch (URISyntaxException malformed) {
            return "";
        }
    }

    // One GET. headers: "Name: value" lines. The whole transfer, connection included, ends within
    // timeoutMs; a body beyond maxBytes is refused. Redirects are answers, never followed: one could
    // take the credentials elsewhere. direct: to this machine, never through a proxy.
    // The answer: "HTTP <status>\n<the body in base64>", or "ERROR <what went wrong>".
    public static String get(String url, String headers, String userName, String password, int timeoutMs,
            int maxBytes, boolean direct) {
        HttpURLConnection connection = null;
        TimerTask deadline = null;
        final boolean[] timedOut = {false};
        try {
            URL target = new URL(url);
            connection = (HttpURLConnection) (direct ? target.openConnection(Proxy.NO_PROXY) : target.openConnection());
            connection.setInstanceFollowRedirects(false);
            connection.setUseCaches(false);
            connection.setConnectTimeout(timeoutMs);
            connection.setReadTimeout(timeoutMs);
            for (String line : headers.split("\n")) {
                int colon = line.indexOf(':');
                if (colon > 0) connection.setRequestProperty(line.substring(0, colon).trim(), line.substring(colon + 1).trim());
            }
            if (!userName.isEmpty() || !password.isEmpty()) {
                String pair = userName + ":" + password;
                connection.setRequestProperty("Authorization",
                        "Basic " + Base64.getEncoder().encodeToString(pair.getBytes(StandardCharsets.UTF_8)));
            }
            final HttpURLConnection running = connection;
            deadline = new TimerTask() {
                @Override public void run() {
                    timedOut[0] = true;
                    running.disconnect();
                }
            };
            deadlines.schedule(deadline, Math.max(1, timeoutMs));

            int status = connection.getResponseCode();
            if (connection.getContentLengthLong() > maxBytes) return tooLarge(maxBytes);
            InputStream body = status >= 400 ? connection.getErrorStream() : connection.getInputStream();
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            if (body != null) {
                try (InputStream in = body) {
                    byte[] buffer = new byte[16384];
                    for (int n; (n = in.read(buffer)) > 0;) {
                        if (bytes.size() + n > maxBytes) return tooLarge(maxBytes);
                        bytes.write(buffer, 0, n);
                    }
                }
            }
            if (timedOut[0]) return "ERROR no answer within " + timeoutMs + " ms";
            return "HTTP " + status + "\n" + Base64.getEncoder().encodeToString(bytes.toByteArray());
        } catch (SocketTimeoutException late) {
            return "ERROR no answer within " + timeoutMs + " ms";
        } catch (IOException | RuntimeException failed) {
            if (timedOut[0]) return "ERROR no answer within " + timeoutMs + " ms";
            // The message names the host or the certificate's fault; the credentials are in no message.
            return "ERROR " + failed.getClass().getSimpleName() + ": " + failed.getMessage();
        } finally {
            if (deadline != null) deadline.cancel();
            if (connection != null) connection.disconnect();
        }
    }

    private static String tooLarge(int maxBytes) {
        return "ERROR answer larger than the limit of " + maxBytes + " bytes";
    }
}
