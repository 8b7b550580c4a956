// Sanitizer builds only: the GL driver keeps a few allocations until exit and is unloaded before
// the leak check runs, which leaves their frames unnamed. Pinning it keeps them nameable, so
// tests/lsan.supp can set them aside while our own leaks are still reported.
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
