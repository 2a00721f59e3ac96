/*
 * Wraps the back end that CreatePlatform builds so that a test can place the program's executable
 * in a folder of its choosing. executablePath is built from that folder. Every other member passes
 * its arguments straight to the real back end and returns its answer unchanged. The wrapper owns
 * that back end for its whole life, so every forwarded call reaches the same instance.
 */
#pragma once

#include <memory>
#include <string>

#include "base/uFuncao.h"
#include "platform/CreatePlatform.h"

// The real back end of this build, as if the program's executable stood in `folder`: every
// answer but the executable's path is the real one's (each member is the interface's to
// forward, so none is left to a default).
class PlatformInFolder : public platform::Platform {
public:
    // The real back end is created here, before any member can forward to it; the folder is moved
    // into place.
    explicit PlatformInFolder(std::string folder)
        : real_(platform::CreatePlatform()), folder_(std::move(folder)) {}

    std::string executablePath() const override {
        // The file name matches the one CopyProgramTo gives the copied program, and it is joined
        // with the separators the real back end reports, so the path takes the platform's own
        // form.
        return JoinPath(folder_, "tresmon", real_->pathSeparators());
    }
    std::unique_ptr<platform::InstanceLock> acquireInstanceLock(const std::string& name) override {
        return real_->acquireInstanceLock(name);
    }
    platform::RegionalFormats regionalFormats() const override { return real_->regionalFormats(); }
    platform::LocalTime localNow() const override { return real_->localNow(); }
    std::string pathSeparators() const override { return real_->pathSeparators(); }
    std::string executableFilter() const override { return real_->executableFilter(); }
    std::optional<std::vector<platform::RunningName>> processNames() override {
        return real_->processNames();
    }
    std::optional<std::vector<platform::RunningName>> processNamesFor(
        const std::vector<platform::RunningName>& wanted) override {
        return real_->processNamesFor(wanted);
    }
    platform::RunningName runningName(const std::string& path) const override {
        return real_->runningName(path);
    }
    std::vector<platform::RunningName> runningNames(
        const std::vector<std::string>& paths) const override {
        return real_->runningNames(paths);
    }
    // Any failure text in reason is written by the real back end; the wrapper adds nothing to it.
    bool replaceFile(const std::string& path, const std::string& bytes,
                     std::string& reason) override {
        return real_->replaceFile(path, bytes, reason);
    }
    bool appendToFile(const std::string& path, const std::string& header, const std::string& bytes,
                      std::string& reason) override {
        return real_->appendToFile(path, header, bytes, reason);
    }
    // The returned lock, and with it ownership, comes straight from the real back end; the wait
    // time passes through unchanged.
    std::unique_ptr<platform::FileLock> lockFile(const std::string& path, int waitMilliseconds,
                                                 std::string& reason) override {
        return real_->lockFile(path, waitMilliseconds, reason);
    }
    platform::FileStamp fileStamp(const std::string& path) const override {
        return real_->fileStamp(path);
    }
    std::string computerName() const override { return real_->computerName(); }
    std::string userName() const override { return real_->userName(); }
    bool playAlarm(const std::string& wavPath) override { return real_->playAlarm(wavPath); }
    bool hasAudioOutput() const override { return real_->hasAudioOutput(); }
    // The raw event pointers are handed on untouched; the wrapper never reads them.
    bool isCloseOfHiddenWindow(const char* eventType, const void* message) const override {
        return real_->isCloseOfHiddenWindow(eventType, message);
    }
    platform::OpenResult open(const std::string& path, const std::string& folder) override {
        return real_->open(path, folder);
    }

private:
    // Every member uses it, including executablePath for the separators.
    std::unique_ptr<platform::Platform> real_;
    // Only executablePath reads it.
    std::string folder_;
};
