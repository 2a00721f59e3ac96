#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "base/DateTime.h"
#include "base/uFuncao.h"
#include "platform/posix/PosixPlatform.h"
#include "support/CopiesCalls.h"
#include "support/MockClock.h"
#include "support/PlatformInFolder.h"
#include "support/ProcFiles.h"
#include "support/StartedPrograms.h"
#include "support/TempFolder.h"
#include "wakeup/CadDespertadorLogic.h"
#include "wakeup/CallsFile.h"
#include "wakeup/Chamada.h"
#include "wakeup/DueCallCheck.h"
#include "wakeup/WakeupTable.h"
#include "watchdog/ProcessCheck.h"

namespace {

// Whether a save left a temporary file of its own in `folder`.
bool LeftATemporaryFile(const TempFolder& folder) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        if (entry.path().extension() == ".tmp") return true;
    return false;
}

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

// The user's locale gives the patterns; the plain C locale the Brazilian ones the desk expects.
TEST(PosixPlatform, RegionalFormatsFollowTheLocale) {
    const struct {
        const char* locale;
        const char* shortDate;
        const char* longTime;
    } cases[] = {
        {"C", "dd/mm/yyyy", "hh:nn:ss"},
        {"pt_BR.UTF-8", "dd/mm/yyyy", "hh:nn:ss"},
        {"en_US.UTF-8", "mm/dd/yyyy", "hh:nn:ss ampm"},
    };
    const char* saved = std::getenv("LC_ALL");
    const std::string before = saved ? saved : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        if (!std::setlocale(LC_TIME, c.locale)) {
            ADD_FAILURE() << c.locale
                          << " is not installed here (scripts/install-deps.sh makes it)";
            continue;
        }
        std::setlocale(LC_TIME, "C");
        ::setenv("LC_ALL", c.locale, 1);
        const platform::RegionalFormats f = platform::PosixPlatform().regionalFormats();
        EXPECT_EQ(f.shortDate, c.shortDate);
        EXPECT_EQ(f.longTime, c.longTime);
    }
    if (saved)
        ::setenv("LC_ALL", before.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

// The watchdog with this back end: a script is known by its own name, not its interpreter's.
// What the watchdog lists, and how the listed file comes to run.
struct Listed {
    const char* name;
    std::function<std::string(TempFolder&, const std::string& id)> make;  // returns the listed path
};

// A script that notes each start and runs until told to stop (a minute at most).
std::string Script(TempFolder& folder, const std::string& file, const std::string& shebang) {
    folder.write(
        file, shebang +
                  "\necho $$ >> starts.txt\npwd > cwd.txt\n"
                  "n=0; while [ ! -f stop ] && [ $n -lt 1200 ]; do sleep 0.05; n=$((n+1)); done\n");
    std::filesystem::permissions(folder.file(file), std::filesystem::perms::owner_all);
    return folder.file(file);
}

std::string Sleeper(TempFolder& folder, const std::string& file) {
    std::filesystem::copy_file(TRESMON_SLEEPER, folder.file(file));
    return folder.file(file);
}

// Three passes start a listed program once, however it runs: as itself, through a link, or as
// a script under its interpreter (started straight, through env, with an option).
TEST(PosixPlatform, AListedProgramIsStartedOnceHoweverItRuns) {
    const Listed cases[] = {
        {"program", [](TempFolder& f, const std::string& id) { return Sleeper(f, "prg" + id); }},
        {"link to a program",
         [](TempFolder& f, const std::string& id) {
             Sleeper(f, "alvo" + id);
             std::filesystem::create_symlink(f.file("alvo" + id), f.file("lnk" + id));
             return f.file("lnk" + id);
         }},
        {"script",
         [](TempFolder& f, const std::string& id) {
             return Script(f, "scr" + id + ".sh", "#!/bin/sh");
         }},
        {"script through env",
         [](TempFolder& f, const std::string& id) {
             return Script(f, "env" + id + ".sh", "#!/usr/bin/env bash");
         }},
        {"script with an option",
         [](TempFolder& f, const std::string& id) {
             return Script(f, "opt" + id, "#!/bin/sh -e");
         }},
        {"link to a script",
         [](TempFolder& f, const std::string& id) {
             Script(f, "real" + id + ".sh", "#!/usr/bin/env sh");
             std::filesystem::create_symlink(f.file("real" + id + ".sh"), f.file("ls" + id));
             return f.file("ls" + id);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string listed = c.make(folder, std::to_string(std::random_device()() % 1000000));
        folder.write("setup.ini", "[EXECUTAVEL]\r\nCAMINHOS=" + listed + "\r\n");
        PlatformInFolder platform(folder.path());
        MockClock clock(EncodeDate(2024, 12, 9));
        watchdog::ProcessCheck check(platform, clock);
        const std::string runs = Shown(platform.runningName(listed));
        StopAtEnd stop{folder, platform, runs};

        EXPECT_EQ(check.ProgramaAberto().size(), 1u);
        ASSERT_TRUE(WaitFor([&] { return Running(platform, runs); })) << runs << " never showed";
        for (int pass = 2; pass <= 3; ++pass)
            EXPECT_TRUE(check.ProgramaAberto().empty()) << "started again at pass " << pass;
        if (folder.exists("starts.txt")) {
            const std::string starts = folder.read("starts.txt");
            EXPECT_EQ(std::count(starts.begin(), starts.end(), '\n'), 1) << starts;
        }
    }
}

// A launcher is started once while what it started runs, however it hands over: by exec, or
// by starting its program in the background and ending. Once the program is gone, the next
// pass starts the launcher again.
TEST(PosixPlatform, ALauncherIsStartedOnceWhileItsProgramRuns) {
    const struct {
        const char* name;
        const char* body;  // after the #! line; PROGRAMA stands for the program's path
    } cases[] = {
        {"exec", "exec PROGRAMA\n"},
        {"in the background", "PROGRAMA &\nexit 0\n"},
        // The program leads a process group of its own, in the same session (a shell's job
        // control would do it only with a terminal, which a test run may not have).
        {"in the background, in a group of its own",
         "python3 -c 'import os, sys; os.setpgid(0, 0); os.execv(sys.argv[1], sys.argv[1:])' "
         "PROGRAMA &\nexit 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string id = std::to_string(std::random_device()() % 1000000);
        const std::string program = Sleeper(folder, "programa" + id);
        std::string body = c.body;
        body.replace(body.find("PROGRAMA"), 8, program);
        folder.write("inicia.sh", "#!/bin/sh\n" + body);
        std::filesystem::permissions(folder.file("inicia.sh"), std::filesystem::perms::owner_all);
        folder.write("setup.ini", "[EXECUTAVEL]\r\nCAMINHOS=" + folder.file("inicia.sh") + "\r\n");
        PlatformInFolder platform(folder.path());
        MockClock clock(EncodeDate(2024, 12, 9));
        watchdog::ProcessCheck check(platform, clock);
        const auto starts = [&] {
            const std::string text = folder.exists("starts.txt") ? folder.read("starts.txt") : "";
            return std::count(text.begin(), text.end(), '\n');
        };

        EXPECT_EQ(check.ProgramaAberto().size(), 1u);
        ASSERT_TRUE(WaitFor([&] { return Running(platform, "programa" + id); }));
        // The background launcher has ended by now: only its program runs in its session.
        const auto launcherRuns = [&] {
            for (const std::string& cmdline : CommandLines())
                if (cmdline.find(folder.file("inicia.sh")) != std::string::npos) return true;
            return false;
        };
        if (std::string(c.name) != "exec") {
            ASSERT_TRUE(WaitFor([&] { return !launcherRuns(); }));
        }
        // The listed script counts as running, kept by the program of its session, which says
        // so.
        const auto names = platform.processNames().value_or(std::vector<platform::RunningName>{});
        EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const platform::RunningName& n) {
            return n.kind == platform::RunningName::Kind::Script &&
                   n.text == folder.file("inicia.sh") && n.heldBy == "programa" + id;
        }));
        for (int pass = 2; pass <= 4; ++pass)
            EXPECT_TRUE(check.ProgramaAberto().empty()) << "started again at pass " << pass;
        EXPECT_EQ(starts(), 1);

        folder.write("stop", "");  // the program ends
        ASSERT_TRUE(WaitFor([&] { return !Running(platform, "programa" + id); }));
        std::filesystem::remove(folder.file("stop"));
        EXPECT_EQ(check.ProgramaAberto().size(), 1u) << "not started again once it ended";
        ASSERT_TRUE(WaitFor([&] { return starts() == 2; }));
        StopAtEnd stop{folder, platform, "programa" + id};
    }
}

// A listed script that the clerk started by hand, from its folder and with a relative path,
// counts as running.
TEST(PosixPlatform, AScriptStartedByHandWithARelativePathCounts) {
    TempFolder folder;
    const std::string script = Script(
        folder, "leitor" + std::to_string(std::random_device()() % 1000000) + ".sh", "#!/bin/sh");
    const std::string relative = "./" + std::filesystem::path(script).filename().string();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.path().c_str()) != 0) ::_exit(126);
        ::execl(relative.c_str(), relative.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitFor([&] { return folder.exists("cwd.txt"); }));
    folder.write("setup.ini", "[EXECUTAVEL]\r\nCAMINHOS=" + script + "\r\n");
    PlatformInFolder platform(folder.path());
    MockClock clock(EncodeDate(2024, 12, 9));
    watchdog::ProcessCheck check(platform, clock);
    EXPECT_TRUE(check.ProgramaAberto().empty()) << "started a second copy";
    folder.write("stop", "");
    ::waitpid(child, nullptr, 0);
    const std::string starts = folder.read("starts.txt");
    EXPECT_EQ(std::count(starts.begin(), starts.end(), '\n'), 1) << starts;
}

