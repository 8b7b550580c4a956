// Helper programs start from an argument vector with no shell in between, so a text full of shell
// syntax arrives as one argument.
#include "host/desktop/ProcessLauncher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(ProcessLauncher, PassesArgumentsVerbatimWithoutAShell) {
    std::string pattern = (fs::temp_directory_path() / "mt-launch-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path dir = pattern;
    const std::string name = "a b; touch pwned $(id) `id` 'q' \"d\" | & > x";
    auto pid = ProcessLauncher::spawn({"touch", (dir / name).string()});
    ASSERT_TRUE(pid.has_value());
    EXPECT_EQ(ProcessLauncher::wait(*pid), 0);
    EXPECT_TRUE(fs::exists(dir / name));
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
    fs::remove_all(dir);
}

TEST(ProcessLauncher, MissingProgramsAreReportedNotRun) {
    EXPECT_FALSE(ProcessLauncher::spawn({}).has_value());
    EXPECT_FALSE(ProcessLauncher::spawn({""}).has_value());
    auto pid = ProcessLauncher::spawn({"mt-no-such-program-here"});
    // posix_spawnp may report the missing program at once or as the child's exit status 127.
    if (pid) {
        EXPECT_EQ(ProcessLauncher::wait(*pid), 127);
    }
    EXPECT_TRUE(ProcessLauncher::isAvailable("sh"));
    EXPECT_FALSE(ProcessLauncher::isAvailable("mt-no-such-program-here"));
    EXPECT_FALSE(ProcessLauncher::isAvailable(""));
    EXPECT_TRUE(ProcessLauncher::isAvailable("/bin/sh"));
}

}  // namespace
