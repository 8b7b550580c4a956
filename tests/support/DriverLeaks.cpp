// Sanitizer builds only: the GL driver and the JVM keep a few allocations until exit. The driver is
// unloaded before the leak check runs, which would leave their frames unnamed, so it is pinned; the
// check then sets their allocations aside by library while our own leaks are still reported. These
// settings are built in, so every process (a test, the program a test starts) has them however it
// is started.
#include <dlfcn.h>

#include <initializer_list>

namespace {
struct KeepGlDriverLoaded {
    KeepGlDriverLoaded() {
        for (const char* library :
             {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libEGL_mesa.so.0", "libGLX_mesa.so.0"}) {
            dlopen(library, RTLD_NOW | RTLD_NODELETE);
        }
    }
} keepGlDriverLoaded;
}  // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libEGL\n"
           "leak:libGLX\n"
           "leak:libglapi\n"
           "leak:libjvm\n"
           "leak:libjli\n";
}

// The leak check's record of the driver's dynamic thread-local blocks can hold a stale entry, which
// crashes the check at exit (seen under ctest, on the small golden scene). Our own allocations are
// still found from stacks, globals and the threads' static blocks.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
