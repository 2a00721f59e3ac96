#pragma once

#include <map>
#include <string>

#include "platform/Platform.h"

namespace platform {

// How long a save keeps trying a file that another program holds.
constexpr unsigned kReplaceRetryMilliseconds = 2000;
// The record is appended to before a call's box shows: a spreadsheet holding it open costs the
// box no more than this, and the line waits for the next write.
constexpr unsigned kAppendRetryMilliseconds = 250;

class WindowsPlatform : public Platform {
public:
    WindowsPlatform() = default;
    WindowsPlatform(const WindowsPlatform&) = delete;
    WindowsPlatform& operator=(const WindowsPlatform&) = delete;
    ~WindowsPlatform() override;

    std::string executablePath() const override;
    std::unique_ptr<InstanceLock> acquireInstanceLock(const std::string& name) override;
    RegionalFormats regionalFormats() const override;
    LocalTime localNow() const override;
    std::string pathSeparators() const override { return "\\:"; }
    bool replaceFile(const std::string& path, const std::string& bytes,
                     std::string& reason) override;
    bool appendToFile(const std::string& path, const std::string& header, const std::string& bytes,
                      std::string& reason) override;
    std::unique_ptr<FileLock> lockFile(const std::string& path, int waitMilliseconds,
                                       std::string& reason) override;
    FileStamp fileStamp(const std::string& path) const override;
    std::string computerName() const override;
    std::string userName() const override;
    std::string executableFilter() const override { return "Executáveis (*.exe)"; }
    std::optional<std::vector<RunningName>> processNames() override;
    std::optional<std::vector<RunningName>> processNamesFor(
        const std::vector<RunningName>&) override {
        return processNames();
    }
    RunningName runningName(const std::string& path) const override;
    std::vector<RunningName> runningNames(const std::vector<std::string>& paths) const override {
        return RunningNamesOneByOne(*this, paths);
    }
    OpenResult open(const std::string& path, const std::string& folder) override;
    bool playAlarm(const std::string& wavPath) override;
    bool hasAudioOutput() const override;
    bool isCloseOfHiddenWindow(const char* eventType, const void* message) const override;

private:
    // The command processors this back end started for batch files, by listed path: Windows
    // tells no other process's command line, so a batch file counts as running while its own
    // start runs.
    std::map<std::string, void*> batchProcesses_;
    // The job each listed path was started in, by the path as listed.
    std::map<std::string, void*> jobs_;
    // What each listed shortcut points to, with the shortcut as it was then (size and time of
    // its last write): a shortcut is read again only when it changed.
    struct KnownShortcut {
        unsigned long long size = 0, written = 0;
        std::string name;
    };
    mutable std::map<std::string, KnownShortcut> shortcuts_;
};

// A Windows date or time pattern ("dd/MM/yyyy", "HH:mm:ss", "h:mm:ss tt") in the program's
// own syntax.
std::string PatternFromWindows(const std::string& windowsPattern);

}  // namespace platform