// A zombie runs nothing: an ended program its parent has not reaped is started again.
TEST(PosixPlatform, AZombieDoesNotCount) {
    TempFolder folder;
    const std::string name = "zmb" + std::to_string(std::random_device()() % 1000000);
    std::filesystem::copy_file("/bin/true", folder.file(name));
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl(folder.file(name).c_str(), name.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    const std::string stat = "/proc/" + std::to_string(child) + "/stat";
    ASSERT_TRUE(WaitFor([&] { return ReadProcFile(stat).find(") Z ") != std::string::npos; }));
    platform::PosixPlatform posix;
    EXPECT_FALSE(Running(posix, name));
    ::waitpid(child, nullptr, 0);
}

// Only this desk's processes count: another clerk's program of the same name does not stand in
// for ours, while this user's and a system account's (a service's) do.
TEST(PosixPlatform, OnlyThisDesksProcessesCount) {
    if (::geteuid() != 0) GTEST_SKIP() << "running a program as other users needs root";
    TempFolder folder;
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    const struct {
        const char* who;
        uid_t uid;
        bool counts;
    } cases[] = {
        {"this user", ::getuid(), true},
        {"a system account", 1, true},
        {"another clerk", 65534, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        const std::string name = "alheio" + std::to_string(std::random_device()() % 1000000);
        std::filesystem::copy_file("/bin/sleep", folder.file(name));
        std::filesystem::permissions(folder.file(name), std::filesystem::perms::all);
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(c.uid) != 0 || ::setuid(c.uid) != 0) ::_exit(126);
            ::execl(folder.file(name).c_str(), name.c_str(), "30", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(child, 0);
        const std::string comm = "/proc/" + std::to_string(child) + "/comm";
        ASSERT_TRUE(WaitFor([&] { return ReadProcFile(comm) == name.substr(0, 15) + "\n"; }));
        platform::PosixPlatform posix;
        EXPECT_EQ(Running(posix, name), c.counts);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
}

TEST(PosixPlatform, OneKeyPerDisplayHoweverItIsWritten) {
    const std::pair<const char*, const char*> cases[] = {
        {":0", ":0"},
        {":0.0", ":0"},
        {":00", ":0"},
        {"unix:0", ":0"},
        {"unix:0.1", ":0"},
        {":1", ":1"},
        {":451", ":451"},
        {":0451", ":451"},
        {":451.0", ":451"},
        {"unix:451", ":451"},
        {"localhost:451", ":451"},
        {"127.0.0.1:451.0", ":451"},
        {"outra:451", "outra:451"},
        {"wayland-0", "wayland-0"},
        {"", ""},
    };
    for (const auto& [display, key] : cases)
        EXPECT_EQ(platform::DisplayKey(display), key) << display;
}

// An X program under Wayland still draws on X's display: the environment's Wayland name plays
// no part when X's is set, so a copy started with it and one without share one lock.
TEST(PosixPlatform, TheSessionsDisplayIsXsWhenThereIsOne) {
    const struct {
        const char* x;
        const char* wayland;
        const char* display;
    } cases[] = {
        {":0", "wayland-0", ":0"},      {":0", nullptr, ":0"},  {nullptr, "wayland-1", "wayland-1"},
        {"", "wayland-1", "wayland-1"}, {nullptr, nullptr, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::SessionDisplay(c.x, c.wayland), c.display)
            << (c.x ? c.x : "-") << " " << (c.wayland ? c.wayland : "-");
}

// The lock's folder is this user's alone, or the start stops with the reason. Without a
// runtime folder of the user's own, it is one in the user's home, never in a shared folder
// where another user could make it first. Another user is stood for by naming a user id that
// is not the one the test's folders belong to, so no row needs root.
TEST(PosixPlatform, TheLockFolderIsNeverAnotherUsers) {
    const unsigned uid = ::getuid();
    const unsigned other = uid + 1;
    const std::string user = std::to_string(uid);
    struct Case {
        const char* name;
        std::function<void(TempFolder&)> prepare;  // in a folder with "run/" and "home/"
        unsigned lockUser;
        const char* expected;  // the folder used, or "" for an error
    };
    const Case cases[] = {
        {"the user's runtime folder",
         [&](TempFolder& f) { std::filesystem::create_directories(f.file("run/" + user)); }, uid,
         "run/"},
        {"no runtime folder: our own in the home", [](TempFolder&) {}, uid, "home/.tresmon"},
        {"a runtime folder others can write to",
         [&](TempFolder& f) {
             std::filesystem::create_directories(f.file("run/" + user));
             std::filesystem::permissions(f.file("run/" + user), std::filesystem::perms::all);
         },
         uid, "home/.tresmon"},
        {"a runtime folder of another user's",
         [&](TempFolder& f) {
             std::filesystem::create_directories(f.file("run/" + std::to_string(other)));
         },
         other, ""},
        {"our folder in the home made by another user",
         [&](TempFolder& f) { std::filesystem::create_directories(f.file("home/.tresmon")); },
         other, ""},
        {"our folder in the home is a link",
         [&](TempFolder& f) {
             std::filesystem::create_directories(f.file("elsewhere"));
             std::filesystem::create_symlink(f.file("elsewhere"), f.file("home/.tresmon"));
         },
         uid, ""},
        {"our folder in the home open to others",
         [&](TempFolder& f) {
             std::filesystem::create_directories(f.file("home/.tresmon"));
             std::filesystem::permissions(f.file("home/.tresmon"), std::filesystem::perms::all);
         },
         uid, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::filesystem::create_directories(folder.file("run"));
        std::filesystem::create_directories(folder.file("home"));
        c.prepare(folder);
        platform::PosixPlatform posix(folder.file("run"), folder.file("home"), c.lockUser);
        if (*c.expected == '\0') {
            try {
                posix.acquireInstanceLock("TFrmGerenciadorExecutaveis");
                ADD_FAILURE() << "the lock was taken";
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("não pertence somente a este usuário"),
                          std::string::npos)
                    << e.what();
            }
            continue;
        }
        EXPECT_EQ(posix.LockFolder().rfind(folder.file(c.expected), 0), 0u) << posix.LockFolder();
        auto lock = posix.acquireInstanceLock("TFrmGerenciadorExecutaveis");
        EXPECT_NE(lock, nullptr);
        EXPECT_EQ(platform::PosixPlatform(folder.file("run"), folder.file("home"))
                      .acquireInstanceLock("TFrmGerenciadorExecutaveis"),
                  nullptr)
            << "a second lock was taken";
    }
}

// A started program gets the standard streams and nothing else this process holds, even a
// descriptor it inherited from what started it.
TEST(PosixPlatform, StartedProgramsInheritOnlyTheStandardStreams) {
    TempFolder folder;
    int leaked[2];
    ASSERT_EQ(::pipe(leaked), 0);  // no close-on-exec, as a careless parent leaves them
    ASSERT_EQ(::dup2(leaked[0], 77), 77);
    folder.write("lista.sh", "#!/bin/sh\nls /proc/self/fd > fds.tmp && mv fds.tmp fds.txt\n");
    std::filesystem::permissions(folder.file("lista.sh"), std::filesystem::perms::owner_all);
    platform::PosixPlatform posix;
    ASSERT_TRUE(posix.open(folder.file("lista.sh"), folder.path()).ok);
    ASSERT_TRUE(WaitFor([&] { return folder.exists("fds.txt"); }));
    std::istringstream fds(folder.read("fds.txt"));
    std::vector<int> open;
    for (int fd; fds >> fd;) open.push_back(fd);
    EXPECT_EQ(std::count(open.begin(), open.end(), 77), 0) << folder.read("fds.txt");
    EXPECT_EQ(std::count(open.begin(), open.end(), leaked[1]), 0) << folder.read("fds.txt");
    ::close(77);
    ::close(leaked[0]);
    ::close(leaked[1]);
}

// A program the watchdog started never keeps the lock: once this instance lets it go, the next
// instance runs, the program still running.
TEST(PosixPlatform, StartedProgramsDoNotInheritTheLock) {
    TempFolder folder;
    std::filesystem::create_directories(folder.file("run"));
    std::filesystem::create_directories(folder.file("home"));
    platform::PosixPlatform posix(folder.file("run"), folder.file("home"));
    auto lock = posix.acquireInstanceLock("TFrmGerenciadorExecutaveis");
    ASSERT_NE(lock, nullptr);
    const std::string name = "herdeiro" + std::to_string(std::random_device()() % 1000000);
    std::filesystem::copy_file(TRESMON_SLEEPER, folder.file(name));
    StopAtEnd stop{folder, posix, name};
    ASSERT_TRUE(posix.open(folder.file(name), folder.path()).ok);
    ASSERT_TRUE(WaitFor([&] { return Running(posix, name); }));

    lock.reset();
    EXPECT_NE(platform::PosixPlatform(folder.file("run"), folder.file("home"))
                  .acquireInstanceLock("TFrmGerenciadorExecutaveis"),
              nullptr)
        << "the started program holds the lock";
}

// Runs `write` in a child process whose files cannot grow past 4,096 bytes (a disk that fills
// up mid-write); whether it refused, with a reason.
bool RefusedOnAFullDisk(const std::function<bool(std::string&)>& write) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string why;
        ::_exit(!write(why) && !why.empty() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// A save that cannot finish leaves the old file whole and no temporary file behind, on this
// back end's own path: a folder where the file should be, and a disk that fills up mid-write
// (a file-size limit, in a child process of its own).
TEST(PosixPlatform, AFailedReplaceLeavesTheOldFileWhole) {
    TempFolder folder;
    platform::PosixPlatform posix;
    std::string reason;

    std::filesystem::create_directory(folder.file("pasta.xml"));
    EXPECT_FALSE(posix.replaceFile(folder.file("pasta.xml"), "novo", reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("pasta.xml")));
    EXPECT_FALSE(LeftATemporaryFile(folder));

    const std::string old(10000, 'v');
    folder.write("despertar.xml", old);
    EXPECT_TRUE(RefusedOnAFullDisk([&](std::string& why) {
        return platform::PosixPlatform().replaceFile(folder.file("despertar.xml"),
                                                     std::string(100000, 'n'), why);
    })) << "the full disk was not reported";
    EXPECT_EQ(folder.read("despertar.xml"), old);
    EXPECT_FALSE(LeftATemporaryFile(folder));

    if (::geteuid() == 0) return;  // root writes anywhere
    std::filesystem::create_directory(folder.file("fechada"));
    folder.write("fechada/setup.ini", "velho");
    std::filesystem::permissions(folder.file("fechada"), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_exec);
    EXPECT_FALSE(posix.replaceFile(folder.file("fechada/setup.ini"), "novo", reason));
    EXPECT_EQ(folder.read("fechada/setup.ini"), "velho");
    std::filesystem::permissions(folder.file("fechada"), std::filesystem::perms::owner_all);
}

// An append the disk cannot take whole takes back what did go in: the file is as it was, with
// no part of a line, and the refusal says why.
TEST(PosixPlatform, AnAppendThatCannotFinishLeavesTheFileAsItWas) {
    TempFolder folder;
    const std::string old(3000, 'v');
    folder.write("registro.csv", old);
    EXPECT_TRUE(RefusedOnAFullDisk([&](std::string& why) {
        return platform::PosixPlatform().appendToFile(folder.file("registro.csv"), "",
                                                      std::string(5000, 'n'), why);
    })) << "the full disk was not reported";
    EXPECT_EQ(folder.read("registro.csv"), old);
}

// A lock file's lock is one process's at a time, another waits for it up to its wait and is
// then refused with the reason, and a holder killed outright leaves it free at once: no marker
// of a dead copy ever blocks the desk. The lock file's bytes are read and written in place.
TEST(PosixPlatform, ALockIsOneProcessesAndFreeOnceItsHolderIsKilled) {
    TempFolder folder;
    const std::string path = folder.file("despertar.xml.lock");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        std::string why;
        auto lock = platform::PosixPlatform().lockFile(path, 0, why);
        if (!lock || !lock->setContents("41")) ::_exit(1);
        (void)!::write(ready[1], "L", 1);
        for (;;) ::pause();
    }
    ASSERT_GT(holder, 0);
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    platform::PosixPlatform posix;
    std::string reason;
    const auto waitedFrom = std::chrono::steady_clock::now();
    EXPECT_EQ(posix.lockFile(path, 300, reason), nullptr) << "two holders at once";
    EXPECT_GE(std::chrono::steady_clock::now() - waitedFrom, std::chrono::milliseconds(300))
        << "refused before its wait";
    EXPECT_EQ(reason, "o arquivo está em uso por outra cópia do programa");
    ::kill(holder, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    const auto lock = posix.lockFile(path, 0, reason);
    ASSERT_NE(lock, nullptr) << "the killed holder's lock stayed: " << reason;
    EXPECT_EQ(lock->contents(), "41");
    EXPECT_TRUE(lock->setContents("7"));
    EXPECT_EQ(lock->contents(), "7") << "written in place, the old bytes gone";
    ::close(ready[0]);
    ::close(ready[1]);
}

// Two processes appending to one record at once (two copies of the program): every line lands
// whole, none torn or mixed into another, after the line a crash cut short (ended first), and
// the header is not written again.
TEST(PosixPlatform, AppendsOfTwoProcessesLandWholeOneAfterTheOther) {
    TempFolder folder;
    const std::string path = folder.file("registro.csv");
    // A line a crash cut short: the first append ends it before its own.
    folder.write("registro.csv", "HEADER\r\ncortada");
    constexpr int kLinhas = 300;
    std::vector<pid_t> writers;
    for (const char letter : {'a', 'b'}) {
        const pid_t child = ::fork();
        if (child == 0) {
            platform::PosixPlatform posix;
            std::string why;
            for (int i = 0; i < kLinhas; ++i) {
                // Longer than a pipe's atomic write, so only the lock keeps it whole.
                const std::string line = std::string(1, letter) + std::to_string(i) + ";" +
                                         std::string(6000, letter) + "\r\n";
                if (!posix.appendToFile(path, "HEADER\r\n", line, why)) ::_exit(1);
            }
            ::_exit(0);
        }
        ASSERT_GT(child, 0);
        writers.push_back(child);
    }
    for (const pid_t child : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::istringstream in(folder.read("registro.csv"));
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "HEADER\r") << "the header again";
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "cortada") << "the cut line joined to the next";
    std::map<char, int> next{{'a', 0}, {'b', 0}};
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        ASSERT_FALSE(line.empty());
        const char letter = line[0];
        ASSERT_TRUE(letter == 'a' || letter == 'b') << line.substr(0, 20);
        const std::string whole = std::string(1, letter) + std::to_string(next[letter]++) + ";" +
                                  std::string(6000, letter) + "\r";
        ASSERT_EQ(line, whole) << "line " << lines << " torn or mixed";
    }
    EXPECT_EQ(lines, 2 * kLinhas);
}

// Two copies of the program adding calls at once, 300 each, over one folder (where once
// "the last save wins"): every call is in the file, each with a code of its own.
TEST(PosixPlatform, TwoCopiesAddingAtOnceLoseNoCall) {
    TempFolder folder;
    constexpr int kCalls = 300;
    std::vector<pid_t> copies;
    for (const char* room : {"1", "2"}) {
        const pid_t child = ::fork();
        if (child == 0) {
            PlatformInFolder platform(folder.path());
            wakeup::CallsFile arquivo(platform);
            std::unique_ptr<wakeup::TClientDataSet> cds;
            arquivo.Carregar(cds);
            for (int i = 0; i < kCalls; ++i) {
                try {
                    wakeup::IncluirRepetido(
                        *cds, arquivo,
                        {EncodeDate(2030, 1, 1) + i % 30, "07:00", std::string(room), "", ""},
                        EncodeDate(2030, 1, 1) + i % 30);
                } catch (const std::exception&) {
                    ::_exit(1);
                }
                if (i % 7 == 0) arquivo.Atualizar(*cds);
            }
            ::_exit(0);
        }
        ASSERT_GT(child, 0);
        copies.push_back(child);
    }
    for (const pid_t child : copies) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save was refused";
    }
    ExpectEveryCallOfBothCopies(folder.path(), kCalls);
}

// Two copies in two processes, each changing its own rooms' calls at random for a while
// (adds, edits, deletes, rings, looks at the file) at the same time, with fixed seeds: at the
// end the file holds exactly what each copy's own changes leave, no code twice, and each
// copy's table, after a look at the file, is the file.
TEST(PosixPlatform, TwoCopiesChangingAtOnceKeepEveryChange) {
    TempFolder folder;
    std::vector<pid_t> copies;
    for (const int copia : {1, 2}) {
        const pid_t child = ::fork();
        if (child == 0) {
            PlatformInFolder platform(folder.path());
            wakeup::CallsFile arquivo(platform);
            std::unique_ptr<wakeup::TClientDataSet> cds;
            arquivo.Carregar(cds);
            std::mt19937 rng(static_cast<unsigned>(copia));
            // This copy's calls, by room: the notes as last written, given or not.
            std::map<std::string, std::pair<std::string, bool>> minhas;
            const auto codigoDe = [&](const std::string& apto) -> std::optional<int> {
                for (int i = 0; i < cds->RecordCount(); ++i) {
                    const wakeup::Chamada c = wakeup::LerChamada(*cds, i);
                    if (std::string(c.apto) == apto) return c.codigo;
                }
                return std::nullopt;
            };
            const TDateTime dia = EncodeDate(2030, 1, 1);
            try {
                for (int passo = 0, proximo = 0; passo < 400; ++passo) {
                    const int op = static_cast<int>(rng() % 10);
                    auto alguma = minhas.begin();
                    if (!minhas.empty()) std::advance(alguma, rng() % minhas.size());
                    if (op < 4 || minhas.empty()) {
                        const std::string apto =
                            std::to_string(copia) + "-" + std::to_string(proximo++);
                        wakeup::IncluirRepetido(*cds, arquivo, {dia, "07:00", apto, "", "0"}, dia);
                        minhas[apto] = {"0", false};
                    } else if (op < 6) {
                        const std::string obs = std::to_string(passo);
                        if (!wakeup::EditarRegistro(*cds, arquivo, *codigoDe(alguma->first),
                                                    {dia, "07:00", alguma->first, "", obs}))
                            ::_exit(3);
                        alguma->second = {obs, false};
                    } else if (op < 7) {
                        if (!wakeup::ExcluirRegistro(*cds, arquivo, *codigoDe(alguma->first)))
                            ::_exit(3);
                        minhas.erase(alguma);
                    } else if (op < 9) {
                        const int codigo = *codigoDe(alguma->first);
                        if (!cds->Locate(wakeup::kCampoCodigo, codigo)) ::_exit(4);
                        arquivo.Aplicar(
                            *cds,
                            wakeup::MarcarDada(cds->IdAt(cds->RecNo() - 1), codigo,
                                               wakeup::MinuteOf(dia + EncodeTime(7, 0, 0, 0))),
                            nullptr);
                        arquivo.Salvar(*cds, nullptr);
                        alguma->second.second = true;
                    } else {
                        arquivo.Atualizar(*cds);
                    }
                }
            } catch (const std::exception&) {
                ::_exit(2);
            }
            // Both done: one more look at the file, then this copy's table and its own calls.
            folder.write("pronta-" + std::to_string(copia), "");
            while (!std::filesystem::exists(folder.file("pronta-1")) ||
                   !std::filesystem::exists(folder.file("pronta-2")))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            arquivo.Atualizar(*cds);
            std::string tabela, esperado;
            for (int i = 0; i < cds->RecordCount(); ++i) {
                const wakeup::Chamada c = wakeup::LerChamada(*cds, i);
                tabela += wakeup::CodigoTexto(c) + " " + std::string(c.apto) + " " +
                          std::string(c.obs) + " " + std::to_string(c.status) + "\n";
            }
            for (const auto& [apto, como] : minhas)
                esperado += apto + " " + como.first + " " + (como.second ? "1" : "0") + "\n";
            folder.write("tabela-" + std::to_string(copia), tabela);
            folder.write("esperado-" + std::to_string(copia), esperado);
            ::_exit(0);
        }
        ASSERT_GT(child, 0);
        copies.push_back(child);
    }
    for (const pid_t child : copies) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "a change was refused or missed its call: " << WEXITSTATUS(status);
    }
    PlatformInFolder platform(folder.path());
    std::unique_ptr<wakeup::TClientDataSet> cds;
    wakeup::CriarCDSDespertador(cds, platform);
    std::string arquivo;
    std::map<std::string, std::string> porCopia;
    std::set<std::string> codes;
    for (int i = 0; i < cds->RecordCount(); ++i) {
        const wakeup::Chamada c = wakeup::LerChamada(*cds, i);
        ASSERT_TRUE(codes.insert(wakeup::CodigoTexto(c)).second) << "a code given twice";
        arquivo += wakeup::CodigoTexto(c) + " " + std::string(c.apto) + " " + std::string(c.obs) +
                   " " + std::to_string(c.status) + "\n";
        porCopia[std::string(c.apto).substr(0, 1)] +=
            std::string(c.apto) + " " + std::string(c.obs) + " " + std::to_string(c.status) + "\n";
    }
    // Rooms in the order the map keeps them, as each copy wrote its own.
    const auto sorted = [](const std::string& lines) {
        std::vector<std::string> v;
        std::istringstream in(lines);
        for (std::string l; std::getline(in, l);) v.push_back(l);
        std::sort(v.begin(), v.end());
        return v;
    };
    for (const std::string copia : {"1", "2"}) {
        SCOPED_TRACE("copy " + copia);
        EXPECT_EQ(sorted(porCopia[copia]), sorted(folder.read("esperado-" + copia)));
        EXPECT_EQ(sorted(folder.read("tabela-" + copia)), sorted(arquivo));
    }
    EXPECT_GT(cds->RecordCount(), 50);
}

// A save writes where the user's file is: through a link (absolute, relative, or to a file yet
// to be made) the target is replaced in its own folder and the link stays; a file marked
// read-only is refused, even for root, with the reason, and stays as it was.
TEST(PosixPlatform, ReplaceFollowsLinksAndRefusesReadOnlyFiles) {
    TempFolder folder;
    platform::PosixPlatform posix;
    std::filesystem::create_directories(folder.file("dados"));
    const struct {
        const char* name;
        std::string link;    // relative to the folder; "" for none
        std::string target;  // what the link names
        std::string real;    // the file that must get the bytes
    } cases[] = {
        {"absolute link", "a.xml", folder.file("dados/a.xml"), "dados/a.xml"},
        {"relative link", "b.xml", "dados/b.xml", "dados/b.xml"},
        {"link to a link", "c.xml", "b2.xml", "dados/c.xml"},
        {"dangling link", "d.xml", "dados/novo.xml", "dados/novo.xml"},
    };
    std::filesystem::create_symlink("dados/c.xml", folder.file("b2.xml"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) != "dangling link") folder.write(c.real, "velho");
        std::filesystem::create_symlink(c.target, folder.file(c.link));
        std::string reason;
        ASSERT_TRUE(posix.replaceFile(folder.file(c.link), "novo", reason)) << reason;
        EXPECT_TRUE(std::filesystem::is_symlink(folder.file(c.link)));
        EXPECT_EQ(folder.read(c.real), "novo");
        EXPECT_FALSE(LeftATemporaryFile(folder));
    }

    folder.write("somente.xml", "velho");
    std::filesystem::permissions(folder.file("somente.xml"),
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::group_read |
                                     std::filesystem::perms::others_read);
    std::filesystem::create_symlink("somente.xml", folder.file("link-somente.xml"));
    for (const std::string name : {"somente.xml", "link-somente.xml"}) {
        SCOPED_TRACE(name);
        std::string reason;
        EXPECT_FALSE(posix.replaceFile(folder.file(name), "novo", reason));
        EXPECT_EQ(reason, "o arquivo é somente leitura");
        EXPECT_EQ(folder.read("somente.xml"), "velho");
        EXPECT_FALSE(LeftATemporaryFile(folder));
    }
}

