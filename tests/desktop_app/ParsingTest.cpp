// The command line and the QA script's lines: good input read into the right fields, bad input
// refused with a message that names the option or the line and what is wrong.
#include <gtest/gtest.h>

#include "host/common/LaunchOptions.h"
#include "host/qa/AutoplayStrategy.h"
#include "host/qa/QaScript.h"

namespace {

using Args = std::vector<std::string>;

// Values are given both as a separate argument and after an equals sign, and both forms must fill
// the same fields. The seed is 2^64 - 1, the largest an unsigned 64-bit number holds, so reading
// it through a signed or floating type would lose it.
TEST(LaunchOptions, ReadsEveryOption) {
    auto r =
        LaunchOptions::parse({"--data-dir", "/tmp/x", "--window=360x640", "--seed", "18446744073709551615",
                              "--headless", "--dump", "d.json", "--screenshot=s.png", "--demo"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.windowWidth, 360);
    EXPECT_EQ(r.options.windowHeight, 640);
    EXPECT_EQ(r.options.seed, 18446744073709551615ull);
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.demo);
    EXPECT_EQ(r.options.dumpFile, "d.json");
    EXPECT_EQ(r.options.screenshotFile, "s.png");

    // No --headless is passed here: the script alone switches it on, while an empty command line
    // leaves it off.
    auto script = LaunchOptions::parse({"--script", "a.jsonl"});
    ASSERT_TRUE(script.ok());
    EXPECT_TRUE(script.options.headless) << "a script runs on virtual time";
    EXPECT_FALSE(LaunchOptions::parse({}).options.headless);

    // Half an hour checks that fractions of an hour are read; --autoplay implies headless just as
    // --script does.
    auto autoplay = LaunchOptions::parse({"--autoplay", "idler", "--hours=0.5", "--trace", "t.csv"});
    ASSERT_TRUE(autoplay.ok()) << autoplay.error;
    EXPECT_TRUE(autoplay.options.headless) << "the autoplay runs on virtual time";
    EXPECT_EQ(autoplay.options.autoplay, "idler");
    EXPECT_DOUBLE_EQ(autoplay.options.autoplayHours, 0.5);
    EXPECT_EQ(autoplay.options.traceFile, "t.csv");
    EXPECT_EQ(autoplay.options.interrupt, 0) << "no cuts unless asked";
    // --known may be repeated and gathers its values in order; "b c" stays one entry, since a
    // value is not split at spaces.
    auto cut =
        LaunchOptions::parse({"--autoplay", "player", "--interrupt", "0.002", "--known", "a", "--known=b c"});
    ASSERT_TRUE(cut.ok()) << cut.error;
    EXPECT_DOUBLE_EQ(cut.options.interrupt, 0.002);
    EXPECT_EQ(cut.options.knownFaults, (std::vector<std::string>{"a", "b c"}));
    EXPECT_TRUE(LaunchOptions::parse({"--help"}).options.help);
}

// Only a fragment of each message is compared, so the wording around it may change as long as the
// option and the complaint stay.
TEST(LaunchOptions, BadOptionsNameTheirFault) {
    // Several rows sit just past an edge. The seed 18446744073709551616 is one more than 64 bits
    // hold, and "0x100" is a width of zero, not a hexadecimal number. "nan" compares false with
    // everything, so a check that only rejects values below or above the limits would let it
    // through.
    struct Case {
        Args args;
        const char* fragment;
    } cases[] = {
        {{"--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-1"}, "--seed wants a whole number"},
        {{"--seed", "12abc"}, "--seed wants a whole number"},
        {{"--seed", "18446744073709551616"}, "--seed wants a whole number"},
        {{"--window", "640"}, "--window wants WIDTHxHEIGHT"},
        {{"--window", "0x100"}, "--window wants WIDTHxHEIGHT"},
        {{"--window", "100x99999"}, "--window wants WIDTHxHEIGHT"},
        {{"--data-dir="}, "--data-dir needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--dump"}, "--dump needs a value"},
        {{"--autoplay", "cheater"}, "--autoplay wants one of tapper, player, idler, not \"cheater\""},
        {{"--autoplay", "player", "--hours", "0"}, "--hours wants virtual hours above 0, at most 1000"},
        {{"--autoplay", "player", "--hours", "1e9"}, "--hours wants virtual hours above 0"},
        {{"--autoplay", "player", "--hours", "nan"}, "--hours wants virtual hours above 0"},
        {{"--autoplay", "player", "--script", "a.jsonl"}, "--autoplay plays the game by itself"},
        {{"--autoplay", "tapper", "--demo"}, "--autoplay plays the game by itself"},
        {{"--trace", "t.csv"}, "--trace goes with --autoplay"},
        {{"--interrupt", "0.1"}, "--interrupt and --known go with --autoplay"},
        {{"--known", "x"}, "--interrupt and --known go with --autoplay"},
        {{"--autoplay", "player", "--interrupt", "1.5"},
         "--interrupt wants a probability from 0 to 1, not \"1.5\""},
        {{"--autoplay", "player", "--interrupt", "-0.1"}, "--interrupt wants a probability from 0 to 1"},
    };
    // The first argument labels a failure, so each row needs at least one.
    for (const Case& c : cases) {
        auto r = LaunchOptions::parse(c.args);
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    }
}

