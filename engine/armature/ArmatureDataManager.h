// Reads armature files once and serves their armatures by name.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/armature/ArmatureData.h"

namespace engine {

struct ArmatureFileResult {
    std::vector<RefPtr<ArmatureData>> armatures;
    std::vector<std::string> atlases;
    std::string error;  // "<file>: <json path>: <what is wrong>", empty on success
    bool ok() const { return error.empty(); }
};

class ArmatureDataManager {
public:
    static ArmatureDataManager* getInstance();
    static void reset();

    // Reads the file through the search paths (once per path), loads its sprite sheets and
    // registers its armatures. False, with a log line naming file, place and cause, when broken.
    bool addArmatureFileInfo(const std::string& path);
    ArmatureData* getArmatureData(const std::string& name) const;
    void removeAll();

    // The reader itself, from text (tests and fuzzing).
    static ArmatureFileResult parse(std::string_view json, const std::string& fileName);

private:
    std::map<std::string, RefPtr<ArmatureData>> armatures_;
    std::set<std::string> loadedFiles_;
};

}  // namespace engine
