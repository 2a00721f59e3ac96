// Process snapshot from /proc and detached starts, for the watchdog.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>

#include "platform/posix/PosixPlatform.h"

namespace platform {

namespace {

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A /proc file is read at every pass for every process: plain system calls, no stream.
std::string ReadSmallFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(fd);
    return bytes;
}

std::string ExecutableLinkName(const std::string& procDir) {
    char buf[4096];
    const ssize_t n = ::readlink((procDir + "/exe").c_str(), buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string target(buf, static_cast<std::size_t>(n));
    static const std::string kDeleted = " (deleted)";
    if (target.size() > kDeleted.size() &&
        target.compare(target.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
        target.resize(target.size() - kDeleted.size());
    return BaseName(target);
}

// The name a process counts under: its executable's file name; for a script started through
// its #! line the script's file name (the kernel records it as the command name, while the
// executable is the interpreter); where the executable link is hidden, the command name. None
// for a zombie. The command line is read only where it decides, into `cmdline`.
std::string ProcessName(const std::string& procDir, std::optional<std::string>& cmdline) {
    const auto commandLine = [&]() -> const std::string& {
        if (!cmdline) cmdline = ReadSmallFile(procDir + "/cmdline");
        return *cmdline;
    };
    const std::string exe = ExecutableLinkName(procDir);
    // No executable and no command line: a zombie (or a kernel thread), which runs nothing.
    if (exe.empty() && commandLine().empty()) return {};
    std::string comm = ReadSmallFile(procDir + "/comm");
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    if (exe.empty()) return comm;
    if (comm.empty() || exe.compare(0, comm.size(), comm) == 0) return exe;
    const std::string& args = commandLine();
    std::size_t start = args.find('\0');
    for (int arg = 1; arg <= 3 && start != std::string::npos && start + 1 < args.size(); ++arg) {
        const std::size_t end = args.find('\0', start + 1);
        const std::string name = BaseName(args.substr(start + 1, end - start - 1));
        if (name.compare(0, comm.size(), comm) == 0) return name;
        start = end;
    }
    return exe;
}

// The script a process runs, by the name runningName() gives it: its command line's first
// argument that is no option, made whole against the process's working folder when it is
// relative (a script started by hand as "./leitor.sh"). An interpreter gets the script that
// way, through env too.
std::string ScriptName(const std::string& procDir, const std::string& cmdline) {
    std::size_t start = cmdline.find('\0');
    while (start != std::string::npos && start + 1 < cmdline.size()) {
        const std::size_t end = cmdline.find('\0', start + 1);
        const std::string arg = cmdline.substr(start + 1, end - start - 1);
        if (arg.empty()) return {};
        if (arg[0] == '-') {
            start = end;
            continue;
        }
        if (arg[0] == '/') return "#!" + arg;
        char cwd[4096];
        const ssize_t n = ::readlink((procDir + "/cwd").c_str(), cwd, sizeof cwd - 1);
        if (n <= 0) return {};
        return "#!" + (std::filesystem::path(std::string(cwd, static_cast<std::size_t>(n))) / arg)
                          .lexically_normal()
                          .string();
    }
    return {};
}

// The session of a process that runs: field 6 of its stat line; nothing for a zombie.
std::optional<int> LiveSession(const std::string& procDir) {
    const std::string stat = ReadSmallFile(procDir + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z')
        return std::nullopt;
    int field = 3;  // the state
    std::size_t at = close + 2;
    while (field < 6 && at != std::string::npos) {
        at = stat.find(' ', at);
        if (at != std::string::npos) ++at;
        ++field;
    }
    if (at == std::string::npos) return std::nullopt;
    return std::atoi(stat.c_str() + at);
}

std::string WholePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
    return std::string(cwd) + "/" + path;
}

std::string Reason(int error) {
    switch (error) {
        case ENOENT:
            return "arquivo não encontrado";
        case EACCES:
        case EPERM:
            return "acesso negado";
        case ENOEXEC:
            return "formato de executável inválido";
        case ENOTDIR:
            return "caminho inválido";
        case ENAMETOOLONG:
            return "caminho longo demais";
        case ENOMEM:
        case EAGAIN:
            return "memória insuficiente";
        default:
            return "erro " + std::to_string(error);
    }
}

// Starts argv[0] with `folder` as working directory, in a new session, reparented to init so
// that nothing of ours waits for it. Returns 0 or the errno of what failed.
int SpawnDetached(const std::vector<std::string>& args, const std::string& folder, bool searchPath,
                  int& session) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return errno;
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return error;
    }
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // Our standard streams are not the started program's business.
        if (const int null = ::open("/dev/null", O_RDWR); null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            if (null > 2) ::close(null);
        }
        // Only the standard streams go to the started program: whatever else this process
        // holds, or inherited from what started it, closes at the exec.
        if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
            for (int fd = 3; fd < 65536; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        int error = 0;
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) error = errno;
        if (error == 0) {
            if (searchPath)
                ::execvp(argv[0], argv.data());
            else
                ::execv(argv[0], argv.data());
            error = errno;
        }
        [[maybe_unused]] const ssize_t w = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    session = child;  // the session the child made is named after it
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (n == static_cast<ssize_t>(sizeof error)) return error;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return EAGAIN;
    return 0;
}

}  // namespace

std::optional<std::vector<std::string>> PosixPlatform::processNames() {
    return ScanProcesses(true);
}

// A script is known by its command line; without one wanted, most command lines go unread.
std::optional<std::vector<std::string>> PosixPlatform::processNamesFor(
    const std::vector<std::string>& wanted) {
    const bool scripts = std::any_of(wanted.begin(), wanted.end(), [](const std::string& name) {
        return name.rfind("#!", 0) == 0;
    });
    return ScanProcesses(scripts);
}

std::optional<std::vector<std::string>> PosixPlatform::ScanProcesses(bool withScripts) {
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return std::nullopt;
    std::vector<std::string> names;
    std::set<int> liveSessions;
    while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        const std::string procDir = std::string("/proc/") + entry->d_name;
        if (!sessions_.empty())
            if (const std::optional<int> session = LiveSession(procDir))
                liveSessions.insert(*session);
        // Only this desk's: this user's processes and the system's services. A program another
        // user runs under the same name does not stand in for ours.
        struct stat owner {};
        if (::stat(procDir.c_str(), &owner) != 0) continue;
        if (owner.st_uid != user_ && owner.st_uid >= kFirstUserId) continue;
        std::optional<std::string> cmdline;
        std::string name = ProcessName(procDir, cmdline);
        if (name.empty()) continue;
        names.push_back(std::move(name));
        if (!withScripts) continue;
        if (!cmdline) cmdline = ReadSmallFile(procDir + "/cmdline");
        if (std::string script = ScriptName(procDir, *cmdline); !script.empty())
            names.push_back(std::move(script));
    }
    ::closedir(proc);
    // What this program started counts as running while anything in its session runs: a
    // launcher that execs its program, or starts it in the background and ends, is not started
    // again. A session with nothing left in it is forgotten, but not in its first moments, when
    // a launcher may have ended before the program it started is listed.
    const auto now = std::chrono::steady_clock::now();
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        if (liveSessions.count(it->second.id) != 0) {
            names.push_back(runningName(it->first));
        } else if (now - it->second.started > std::chrono::seconds(2)) {
            it = sessions_.erase(it);
            continue;
        }
        ++it;
    }
    return names;
}

