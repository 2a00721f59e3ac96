#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/Platform.h"

// A data file that other copies of the program (another Windows account's session, another
// display) read and change too. Every change is made under the lock of a lock file beside it
// ("<file>.lock"), on the file as it is then: whoever holds the lock reads the file again when
// it changed since this copy last read or wrote it, applies its change and saves. The lock file
// counts the saves made under it; with the data file's stamp that tells a copy, by a look and
// without the lock, whether what it holds is still the latest.
class SharedFile {
public:
    // How long a change waits for another copy's: a change holds the lock for a read and a
    // save, well under this.
    static constexpr int kEsperaMs = 5000;

    // The lock could not be had: the reason, in the clerk's words.
    class Ocupado : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    SharedFile(platform::Platform& platform, std::string path);

    const std::string& Path() const { return path_; }
    std::string LockPath() const { return path_ + ".lock"; }

    // Whether the file changed since this copy last read or wrote it (or it never did).
    bool Mudou() const;

    // The lock, held for one change.
    class Trava {
    public:
        // The file changed since this copy last read or wrote it.
        bool Mudou() const;
        // This copy has just read the file, as it is under the lock.
        void Lido();
        // This copy has just saved the file: the count goes up, so the others read it again.
        void Gravado();

    private:
        friend class SharedFile;
        Trava(SharedFile& file, std::unique_ptr<platform::FileLock> lock);
        SharedFile& file_;
        std::unique_ptr<platform::FileLock> lock_;
        std::uint64_t count_;
    };

    // Throws Ocupado when another copy holds it past the wait, or the lock file cannot be made.
    Trava Travar();

    // Forgets what this copy read: the next look finds the file changed.
    void Esquecer() { known_.reset(); }

private:
    struct Versao {
        std::uint64_t count = 0;
        platform::FileStamp stamp;
        bool operator==(const Versao&) const = default;
    };
    Versao Agora(std::uint64_t count) const;
    static std::uint64_t Count(const std::string& text);

    platform::Platform& platform_;
    std::string path_;
    std::unique_ptr<Versao> known_;
};
