// The Windows back end, with Windows itself as the reference where it has one.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "base/DateTime.h"
#include "base/TextCodec.h"
#include "base/uFuncao.h"
#include "platform/windows/WindowsPlatform.h"
#include "support/CopiesCalls.h"
#include "support/MockClock.h"
#include "support/PlatformInFolder.h"
#include "support/StartedPrograms.h"
#include "support/TempFolder.h"
#include "wakeup/CadDespertadorLogic.h"
#include "wakeup/CallsFile.h"
#include "wakeup/Chamada.h"
#include "wakeup/WakeupTable.h"
#include "watchdog/IniFile.h"
#include "watchdog/ProcessCheck.h"

using namespace watchdog;

namespace {

// Whether a save left a temporary file of its own in `folder`.
bool LeftATemporaryFile(const TempFolder& folder) {
    // Only entries directly in the folder ending in .tmp count; subfolders are not searched.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        if (entry.path().extension() == ".tmp") return true;
    return false;
}

// Each decoded code point becomes one wchar_t, as the tests' texts fit one UTF-16 unit each.
std::wstring Wide(const std::string& utf8) {
    const std::u32string points = DecodeUtf8(utf8);
    std::wstring out;
    for (const char32_t c : points) out += static_cast<wchar_t>(c);
    return out;
}

// Reads the fixed [EXECUTAVEL] CAMINHOS key through a 2048-character buffer, so at most 2047
// characters come back.
std::string WindowsValue(const std::string& path) {
    wchar_t buffer[2048];
    GetPrivateProfileStringW(L"EXECUTAVEL", L"CAMINHOS", L"", buffer, 2048, Wide(path).c_str());
    std::string out;
    // Stops at the NUL that GetPrivateProfileStringW writes after the value; the returned count is
    // not used.
    for (const wchar_t* p = buffer; *p; ++p) out += EncodeUtf8(static_cast<char32_t>(*p));
    return out;
}

// The running test program's folder, split with backslash and colon as separators. The helper
// programs (tresmon_sleeper.exe and others) are taken from beside it.
std::string Folder() {
    return FolderPart(platform::WindowsPlatform().executablePath(), "\\:");
}

// Starts exe with its path quoted, waits up to 20 seconds, and returns its exit code, or -1 when
// it cannot start. A program still running after the wait reports STILL_ACTIVE as its code.
int RunProgram(const std::string& exe) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, so it gets the string's writable buffer.
    std::wstring command = L"\"" + Wide(exe) + L"\"";
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
        return -1;
    WaitForSingleObject(pi.hProcess, 20000);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
}

struct IniCase {
    const char* name;
    std::string text;
};

// Each case overwrites the same setup.ini, and the case's name labels a mismatch.
TEST(WindowsIni, OurReaderAgreesWithGetPrivateProfileString) {
    const IniCase cases[] = {
        {"plain", "[EXECUTAVEL]\r\nCAMINHOS=C:\\A.exe|D:\\B.exe\r\n"},
        {"missing section", "[OUTRA]\r\nCAMINHOS=x\r\n"},
        {"missing key", "[EXECUTAVEL]\r\nOUTRA=x\r\n"},
        {"letter case", "[executavel]\r\ncaminhos=x\r\n"},
        {"blanks", "[EXECUTAVEL]\r\n  CAMINHOS  =  x y \t\r\n"},
        {"double quotes", "[EXECUTAVEL]\r\nCAMINHOS=\"C:\\Program Files\\a.exe\"\r\n"},
        {"single quotes", "[EXECUTAVEL]\r\nCAMINHOS='x'\r\n"},
        {"one-ended quote", "[EXECUTAVEL]\r\nCAMINHOS=\"x\r\n"},
        {"mismatched quotes", "[EXECUTAVEL]\r\nCAMINHOS=\"x'\r\n"},
        {"a lone quote", "[EXECUTAVEL]\r\nCAMINHOS=\"\r\n"},
        {"duplicate key", "[EXECUTAVEL]\r\nCAMINHOS=first\r\nCAMINHOS=second\r\n"},
        {"duplicate section", "[EXECUTAVEL]\r\nCAMINHOS=1\r\n[EXECUTAVEL]\r\nCAMINHOS=2\r\n"},
        {"key only in a second section", "[EXECUTAVEL]\r\nX=1\r\n[EXECUTAVEL]\r\nCAMINHOS=2\r\n"},
        {"comment", "[EXECUTAVEL]\r\n;CAMINHOS=no\r\nCAMINHOS=x\r\n"},
        {"line without equals", "[EXECUTAVEL]\r\nCAMINHOS\r\nCAMINHOS=x\r\n"},
        {"LF line ends", "[EXECUTAVEL]\nCAMINHOS=x\n"},
        {"no final line end", "[EXECUTAVEL]\r\nCAMINHOS=x"},
        {"2047 characters", "[EXECUTAVEL]\r\nCAMINHOS=" + std::string(2047, 'a') + "\r\n"},
    };
    TempFolder folder;
    const std::string path = folder.file("setup.ini");
    for (const auto& c : cases) {
        folder.write("setup.ini", c.text);
        EXPECT_EQ(ReadIniValue(path, "EXECUTAVEL", "CAMINHOS"), WindowsValue(path)) << c.name;
    }
}

