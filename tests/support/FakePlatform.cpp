/*
 * A test back end whose file operations are real, with flags that force each kind of failure and
 * counters that record calls. Instance locks live in a set owned by one FakePlatform, and a
 * FakeLock takes its name out when it is destroyed. File locks live in one static set shared by
 * every FakePlatform in the process, so two fakes contend for the same path.
 */
#include "support/FakePlatform.h"

#include <fstream>
#include <iterator>

#include "base/uFuncao.h"

namespace platform {

namespace {

// nullopt when the file cannot be opened, and an empty string for an empty file.
std::optional<std::string> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FakeLock : public InstanceLock {
public:
    // The shared_ptr keeps the set alive even if the FakePlatform goes first.
    FakeLock(std::shared_ptr<std::set<std::string>> held, std::string name)
        : held_(std::move(held)), name_(std::move(name)) {}
    ~FakeLock() override { held_->erase(name_); }

private:
    std::shared_ptr<std::set<std::string>> held_;
    std::string name_;
};

}  // namespace

std::unique_ptr<InstanceLock> FakePlatform::acquireInstanceLock(const std::string& name) {
    // insert() reports false when the name is already held, so a second acquire returns null until
    // the first lock is destroyed.
    if (!heldLocks_->insert(name).second) return nullptr;
    return std::make_unique<FakeLock>(heldLocks_, name);
}

std::optional<std::vector<RunningName>> FakePlatform::processNames() {
    // Counted even when the snapshot is configured to fail.
    ++snapshots;
    return processes;
}

RunningName FakePlatform::runningName(const std::string& path) const {
    // namedAs wins; otherwise the name is split with the configured separators.
    if (const auto named = namedAs.find(path); named != namedAs.end()) return named->second;
    return FileNamePart(path, separators);
}

OpenResult FakePlatform::open(const std::string& path, const std::string& folder) {
    // Recorded before the failure check, so failed opens appear in opened too.
    opened.push_back({path, folder});
    if (failingPaths.count(path)) return {false, "arquivo não encontrado"};
    return {};
}

// Writes for real (tests read the files back), but without the flush to disk.
bool FakePlatform::replaceFile(const std::string& path, const std::string& bytes,
                               std::string& reason) {
    // Fails before touching the file.
    if (failReplaceFile) {
        reason = "falha simulada";
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    // The stream state after close() reflects both the open and the write, and filesReplaced
    // counts only successes.
    if (!out) {
        reason = "não foi possível gravar";
        return false;
    }
    ++filesReplaced;
    return true;
}

bool FakePlatform::appendToFile(const std::string& path, const std::string& header,
                                const std::string& bytes, std::string& reason) {
    if (failAppend) {
        reason = "disco cheio";
        return false;
    }
    std::string lead;
    // The header is written only for a missing or empty file, and a missing final newline is added
    // first. For example, a file holding "a" gets "\n" and then bytes.
    if (const std::optional<std::string> held = ReadWhole(path); !held || held->empty())
        lead = header;
    else if (held->back() != '\n')
        lead.push_back('\n');  // not `= "\n"`: GCC 12 warns wrongly at -O3
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << lead << bytes;
    out.close();
    if (!out) {
        reason = "não foi possível gravar";
        return false;
    }
    return true;
}

namespace {

// A function-local static, so every FakePlatform in the process sees the same held paths.
std::set<std::string>& HeldFiles() {
    static std::set<std::string> held;
    return held;
}

class FakeFileLock : public FileLock {
public:
    explicit FakeFileLock(std::string path) : path_(std::move(path)) {}
    ~FakeFileLock() override { HeldFiles().erase(path_); }
    // A missing file reads as empty.
    std::string contents() override { return ReadWhole(path_).value_or(""); }
    bool setContents(const std::string& bytes) override {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out << bytes;
        out.close();
        return static_cast<bool>(out);
    }

private:
    std::string path_;
};

}  // namespace

std::unique_ptr<FileLock> FakePlatform::lockFile(const std::string& path, int,
                                                 std::string& reason) {
    // The wait time is ignored, and the refusal is immediate.
    if (lockRefused || HeldFiles().count(path) > 0) {
        reason = "o arquivo está em uso por outra cópia do programa";
        return nullptr;
    }
    {
        // Append mode creates a missing file without changing an existing one; if it fails, the
        // folder is taken to be absent.
        std::ofstream touch(path, std::ios::binary | std::ios::app);
        if (!touch) {
            reason = "pasta não encontrada";
            return nullptr;
        }
    }
    // Marked held only once the file could be opened.
    HeldFiles().insert(path);
    return std::make_unique<FakeFileLock>(path);
}

FileStamp FakePlatform::fileStamp(const std::string& path) const {
    const std::optional<std::string> bytes = ReadWhole(path);
    // A missing file gives a default stamp.
    if (!bytes) return {};
    FileStamp stamp;
    stamp.exists = true;
    // With blindStamps, size and id keep their defaults, so different contents give equal stamps.
    if (blindStamps) return stamp;
    stamp.size = bytes->size();
    stamp.id = std::hash<std::string>{}(*bytes);
    return stamp;
}

}  // namespace platform
