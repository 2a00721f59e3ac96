#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/RunningName.h"

namespace platform {

// The user's regional date and time patterns, in the program's own pattern syntax.
struct RegionalFormats {
    std::string shortDate = "dd/mm/yyyy";
    std::string longTime = "hh:nn:ss";
    char dateSeparator = '/';
    char timeSeparator = ':';
};

// Formats from patterns written with their separators ("dd.mm.yyyy", "hh:nn:ss"): the first
// character that is no pattern letter is the separator, which becomes "/" or ":".
RegionalFormats RegionalFormatsFrom(std::string shortDate, std::string longTime);

// A moment of the local wall clock, as the operating system gives it.
struct LocalTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Held for as long as this instance owns the single-instance marker.
class InstanceLock {
public:
    virtual ~InstanceLock() = default;
};

// Held while this process has a lock file's lock; released when destroyed, and by the system
// when the process ends, however it ends: a lock never outlives its holder.
class FileLock {
public:
    virtual ~FileLock() = default;
    // The lock file's own bytes, read and written in place through the held lock (a file put in
    // its place would be one nobody holds).
    virtual std::string contents() = 0;
    virtual bool setContents(const std::string& bytes) = 0;
};

// What the file system tells of one version of a file: any save (a replace or a write in
// place) changes it. `exists` false for a file that is not there.
struct FileStamp {
    bool exists = false;
    std::uint64_t id = 0;  // which file: a replace makes a new one
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // in the system's own units, compared only
    bool operator==(const FileStamp&) const = default;
};

// What became of a request to open a file.
struct OpenResult {
    bool ok = true;
    std::string reason;  // in Portuguese, for the log, when !ok
};

// Every operating-system call of the program goes through this interface, but for reading whole
// files, which the standard library does alike everywhere (base/FileIO).
// Every member is for each back end and test double to answer: none has a default that a new
// implementation could take without saying so.
class Platform {
public:
    virtual ~Platform() = default;

    // Full path of the running executable.
    virtual std::string executablePath() const = 0;

    // Takes the marker named `name` for the current user and desktop session. Returns null
    // when another live instance holds it. Atomic, and a marker of a dead process never blocks.
    virtual std::unique_ptr<InstanceLock> acquireInstanceLock(const std::string& name) = 0;

    virtual RegionalFormats regionalFormats() const = 0;

    // The wall clock, in local time.
    virtual LocalTime localNow() const = 0;

    // Path separators of the platform: the last one splits a path into folder and file name.
    virtual std::string pathSeparators() const = 0;

    // The file-open dialog's filter for programs, e.g. "Executáveis (*.exe)".
    virtual std::string executableFilter() const = 0;

    // What the running processes count as: each process's executable file name, and for a
    // process that runs a script, that script; where only the kernel's cut command name tells a
    // process, that. Only this desk's processes (this user's and the system's services'); a
    // zombie counts as nothing. What this program started counts as running while a process
    // it left in that program's session (or job) runs, by runningName() of the started path.
    // Nothing when the processes cannot be read. Read afresh at every call: nothing is kept
    // between calls but what this program started.
    virtual std::optional<std::vector<RunningName>> processNames() = 0;

    // The same, for a caller that looks only for `wanted`: a back end may leave out what none
    // of them could be, as the scripts interpreters run when no script is wanted.
    virtual std::optional<std::vector<RunningName>> processNamesFor(
        const std::vector<RunningName>& wanted) = 0;

    // What a program started from `path` counts as running: its file name; for a link, its
    // target's; for a script, the script. Looked at afresh at every call.
    virtual RunningName runningName(const std::string& path) const = 0;
    // runningName() of each path, as one pass asks for them (RunningNamesOneByOne where a back
    // end has nothing to share between them).
    virtual std::vector<RunningName> runningNames(const std::vector<std::string>& paths) const = 0;

    // Replaces the file at `path` with `bytes` so that a crash at any moment leaves either the
    // old file or the new one: a temporary file beside it, flushed to disk, renamed over it.
    // Returns false, with the reason, when that fails; the old file is then untouched.
    virtual bool replaceFile(const std::string& path, const std::string& bytes,
                             std::string& reason) = 0;

    // Plays a sound file four times, one second apart, each start cutting off the one before,
    // without blocking the caller. False when this back end leaves sound to the toolkit.
    virtual bool playAlarm(const std::string& wavPath) = 0;

    // Whether the machine has a device to play sound on; without one every alert is silent.
    virtual bool hasAudioOutput() const = 0;

    // Whether a message of the window system's (as the toolkit's native event filter gets it)
    // asks a hidden window of the program to close: a polite "end" from outside (taskkill
    // without /f) reaches the hidden windows that stand for the tray icon and the
    // single-instance marker, which would go with it. False where closes come otherwise.
    virtual bool isCloseOfHiddenWindow(const char* eventType, const void* message) const = 0;

    // The computer's name and the desk's user's (login) name, for the record of events; ""
    // when the system does not tell.
    virtual std::string computerName() const = 0;
    virtual std::string userName() const = 0;

    // Appends the whole lines `bytes` to the file at `path` (made when missing) and flushes
    // them to disk before returning, so a crash right after leaves them there. `header` goes
    // first into a file that is missing or empty; a line feed goes first after a last line a
    // crash left unended. Another process appending to the same file (another copy of the
    // program) never writes between that look at the file's end and the bytes' last: each
    // append lands whole. False, with the reason, when that fails; what the file held stays.
    virtual bool appendToFile(const std::string& path, const std::string& header,
                              const std::string& bytes, std::string& reason) = 0;

    // Takes the lock of the lock file at `path` (made when missing) for this process alone,
    // waiting up to `waitMilliseconds` while another process holds it. Null, with the reason,
    // when it could not be had. The lock is the system's, not a marker: a holder that dies
    // leaves it free at once.
    virtual std::unique_ptr<FileLock> lockFile(const std::string& path, int waitMilliseconds,
                                               std::string& reason) = 0;

    // The file's stamp as it is now; a file that cannot be looked at reads as missing.
    virtual FileStamp fileStamp(const std::string& path) const = 0;

    // Opens a file the way the desktop shell does (an executable is started), detached from
    // this process, with `folder` as working directory.
    virtual OpenResult open(const std::string& path, const std::string& folder) = 0;
};

// runningName() of each path in turn.
std::vector<RunningName> RunningNamesOneByOne(const Platform& platform,
                                              const std::vector<std::string>& paths);

}  // namespace platform
