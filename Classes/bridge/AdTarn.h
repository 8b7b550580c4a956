// The ad-configuration service's client. Here: the installation's identifiers that its request
// carries, asked of the service's own host class.
#pragma once

#include <string>

class AdTarn {
public:
    // The app's version number and this installation's unique id; empty when the host lacks them.
    static std::string getVersionNo();
    static std::string getUniqueId();
};