// The command line names the strategies and the autoplay builds them: each name it takes plays.
TEST(LaunchOptions, EveryAutoplayTheCommandLineTakesHasAStrategy) {
    // Two directions are checked: these names must pass the parser and then build a strategy, and
    // each name in the parser's own list must build one too. A strategy name added to that list
    // alone fails the second loop.
    for (const char* name : {"tapper", "player", "idler"}) {
        auto r = LaunchOptions::parse({"--autoplay", name});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_NE(AutoplayStrategy::create(r.options.autoplay, 1), nullptr) << name;
    }
    for (const char* name : LaunchOptions::kAutoplayStrategies)
        EXPECT_NE(AutoplayStrategy::create(name, 1), nullptr) << name << " is taken but has no strategy";
    // An unknown name gives null instead of falling back to some default strategy.
    EXPECT_EQ(AutoplayStrategy::create("cheater", 1), nullptr);
}

TEST(QaScript, ReadsEveryActionAndSkipsCommentsAndBlankLines) {
    auto r = QaScript::parse(R"(# a comment

{"clock": 1700000000}
{"tap": [320, 400.5]}
  {"down": [1, 2]}
{"up": [3, 4]}
{"press": "onClose", "optional": true}
{"press": "demoButton"}
{"wait": 2.5}
{"settle": 3}
{"background": true}
{"foreground": true}
{"screenshot": "a.png"}
{"dump": "a.json"}
)",
                             "s.jsonl");
    ASSERT_TRUE(r.ok()) << r.error;
    const auto& a = r.script.actions;
    // Stops the test here on a wrong count, since the checks below index the list directly.
    ASSERT_EQ(a.size(), 12u);
    EXPECT_EQ(a[0].kind, QaAction::Kind::Clock);
    EXPECT_EQ(a[0].epochSeconds, 1700000000);
    EXPECT_EQ(a[0].line, 3);
    EXPECT_EQ(a[1].kind, QaAction::Kind::Tap);
    EXPECT_FLOAT_EQ(a[1].point.y, 400.5f);
    EXPECT_EQ(a[2].kind, QaAction::Kind::Down);
    EXPECT_EQ(a[3].kind, QaAction::Kind::Up);
    EXPECT_EQ(a[4].kind, QaAction::Kind::Press);
    // "optional" is true only where the script says so; the next press leaves it out and gets
    // false.
    EXPECT_TRUE(a[4].optional);
    EXPECT_EQ(a[4].text, "onClose");
    EXPECT_FALSE(a[5].optional);
    EXPECT_DOUBLE_EQ(a[6].seconds, 2.5);
    EXPECT_EQ(a[7].kind, QaAction::Kind::Settle);
    EXPECT_DOUBLE_EQ(a[7].seconds, 3);
    EXPECT_EQ(a[8].kind, QaAction::Kind::Background);
    EXPECT_EQ(a[9].kind, QaAction::Kind::Foreground);
    EXPECT_EQ(a[10].text, "a.png");
    EXPECT_EQ(a[11].kind, QaAction::Kind::Dump);
    EXPECT_EQ(a[11].line, 14);
}

