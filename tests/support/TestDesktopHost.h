// The desktop host as the game's tests install it: its files in the test's folder, no notifier, the
// settings left to the test, and helper programs never started (launch records or just succeeds).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/desktop/DesktopHostServices.h"

namespace testsupport {

inline std::unique_ptr<DesktopHostServices> installTestDesktopHost(
    const std::filesystem::path& folder,
    PageOpener::Launch launch = [](const std::vector<std::string>&) { return true; }) {
    DesktopHostOptions options;
    options.dataDir = folder.string();
    options.launch = std::move(launch);
    options.notifierAvailable = false;
    options.loadSettings = false;
    return installDesktopHost(options);
}

}  // namespace testsupport
