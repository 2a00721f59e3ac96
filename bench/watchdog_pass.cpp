// One watchdog pass with 20, then 2,000 listed executables against this machine's real process
// list, next to one snapshot of the back end alone and to the reference: a bare scan of /proc
// that reads each process's comm, as a plain tool would. Starts are counted, not made.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Median.h"
#include "platform/posix/PosixPlatform.h"
#include "support/MockClock.h"
#include "watchdog/ProcessCheck.h"

using namespace watchdog;

namespace {

// The reference: one pass over /proc reading each process's command name.
std::vector<std::string> BareCommScan() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.empty() || pid[0] < '1' || pid[0] > '9') continue;
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        if (std::getline(comm, name)) names.push_back(std::move(name));
    }
    return names;
}

class CountingPlatform : public platform::PosixPlatform {
public:
    explicit CountingPlatform(std::string folder) : folder_(std::move(folder)) {}
    std::string executablePath() const override { return folder_ + "/tresmon"; }
    std::optional<std::vector<std::string>> processNames() override {
        ++snapshots;
        return PosixPlatform::processNames();
    }
    std::optional<std::vector<std::string>> processNamesFor(
        const std::vector<std::string>& wanted) override {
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
    // The programs that run here, by their file names (not the scripts' "#!" paths).
    const auto running = platform.processNames().value_or(std::vector<std::string>{});
    std::set<std::string> distinct;
    for (const std::string& name : running)
        if (name.find('/') == std::string::npos) distinct.insert(name);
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
    const SideBySide pass = MedianSideBySide(
        runs, [&] { check.ProgramaAberto(); }, [] { BareCommScan(); });

    std::printf("listed executables: %d (%d of them not running)\n", count, platform.starts / runs);
    std::printf("  reference, a bare /proc scan reading each comm, median: %.0f us\n",
                1000 * pass.second);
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
                platform.processNames().value_or(std::vector<std::string>{}).size());
    Measure(platform, folder, 20, false);
    Measure(platform, folder, 2000, true);
    Measure(platform, folder, 2000, false);
    std::filesystem::remove_all(folder);
    return 0;
}