// A 2048-character value: ours returns it whole, and Windows returns its first 2047 characters.
TEST(WindowsIni, LongValuesAreReadWholeWhereWindowsCuts) {
    TempFolder folder;
    const std::string value(2048, 'b');
    folder.write("setup.ini", "[EXECUTAVEL]\r\nCAMINHOS=" + value + "\r\n");
    const std::string path = folder.file("setup.ini");
    EXPECT_EQ(ReadIniValue(path, "EXECUTAVEL", "CAMINHOS"), value);
    EXPECT_EQ(WindowsValue(path), value.substr(0, 2047));
}

// The file starts without [EXECUTAVEL], so the first write must add the section. The second write
// must leave a value that Windows reads as empty.
TEST(WindowsIni, WhatWeWriteWindowsReads) {
    TempFolder folder;
    platform::WindowsPlatform windows;
    const std::string path = folder.file("setup.ini");
    folder.write("setup.ini", "; lista\r\n[OUTRA]\r\nX=1\r\n");
    WriteIniValue(windows, path, "EXECUTAVEL", "CAMINHOS", "C:\\Sistemas\\Recepção.exe|D:\\b.exe");
    EXPECT_EQ(WindowsValue(path), "C:\\Sistemas\\Recepção.exe|D:\\b.exe");
    WriteIniValue(windows, path, "EXECUTAVEL", "CAMINHOS", "");
    EXPECT_EQ(WindowsValue(path), "");
}

// The folder ends in a backslash and, with the test program's file name appended, gives the full
// path. At a drive root, FolderPart keeps the backslash: C:\tresmon.exe gives C:\.
TEST(WindowsPlatform, ExecutableFolder) {
    platform::WindowsPlatform windows;
    const std::string exe = windows.executablePath();
    const std::string folder = TFuncao::GetCaminhoExeGerenciador(windows);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_EQ(folder + "test_windows_platform.exe", exe);
    EXPECT_EQ(FolderPart("C:\\tresmon.exe", windows.pathSeparators()), "C:\\");
}

TEST(WindowsPlatform, StartedProgramShowsInTheNextSnapshot) {
    TempFolder folder;
    // The process id in the name keeps copies run at the same time from seeing each other's
    // sleeper.
    const std::string name = "slp" + std::to_string(GetCurrentProcessId()) + ".exe";
    std::filesystem::copy_file(Folder() + "tresmon_sleeper.exe", folder.file(name));
    platform::WindowsPlatform windows;
    const std::string path = folder.path() + "\\" + name;
    const platform::OpenResult result = windows.open(path, folder.path() + "\\");
    ASSERT_TRUE(result.ok) << result.reason;
    // The sleeper must show under its file name, and its cwd.txt must appear in the folder passed
    // as the second argument to open.
    EXPECT_TRUE(WaitFor([&] { return Running(windows, name); }));
    EXPECT_TRUE(WaitFor([&] { return folder.exists("cwd.txt"); }));
    // Declared after windows and folder, so its destructor runs while both still exist.
    StopAtEnd stop{folder, windows, name};
}

