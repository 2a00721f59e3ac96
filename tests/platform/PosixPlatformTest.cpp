#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "base/uFuncao.h"
#include "platform/posix/PosixPlatform.h"
#include "support/MockClock.h"
#include "support/PlatformInFolder.h"
#include "support/StartedPrograms.h"
#include "support/TempFolder.h"
#include "watchdog/ProcessCheck.h"

namespace {

TEST(PosixPlatform, StrftimePatternsBecomeProgramPatterns) {
    const std::pair<const char*, const char*> cases[] = {
        {"%d/%m/%Y", "dd/mm/yyyy"},
        {"%m/%d/%y", "mm/dd/yy"},
        {"%H:%M:%S", "hh:nn:ss"},
        {"%I:%M:%S %p", "hh:nn:ss ampm"},
        {"%d.%m.%Y", "dd.mm.yyyy"},
        {"%T", "hh:nn:ss"},
        {"%Ey", "yy"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(platform::PatternFromStrftime(in), out) << in;
}

TEST(RegionalFormats, SeparatorsComeFromThePatterns) {
    const platform::RegionalFormats dotted =
        platform::RegionalFormatsFrom("dd.mm.yyyy", "hh.nn.ss");
    EXPECT_EQ(dotted.shortDate, "dd/mm/yyyy");
    EXPECT_EQ(dotted.dateSeparator, '.');
    EXPECT_EQ(dotted.longTime, "hh:nn:ss");
    EXPECT_EQ(dotted.timeSeparator, '.');
    const platform::RegionalFormats us = platform::RegionalFormatsFrom("m/d/yyyy", "h:nn:ss ampm");
    EXPECT_EQ(us.dateSeparator, '/');
    EXPECT_EQ(us.timeSeparator, ':');
    EXPECT_EQ(us.longTime, "h:nn:ss ampm");
}

TEST(PosixPlatform, ExecutableFolderIsThisTestsFolder) {
    platform::PosixPlatform posix;
    const std::string exe = posix.executablePath();
    EXPECT_EQ(FileNamePart(exe, "/"), "test_posix_platform");
    const std::string folder = TFuncao::GetCaminhoExeGerenciador(posix);
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(folder + "test_posix_platform", exe);
}

TEST(PosixPlatform, InstanceLockIsExclusiveUntilReleased) {
    platform::PosixPlatform posix;
    const std::string name = "TFrmGerenciadorExecutaveis-test-" +
                             std::to_string(::testing::UnitTest::GetInstance()->random_seed());
    auto first = posix.acquireInstanceLock(name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(posix.acquireInstanceLock(name), nullptr);
    EXPECT_NE(posix.acquireInstanceLock(name + "-other"), nullptr);
    first.reset();
    EXPECT_NE(posix.acquireInstanceLock(name), nullptr);
}

TEST(PosixPlatform, RegionalFormatsAreUsablePatterns) {
    const platform::RegionalFormats f = platform::PosixPlatform().regionalFormats();
    EXPECT_NE(f.shortDate.find('d'), std::string::npos);
    EXPECT_NE(f.shortDate.find('m'), std::string::npos);
    EXPECT_NE(f.longTime.find('h'), std::string::npos);
}

// The watchdog with this back end: a script is known by its own name, not its interpreter's.
TEST(PosixPlatform, AScriptCountsUnderItsOwnName) {
    TempFolder folder;
    const std::string name = "scr" + std::to_string(std::random_device()() % 1000000) + ".sh";
    folder.write(name,
                 "#!/bin/sh\npwd > cwd.txt\n"
                 "n=0; while [ ! -f stop ] && [ $n -lt 1200 ]; do sleep 0.05; n=$((n+1)); done\n");
    std::filesystem::permissions(folder.file(name), std::filesystem::perms::owner_all);
    folder.write("setup.ini", "[EXECUTAVEL]\r\nCAMINHOS=" + folder.file(name) + "\r\n");
    PlatformInFolder platform(folder.path());
    MockClock clock(EncodeDate(2024, 12, 9));
    watchdog::ProcessCheck check(platform, clock);
    StopAtEnd stop{folder, platform, name};

    EXPECT_TRUE(Contains(check.ProgramaAberto(), name + " foi aberto "));
    ASSERT_TRUE(
        WaitFor([&] { return folder.exists("cwd.txt") && !folder.read("cwd.txt").empty(); }));
    EXPECT_TRUE(check.ProgramaAberto().empty()) << "the running script was not recognised";
}

TEST(PosixPlatform, SnapshotHoldsThisTest) {
    platform::PosixPlatform posix;
    const auto names = posix.processNames();
    ASSERT_TRUE(names.has_value());
    EXPECT_NE(std::find(names->begin(), names->end(), "test_posix_platform"), names->end());
}

}  // namespace