// Whether a file may be written is the system's answer for this user, not a guess from its
// write bits; a folder that takes no new file is refused with why, as the atomic save needs
// one. Every refused file keeps its content. As root, each case runs as another user.
TEST(PosixPlatform, WhoMayWriteTheFileIsAskedOfTheSystem) {
    TempFolder folder;
    const bool root = ::geteuid() == 0;
    const uid_t clerk = root ? 65534 : ::geteuid();
    const uid_t other = 1;  // a system account's file
    const struct {
        const char* name;
        uid_t owner;
        std::filesystem::perms mode;
        bool folderTakesFiles;
        const char* reason;  // "" when the save goes through
        bool needsRoot;
    } cases[] = {
        {"own file, owner read-only, group writable", clerk, std::filesystem::perms(0464), true,
         "o arquivo é somente leitura", false},
        {"own file, writable", clerk, std::filesystem::perms(0644), true, "", false},
        {"another user's file, writable by its owner only", other, std::filesystem::perms(0644),
         true, "sem permissão para gravar o arquivo", true},
        {"own writable file in a folder that takes no new file", clerk,
         std::filesystem::perms(0644), false,
         "a pasta não permite criar arquivos, e sem isso a gravação não é segura", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root) continue;
        const std::string dir = folder.file(std::to_string(&c - cases));
        std::filesystem::create_directory(dir);
        const std::string path = dir + "/despertar.xml";
        std::ofstream(path) << "velho";
        std::filesystem::permissions(path, c.mode);
        std::filesystem::permissions(
            dir, c.folderTakesFiles ? std::filesystem::perms::all : std::filesystem::perms(0755));
        if (root) {  // the folder stays root's
            ASSERT_EQ(::chown(path.c_str(), c.owner, c.owner), 0);
        }
        // The save runs in a child, as the clerk.
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeEnds[0]);
            if (root && (::setgid(clerk) != 0 || ::setuid(clerk) != 0)) ::_exit(126);
            std::string why;
            const bool saved = platform::PosixPlatform().replaceFile(path, "novo", why);
            const std::string answer = saved ? "" : why;
            if (::write(pipeEnds[1], answer.data(), answer.size()) < 0) ::_exit(125);
            ::_exit(saved ? 0 : 1);
        }
        ::close(pipeEnds[1]);
        std::string answer;
        char buffer[256];
        for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(n));
        ::close(pipeEnds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 2) << "the child could not run";
        EXPECT_EQ(answer, c.reason);
        std::ifstream in(path);
        std::string content;
        std::getline(in, content);
        EXPECT_EQ(content, *c.reason ? "velho" : "novo");
        std::filesystem::permissions(dir, std::filesystem::perms::all);
    }
    EXPECT_FALSE(LeftATemporaryFile(folder));
}