// A started program inherits none of this program's handles: an inheritable pipe end held here
// is closed here once the program runs, and the pipe then reads as broken, as no one holds it.
TEST(WindowsPlatform, StartedProgramInheritsNoHandle) {
    TempFolder folder;
    std::filesystem::copy_file(Folder() + "tresmon_sleeper.exe", folder.file("herda.exe"));
    // The pipe's handles are created inheritable.
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    ASSERT_TRUE(CreatePipe(&read, &write, &inheritable, 0));
    // Only the write end stays inheritable, so it is the one handle the started program could
    // receive.
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    platform::WindowsPlatform windows;
    const platform::OpenResult result =
        windows.open(folder.file("herda.exe"), folder.path() + "\\");
    ASSERT_TRUE(result.ok) << result.reason;
    // The sleeper has written starts.txt before the write end is closed here, so it is already
    // running.
    ASSERT_TRUE(WaitFor([&] { return folder.exists("starts.txt"); }));
    // This closes the write end held here. Had the program inherited a copy, the pipe would stay
    // open and PeekNamedPipe would succeed.
    CloseHandle(write);
    DWORD available = 0;
    const BOOL held = PeekNamedPipe(read, nullptr, 0, nullptr, &available, nullptr);
    EXPECT_FALSE(held) << "the started program holds this program's pipe";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
    CloseHandle(read);
    StopAtEnd stop{folder, windows, "herda.exe"};
}

// A shortcut counts under the program it starts, and under the new one as soon as it is
// pointed elsewhere.
void SaveShortcut(const std::string& shortcut, const std::string& target) {
    // An ASSERT here returns only from this helper; the failure is still recorded against the
    // calling test.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    IShellLinkW* link = nullptr;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IShellLinkW, reinterpret_cast<void**>(&link))));
    link->SetPath(Wide(target).c_str());
    IPersistFile* file = nullptr;
    ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
    // TRUE makes the saved file the shell link's current file.
    ASSERT_TRUE(SUCCEEDED(file->Save(Wide(shortcut).c_str(), TRUE)));
    file->Release();
    link->Release();
    CoUninitialize();
}

TEST(WindowsPlatform, ShortcutCountsUnderItsTarget) {
    TempFolder folder;
    const std::string target = folder.file("alvo.exe");
    std::filesystem::copy_file(Folder() + "tresmon_sleeper.exe", target);
    const std::string shortcut = folder.file("Atalho.lnk");
    SaveShortcut(shortcut, target);

    platform::WindowsPlatform windows;
    // The same question twice: a repeated lookup must still give the target's name.
    EXPECT_EQ(Shown(windows.runningName(shortcut)), "alvo.exe");
    EXPECT_EQ(Shown(windows.runningName(shortcut)), "alvo.exe");
    EXPECT_EQ(Shown(windows.runningName(target)), "alvo.exe");
    // Pointed elsewhere: a longer target makes the shortcut's size differ, whatever the clock's
    // resolution.
    std::filesystem::copy_file(Folder() + "tresmon_sleeper.exe", folder.file("outro-alvo.exe"));
    SaveShortcut(shortcut, folder.file("outro-alvo.exe"));
    // Answers come in the order the paths are given: index 0 for the shortcut, index 1 for the
    // target.
    const auto both = windows.runningNames({shortcut, target});
    EXPECT_EQ(Shown(both.at(0)), "outro-alvo.exe");
    EXPECT_EQ(Shown(both.at(1)), "alvo.exe");
    std::filesystem::remove(shortcut);
    // With the shortcut file gone, it counts under its own file name.
    EXPECT_EQ(Shown(windows.runningName(shortcut)), "Atalho.lnk");
}

