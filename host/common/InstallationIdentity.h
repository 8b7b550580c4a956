// The installation's identifiers: a random id made on first use and kept in the data folder (the
// page's is in its storage), and the build's version.
#pragma once

#include <string>

class InstallationIdentity {
public:
    explicit InstallationIdentity(std::string path) : path_(std::move(path)) {}

    // 32 lower-case hex digits, the same on every call and every launch.
    std::string uniqueId();
    static std::string versionNo();

private:
    std::string path_;
    std::string cached_;
};
