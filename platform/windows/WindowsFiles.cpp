#include <windows.h>

#include <atomic>
#include <vector>

#include "platform/windows/WindowsPlatform.h"
#include "platform/windows/WindowsText.h"

namespace platform {

namespace {

// Our own codes (bit 29: an application's): the file may not be written by this user, and
// the folder takes no new file.
constexpr DWORD kNoWriteRight = 0x20000001;
constexpr DWORD kFolderTakesNoFile = 0x20000002;

std::string WriteReason(DWORD error) {
    switch (error) {
        case kNoWriteRight:
            return "sem permissão para gravar o arquivo";
        case kFolderTakesNoFile:
            return "a pasta não permite criar arquivos, e sem isso a gravação não é segura";
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return "o arquivo está em uso por outro programa";
        case ERROR_ACCESS_DENIED:
            return "acesso negado";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return "disco cheio";
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND:
            return "pasta não encontrada";
        case ERROR_WRITE_PROTECT:
            return "o disco é somente leitura";
        default:
            return "erro " + std::to_string(error);
    }
}

// A file another program holds (a backup tool, an antivirus scan) is usually free again in a
// moment.
bool Transient(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED || error == kFolderTakesNoFile;
}

// Replacing a file fails with "access denied" both when the folder forbids it and when another
// program holds the file open: asking for the right to delete it tells them apart.
DWORD WhyNotReplaced(const std::wstring& target, DWORD error) {
    if (error != ERROR_ACCESS_DENIED) return error;
    HANDLE held =
        CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held != INVALID_HANDLE_VALUE) {
        CloseHandle(held);
        return error;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION ? ERROR_SHARING_VIOLATION : error;
}

// The file a path names: a symbolic link is followed to its target, so a save replaces the
// target and leaves the link in place.
std::wstring FinalPath(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return path;
    HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return path;
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD n = GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n >= buffer.size()) {
        buffer.resize(n + 1);
        n = GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    CloseHandle(file);
    if (n == 0 || n >= buffer.size()) return path;
    const std::wstring resolved(buffer.data(), n);
    if (resolved.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + resolved.substr(8);
    if (resolved.rfind(L"\\\\?\\", 0) == 0) return resolved.substr(4);
    return resolved;
}

// One try: a temporary file beside the target, flushed, moved over it. 0, or the error.
DWORD ReplaceOnce(const std::wstring& target, const std::string& bytes) {
    // The system is asked whether this user may write the file (its ACL): a file the folder
    // lets us replace is still not ours to replace.
    HANDLE old = CreateFileW(target.c_str(), GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (old != INVALID_HANDLE_VALUE) {
        CloseHandle(old);
    } else if (GetLastError() == ERROR_ACCESS_DENIED) {
        return kNoWriteRight;
    }  // held by another program: the move below says whether it can be replaced
    // A name of this save's own: two copies of the program may save at the same moment.
    static std::atomic<unsigned> saves{0};
    const std::wstring temporary = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
                                   std::to_wstring(++saves) + L".tmp";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_ACCESS_DENIED ? kFolderTakesNoFile : error;
    }
    DWORD written = 0;
    const bool ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size() && FlushFileBuffers(file);
    DWORD error = ok ? 0 : GetLastError();
    if (!ok && error == 0) error = ERROR_DISK_FULL;  // a short write
    CloseHandle(file);
    if (ok && !MoveFileExW(temporary.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = WhyNotReplaced(target, GetLastError());
    if (error != 0) DeleteFileW(temporary.c_str());
    return error;
}

}  // namespace

bool WindowsPlatform::replaceFile(const std::string& path, const std::string& bytes,
                                  std::string& reason) {
    const std::wstring target = FinalPath(Wide(path));
    // Checked here: a rename over a read-only file succeeds under some systems (Wine's).
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
        !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        reason = "o arquivo é somente leitura";
        return false;
    }
    const ULONGLONG deadline = GetTickCount64() + kReplaceRetryMilliseconds;
    for (;;) {
        const DWORD error = ReplaceOnce(target, bytes);
        if (error == 0) return true;
        if (!Transient(error) || GetTickCount64() >= deadline) {
            reason = WriteReason(error);
            return false;
        }
        Sleep(100);
    }
}

namespace {

// A byte far past any lock file's content: the lock covers it alone, so the content stays
// readable to a look that takes no lock. Below 2 GiB, where every file system (and Wine, which
// passes the lock on to the host's) takes a lock.
constexpr DWORD kLockedByte = 0x7FFFFFF0;

class WindowsFileLock : public FileLock {
public:
    explicit WindowsFileLock(HANDLE file) : file_(file) {}
    ~WindowsFileLock() override {
        OVERLAPPED at{};
        at.Offset = kLockedByte;
        UnlockFileEx(file_, 0, 1, 0, &at);
        CloseHandle(file_);
    }
    std::string contents() override {
        std::string bytes;
        char buffer[4096];
        for (;;) {
            OVERLAPPED at{};
            at.Offset = static_cast<DWORD>(bytes.size());
            DWORD n = 0;
            if (!ReadFile(file_, buffer, sizeof buffer, &n, &at) || n == 0) return bytes;
            bytes.append(buffer, n);
        }
    }
    bool setContents(const std::string& bytes) override {
        LARGE_INTEGER start{};
        DWORD written = 0;
        return SetFilePointerEx(file_, start, nullptr, FILE_BEGIN) && SetEndOfFile(file_) &&
               WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                         nullptr) &&
               written == bytes.size();
    }

private:
    HANDLE file_;
};

}  // namespace

bool WindowsPlatform::appendToFile(const std::string& path, const std::string& header,
                                   const std::string& bytes, std::string& reason) {
    const ULONGLONG deadline = GetTickCount64() + kAppendRetryMilliseconds;
    for (;;) {
        // Shared for reading only: another appender (another copy of the program) waits until
        // this one's look at the end and its bytes are in.
        HANDLE file =
            CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA | FILE_READ_DATA, FILE_SHARE_READ,
                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (!Transient(error) || GetTickCount64() >= deadline) {
                reason = WriteReason(error);
                return false;
            }
            Sleep(20);
            continue;
        }
        LARGE_INTEGER size{};
        std::string lead;
        if (GetFileSizeEx(file, &size) && size.QuadPart == 0) {
            lead = header;
        } else if (size.QuadPart > 0) {
            OVERLAPPED at{};
            at.Offset = static_cast<DWORD>((size.QuadPart - 1) & 0xFFFFFFFF);
            at.OffsetHigh = static_cast<DWORD>((size.QuadPart - 1) >> 32);
            char last = '\n';
            DWORD n = 0;
            // push_back, not `= "\n"`: GCC 12 warns wrongly at -O3.
            if (ReadFile(file, &last, 1, &n, &at) && n == 1 && last != '\n') lead.push_back('\n');
        }
        const std::string all = lead + bytes;
        DWORD written = 0;
        const bool ok =
            WriteFile(file, all.data(), static_cast<DWORD>(all.size()), &written, nullptr) &&
            written == all.size();
        const DWORD error = ok ? 0 : GetLastError();
        // A flush that fails leaves the bytes in the system's cache, on their way: told as
        // written, or the next write would add them twice.
        if (ok) FlushFileBuffers(file);
        CloseHandle(file);
        if (!ok) reason = WriteReason(error == 0 ? ERROR_DISK_FULL : error);
        return ok;
    }
}

std::unique_ptr<FileLock> WindowsPlatform::lockFile(const std::string& path, int waitMilliseconds,
                                                    std::string& reason) {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(waitMilliseconds);
    HANDLE file = INVALID_HANDLE_VALUE;
    for (;;) {
        file = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) break;
        const DWORD error = GetLastError();
        if (!Transient(error) || GetTickCount64() >= deadline) {
            reason = WriteReason(error);
            return nullptr;
        }
        Sleep(5);
    }
    for (;;) {
        OVERLAPPED at{};
        at.Offset = kLockedByte;
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
            return std::make_unique<WindowsFileLock>(file);
        const DWORD error = GetLastError();
        if ((error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) ||
            GetTickCount64() >= deadline) {
            reason = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING
                         ? "o arquivo está em uso por outra cópia do programa"
                         : WriteReason(error);
            CloseHandle(file);
            return nullptr;
        }
        Sleep(5);
    }
}

FileStamp WindowsPlatform::fileStamp(const std::string& path) const {
    HANDLE file = CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!ok) return {};
    FileStamp stamp;
    stamp.exists = true;
    stamp.id = (static_cast<std::uint64_t>(info.dwVolumeSerialNumber) << 32) ^
               ((static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
    stamp.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    stamp.modified = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
        info.ftLastWriteTime.dwLowDateTime);
    return stamp;
}

}  // namespace platform
