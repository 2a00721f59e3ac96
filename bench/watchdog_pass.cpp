// One watchdog pass with 20, then 2,000 listed executables against this machine's real process
// list, next to one snapshot of the back end alone and to the reference: the simplest correct
// scan a good engineer would write, doing the same job and no more. Starts are counted, not made.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "Median.h"
#include "platform/posix/PosixPlatform.h"
#include "support/MockClock.h"
#include "watchdog/ProcessCheck.h"

using namespace watchdog;

namespace {

std::string Slurp(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return bytes;
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The reference: the simplest correct pass. It reads setup.ini and what each listed file runs as
// (its name, its target's for a link, its path for a script); then, per process, its status (the
// real user, a zombie) and its executable's name (the command line's first argument where the
// executable is hidden, a script's path where an interpreter runs one), this user's processes
// and the services' only; and counts the listed names not found.
int MinimalPass(const std::string& ini) {
    const std::string text = Slurp(ini);
    const std::size_t key = text.find("CAMINHOS=");
    std::vector<std::string> listed;
    if (key != std::string::npos) {
        std::string value = text.substr(key + 9, text.find_first_of("\r\n", key) - key - 9);
        for (std::size_t start = 0; start <= value.size();) {
            std::size_t end = value.find('|', start);
            if (end == std::string::npos) end = value.size();
            if (end > start) listed.push_back(value.substr(start, end - start));
            start = end + 1;
        }
    }
    std::vector<std::string> wanted;
    bool scripts = false;
    for (const std::string& path : listed) {
        char head[2] = {};
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const bool script = fd >= 0 && ::read(fd, head, 2) == 2 && head[0] == '#' && head[1] == '!';
        if (fd >= 0) ::close(fd);
        struct stat st {};
        std::string name = path.substr(path.rfind('/') + 1);
        if (script) {
            name = "#!" + path;
            scripts = true;
        } else if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            if (char* target = ::realpath(path.c_str(), nullptr)) {
                name = std::strrchr(target, '/') + 1;
                std::free(target);
            }
        }
        wanted.push_back(Upper(name));
    }
    std::unordered_set<std::string> running;
    const unsigned me = ::getuid();
    DIR* proc = ::opendir("/proc");
    while (const dirent* entry = proc ? ::readdir(proc) : nullptr) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        const std::string dir = std::string("/proc/") + entry->d_name;
        const std::string status = Slurp(dir + "/status");
        const std::size_t state = status.find("State:\t");
        const std::size_t uid = status.find("Uid:\t");
        if (state == std::string::npos || uid == std::string::npos || status[state + 7] == 'Z')
            continue;
        const unsigned owner =
            static_cast<unsigned>(std::strtoul(status.c_str() + uid + 5, nullptr, 10));
        if (owner != me && owner >= 1000) continue;
        char exe[4096];
        const ssize_t n = ::readlink((dir + "/exe").c_str(), exe, sizeof exe - 1);
        std::string cmdline;
        if (n > 0) {
            const std::string path(exe, static_cast<std::size_t>(n));
            running.insert(Upper(path.substr(path.rfind('/') + 1)));
        } else {
            cmdline = Slurp(dir + "/cmdline");
            if (cmdline.empty()) continue;
            const std::string first = cmdline.substr(0, cmdline.find('\0'));
            running.insert(Upper(first.substr(first.rfind('/') + 1)));
        }
        if (!scripts) continue;
        if (cmdline.empty()) cmdline = Slurp(dir + "/cmdline");
        for (std::size_t at = cmdline.find('\0');
             at != std::string::npos && at + 1 < cmdline.size(); at = cmdline.find('\0', at + 1)) {
            const std::string arg = cmdline.substr(at + 1, cmdline.find('\0', at + 1) - at - 1);
            if (arg.empty() || arg[0] == '-') continue;
            if (arg[0] == '/') running.insert(Upper("#!" + arg));
            break;
        }
    }
    if (proc) ::closedir(proc);
    int missing = 0;
    std::set<std::string> seen;
    for (const std::string& name : wanted)
        if (seen.insert(name).second && running.count(name) == 0) ++missing;
    return missing;
}

