// The program's --start option: the splash by default, the battle for scripts, never with the demo.
#include <gtest/gtest.h>

#include "host/common/LaunchOptions.h"

namespace {

TEST(StartOption, ChoosesTheFirstSceneOrSaysWhatIsWrong) {
    struct Case {
        // The arguments without the program's name; a value comes as its own entry or joined by an
        // equals sign.
        std::vector<std::string> args;
        bool ok;
        bool startBattle;
        const char* error;
    } cases[] = {
        {{}, true, false, ""},
        {{"--start", "splash"}, true, false, ""},
        {{"--start=battle"}, true, true, ""},
        {{"--start", "opening"}, false, false, "--start wants splash or battle, not \"opening\""},
        {{"--start"}, false, false, "--start needs a value"},
        {{"--start", "battle", "--demo"}, false, false, "--start battle and --demo cannot go together"},
    };
    for (const Case& c : cases) {
        LaunchOptions::Result parsed = LaunchOptions::parse(c.args);
        EXPECT_EQ(parsed.ok(), c.ok) << parsed.error;
        // Compared whole, on accepted rows too, so rewording a message in the parser means
        // changing it here.
        EXPECT_EQ(parsed.error, c.error);
        // Refused rows skip this: their startBattle is filler, false even where battle was asked
        // for along with --demo.
        if (c.ok) EXPECT_EQ(parsed.options.startBattle, c.startBattle);
    }
}

}  // namespace