// Two copies of the program (one user on two displays) saving the same file at once: no save
// fails for the other's temporary file, and the file is always one of the two, whole.
TEST(PosixPlatform, TwoCopiesSavingAtOnceNeverFail) {
    TempFolder folder;
    const std::string path = folder.file("despertar.xml");
    const std::string first(20000, 'a'), second(30000, 'b');
    std::atomic<int> failures{0};
    std::string lastReason;
    const auto saveFor = [&](const std::string& bytes) {
        platform::PosixPlatform copy;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < until) {
            std::string reason;
            if (!copy.replaceFile(path, bytes, reason)) {
                ++failures;
                lastReason = reason;
            }
        }
    };
    std::thread one(saveFor, first), two(saveFor, second);
    one.join();
    two.join();
    EXPECT_EQ(failures, 0) << lastReason;
    const std::string content = folder.read("despertar.xml");
    EXPECT_TRUE(content == first || content == second);
    EXPECT_FALSE(LeftATemporaryFile(folder));
}

// A lock file someone else put there is never trusted.
TEST(PosixPlatform, ALockFileOfAnotherUserStopsTheStart) {
    TempFolder folder;
    std::filesystem::create_directories(folder.file("run"));
    std::filesystem::create_directories(folder.file("home"));
    platform::PosixPlatform posix(folder.file("run"), folder.file("home"));
    const std::string lockFolder = posix.LockFolder();
    const std::string display =
        platform::DisplayKey(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    const std::string lock = lockFolder + "/TFrmGerenciadorExecutaveis-" +
                             std::to_string(::getuid()) + "-" + display + ".lock";
    std::filesystem::create_symlink(folder.file("alvo"), lock);  // a link in its place
    EXPECT_THROW(posix.acquireInstanceLock("TFrmGerenciadorExecutaveis"), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(folder.file("alvo"))) << "the link was followed";
    if (::geteuid() != 0 || std::getenv("WAYLAND_DISPLAY")) return;
    std::filesystem::remove(lock);
    folder.write(lock.substr(folder.path().size() + 1), "");
    ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
    try {
        posix.acquireInstanceLock("TFrmGerenciadorExecutaveis");
        ADD_FAILURE() << "the lock was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("pertence a outro usuário"), std::string::npos)
            << e.what();
    }
}

TEST(PosixPlatform, SnapshotHoldsThisTest) {
    platform::PosixPlatform posix;
    const auto names = posix.processNames();
    ASSERT_TRUE(names.has_value());
    EXPECT_NE(std::find(names->begin(), names->end(), "test_posix_platform"), names->end());
}

// A playback device among the sound card's files; a capture device or no card plays nothing.
TEST(PosixPlatform, APlaybackDeviceIsSoundOutput) {
    const struct {
        std::vector<const char*> files;
        bool output;
    } cases[] = {
        {{}, false},
        {{"controlC0", "pcmC0D0c", "timer"}, false},
        {{"controlC0", "pcmC0D0c", "pcmC0D0p"}, true},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        for (const char* file : c.files) folder.write(file, "");
        EXPECT_EQ(platform::HasPlaybackDevice(folder.path()), c.output) << c.files.size();
    }
    EXPECT_FALSE(platform::HasPlaybackDevice("/nonexistent/snd"));
}

// What a listed file runs under is known afresh at the first look after the file, or a folder
// on its way, changed.
TEST(PosixPlatform, ARunningNameFollowsTheFileAsItChanges) {
    const std::string program =
        "\x7f"
        "ELF a program";
    const std::string script = "#!/bin/sh\n";
    struct Change {
        const char* what;
        const char* before;  // the name before the change: "#!" for the listed path as a script
        std::function<void(TempFolder&, const std::string& folder)> change;
        const char* after;
    };
    const Change changes[] = {
        {"a program rewritten as a script", "leitor",
         [&](TempFolder& f, const std::string& d) { f.write(d + "/leitor", script); }, "#!"},
        {"a script rewritten as a program", "#!",
         [&](TempFolder& f, const std::string& d) { f.write(d + "/leitor", program); }, "leitor"},
        {"a script replaced by a program renamed over it", "#!",
         [&](TempFolder& f, const std::string& d) {
             f.write(d + "/novo", program);
             std::filesystem::rename(f.file(d + "/novo"), f.file(d + "/leitor"));
         },
         "leitor"},
        {"a script removed", "#!",
         [&](TempFolder& f, const std::string& d) {
             std::filesystem::remove(f.file(d + "/leitor"));
         },
         "leitor"},
        {"a script put where nothing was", "",
         [&](TempFolder& f, const std::string& d) { f.write(d + "/leitor", script); }, "#!"},
        {"a link put in a program's place", "leitor",
         [&](TempFolder& f, const std::string& d) {
             f.write("alvo", program);
             std::filesystem::remove(f.file(d + "/leitor"));
             std::filesystem::create_symlink(f.file("alvo"), f.file(d + "/leitor"));
         },
         "alvo"},
        {"the folder moved away and another put in its place", "#!",
         [&](TempFolder& f, const std::string& d) {
             std::filesystem::rename(f.file(d), f.file("antiga"));
             std::filesystem::create_directory(f.file(d));
             f.write(d + "/leitor", program);
         },
         "leitor"},
        {"the folder removed and made again", "#!",
         [&](TempFolder& f, const std::string& d) {
             std::filesystem::remove_all(f.file(d));
             std::filesystem::create_directory(f.file(d));
             f.write(d + "/leitor", program);
         },
         "leitor"},
        {"a folder reached through a link, pointed elsewhere", "#!",
         [&](TempFolder& f, const std::string&) {
             std::filesystem::create_directories(f.file("outra/pasta"));
             f.write("outra/pasta/leitor", program);
             std::filesystem::remove(f.file("ligacao"));
             std::filesystem::create_directory_symlink(f.file("outra"), f.file("ligacao"));
         },
         "leitor"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const bool throughALink = std::string(c.what).find("through a link") != std::string::npos;
        const std::string dir = throughALink ? "ligacao/pasta" : "pasta";
        if (throughALink) {
            std::filesystem::create_directories(folder.file("real/pasta"));
            std::filesystem::create_directory_symlink(folder.file("real"), folder.file("ligacao"));
        } else {
            std::filesystem::create_directory(folder.file(dir));
        }
        const std::string listed = folder.file(dir + "/leitor");
        const std::string before = c.before;
        if (before == "#!") folder.write(dir + "/leitor", script);
        if (before == "leitor") folder.write(dir + "/leitor", program);
        const auto expected = [&](const std::string& name) {
            return name == "#!" ? "#!" + listed : name.empty() ? std::string("leitor") : name;
        };
        platform::PosixPlatform posix;
        EXPECT_EQ(Shown(posix.runningName(listed)), expected(before));
        const auto both = posix.runningNames({listed, listed});
        EXPECT_EQ(Shown(both.at(0)), expected(before));
        EXPECT_EQ(Shown(both.at(1)), expected(before));
        c.change(folder, dir);
        EXPECT_EQ(Shown(posix.runningName(listed)), expected(c.after));
        EXPECT_EQ(Shown(posix.runningNames({listed}).front()), expected(c.after));
    }
}

// A back end whose starts are only noted, so two passes can be compared on the same processes.
class NotedStarts : public platform::PosixPlatform {
public:
    explicit NotedStarts(std::string folder) : folder_(std::move(folder)) {}
    std::string executablePath() const override { return folder_ + "/tresmon"; }
    platform::OpenResult open(const std::string& path, const std::string&) override {
        started.push_back(path);
        return {};
    }
    std::vector<std::string> started;

private:
    std::string folder_;
};

// Whatever a long-lived watchdog keeps between passes, each pass answers what a pass of a new
// one, which has seen nothing before, answers: the same listed entries started, after every
// change of a random sequence (fixed seed) to the tree of listed files: links re-pointed inside
// and outside the listed folders, a folder above renamed or replaced by a link (or mounted over,
// as root), a script rewritten as a program and back, files removed and made.
TEST(PosixPlatform, EveryPassAnswersAsAFreshLookWould) {
    TempFolder folder;
    const std::string id = std::to_string(std::random_device()() % 1000000);
    const std::string alfa = "alfa" + id, beta = "beta" + id, gama = "gama" + id;
    // Two of the names run (started by hand); the third never does.
    for (const std::string& name : {alfa, beta}) {
        std::filesystem::create_directories(folder.file("rodando"));
        std::filesystem::copy_file(TRESMON_SLEEPER, folder.file("rodando/" + name));
        ASSERT_EQ(
            std::system(("cd '" + folder.file("rodando") + "' && ./" + name + " >/dev/null 2>&1 &")
                            .c_str()),
            0);
    }
    const std::string program =
                          "\x7f"
                          "ELF a program",
                      script = "#!/bin/sh\nexit 0\n";
    const auto write = [&](const std::string& file, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(folder.file(file)).parent_path());
        folder.write(file, bytes);
    };
    const auto link = [&](const std::string& at, const std::string& to) {
        std::error_code ignored;
        std::filesystem::remove(folder.file(at), ignored);
        std::filesystem::create_directories(std::filesystem::path(folder.file(at)).parent_path());
        std::filesystem::create_symlink(folder.file(to), folder.file(at));
    };
    // Targets outside every listed folder, and the listed tree.
    for (const std::string& name : {alfa, beta, gama}) {
        write("fora/1/" + name, program);
        write("fora/2/" + name, program);
    }
    write("lista/a/" + alfa, program);
    write("lista/a/" + gama, program);
    write("lista/a/s.sh", script);
    link("lista/a/l1", "fora/1/" + alfa);
    link("lista/a/l2", "lista/a/" + gama);
    write("outra/real/" + beta, program);
    link("lista/c", "outra/real");
    const std::vector<std::string> listed = {
        "lista/a/" + alfa, "lista/a/" + gama, "lista/a/s.sh",   "lista/a/l1",
        "lista/a/l2",      "lista/c/" + beta, "lista/b/" + alfa};
    std::string list;
    for (const std::string& entry : listed) list += folder.file(entry) + "|";
    folder.write("setup.ini", "[EXECUTAVEL]\r\nCAMINHOS=" + list + "\r\n");
    ASSERT_TRUE(WaitFor([&] {
        platform::PosixPlatform probe;
        return Running(probe, alfa) && Running(probe, beta);
    }));

    const bool root = ::geteuid() == 0;
    bool mounted = false;
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"l1 re-pointed outside, to a program that runs",
         [&] { link("lista/a/l1", "fora/2/" + beta); }},
        {"l1 re-pointed outside, to one that does not run",
         [&] { link("lista/a/l1", "fora/1/" + gama); }},
        {"l2 re-pointed inside the listed folder", [&] { link("lista/a/l2", "lista/a/" + alfa); }},
        {"l2 re-pointed back", [&] { link("lista/a/l2", "lista/a/" + gama); }},
        {"the folder above renamed, another made in its place",
         [&] {
             std::error_code ignored;
             std::filesystem::remove_all(folder.file("lista.old"), ignored);
             std::filesystem::rename(folder.file("lista/a"), folder.file("lista.old"));
             write("lista/a/" + alfa, script);
             write("lista/a/s.sh", program);
         }},
        {"the folder above put back",
         [&] {
             if (!folder.exists("lista.old")) return;
             std::filesystem::remove_all(folder.file("lista/a"));
             std::filesystem::rename(folder.file("lista.old"), folder.file("lista/a"));
         }},
        {"a folder above replaced by a link elsewhere",
         [&] {
             std::error_code ignored;
             std::filesystem::remove_all(folder.file("lista/b"), ignored);
             write("fora/3/" + alfa, script);
             link("lista/b", "fora/3");
         }},
        {"that link pointed at the running ones", [&] { link("lista/b", "fora/1"); }},
        {"a folder behind a link re-pointed", [&] { link("lista/c", "fora/2"); }},
        {"a folder behind a link pointed back", [&] { link("lista/c", "outra/real"); }},
        {"a script rewritten as a program", [&] { write("lista/a/s.sh", program); }},
        {"a program rewritten as a script", [&] { write("lista/a/" + alfa, script); }},
        {"both written back",
         [&] {
             write("lista/a/s.sh", script);
             write("lista/a/" + alfa, program);
         }},
        {"a listed file removed",
         [&] {
             std::error_code ignored;
             std::filesystem::remove(folder.file("lista/a/" + gama), ignored);
         }},
        {"a listed file made", [&] { write("lista/a/" + gama, program); }},
        {"a folder mounted over a folder above (root; taken off after the step)",
         [&] {
             if (!root) return;
             write("sobre/" + alfa, script);
             mounted = std::system(("mount --bind '" + folder.file("sobre") + "' '" +
                                    folder.file("lista/a") + "' 2>/dev/null")
                                       .c_str()) == 0;
         }},
    };
    const auto unmount = [&] {
        if (mounted) std::system(("umount '" + folder.file("lista/a") + "'").c_str());
        mounted = false;
    };
    NotedStarts kept(folder.path());
    MockClock clock(EncodeDate(2024, 12, 9));
    watchdog::ProcessCheck keptCheck(kept, clock);
    keptCheck.ProgramaAberto();
    std::mt19937 random(20261213);
    const auto compare = [&] {
        kept.started.clear();
        keptCheck.ProgramaAberto();
        NotedStarts fresh(folder.path());
        watchdog::ProcessCheck freshCheck(fresh, clock);
        freshCheck.ProgramaAberto();
        return kept.started == fresh.started;
    };
    bool same = true;
    for (int step = 0; step < 300 && same; ++step) {
        const auto& [what, change] = changes[random() % changes.size()];
        SCOPED_TRACE(std::to_string(step) + ": " + what);
        change();
        same = compare();
        EXPECT_TRUE(same);
        if (!mounted) continue;
        unmount();
        same = same && compare();
        EXPECT_TRUE(same) << "after the mount was taken off";
    }
    unmount();
    folder.write("rodando/stop", "");
    ASSERT_TRUE(WaitFor([&] {
        platform::PosixPlatform probe;
        return !Running(probe, alfa) && !Running(probe, beta);
    }));
}

