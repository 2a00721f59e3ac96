#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/posix/PosixPlatform.h"

namespace platform {

namespace {

std::string Describe(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "acesso negado";
        case EROFS:
            return "o disco é somente leitura";
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return "disco cheio";
        case ENOENT:
        case ENOTDIR:
            return "pasta não encontrada";
        case EISDIR:
            return "o caminho é uma pasta";
        case EBUSY:
        case ETXTBSY:
            return "o arquivo está em uso por outro programa";
        case ELOOP:
            return "link simbólico em ciclo";
        default:
            return "erro " + std::to_string(error) + " (" + std::strerror(error) + ")";
    }
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a path names: a symbolic link is followed to its target, also a target yet to be
// made, so a save replaces the target and leaves the link in place.
bool FollowLinks(std::string path, std::string& target, std::string& reason) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = path;
            return true;
        }
        std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) {
            reason = Describe(errno);
            return false;
        }
        const std::string next(buffer.data(), static_cast<std::size_t>(n));
        path = next.rfind('/', 0) == 0 ? next : FolderOf(path) + next;
    }
    reason = Describe(ELOOP);
    return false;
}

}  // namespace

bool PosixPlatform::replaceFile(const std::string& path, const std::string& bytes,
                                std::string& reason) {
    std::string target;
    if (!FollowLinks(path, target, reason)) return false;
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // Marked read-only, or not this user's to write (the owner's write bit off, another
    // user's file): refused, though the folder would let it be replaced.
    if (exists && S_ISREG(old.st_mode)) {
        const bool mayWrite = ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
        if ((old.st_mode & 0222) == 0 || (!mayWrite && old.st_uid == ::geteuid())) {
            reason = "o arquivo é somente leitura";
            return false;
        }
        if (!mayWrite) {
            reason = "sem permissão para gravar o arquivo";
            return false;
        }
    }
    // A name of this save's own: two copies of the program (two displays of one user) may
    // save at the same moment.
    static std::atomic<unsigned> saves{0};
    const std::string temporary =
        target + "." + std::to_string(::getpid()) + "." + std::to_string(++saves) + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        // The file could be written, but only over the old content, which a crash then loses:
        // refused instead.
        reason = error == EACCES || error == EPERM
                     ? "a pasta não permite criar arquivos, e sem isso a gravação não é segura"
                     : Describe(error);
        return false;
    }
    // The new file keeps the old one's permissions.
    if (exists) ::fchmod(fd, old.st_mode & 07777);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            reason = Describe(n < 0 ? errno : ENOSPC);
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    // Closed whatever the flush said.
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (synced != 0 || closed != 0) {
        reason = Describe(synced != 0 ? synced : closed);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        reason = Describe(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const std::string folder = FolderOf(target).empty() ? "." : FolderOf(target);
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

namespace {

// Waits for the lock of `fd` up to `waitMilliseconds`, looking again every few milliseconds: a
// holder that hangs makes a refusal, never a hang here.
bool LockWithin(int fd, int waitMilliseconds, std::string& reason) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            reason = Describe(errno);
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            reason = "o arquivo está em uso por outra cópia do programa";
            return false;
        }
        ::usleep(5000);
    }
}

bool WriteAll(int fd, const std::string& bytes, int& error) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

constexpr int kAppendWaitMilliseconds = 5000;

class PosixFileLock : public FileLock {
public:
    explicit PosixFileLock(int fd) : fd_(fd) {}
    ~PosixFileLock() override { ::close(fd_); }  // the lock goes with the descriptor
    std::string contents() override {
        std::string bytes;
        char buffer[4096];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(fd_, buffer, sizeof buffer, at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return bytes;
            bytes.append(buffer, static_cast<std::size_t>(n));
            at += n;
        }
    }
    bool setContents(const std::string& bytes) override {
        int error = 0;
        return ::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0 &&
               WriteAll(fd_, bytes, error);
    }

private:
    int fd_;
};

}  // namespace

bool PosixPlatform::appendToFile(const std::string& path, const std::string& header,
                                 const std::string& bytes, std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = Describe(errno);
        return false;
    }
    // Every appender takes the file's lock: the look at its end and the bytes after it are
    // one step for each of them.
    if (!LockWithin(fd, kAppendWaitMilliseconds, reason)) {
        ::close(fd);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        reason = Describe(errno);
        ::close(fd);
        return false;
    }
    std::string lead;
    char last = '\n';
    if (st.st_size == 0)
        lead = header;
    else if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
        lead.push_back('\n');  // not `= "\n"`: GCC 12 warns wrongly at -O3
    // What did go in is cut off again: a refused write leaves no half line, and one written
    // again later is not there twice.
    const auto refuse = [&](int error) {
        reason = Describe(error);
        (void)::ftruncate(fd, st.st_size);
        ::close(fd);
        return false;
    };
    int error = 0;
    if (!WriteAll(fd, lead + bytes, error)) return refuse(error);
    if (::fsync(fd) != 0) return refuse(errno);
    ::close(fd);
    return true;
}

std::unique_ptr<FileLock> PosixPlatform::lockFile(const std::string& path, int waitMilliseconds,
                                                  std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason = Describe(errno);
        return nullptr;
    }
    if (!LockWithin(fd, waitMilliseconds, reason)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PosixFileLock>(fd);
}

FileStamp PosixPlatform::fileStamp(const std::string& path) const {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    FileStamp stamp;
    stamp.exists = true;
    stamp.id =
        (static_cast<std::uint64_t>(st.st_dev) << 40) ^ static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    stamp.modified =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return stamp;
}

}  // namespace platform
