#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/Platform.h"

namespace platform {

// A back end that touches nothing: tests set what it answers.
class FakePlatform : public Platform {
public:
    std::string executablePath() const override { return exePath; }
    std::unique_ptr<InstanceLock> acquireInstanceLock(const std::string& name) override;
    RegionalFormats regionalFormats() const override { return formats; }
    // The program reads the time through a Clock; tests move a MockClock instead.
    LocalTime localNow() const override { return {}; }
    std::string pathSeparators() const override { return separators; }
    std::string executableFilter() const override { return "Executáveis (*)"; }
    std::optional<std::vector<RunningName>> processNames() override;
    bool hasAudioOutput() const override { return audioOutput; }
    // The file name, unless `namedAs` says otherwise for the path.
    RunningName runningName(const std::string& path) const override;
    std::vector<RunningName> runningNames(const std::vector<std::string>& paths) const override {
        return RunningNamesOneByOne(*this, paths);
    }
    std::optional<std::vector<RunningName>> processNamesFor(
        const std::vector<RunningName>&) override {
        return processNames();
    }
    // Counted, then left to the toolkit's player.
    bool playAlarm(const std::string&) override {
        ++alarmsPlayed;
        return false;
    }
    bool isCloseOfHiddenWindow(const char*, const void*) const override { return false; }
    OpenResult open(const std::string& path, const std::string& folder) override;
    bool replaceFile(const std::string& path, const std::string& bytes,
                     std::string& reason) override;
    // Appends for real (tests read the record back), unless failAppend says the disk is full.
    bool appendToFile(const std::string& path, const std::string& header, const std::string& bytes,
                      std::string& reason) override;
    // Locks kept in this process, shared by every FakePlatform (two copies of the program in
    // one test); the lock file's bytes are real. `lockRefused` refuses every lock.
    std::unique_ptr<FileLock> lockFile(const std::string& path, int waitMilliseconds,
                                       std::string& reason) override;
    // The size and the bytes' hash: any change of the bytes changes it (but with
    // blindStamps, as a file system whose times are too coarse for two saves in a row).
    FileStamp fileStamp(const std::string& path) const override;
    std::string computerName() const override { return computer; }
    std::string userName() const override { return user; }

    static std::string HostSeparators() {
        const char preferred = static_cast<char>(std::filesystem::path::preferred_separator);
        return preferred == '/' ? "/" : std::string{preferred, '/', ':'};
    }

    bool lockHeld(const std::string& name) const { return heldLocks_->count(name) > 0; }

    std::string exePath = "/opt/tresmon/tresmon";
    RegionalFormats formats;
    // The host's own, so paths of real temporary folders split as they should.
    std::string separators = HostSeparators();

    // Process list: nothing means the snapshot fails.
    std::optional<std::vector<RunningName>> processes = std::vector<RunningName>{};
    std::map<std::string, RunningName> namedAs;  // runningName() of these paths
    int snapshots = 0;                           // snapshots taken
    struct OpenCall {
        std::string path;
        std::string folder;
    };
    std::vector<OpenCall> opened;
    std::set<std::string> failingPaths;  // open() of these fails with "arquivo não encontrado"
    bool audioOutput = true;             // hasAudioOutput()
    bool failReplaceFile = false;        // replaceFile() fails and leaves the file alone
    bool failAppend = false;             // appendToFile() fails: a full disk
    bool lockRefused = false;            // lockFile() fails: another copy holds it
    bool blindStamps = false;            // fileStamp() tells only that a file is there
    std::string computer = "RECEPCAO-01";
    std::string user = "clerk";
    int filesReplaced = 0;  // successful replaceFile() calls
    int alarmsPlayed = 0;   // playAlarm() calls

private:
    std::shared_ptr<std::set<std::string>> heldLocks_ = std::make_shared<std::set<std::string>>();
};

}  // namespace platform