// Who runs a process is its real user, whatever owns its /proc files: another clerk's program
// that made itself undumpable (a setgid program) is another clerk's, not a service; and a
// service whose executable cannot be read is known by its whole name, past the kernel's 15
// characters, from its command line. Needs root to run programs as other users.
TEST(PosixPlatform, WhoRunsAProcessAndUnderWhatName) {
    if (::geteuid() != 0) GTEST_SKIP() << "running programs as other users needs root";
    TempFolder folder;
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    const std::string id = std::to_string(std::random_device()() % 1000000);
    const struct {
        const char* who;
        std::string name;
        uid_t uid;
        bool setgid;  // the program is setgid: the process becomes undumpable
        bool counts;
    } cases[] = {
        {"another clerk's undumpable program", "naodump" + id, 65534, true, false},
        {"another clerk's program", "dump" + id, 65534, false, false},
        {"the first clerk account's program", "clerk" + id, 1000, false, false},
        {"a service with a long name", "leitor-de-cartao-servico-" + id, 1, false, true},
        {"a service with a long name, undumpable", "leitor-de-cheque-servico-" + id, 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        const std::string path = folder.file(c.name);
        std::filesystem::copy_file(TRESMON_SLEEPER, path);
        std::filesystem::permissions(path, std::filesystem::perms::all);
        if (c.setgid) {
            ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);  // group root: a change of group at exec
            ASSERT_EQ(::chmod(path.c_str(), 02755), 0);
        }
        const std::string dir = folder.file("d" + std::to_string(&c - cases));
        std::filesystem::create_directory(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::all);
        const pid_t child = ::fork();
        if (child == 0) {
            if (::chdir(dir.c_str()) != 0 || ::setgroups(0, nullptr) != 0 || ::setgid(c.uid) != 0 ||
                ::setuid(c.uid) != 0)
                ::_exit(126);
            ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(child, 0);
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(dir + "/starts.txt"); }));
        // The scan as an ordinary clerk (uid 4321) sees it, in a child of its own.
        const pid_t scanner = ::fork();
        if (scanner == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(4321) != 0 || ::setuid(4321) != 0)
                ::_exit(126);
            platform::PosixPlatform posix("/nonexistent", "/nonexistent", 4321);
            ::_exit(Running(posix, c.name) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(scanner, &status, 0), scanner);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 2) << "the scanner could not run";
        EXPECT_EQ(WEXITSTATUS(status) == 0, c.counts);
        std::ofstream(dir + "/stop") << "";
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
}

