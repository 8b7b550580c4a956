// The page calls mt_import_save with the chosen file's text (shell.html); the engine's archive
// reader decides, so the page refuses exactly what --import-save refuses.
#include "WebSaveTransfer.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "WebStorage.h"
#include "engine/base/Log.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/SaveArchive.h"

// clang-format off
EM_JS(void, mt_download_save, (const char* text), {
    Module.mtDownloadSave(UTF8ToString(text));
});
// clang-format on

namespace {

char* copyOf(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

}  // namespace

bool WebSaveTransfer::download(const engine::PreferenceStore& store) {
    std::string error;
    std::optional<std::string> text = engine::SaveArchive::write(store.rows(), error);
    if (!text) {
        engine::log("save: the export could not be written: %s", error.c_str());
        return false;
    }
    mt_download_save(text->c_str());
    engine::log("save: exported as a file (%zu bytes)", text->size());
    return true;
}

void WebSaveTransfer::importPending(engine::PreferenceStore& store, const std::string& saveDir) {
    const std::string file = saveDir + kPendingFile;
    if (!std::filesystem::exists(file)) return;
    std::string keptAside, error;
    if (engine::SaveArchive::importFrom(store, file, keptAside, error))
        engine::log("save: imported the chosen file; the save before it is kept as %s", keptAside.c_str());
    else
        engine::log("save: the chosen file was not imported: %s", error.c_str());
    std::remove(file.c_str());
    WebStorage::copyFolder();
}

extern "C" {

// Checks an archive's text and, when it is one, keeps it for the next start. Null when accepted,
// else why not (the caller frees it).
EMSCRIPTEN_KEEPALIVE char* mt_import_save(const char* text) {
    std::string error;
    if (!engine::SaveArchive::read(text ? text : "", error)) return copyOf(error);
    const std::string file = std::string(WebStorage::kSaveDir) + WebSaveTransfer::kPendingFile;
    const std::string partial = file + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return copyOf("the browser's storage cannot take the file");
    }
    if (std::rename(partial.c_str(), file.c_str()) != 0)
        return copyOf("the browser's storage cannot take the file");
    engine::log("save: the chosen file is a save export; it is imported at the next start");
    WebStorage::copyFolder();
    return nullptr;
}
}
