/*
 * Detects whether a file others may change was changed since this object last read or wrote it. A
 * version pairs a count kept in the lock file's contents with the platform's stamp of the file;
 * known_ holds the last one seen. A Trava holds the lock, and Lido or Gravado record the version
 * as known.
 */
#include "base/SharedFile.h"

#include <charconv>

#include "base/FileIO.h"

SharedFile::SharedFile(platform::Platform& platform, std::string path)
    : platform_(platform), path_(std::move(path)) {}

std::uint64_t SharedFile::Count(const std::string& text) {
    std::uint64_t count = 0;
    // Empty or non-numeric text leaves the count at 0.
    std::from_chars(text.data(), text.data() + text.size(), count);
    return count;
}

SharedFile::Versao SharedFile::Agora(std::uint64_t count) const {
    return {count, platform_.fileStamp(path_)};
}

bool SharedFile::Mudou() const {
    if (!known_) return true;
    // Read without the lock: a count caught half written only reads as a change.
    return !(Agora(Count(ReadFileBytes(LockPath()).value_or(""))) == *known_);
}

SharedFile::Trava SharedFile::Travar() {
    std::string reason;
    std::unique_ptr<platform::FileLock> lock = platform_.lockFile(LockPath(), kEsperaMs, reason);
    if (!lock) throw Ocupado("O arquivo " + path_ + " não pôde ser reservado (" + reason + ")");
    return Trava(*this, std::move(lock));
}

SharedFile::Trava::Trava(SharedFile& file, std::unique_ptr<platform::FileLock> lock)
    : file_(file), lock_(std::move(lock)), count_(Count(lock_->contents())) {}

bool SharedFile::Trava::Mudou() const {
    return !file_.known_ || !(file_.Agora(count_) == *file_.known_);
}

void SharedFile::Trava::Lido() {
    file_.known_ = std::make_unique<Versao>(file_.Agora(count_));
}

void SharedFile::Trava::Gravado() {
    // Raised before recording, so this process's own write is not later taken for a change.
    ++count_;
    // A count that could not be written still leaves the file's stamp changed.
    lock_->setContents(std::to_string(count_));
    Lido();
}
