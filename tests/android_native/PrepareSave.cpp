// Writes a save for the harness's second launch through the real store, so the file is what the game
// itself writes: android_native_prepare_save FOLDER KEY=VALUE...
#include <cstdio>
#include <string>

#include "engine/store/PreferenceStore.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER KEY=VALUE...\n", argv[0]);
        return 2;
    }
    auto store = engine::PreferenceStore::open(std::string(argv[1]) + "/save.sqlite");
    if (!store->isPersistent()) return 1;
    for (int i = 2; i < argc; ++i) {
        std::string pair = argv[i];
        size_t equals = pair.find('=');
        if (equals == std::string::npos) return 2;
        store->setString(pair.substr(0, equals), pair.substr(equals + 1));
    }
    store->checkpoint();
    return 0;
}
