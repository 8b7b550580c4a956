// Fuzzes what the data tables mean, past their syntax: any property list is read and handed to
// every table's check as if it were that table, and each problem names the file first.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/BattleDataValidator.h"
#include "engine/base/Log.h"
#include "engine/base/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    engine::PlistResult plist =
        engine::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.plist");
    if (!plist.ok()) return 0;
    using V = common::BattleDataValidator;
    const engine::Value& table = plist.value;
    for (const V::Problems& problems :
         {V::checkHero("fuzz.plist", table), V::checkFellows("fuzz.plist", table),
          V::checkEnemies("fuzz.plist", table), V::checkOtherCharacters("fuzz.plist", table),
          V::checkShopItems("fuzz.plist", table), V::checkQuests("fuzz.plist", table),
          V::checkStories("fuzz.plist", table), V::checkStoryTexts("fuzz.plist", table),
          V::checkDialogTexts("fuzz.plist", table)}) {
        for (const std::string& line : problems)
            if (line.rfind("fuzz.plist: ", 0) != 0) std::abort();
    }
    return 0;
}
