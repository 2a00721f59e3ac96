// A stand-in for a monitored program: notes its working directory and its start, then waits
// for a "stop" file beside it (or five minutes), notes that it saw it, and ends.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

int main() {
    namespace fs = std::filesystem;
    std::ofstream(fs::current_path() / "cwd.txt") << fs::current_path().string();
    std::ofstream(fs::current_path() / "starts.txt", std::ios::app) << "started\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!fs::exists(fs::current_path() / "stop") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ofstream(fs::current_path() / "ended.txt", std::ios::app) << "ended\n";
    return 0;
}