// The watchdog sees a listed program replaced by a script of the same name between passes: the
// program started by hand runs on, the script does not, so the script is started.
TEST(PosixPlatform, TheWatchdogSeesAListedFileChangeBetweenPasses) {
    TempFolder folder;
    const std::string listed = Sleeper(folder, "prog");
    folder.write("setup.ini", "[EXECUTAVEL]\r\nCAMINHOS=" + listed + "\r\n");
    PlatformInFolder platform(folder.path());
    MockClock clock(EncodeDate(2024, 12, 9));
    watchdog::ProcessCheck check(platform, clock);
    ASSERT_EQ(std::system(("cd '" + folder.path() + "' && ./prog >/dev/null 2>&1 &").c_str()), 0);
    StopAtEnd stopProgram{folder, platform, "prog"};
    ASSERT_TRUE(WaitFor([&] { return Running(platform, "prog"); }));
    EXPECT_TRUE(check.ProgramaAberto().empty());
    EXPECT_TRUE(check.ProgramaAberto().empty());
    std::filesystem::rename(listed, folder.file("prog-antigo"));
    Script(folder, "prog", "#!/bin/sh");
    const std::vector<std::string> log = check.ProgramaAberto();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.front().rfind("prog foi aberto", 0), 0u) << log.front();
    StopAtEnd stopScript{folder, platform, "#!" + listed};
}

// A process that runs another program (the same process id) is known by the new one.
TEST(PosixPlatform, AProcessThatRunsAnotherProgramIsKnownByIt) {
    TempFolder folder;
    const std::string sleeper = Sleeper(folder, "dorminhoco");
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(go[0], 0);
        ::close(go[1]);
        if (::chdir(folder.path().c_str()) != 0) ::_exit(127);
        // Waits for a line, then becomes the sleeper under the same process id.
        ::execl("/bin/sh", "sh", "-c", ("read x; exec " + sleeper + " 30").c_str(), nullptr);
        ::_exit(127);
    }
    ::close(go[0]);
    platform::PosixPlatform posix;
    const auto hasSleeper = [&] { return Running(posix, "dorminhoco"); };
    EXPECT_FALSE(hasSleeper());
    EXPECT_FALSE(hasSleeper());
    ASSERT_EQ(::write(go[1], "\n", 1), 1);
    EXPECT_TRUE(WaitFor(hasSleeper)) << "the process that became the sleeper was never seen so";
    ::close(go[1]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(WaitFor([&] { return !hasSleeper(); }));
}

}  // namespace