class CountingPlatform : public platform::PosixPlatform {
public:
    explicit CountingPlatform(std::string folder) : folder_(std::move(folder)) {}
    std::string executablePath() const override { return folder_ + "/tresmon"; }
    std::optional<std::vector<platform::RunningName>> processNames() override {
        ++snapshots;
        return PosixPlatform::processNames();
    }
    std::optional<std::vector<platform::RunningName>> processNamesFor(
        const std::vector<platform::RunningName>& wanted) override {
        ++snapshots;
        return PosixPlatform::processNamesFor(wanted);
    }
    // A listed program that is not running is not there either: its start fails, as it would.
    platform::OpenResult open(const std::string&, const std::string&) override {
        ++starts;
        return {false, "arquivo não encontrado"};
    }
    int snapshots = 0;
    int starts = 0;

private:
    std::string folder_;
};

// One pass over `count` listed programs. `cycle`: the running programs are listed again and
// again (in other folders), so every one is found, as in a desk's steady state; otherwise
// each is listed once and the rest are missing, so every pass asks to start them.
void Measure(CountingPlatform& platform, const std::filesystem::path& folder, int count,
             bool cycle) {
    // The programs that run here, by their file names (not the scripts' paths).
    const auto running = platform.processNames().value_or(std::vector<platform::RunningName>{});
    std::set<std::string> distinct;
    for (const platform::RunningName& name : running)
        if (name.kind == platform::RunningName::Kind::Program) distinct.insert(name.text);
    std::string value;
    auto it = distinct.begin();
    for (int listed = 0; listed < count; ++listed) {
        if (cycle && it == distinct.end()) it = distinct.begin();
        const std::string name = it != distinct.end() ? *it++ : "ausente" + std::to_string(listed);
        // The listed files are there, in 50 folders, as on a desk; a missing program's folder
        // is there without it.
        const auto listedFolder = folder / "monitorados" / std::to_string(listed % 50);
        std::filesystem::create_directories(listedFolder);
        if (cycle)
            std::ofstream(listedFolder / name) << "\x7f"
                                                  "ELF";
        if (listed > 0) value += '|';
        value += (listedFolder / name).string();
    }
    std::ofstream(folder / "setup.ini") << "[EXECUTAVEL]\r\nCAMINHOS=" << value << "\r\n";

    MockClock clock(45000);
    ProcessCheck check(platform, clock);
    const int runs = count > 100 ? 50 : 200;
    check.ProgramaAberto();  // the first pass, which learns the list and the processes
    platform.snapshots = 0;
    const double scan = 1000 * MedianMilliseconds(runs, [&] { platform.processNames(); });
    platform.snapshots = 0;
    platform.starts = 0;
    const std::string ini = (folder / "setup.ini").string();
    volatile int missing = 0;
    const SideBySide pass = MedianSideBySide(
        runs, [&] { check.ProgramaAberto(); }, [&] { missing = MinimalPass(ini); });

    std::printf("listed executables: %d (%d of them not running)\n", count, platform.starts / runs);
    std::printf(
        "  reference, the simplest correct pass (each listed file and each process read afresh), "
        "median: %.0f us (%d not running)\n",
        1000 * pass.second, missing);
    std::printf("  the back end's whole snapshot (scripts included), median: %.0f us\n", scan);
    std::printf("  one pass, median: %.0f us (%.2f x the reference, median of the runs' ratios)\n",
                1000 * pass.first, pass.ratio);
    std::printf("  process snapshots per pass: %.2f\n", double(platform.snapshots) / runs);
}

}  // namespace

int main() {
    PrintLoad();
    const auto folder = std::filesystem::temp_directory_path() / "tresmon-bench-watchdog";
    std::filesystem::create_directories(folder);
    CountingPlatform platform(folder.string());
    std::printf("processes on this machine: %zu\n",
                platform.processNames().value_or(std::vector<platform::RunningName>{}).size());
    Measure(platform, folder, 20, false);
    Measure(platform, folder, 2000, true);
    Measure(platform, folder, 2000, false);
    std::filesystem::remove_all(folder);
    return 0;
}