// A batch file runs as cmd.exe: it counts as running while the start the watchdog made runs.
TEST(WindowsPlatform, BatchFileCountsWhileItsStartRuns) {
    TempFolder folder;
    std::filesystem::copy_file(Folder() + "tresmon_sleeper.exe", folder.file("espera.exe"));
    // The batch file runs espera.exe and waits for it; @ keeps cmd from echoing the line.
    folder.write("Inicia.bat", "@\"" + folder.file("espera.exe") + "\"\r\n");
    const std::string batch = folder.file("Inicia.bat");
    // CAMINHOS lists the batch file, so ProcessCheck is the one that starts it.
    folder.write("setup.ini", "[EXECUTAVEL]\r\nCAMINHOS=" + batch + "\r\n");
    PlatformInFolder platform(folder.path());
    MockClock clock(EncodeDate(2024, 12, 9));
    ProcessCheck check(platform, clock);
    // A batch file counts under "#!" followed by its path, not under cmd.exe.
    EXPECT_EQ(Shown(platform.runningName(batch)), "#!" + batch);

    // The first check starts the batch file and returns one entry. A check while espera.exe still
    // runs must return none.
    ASSERT_EQ(check.ProgramaAberto().size(), 1u);
    EXPECT_TRUE(WaitFor([&] { return folder.exists("cwd.txt"); }));
    EXPECT_TRUE(check.ProgramaAberto().empty()) << "started again while running";
    // The sleeper ends once a file named stop exists in the folder, and the batch file's start
    // ends with it.
    folder.write("stop", "");
    EXPECT_TRUE(WaitFor([&] { return !Running(platform, "#!" + batch); }))
        << "the batch file's start never ended";
}

// A batch file that starts the desk's program and ends is started once while that program
// runs, and again once it has ended.
TEST(WindowsPlatform, ABatchFileThatStartsAProgramAndEndsIsStartedOnce) {
    TempFolder folder;
    std::filesystem::copy_file(Folder() + "tresmon_sleeper.exe", folder.file("sistema.exe"));
    // start with an empty title launches sistema.exe without waiting for it, so cmd.exe ends while
    // sistema.exe keeps running.
    folder.write("Inicia.bat", "@start \"\" \"" + folder.file("sistema.exe") + "\"\r\n");
    const std::string batch = folder.file("Inicia.bat");
    folder.write("setup.ini", "[EXECUTAVEL]\r\nCAMINHOS=" + batch + "\r\n");
    PlatformInFolder platform(folder.path());
    MockClock clock(EncodeDate(2024, 12, 9));
    ProcessCheck check(platform, clock);
    // One line in starts.txt per start of the sleeper.
    const auto starts = [&] {
        const std::string text = folder.exists("starts.txt") ? folder.read("starts.txt") : "";
        return std::count(text.begin(), text.end(), '\n');
    };
    ASSERT_EQ(check.ProgramaAberto().size(), 1u);
    ASSERT_TRUE(WaitFor([&] { return starts() == 1; }));
    // The batch file's own start ends.
    ASSERT_TRUE(WaitFor([&] { return !Running(platform, "cmd.exe"); }));
    // Although cmd.exe has ended, passes 2 and 3 start nothing, because sistema.exe still runs.
    for (int pass = 2; pass <= 3; ++pass)
        EXPECT_TRUE(check.ProgramaAberto().empty()) << "started again at pass " << pass;
    EXPECT_EQ(starts(), 1);

    folder.write("stop", "");
    // Once sistema.exe ends, a check must start the batch file again.
    EXPECT_TRUE(WaitFor([&] { return !check.ProgramaAberto().empty(); }))
        << "not started again once its program ended";
    // stop is removed so the newly started sleeper keeps running and adds the second line.
    std::filesystem::remove(folder.file("stop"));
    EXPECT_TRUE(WaitFor([&] { return starts() == 2; }));
    StopAtEnd stop{folder, platform, "sistema.exe"};
}

TEST(WindowsPlatform, MissingPathFailsWithAReason) {
    const platform::OpenResult result =
        platform::WindowsPlatform().open("C:\\nao\\existe\\programa.exe", "C:\\nao\\existe\\");
    EXPECT_FALSE(result.ok);
    // The reason is the text shown to the user, checked word for word.
    EXPECT_EQ(result.reason, "arquivo não encontrado");
}

