// A real program of ours, listed in a real setup.ini, started and then found running.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "support/MockClock.h"
#include "support/PlatformInFolder.h"
#include "support/StartedPrograms.h"
#include "support/TempFolder.h"
#include "watchdog/ProcessCheck.h"

using namespace watchdog;

namespace {

// Uses a real program and a real folder. The sleeper is copied under a fresh name and started. The
// listed path `sumiu` does not exist, so it is logged as failing on each pass.
TEST(WatchdogEndToEnd, StartsAListedProgramOnceAndLogsAMissingOne) {
    TempFolder folder;
    // A name of its own, with the executables' extension of this system.
    const std::string name = "slp" + std::to_string(std::random_device()() % 1000000) +
                             std::filesystem::path(TRESMON_SLEEPER).extension().string();
    // The copy sits in the same temporary folder as setup.ini, so its start folder is that folder
    // too.
    const std::string program = folder.file(name);
    std::filesystem::copy_file(TRESMON_SLEEPER, program);
    folder.write("setup.ini",
                 "[EXECUTAVEL]\r\nCAMINHOS=" + program + "|" + folder.file("sumiu") + "\r\n");
    PlatformInFolder platform(folder.path());
    MockClock clock(EncodeDate(2024, 12, 9) + EncodeTime(14, 30, 5, 0));
    ProcessCheck check(platform, clock);
    StopAtEnd stop{folder, platform, name};

    const auto first = check.ProgramaAberto();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_TRUE(Contains(first, name + " foi aberto ")) << first[0];
    EXPECT_TRUE(Contains(first, "sumiu não pôde ser aberto ")) << first[1];
    EXPECT_NE(first[1].find("(arquivo não encontrado)"), std::string::npos);

    // The sleeper writes its working directory into cwd.txt. Waiting until that file is non-empty
    // shows the program started. Comparing canonical paths shows it was started in its own folder.
    ASSERT_TRUE(
        WaitFor([&] { return folder.exists("cwd.txt") && !folder.read("cwd.txt").empty(); }));
    EXPECT_EQ(std::filesystem::canonical(std::filesystem::path(folder.read("cwd.txt"))),
              std::filesystem::canonical(folder.path()));

    // On the second pass the sleeper is running under its name, so no start line mentions it. The
    // missing path gets a failure line again, because a failed start is tried on every pass.
    const auto second = check.ProgramaAberto();
    EXPECT_FALSE(Contains(second, name)) << "started a second copy";
    EXPECT_TRUE(Contains(second, "sumiu não pôde ser aberto "));
}

}  // namespace
