// The tests' own HTTPS servers on 127.0.0.1, in the JVM the platform's HTTP client runs in: each
// serves "/answer" with a JSON body, "/chunked" with a megabyte in chunks and "/moved" with a redirect, and counts what it was asked.
package nettest;

import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpsConfigurator;
import com.sun.net.httpserver.HttpsServer;

import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.security.KeyStore;
import java.security.cert.CertificateFactory;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.atomic.AtomicInteger;

import javax.net.ssl.KeyManagerFactory;
import javax.net.ssl.SSLContext;

public final class LoopbackHttps {
    public static final String BODY = "{\"status\":201,\"5\":[{\"ad_network_id\":\"1\",\"frequency\":\"30\"}]}";

    private static final Map<Integer, AtomicInteger> requests = new ConcurrentHashMap<>();
    private static final Map<Integer, String> authorizations = new ConcurrentHashMap<>();

    private LoopbackHttps() {}

    // The process's trust store becomes the CA in caPem alone; before the first TLS connection.
    public static void trustOnly(String caPem) {
        try (InputStream in = new FileInputStream(caPem)) {
            KeyStore store = KeyStore.getInstance("PKCS12");
            store.load(null, null);
            store.setCertificateEntry("test-ca", CertificateFactory.getInstance("X.509").generateCertificate(in));
            File file = File.createTempFile("mt-trust", ".p12");
            file.deleteOnExit();
            try (OutputStream out = new FileOutputStream(file)) {
                store.store(out, "changeit".toCharArray());
            }
            System.setProperty("javax.net.ssl.trustStore", file.getPath());
            System.setProperty("javax.net.ssl.trustStorePassword", "changeit");
            System.setProperty("javax.net.ssl.trustStoreType", "PKCS12");
        } catch (Exception failed) {
            throw new IllegalStateException(failed);
        }
    }

    // A server with the key and chain in a PKCS#12 file; its port, or -1.
    public static int start(String keyStoreFile, String password) {
        try {
            KeyStore keys = KeyStore.getInstance("PKCS12");
            try (InputStream in = new FileInputStream(keyStoreFile)) {
                keys.load(in, password.toCharArray());
            }
            KeyManagerFactory managers = KeyManagerFactory.getInstance(KeyManagerFactory.getDefaultAlgorithm());
            managers.init(keys, password.toCharArray());
            SSLContext tls = SSLContext.getInstance("TLS");
            tls.init(managers.getKeyManagers(), null, null);

            HttpsServer server = HttpsServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 0);
            server.setHttpsConfigurator(new HttpsConfigurator(tls));
            int port = server.getAddress().getPort();
            requests.put(port, new AtomicInteger());
            server.createContext("/", exchange -> answer(port, exchange));
            server.start();
            return port;
        } catch (Exception failed) {
            failed.printStackTrace();
            return -1;
        }
    }

    public static int requests(int port) {
        return requests.get(port).get();
    }

    public static String authorization(int port) {
        return authorizations.getOrDefault(port, "");
    }

    private static void answer(int port, HttpExchange exchange) throws IOException {
        requests.get(port).incrementAndGet();
        String authorization = exchange.getRequestHeaders().getFirst("Authorization");
        if (authorization != null) authorizations.put(port, authorization);
        byte[] body = BODY.getBytes(StandardCharsets.UTF_8);
        if (exchange.getRequestURI().getPath().equals("/moved")) {
            exchange.getResponseHeaders().add("Location", "https://127.0.0.1:" + port + "/answer");
            exchange.sendResponseHeaders(302, -1);
        } else if (exchange.getRequestURI().getPath().equals("/chunked")) {
            // A megabyte in chunks, with no Content-Length to refuse it by.
            exchange.getResponseHeaders().add("Content-Type", "application/json");
            exchange.sendResponseHeaders(200, 0);
            byte[] chunk = new byte[1024];
            java.util.Arrays.fill(chunk, (byte) 'x');
            try (OutputStream out = exchange.getResponseBody()) {
                for (int i = 0; i < 1024; ++i) out.write(chunk);
            } catch (IOException gaveUp) {
                // The client stopped reading at its limit.
            }
        } else {
            exchange.getResponseHeaders().add("Content-Type", "application/json");
            exchange.sendResponseHeaders(200, body.length);
            try (OutputStream out = exchange.getResponseBody()) {
                out.write(body);
            }
        }
        exchange.close();
    }
}