TEST(WindowsPlatform, ASecondProcessFindsTheMarker) {
    platform::WindowsPlatform windows;
    const std::string probe = Folder() + "tresmon_instance_probe.exe";
    {
        // While the marker is held, a window of this class exists and the probe exits with 1. Once
        // the scope ends, the window is gone and the probe exits with 0.
        auto marker = windows.acquireInstanceLock("TFrmGerenciadorExecutaveis");
        ASSERT_NE(marker, nullptr);
        EXPECT_NE(FindWindowW(L"TFrmGerenciadorExecutaveis", nullptr), nullptr);
        EXPECT_EQ(RunProgram(probe), 1);
    }
    EXPECT_EQ(FindWindowW(L"TFrmGerenciadorExecutaveis", nullptr), nullptr);
    EXPECT_EQ(RunProgram(probe), 0);
}

TEST(WindowsPlatform, RegionalPatterns) {
    // Windows patterns mapped to the program's: MM and mm become mm and nn, HH becomes hh, and tt
    // becomes ampm. For example, "h:mm:ss tt" becomes "h:nn:ss ampm".
    const std::pair<const char*, const char*> cases[] = {
        {"dd/MM/yyyy", "dd/mm/yyyy"},   {"M/d/yyyy", "m/d/yyyy"},     {"HH:mm:ss", "hh:nn:ss"},
        {"h:mm:ss tt", "h:nn:ss ampm"}, {"yyyy-MM-dd", "yyyy-mm-dd"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(platform::PatternFromWindows(in), out) << in;
    // The machine's settings vary, so only the presence of a day and an hour letter is checked.
    const platform::RegionalFormats f = platform::WindowsPlatform().regionalFormats();
    EXPECT_NE(f.shortDate.find('d'), std::string::npos);
    EXPECT_NE(f.longTime.find('h'), std::string::npos);
}

TEST(WindowsPlatform, AlarmPlaysWithoutBlocking) {
    TempFolder folder;
    // The file is not a real sound. playAlarm is still expected to return true, and within a
    // second.
    folder.write("despertar.wav", "RIFF not really a sound");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(platform::WindowsPlatform().playAlarm(folder.file("despertar.wav")));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(WindowsPlatform, ReplaceFileSwapsTheWholeFile) {
    TempFolder folder;
    folder.write("despertar.xml", "old");
    std::string reason;
    ASSERT_TRUE(
        platform::WindowsPlatform().replaceFile(folder.file("despertar.xml"), "new", reason))
        << reason;
    EXPECT_EQ(folder.read("despertar.xml"), "new");
    EXPECT_FALSE(LeftATemporaryFile(folder));
}

// A file another program holds open is tried again for a while: freed within that time, the
// save goes through; held on, it is refused with the reason, and the old file stays whole.
TEST(WindowsPlatform, ReplaceWaitsForAFileAnotherProgramHolds) {
    TempFolder folder;
    folder.write("despertar.xml", "old");
    const std::wstring path = Wide(folder.file("despertar.xml"));
    // 600 ms is shorter than the retry time, and retry time + 2000 ms is longer, so one save goes
    // through and one is refused.
    for (const int heldMs : {600, static_cast<int>(platform::kReplaceRetryMilliseconds) + 2000}) {
        SCOPED_TRACE(heldMs);
        // Shared for reading only, so writing, renaming or deleting the file fails while the
        // handle is open.
        HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        // The handle is closed from another thread while replaceFile retries on this one.
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(heldMs));
            CloseHandle(held);
        });
        std::string reason;
        const bool replaced =
            platform::WindowsPlatform().replaceFile(folder.file("despertar.xml"), "new", reason);
        // Joined before checking, so the handle is closed in both cases and the file can be read
        // and rewritten.
        release.join();
        if (heldMs < static_cast<int>(platform::kReplaceRetryMilliseconds)) {
            EXPECT_TRUE(replaced) << reason;
            EXPECT_EQ(folder.read("despertar.xml"), "new");
            // Puts "old" back for the next hold time.
            folder.write("despertar.xml", "old");
        } else {
            EXPECT_FALSE(replaced);
            EXPECT_EQ(reason, "o arquivo está em uso por outro programa");
            EXPECT_EQ(folder.read("despertar.xml"), "old");
        }
        EXPECT_FALSE(LeftATemporaryFile(folder));
    }
}

