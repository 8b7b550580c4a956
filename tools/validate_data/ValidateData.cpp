// validate_data [RESOURCES]: every data file of a resources folder checked by the rules the game
// itself loads them with, one problem a line ("<file>: <path>: <what>"); exit 1 when there is any.
#include <cstdio>
#include <string>

#include "common/BattleDataValidator.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && std::string(argv[1]).rfind("-", 0) == 0)) {
        std::fprintf(stderr, "usage: %s [RESOURCES]\n", argv[0]);
        return 2;
    }
    // Read problems are reported as problems; the engine's own lines would only repeat them.
    engine::setLogSink([](const std::string&) {});
    engine::FileUtils::getInstance()->setSearchPaths({argc == 2 ? argv[1] : "Resources"});
    common::BattleDataValidator::Problems problems;
    const common::GameData data = common::BattleDataValidator::load(problems);
    for (std::string& line : common::BattleDataValidator::checkAll(data)) problems.push_back(std::move(line));
    for (const std::string& line : problems) std::printf("%s\n", line.c_str());
    return problems.empty() ? 0 : 1;
}
