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
// its #! line the script's file name (the kernel records it as the command name, `comm`, while
// the executable is the interpreter); where the executable link is hidden, the command name.
// None for a kernel thread. The command line is read only where it decides, into `cmdline`.
std::string ProcessName(const std::string& procDir, const std::string& comm,
                        std::optional<std::string>& cmdline) {
    const auto commandLine = [&]() -> const std::string& {
        if (!cmdline) cmdline = ReadSmallFile(procDir + "/cmdline");
        return *cmdline;
    };
    const std::string exe = ExecutableLinkName(procDir);
    // No executable and no command line: a kernel thread (or a zombie), which runs nothing.
    if (exe.empty() && commandLine().empty()) return {};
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

// What a process's stat line tells: its command name, whether it runs (a zombie runs nothing),
// its session, and when it started (with its id, what names this one process).
struct ProcessStat {
    std::string comm;
    bool zombie = false;
    int session = 0;
    unsigned long long started = 0;
};

std::optional<ProcessStat> ParseStat(const std::string& line) {
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open ||
        close + 2 >= line.size())
        return std::nullopt;
    ProcessStat stat;
    stat.comm = line.substr(open + 1, close - open - 1);
    stat.zombie = line[close + 2] == 'Z';
    // Fields from the state (3) on, blank-separated: the session is 6th, the start time 22nd.
    const char* at = line.c_str() + close + 2;
    for (int field = 3; field <= 22 && *at != '\0'; ++field) {
        if (field == 6) stat.session = std::atoi(at);
        if (field == 22) stat.started = std::strtoull(at, nullptr, 10);
        at = std::strchr(at, ' ');
        if (at == nullptr) break;
        ++at;
    }
    return stat;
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
    ++scan_;
    while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        const std::string procDir = std::string("/proc/") + entry->d_name;
        // One file a process: its stat line, and its owner from the open file.
        const int fd = ::open((procDir + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat owner {};
        const bool owned = ::fstat(fd, &owner) == 0;
        char line[1024];
        ssize_t n;
        while ((n = ::read(fd, line, sizeof line - 1)) < 0 && errno == EINTR) {
        }
        ::close(fd);
        if (!owned || n <= 0) continue;
        const std::optional<ProcessStat> stat = ParseStat(std::string(line, std::size_t(n)));
        if (!stat || stat->zombie) continue;
        if (!sessions_.empty()) liveSessions.insert(stat->session);
        // Only this desk's: this user's processes and the system's services. A program another
        // user runs under the same name does not stand in for ours.
        if (owner.st_uid != user_ && owner.st_uid >= kFirstUserId) continue;
        // A process's names are worked out when it is first seen, and again when it runs
        // another program (its command name changes): a pass over processes seen before
        // reads nothing more.
        SeenProcess& seen = seen_[std::atoi(entry->d_name)];
        seen.scan = scan_;
        std::optional<std::string> cmdline;
        if (seen.started != stat->started || seen.comm != stat->comm || !seen.known) {
            seen = {scan_,
                    stat->started,
                    stat->comm,
                    true,
                    ProcessName(procDir, stat->comm, cmdline),
                    std::nullopt};
        }
        if (seen.name.empty()) continue;
        names.push_back(seen.name);
        if (!withScripts) continue;
        if (!seen.script) {
            if (!cmdline) cmdline = ReadSmallFile(procDir + "/cmdline");
            seen.script = ScriptName(procDir, *cmdline);
        }
        if (!seen.script->empty()) names.push_back(*seen.script);
    }
    for (auto it = seen_.begin(); it != seen_.end();)
        it = it->second.scan == scan_ ? std::next(it) : seen_.erase(it);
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
    return runningNames({path}).front();
}

std::vector<std::string> PosixPlatform::runningNames(const std::vector<std::string>& paths) const {
    listedFiles_.BeginLooks();
    std::vector<std::string> names;
    names.reserve(paths.size());
    for (const std::string& path : paths)
        names.push_back(
            listedFiles_.NameOf(path.empty() || path[0] != '/' ? WholePath(path) : path));
    return names;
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
