/*
 * Gives the POSIX platform its machine and user names, its own executable's path, a
 * single-instance lock per user and display, the locale's date and time patterns and the local
 * clock. acquireInstanceLock builds a file path from LockFolder, the user id and the DisplayKey of
 * SessionDisplay, then holds an exclusive flock on that file for as long as the returned
 * FlockInstanceLock lives. regionalFormats switches LC_TIME to the environment's locale only
 * during the call and restores it before returning. Every user lookup goes through user_.
 */
#include "platform/posix/PosixPlatform.h"

#include <fcntl.h>
#include <langinfo.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace platform {

namespace {

// Owns the locked descriptor: closing it in the destructor drops the flock taken on it, so the
// instance lock lasts as long as this object.
class FlockInstanceLock : public InstanceLock {
public:
    explicit FlockInstanceLock(int fd) : fd_(fd) {}
    ~FlockInstanceLock() override { ::close(fd_); }

private:
    int fd_;
};

// The home folder the system's user list gives `uid`; empty when it gives none.
std::string HomeOf(uid_t uid) {
    // An entry that does not fit in these 16384 bytes makes getpwuid_r fail, which reads here as
    // no home folder.
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return {};
    return found->pw_dir;
}

// A folder only this user can have made and only this user can write to.
bool OwnPrivateFolder(const std::string& folder, uid_t uid) {
    struct stat st {};
    // lstat rather than stat, so a link named like the folder fails S_ISDIR. The 022 mask rejects
    // group or other write: mode 0700 or 0755 passes, 0775 fails.
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid &&
           (st.st_mode & 022) == 0;
}

}  // namespace

std::string PosixPlatform::computerName() const {
    char name[256] = {};
    // One byte less than the buffer keeps the zeroed last byte as terminator even when the name is
    // cut.
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::string PosixPlatform::userName() const {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(user_, &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_name)
        return {};
    return found->pw_name;
}

std::string PosixPlatform::executablePath() const {
    std::vector<char> buf(4096);
    for (;;) {
        // readlink writes no terminator, and a result that fills the buffer may be cut, so the
        // buffer doubles (4096, 8192, …) until the length comes out shorter.
        const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) throw std::system_error(errno, std::generic_category(), "/proc/self/exe");
        if (static_cast<std::size_t>(n) < buf.size()) return std::string(buf.data(), n);
        buf.resize(buf.size() * 2);
    }
}

PosixPlatform::PosixPlatform(std::string runtimeRoot, std::string home,
                             std::optional<unsigned> user)
    : runtimeRoot_(std::move(runtimeRoot)),
      home_(std::move(home)),
      user_(user ? *user : ::getuid()) {}

std::string SessionDisplay(const char* x, const char* wayland) {
    // An empty variable counts as unset.
    if (x && *x) return x;
    if (wayland && *wayland) return wayland;
    return {};
}

std::string DisplayKey(const std::string& display) {
    std::string key = display;
    // X: [host]:number[.screen]; no host, "unix" and "localhost" are this machine, leading
    // zeros change no number, and a screen is no session.
    if (const std::size_t colon = display.rfind(':'); colon != std::string::npos) {
        std::string host = display.substr(0, colon);
        std::string number = display.substr(colon + 1);
        if (host == "unix" || host == "localhost" || host == "127.0.0.1") host.clear();
        if (const std::size_t dot = number.find('.'); dot != std::string::npos) number.resize(dot);
        // Trace for "unix:00.1": host becomes empty, number becomes "00" and then "0", so the key
        // is ":0". A display with nothing after the colon keeps an empty number, and a display
        // with no colon is left as it is.
        const std::size_t digits = number.find_first_not_of('0');
        number = digits == std::string::npos ? (number.empty() ? "" : "0") : number.substr(digits);
        key = host + ":" + number;
    }
    // The key becomes part of a file name, so no slash may stay in it.
    for (char& c : key)
        if (c == '/') c = '_';
    return key;
}