std::string PosixPlatform::runningName(const std::string& path) const {
    const std::string whole = WholePath(path);
    struct stat st {};
    if (::lstat(whole.c_str(), &st) != 0) return BaseName(path);  // nothing there to read
    // A link runs as its target, which may change without the link: resolved at every look.
    if (S_ISLNK(st.st_mode)) {
        if (char* target = ::realpath(whole.c_str(), nullptr)) {
            // A link to a script runs the script, by the path it was started with.
            const std::string name = BaseName(target);
            ::free(target);
            if (const int fd = ::open(whole.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); fd >= 0) {
                char head[2] = {};
                const ssize_t n = ::read(fd, head, sizeof head);
                ::close(fd);
                if (n == 2 && head[0] == '#' && head[1] == '!') return "#!" + whole;
            }
            return name;
        }
        return BaseName(path);
    }
    // A file's name is worked out once, and again only when the file changed: a pass over a
    // long list reads no file.
    const FileStamp stamp{st.st_dev,         st.st_ino,          st.st_size,
                          st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec,
                          st.st_ctim.tv_nsec};
    if (const auto known = runningNames_.find(whole);
        known != runningNames_.end() && known->second.stamp == stamp)
        return known->second.name;
    std::string name = BaseName(path);
    // A script runs as its interpreter, with the path it was started by on the command line.
    if (const int fd = ::open(whole.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); fd >= 0) {
        char head[2] = {};
        const ssize_t n = ::read(fd, head, sizeof head);
        ::close(fd);
        if (n == 2 && head[0] == '#' && head[1] == '!') name = "#!" + whole;
    }
    runningNames_[whole] = {stamp, name};
    return name;
}

OpenResult PosixPlatform::open(const std::string& path, const std::string& folder) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {false, Reason(errno)};
    // The start changes directory first, so a relative path must be made whole here.
    const std::string whole = WholePath(path);
    int session = 0;
    if (S_ISREG(st.st_mode) && ::access(whole.c_str(), X_OK) == 0) {
        if (const int error = SpawnDetached({whole}, folder, false, session))
            return {false, Reason(error)};
    } else if (const int error = SpawnDetached({"xdg-open", whole}, folder, true, session)) {
        if (error == ENOENT) return {false, "nenhum programa para abrir o arquivo"};
        return {false, Reason(error)};
    }
    sessions_[path] = {session, std::chrono::steady_clock::now()};
    return {};
}

}  // namespace platform
