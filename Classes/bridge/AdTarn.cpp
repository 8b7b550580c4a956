// The identifiers come from the service's host class, not the game's activity.
#include "bridge/AdTarn.h"

#include "engine/host/StaticMethodHost.h"

namespace {

constexpr const char* kAdTarnClass = "jp/tarn/AdTarn/AdTarn";

}  // namespace

std::string AdTarn::getVersionNo() {
    return engine::StaticMethodHost::current().callString(kAdTarnClass, "getVersionNo",
                                                          "()Ljava/lang/String;");
}

std::string AdTarn::getUniqueId() {
    return engine::StaticMethodHost::current().callString(kAdTarnClass, "getUniqueId",
                                                          "()Ljava/lang/String;");
}