std::string PosixPlatform::LockFolder() const {
    const uid_t uid = user_;
    const std::string runtime = runtimeRoot_ + "/" + std::to_string(uid);
    if (OwnPrivateFolder(runtime, uid)) return runtime;
    // Never a shared folder such as /tmp, where another user could make it first.
    const std::string home = home_.empty() ? HomeOf(uid) : home_;
    if (home.empty())
        throw std::runtime_error("Não foi possível achar a pasta pessoal do usuário " +
                                 std::to_string(uid));
    const std::string own = home + "/.tresmon";
    // EEXIST is accepted because the folder may already be there; OwnPrivateFolder then rejects
    // one another user made or a link put in its place.
    if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("Não foi possível criar a pasta de instância " + own);
    if (!OwnPrivateFolder(own, uid))
        throw std::runtime_error("A pasta de instância " + own +
                                 " não pertence somente a este usuário");
    return own;
}

std::unique_ptr<InstanceLock> PosixPlatform::acquireInstanceLock(const std::string& name) {
    const uid_t uid = user_;
    // For name "x", uid 1000 and DISPLAY ":0.0", this is LockFolder()/x-1000-:0.lock.
    const std::string path =
        LockFolder() + "/" + name + "-" + std::to_string(uid) + "-" +
        DisplayKey(SessionDisplay(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"))) +
        ".lock";
    // CLOEXEC: programs the watchdog starts must never inherit (and so keep) the lock; NOFOLLOW:
    // a link put in its place is never followed.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) throw std::runtime_error("Não foi possível criar o arquivo de instância " + path);
    struct stat st {};
    // fstat checks the file actually opened, not the path again: it must be a regular file owned
    // by this user.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != uid) {
        ::close(fd);
        throw std::runtime_error("O arquivo de instância " + path + " pertence a outro usuário");
    }
    // LOCK_NB: a lock held by another instance returns nullptr at once instead of waiting, while
    // every other failure throws.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FlockInstanceLock>(fd);
}

// Characters outside conversions are copied, a trailing '%' is kept, an E, O or '-' modifier is
// skipped, and conversions with no match are dropped. "%d/%m/%Y" becomes "dd/mm/yyyy" and "%l:%M
// %p" becomes "h:nn ampm".
std::string PatternFromStrftime(const std::string& p) {
    std::string r;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] != '%' || i + 1 == p.size()) {
            r += p[i];
            continue;
        }
        char c = p[++i];
        if ((c == 'E' || c == 'O' || c == '-') && i + 1 < p.size()) c = p[++i];
        switch (c) {
            case 'd':
                r += "dd";
                break;
            case 'e':
                r += "d";
                break;
            case 'm':
                r += "mm";
                break;
            case 'y':
                r += "yy";
                break;
            case 'Y':
                r += "yyyy";
                break;
            case 'H':
                r += "hh";
                break;
            case 'k':
                r += "h";
                break;
            case 'I':
                r += "hh";
                break;
            case 'l':
                r += "h";
                break;
            case 'M':
                r += "nn";
                break;
            case 'S':
                r += "ss";
                break;
            case 'p':
                r += "ampm";
                break;
            case 'D':
                r += "mm/dd/yy";
                break;
            case 'T':
                r += "hh:nn:ss";
                break;
            case 'R':
                r += "hh:nn";
                break;
            case 'r':
                r += "hh:nn:ss ampm";
                break;
            case '%':
                r += '%';
                break;
            default:
                break;
        }
    }
    return r;
}

RegionalFormats PosixPlatform::regionalFormats() const {
    const char* previous = std::setlocale(LC_TIME, nullptr);
    const std::string saved = previous ? previous : "C";
    const char* locale = std::setlocale(LC_TIME, "");
    const std::string name = locale ? locale : "C";
    // Without a configured locale the desk still gets the Brazilian patterns it expects.
    const bool plainC = name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
    RegionalFormats f;
    if (!plainC)
        f = RegionalFormatsFrom(PatternFromStrftime(::nl_langinfo(D_FMT)),
                                PatternFromStrftime(::nl_langinfo(T_FMT)));
    std::setlocale(LC_TIME, saved.c_str());
    return f;
}

LocalTime PosixPlatform::localNow() const {
    // tm_year counts from 1900 and tm_mon from 0, hence the additions; tv_usec / 1000 gives
    // milliseconds from 0 to 999.
    struct timeval tv {};
    ::gettimeofday(&tv, nullptr);
    struct tm local {};
    const time_t seconds = tv.tv_sec;
    ::localtime_r(&seconds, &local);
    // A leap second reads as the second before it.
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec > 59 ? 59 : local.tm_sec,
            static_cast<int>(tv.tv_usec / 1000)};
}

}  // namespace platform