// Two copies of the program saving the same file at once: no save fails for the other's
// temporary file, and the file is always one of the two, whole.
TEST(WindowsPlatform, TwoCopiesSavingAtOnceNeverFail) {
    TempFolder folder;
    const std::string path = folder.file("despertar.xml");
    // Different lengths and letters, so a mix of the two saves would show.
    const std::string first(20000, 'a'), second(30000, 'b');
    std::atomic<int> failures{0};
    std::string lastReason;
    // Each thread has its own platform object and saves repeatedly for two seconds, racing the
    // other.
    const auto saveFor = [&](const std::string& bytes) {
        platform::WindowsPlatform copy;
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

// A lock file's lock is one process's at a time; another waits up to its wait and is refused
// with the reason; a holder ended outright (Task Manager's "End task") leaves it free at once.
TEST(WindowsPlatform, ALockIsOneProcessesAndFreeOnceItsHolderIsKilled) {
    TempFolder folder;
    const std::string path = folder.file("despertar.xml.lock");
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // The holder program gets the lock file's path as its argument.
    std::wstring command =
        L"\"" + Wide(Folder() + "tresmon_lock_holder.exe") + L"\" \"" + Wide(path) + L"\"";
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &si, &pi));
    // Read without the lock, as the 12-second look does.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls up to 60 seconds for the holder to write "held", which shows it holds the lock.
    while (folder.read("despertar.xml.lock") != "held" && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(folder.read("despertar.xml.lock"), "held");
    platform::WindowsPlatform windows;
    std::string reason;
    // A 300 ms wait must not be enough while the holder lives.
    EXPECT_EQ(windows.lockFile(path, 300, reason), nullptr) << "two holders at once";
    EXPECT_EQ(reason, "o arquivo está em uso por outra cópia do programa");
    // TerminateProcess ends the holder without any cleanup of its own. The wait makes sure it has
    // ended before the lock is tried again.
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, 20000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    const auto lock = windows.lockFile(path, 2000, reason);
    ASSERT_NE(lock, nullptr) << "the ended holder's lock stayed: " << reason;
    // The holder's contents survive its end, and setContents replaces them.
    EXPECT_EQ(lock->contents(), "held");
    EXPECT_TRUE(lock->setContents("7"));
    EXPECT_EQ(lock->contents(), "7");
}

// Two copies appending to one record at once: every line lands whole, and the header once.
TEST(WindowsPlatform, AppendsOfTwoCopiesLandWholeOneAfterTheOther) {
    TempFolder folder;
    const std::string path = folder.file("registro.csv");
    std::atomic<int> failures{0};
    const auto append = [&](char letter) {
        platform::WindowsPlatform copy;
        for (int i = 0; i < 200; ++i) {
            std::string reason;
            if (!copy.appendToFile(
                    path, "HEADER\r\n",
                    std::string(1, letter) + ";" + std::string(6000, letter) + "\r\n", reason))
                ++failures;
            // A desk's pace, far above it still: a copy appends when something happens.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    std::thread one(append, 'a'), two(append, 'b');
    one.join();
    two.join();
    EXPECT_EQ(failures, 0);
    const std::string content = folder.read("registro.csv");
    // rfind at position 0 equal to 0 means the file begins with the header.
    ASSERT_EQ(content.rfind("HEADER\r\n", 0), 0u);
    // 8 is the length of "HEADER\r\n", so the scan starts right after the header.
    std::size_t at = 8, lines = 0;
    while (at < content.size()) {
        // The first byte of each line tells which copy wrote it, and the whole line must then
        // match that copy's text.
        const char letter = content[at];
        const std::string whole = std::string(1, letter) + ";" + std::string(6000, letter) + "\r\n";
        ASSERT_EQ(content.compare(at, whole.size(), whole), 0) << "line " << lines << " torn";
        at += whole.size();
        ++lines;
    }
    // 2 copies × 200 appends.
    EXPECT_EQ(lines, 400u);
}

// Two copies of the program adding calls at once, 300 each, over one folder (where once
// "the last save wins"): every call is in the file, each with a code of its own.
TEST(WindowsPlatform, TwoCopiesAddingAtOnceLoseNoCall) {
    TempFolder folder;
    constexpr int kCalls = 300;
    std::atomic<int> refused{0};
    std::string lastReason;
    // Each copy has its own platform object and calls file over the same folder, as two running
    // programs would.
    const auto copy = [&](const std::string& room) {
        PlatformInFolder platform(folder.path());
        wakeup::CallsFile arquivo(platform);
        std::unique_ptr<wakeup::TClientDataSet> cds;
        arquivo.Carregar(cds);
        for (int i = 0; i < kCalls; ++i) {
            try {
                // Calls at 07:00 in the copy's room, dated from 1 January 2030 plus i % 30 days.
                // Refusals arrive as exceptions.
                wakeup::IncluirRepetido(*cds, arquivo,
                                        {EncodeDate(2030, 1, 1) + i % 30, "07:00", room, "", ""},
                                        EncodeDate(2030, 1, 1) + i % 30);
            } catch (const std::exception& e) {
                ++refused;
                lastReason = e.what();
            }
            // On i = 0, 7, 14, … Atualizar is called, 43 times per copy over the 300 calls.
            if (i % 7 == 0) arquivo.Atualizar(*cds);
        }
    };
    std::thread one(copy, "1"), two(copy, "2");
    one.join();
    two.join();
    EXPECT_EQ(refused, 0) << lastReason;
    // Checks the folder's file for all 300 calls of each copy, each with a code of its own.
    ExpectEveryCallOfBothCopies(folder.path(), kCalls);
}

// The read-only attribute refuses a save, whatever the rename would do.
TEST(WindowsPlatform, ReplaceRefusesAReadOnlyFile) {
    TempFolder folder;
    folder.write("setup.ini", "old");
    const std::wstring path = Wide(folder.file("setup.ini"));
    // Set through Windows directly, so replaceFile meets the attribute as it would on a user's
    // file.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    std::string reason;
    EXPECT_FALSE(platform::WindowsPlatform().replaceFile(folder.file("setup.ini"), "new", reason));
    EXPECT_EQ(reason, "o arquivo é somente leitura");
    EXPECT_EQ(folder.read("setup.ini"), "old");
    EXPECT_FALSE(LeftATemporaryFile(folder));
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A close message to a hidden window (the tray icon's, the marker's) is told apart from one to
// a window on screen, which the toolkit handles as the user's own close.
TEST(WindowsPlatform, ACloseOfAHiddenWindowIsToldApart) {
    // Two popup windows of the STATIC class: one without WS_VISIBLE, so hidden, and one shown.
    HWND hidden = CreateWindowExW(0, L"STATIC", L"oculta", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    HWND shown = CreateWindowExW(0, L"STATIC", L"visivel", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(hidden && shown);
    const platform::WindowsPlatform windows;
    // Fields: window, message, wParam, lParam, time, point.
    MSG close{hidden, WM_CLOSE, 0, 0, 0, {}};
    // Only the "windows_generic_MSG" event type is looked at; the same message under
    // "windows_dispatcher_MSG" is not.
    EXPECT_TRUE(windows.isCloseOfHiddenWindow("windows_generic_MSG", &close));
    EXPECT_FALSE(windows.isCloseOfHiddenWindow("windows_dispatcher_MSG", &close));
    MSG paint{hidden, WM_PAINT, 0, 0, 0, {}};
    // A message other than WM_CLOSE is never counted, even for the hidden window.
    EXPECT_FALSE(windows.isCloseOfHiddenWindow("windows_generic_MSG", &paint));
    MSG closeShown{shown, WM_CLOSE, 0, 0, 0, {}};
    EXPECT_FALSE(windows.isCloseOfHiddenWindow("windows_generic_MSG", &closeShown));
    DestroyWindow(hidden);
    DestroyWindow(shown);
}

}  // namespace
