#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "platform/Platform.h"

namespace platform {

// Below this user id are the system's accounts (Debian's first ordinary user is 1000).
constexpr unsigned kFirstUserId = 1000;

class PosixPlatform : public Platform {
public:
    // The instance lock lives in `runtimeRoot`/<uid> when the system keeps that folder for the
    // user, otherwise in `home`/.tresmon (by default the user's home folder, as the system's
    // user list has it), where no other user can make it first. Tests name other folders, and
    // may name the user the lock is for.
    explicit PosixPlatform(std::string runtimeRoot = "/run/user", std::string home = {},
                           std::optional<unsigned> user = std::nullopt);

    std::string executablePath() const override;
    std::unique_ptr<InstanceLock> acquireInstanceLock(const std::string& name) override;
    RegionalFormats regionalFormats() const override;
    LocalTime localNow() const override;
    std::string pathSeparators() const override { return "/"; }
    std::string executableFilter() const override { return "Executáveis (*)"; }
    // This user's processes and those of the system's accounts.
    std::optional<std::vector<RunningName>> processNames() override;
    std::optional<std::vector<RunningName>> processNamesFor(
        const std::vector<RunningName>& wanted) override;
    RunningName runningName(const std::string& path) const override;
    std::vector<RunningName> runningNames(const std::vector<std::string>& paths) const override {
        return RunningNamesOneByOne(*this, paths);
    }
    // Sound is left to the toolkit's player here.
    bool playAlarm(const std::string&) override { return false; }
    // Closes come to the toolkit's windows as X11 client messages, which it handles itself.
    bool isCloseOfHiddenWindow(const char*, const void*) const override { return false; }
    OpenResult open(const std::string& path, const std::string& folder) override;
    bool replaceFile(const std::string& path, const std::string& bytes,
                     std::string& reason) override;
    bool appendToFile(const std::string& path, const std::string& header, const std::string& bytes,
                      std::string& reason) override;
    std::unique_ptr<FileLock> lockFile(const std::string& path, int waitMilliseconds,
                                       std::string& reason) override;
    FileStamp fileStamp(const std::string& path) const override;
    std::string computerName() const override;
    std::string userName() const override;
    // A sound card's playback device, or a sound server of this session's.
    bool hasAudioOutput() const override;

    // The folder the instance lock goes in, checked to be this user's alone; throws, with the
    // reason in Portuguese, when no such folder can be had.
    std::string LockFolder() const;

private:
    std::optional<std::vector<RunningName>> ScanProcesses(bool withScripts);

    std::string runtimeRoot_;
    std::string home_;
    unsigned user_;
    // The session each listed path was started in, by the path as listed. They outlive nothing:
    // when this program ends its started programs run on, in their own sessions.
    struct StartedSession {
        int id = 0;
        std::chrono::steady_clock::time_point started;
    };
    std::map<std::string, StartedSession> sessions_;
};

// `path` made whole against the working folder.
std::string WholePath(const std::string& path);

// One name per display, however it is written: ":0", ":0.0", ":00", "unix:0" and
// "localhost:0" are one.
std::string DisplayKey(const std::string& display);

// The display this session's windows go to: X's when it is set (an X program under Wayland
// still draws there), else Wayland's.
std::string SessionDisplay(const char* x, const char* wayland);

// Whether `soundFolder` (the system's /dev/snd) holds an ALSA playback device ("pcmC0D0p").
bool HasPlaybackDevice(const std::string& soundFolder);

// Turns a strftime pattern (as the C library gives for the locale) into the program's syntax.
std::string PatternFromStrftime(const std::string& strftimePattern);

}  // namespace platform