// The numeric rows fail at different limits. 1e400 is too large for a double; 1e39 fits a double
// but not a float, whose maximum is about 3.4e38. 18446744073709551615 is beyond int64, while
// 9223372036854775807 just fits it and is refused by the clock's own limit. The longest wait,
// 31622400 seconds, is 366 days.
TEST(QaScript, BadLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* line;
        const char* fragment;
    } cases[] = {
        {R"({"jump": true})", "unknown action \"jump\""},
        {R"({"tap": [1, 2})", "not valid JSON"},
        {R"([1, 2])", "an action is a JSON object"},
        {R"({})", "no action on the line"},
        {R"({"tap": [1]})", "\"tap\" wants [x, y]"},
        {R"({"down": ["1", 2]})", "\"down\" wants [x, y]"},
        {R"({"tap": [1, 2], "wait": 1})", "two actions on one line"},
        {R"({"press": ""})", "\"press\" wants the name"},
        {R"({"press": "x", "optional": "yes"})", "\"optional\" wants true or false"},
        {R"({"wait": 1, "optional": true})", "\"optional\" goes only with \"press\""},
        {R"({"wait": -1})", "\"wait\" wants a number of seconds"},
        {R"({"wait": "1"})", "\"wait\" wants a number of seconds"},
        // Too many frames to ever run: refused, not skipped.
        {R"({"wait": 1e18})", "\"wait\" wants a number of seconds from 0 to 31622400"},
        {R"({"settle": -0.5})", "\"settle\" wants a number of seconds from 0 to 600"},
        {R"({"settle": 1e9})", "\"settle\" wants a number of seconds from 0 to 600"},
        {R"({"hold": 601})", "\"hold\" wants a number of seconds from 0 to 600"},
        {R"({"clock": 1.5})", "\"clock\" wants whole seconds"},
        {R"({"clock": 18446744073709551615})", "\"clock\" wants whole seconds"},
        {R"({"background": false})", "\"background\" wants true"},
        {R"({"dump": 3})", "\"dump\" wants a file name"},
        // Numbers once read unchecked: a coordinate cast to an infinite float, a clock near the
        // int64 edge that overflows as it runs.
        {R"({"wait": 1e400})", "wait: the number 1e400 is out of range"},
        {R"({"tap": [1, -1e999]})", "tap[1]: the number -1e999 is out of range"},
        {R"({"tap": [1e39, 2]})", "\"tap\" wants coordinates from -1000000 to 1000000"},
        {R"({"up": [3, -1e300]})", "\"up\" wants coordinates from -1000000 to 1000000"},
        {R"({"clock": 9223372036854775807})",
         "\"clock\" wants whole seconds since 1970-01-01 UTC, up to 4294967295"},
        {R"({"clock": -1})", "\"clock\" wants whole seconds"},
    };
    for (const Case& c : cases) {
        auto r = QaScript::parse(std::string("{\"wait\": 0}\n# fine\n") + c.line + "\n{\"wait\": 0}\n",
                                 "bad.jsonl");
        EXPECT_FALSE(r.ok()) << c.line;
        // Searching backwards from position 0 can match only at the very start, so this asks that
        // the message begins with file and line.
        EXPECT_EQ(r.error.rfind("bad.jsonl:3: ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    }
    // A file that cannot be read has no line to name, so the message holds just the path as it was
    // given.
    EXPECT_EQ(QaScript::load("/nonexistent/x.jsonl").error, "/nonexistent/x.jsonl: cannot read the script");
}

}  // namespace
