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
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/posix/PosixPlatform.h"

namespace platform {

namespace {

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A /proc file is read at every pass for every process: plain system calls, no stream. A
// process that ends under the read leaves what was read, or nothing.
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

// The executable's path; empty where the link cannot be read (another user's process).
std::string ExecutableLink(const std::string& procDir) {
    char buf[4096];
    const ssize_t n = ::readlink((procDir + "/exe").c_str(), buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string target(buf, static_cast<std::size_t>(n));
    static const std::string kDeleted = " (deleted)";
    if (target.size() > kDeleted.size() &&
        target.compare(target.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
        target.resize(target.size() - kDeleted.size());
    return target;
}

// The command line's arguments.
std::vector<std::string> Arguments(const std::string& cmdline) {
    std::vector<std::string> args;
    for (std::size_t start = 0; start < cmdline.size();) {
        const std::size_t end = cmdline.find('\0', start);
        args.push_back(cmdline.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return args;
}

// The kernel keeps a command name of at most this many bytes: a longer one is cut.
constexpr std::size_t kCommandNameBytes = 15;

// What a process's status file tells: its command name, whether it runs (a zombie runs
// nothing), its real user and its session.
struct ProcessStatus {
    std::string comm;
    bool zombie = false;
    bool hasUser = false;
    unsigned user = 0;
    int session = 0;
};

// The command name as status escapes it ("\n", "\\").
std::string Unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return out;
}

ProcessStatus ParseStatus(const std::string& text) {
    ProcessStatus status;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        const auto value = [&](std::string_view key) -> std::optional<std::string_view> {
            if (line.substr(0, key.size()) != key) return std::nullopt;
            std::string_view rest = line.substr(key.size());
            while (!rest.empty() && (rest.front() == '\t' || rest.front() == ' '))
                rest.remove_prefix(1);
            return rest;
        };
        if (const auto name = value("Name:")) {
            status.comm = Unescaped(std::string(*name));
        } else if (const auto state = value("State:")) {
            status.zombie = !state->empty() && state->front() == 'Z';
        } else if (const auto uid = value("Uid:")) {
            // Real, effective, saved and file-system ids: the first is who runs it.
            status.hasUser = !uid->empty();
            status.user =
                static_cast<unsigned>(std::strtoul(std::string(*uid).c_str(), nullptr, 10));
        } else if (const auto sid = value("NSsid:")) {
            status.session = std::atoi(std::string(*sid).c_str());
        }
        start = end + 1;
    }
    return status;
}

// A process's session from its stat line (6th field), for kernels whose status lacks it.
int SessionFromStat(const std::string& procDir) {
    const std::string line = ReadSmallFile(procDir + "/stat");
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    const char* at = line.c_str() + close + 2;
    for (int field = 3; field < 6 && at != nullptr; ++field) {
        at = std::strchr(at, ' ');
        if (at != nullptr) ++at;
    }
    return at != nullptr ? std::atoi(at) : 0;
}

// What a process counts as: its executable's file name; for a script started through its #!
// line, the script's file name (the kernel records it as the command name while the executable
// is the interpreter). Where the executable cannot be read (another user's process), the
// command line's first argument when it is the command name in full, else the command name,
// cut as the kernel cuts it. Nothing for a kernel thread.
// The command line is read only where it decides.
std::optional<RunningName> ProgramName(const std::string& procDir, const std::string& comm,
                                       const std::function<const std::string&()>& cmdline) {
    const std::string exe = BaseName(ExecutableLink(procDir));
    if (!comm.empty() && exe.compare(0, comm.size(), comm) == 0) return exe;
    const std::vector<std::string> args = Arguments(cmdline());
    if (exe.empty()) {
        // No executable and no command line: a kernel thread, which runs nothing.
        if (args.empty()) return std::nullopt;
        const std::string first = BaseName(args.front());
        if (!first.empty() && first.compare(0, comm.size(), comm) == 0) return first;
        if (comm.size() >= kCommandNameBytes) return RunningName::Cut(comm);
        return comm;
    }
    if (comm.empty()) return exe;
    for (std::size_t arg = 1; arg <= 3 && arg < args.size(); ++arg) {
        const std::string name = BaseName(args[arg]);
        if (name.compare(0, comm.size(), comm) == 0) return name;
    }
    return exe;
}

// The script a process runs, by the name runningName() gives it: its command line's first
// argument that is no option, made whole against the process's working folder when it is
// relative (a script started by hand as "./leitor.sh"). An interpreter gets the script that
// way, through env too.
std::optional<RunningName> ScriptName(const std::string& procDir, const std::string& cmdline) {
    const std::vector<std::string> args = Arguments(cmdline);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.empty()) return std::nullopt;
        if (arg[0] == '-') continue;
        if (arg[0] == '/') return RunningName::Script(arg);
        char cwd[4096];
        const ssize_t n = ::readlink((procDir + "/cwd").c_str(), cwd, sizeof cwd - 1);
        if (n <= 0) return std::nullopt;
        return RunningName::Script(
            (std::filesystem::path(std::string(cwd, static_cast<std::size_t>(n))) / arg)
                .lexically_normal()
                .string());
    }
    return std::nullopt;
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

std::optional<std::vector<RunningName>> PosixPlatform::processNames() {
    return ScanProcesses(true);
}

// A script is known by its command line; without one wanted, the command lines of processes
// whose executable tells their name go unread.
std::optional<std::vector<RunningName>> PosixPlatform::processNamesFor(
    const std::vector<RunningName>& wanted) {
    const bool scripts = std::any_of(wanted.begin(), wanted.end(), [](const RunningName& name) {
        return name.kind == RunningName::Kind::Script;
    });
    return ScanProcesses(scripts);
}

// Every process is read afresh: its status, its executable and, where it decides, its command
// line. Nothing of a process is kept from one scan to the next, so no scan answers from what
// another saw.
std::optional<std::vector<RunningName>> PosixPlatform::ScanProcesses(bool withScripts) {
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return std::nullopt;
    std::vector<RunningName> names;
    // The sessions of what this program started, with a process that runs in each.
    std::map<int, std::string> liveSessions;
    while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        const std::string procDir = std::string("/proc/") + entry->d_name;
        const std::string statusText = ReadSmallFile(procDir + "/status");
        if (statusText.empty()) continue;  // it ended meanwhile
        ProcessStatus status = ParseStatus(statusText);
        if (status.zombie || !status.hasUser) continue;
        // Only this desk's: this user's processes and the system's services, by who really
        // runs them (a process that made itself undumpable is still its user's). A program
        // another user runs under the same name does not stand in for ours.
        if (status.user != user_ && status.user >= kFirstUserId) continue;
        std::optional<std::string> read;
        const auto cmdline = [&]() -> const std::string& {
            if (!read) read = ReadSmallFile(procDir + "/cmdline");
            return *read;
        };
        const std::optional<RunningName> name = ProgramName(procDir, status.comm, cmdline);
        if (!name) continue;
        names.push_back(*name);
        if (withScripts)
            if (std::optional<RunningName> script = ScriptName(procDir, cmdline()))
                names.push_back(std::move(*script));
        if (!sessions_.empty()) {
            if (status.session == 0) status.session = SessionFromStat(procDir);
            liveSessions.emplace(status.session, name->text);
        }
    }
    ::closedir(proc);
    // What this program started counts as running while anything in its session runs: a
    // launcher that execs its program, or starts it in the background and ends, is not started
    // again. A session with nothing left in it is forgotten, but not in its first moments, when
    // a launcher may have ended before the program it started is listed.
    const auto now = std::chrono::steady_clock::now();
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        if (const auto live = liveSessions.find(it->second.id); live != liveSessions.end()) {
            RunningName started = runningName(it->first);
            started.heldBy = live->second;
            names.push_back(std::move(started));
        } else if (now - it->second.started > std::chrono::seconds(2)) {
            it = sessions_.erase(it);
            continue;
        }
        ++it;
    }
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
