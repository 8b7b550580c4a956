// The id comes from the system's entropy, not the game's random source: it must differ between
// installations even when a test or the driver seeds the game.
#include "InstallationIdentity.h"

#include <random>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MoveAside.h"

namespace {

constexpr size_t kIdLength = 32;

bool isId(const std::string& text) {
    if (text.size() != kIdLength) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string makeId() {
    std::random_device entropy;
    std::string id;
    static const char* kHex = "0123456789abcdef";
    while (id.size() < kIdLength) {
        uint32_t bits = entropy();
        for (int i = 0; i < 8 && id.size() < kIdLength; ++i, bits >>= 4) id += kHex[bits & 0xF];
    }
    return id;
}

}  // namespace

std::string InstallationIdentity::uniqueId() {
    if (!cached_.empty()) return cached_;
    auto* files = engine::FileUtils::getInstance();
    if (files->isFileExist(path_)) {
        std::string stored = files->getStringFromFile(path_).value_or("");
        while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) stored.pop_back();
        if (isId(stored)) return cached_ = stored;
        // Kept under a name of its own: a second damaged id never replaces the first copy.
        if (auto aside = engine::moveAside(path_, "broken")) {
            engine::log("%s: not an installation id; moved aside to %s and made a new one", path_.c_str(),
                        aside->c_str());
        } else {
            engine::log("%s: not an installation id, and it cannot be moved aside; it is left as it is",
                        path_.c_str());
            return cached_ = makeId();
        }
    }
    std::string id = makeId();
    if (!files->writeStringToFile(id + "\n", path_)) {
        engine::log("%s: the installation id could not be kept; it will change next launch", path_.c_str());
    }
    return cached_ = id;
}

std::string InstallationIdentity::versionNo() {
    return MT_VERSION;
}
