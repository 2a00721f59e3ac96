#include "platform/windows/WindowsPlatform.h"

// windows.h first: the other Windows headers build on it.
#include <windows.h>

#include <mmsystem.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/CreatePlatform.h"

namespace platform {

namespace {

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string Utf8(const wchar_t* text, int length = -1) {
    if (length < 0) length = static_cast<int>(wcslen(text));
    if (length == 0) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    return out;
}

std::string FileName(const std::string& path) {
    const std::size_t last = path.find_last_of("\\/:");
    return last == std::string::npos ? path : path.substr(last + 1);
}

std::string LowerExtension(const std::string& path) {
    const std::string name = FileName(path);
    const std::size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

bool IsBatchFile(const std::string& path) {
    const std::string extension = LowerExtension(path);
    return extension == ".bat" || extension == ".cmd";
}

// The program a shortcut starts; empty when it names none.
std::string ShortcutTarget(const std::string& path) {
    const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::string target;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            wchar_t buffer[MAX_PATH] = {};
            if (SUCCEEDED(file->Load(Wide(path).c_str(), STGM_READ)) &&
                SUCCEEDED(link->GetPath(buffer, MAX_PATH, nullptr, 0)))
                target = Utf8(buffer);
            file->Release();
        }
        link->Release();
    }
    if (SUCCEEDED(initialised)) CoUninitialize();
    return target;
}

const wchar_t* const kMarkerClass = L"TFrmGerenciadorExecutaveis";

// The mutex makes the start atomic; the hidden window of the class "TFrmGerenciadorExecutaveis"
// is what other programs (and older copies) look for.
class WindowsInstanceLock : public InstanceLock {
public:
    WindowsInstanceLock(HANDLE mutex, HWND window) : mutex_(mutex), window_(window) {}
    ~WindowsInstanceLock() override {
        if (window_) DestroyWindow(window_);
        CloseHandle(mutex_);
    }

private:
    HANDLE mutex_;
    HWND window_;
};

// Other programs look for this window; a close message sent to it (taskkill without /f, a
// tool that closes programs politely) must neither end the program nor take the window away.
LRESULT CALLBACK MarkerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateMarkerWindow() {
    static const ATOM registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = MarkerWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kMarkerClass;
        return RegisterClassW(&wc);
    }();
    if (registered == 0) return nullptr;
    return CreateWindowExW(WS_EX_TOOLWINDOW, kMarkerClass, L"Gerencia de Aplicativos ZELKO",
                           WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}

std::string Reason(INT_PTR code) {
    switch (code) {
        case 0:
            return "memória insuficiente";
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return "arquivo não encontrado";
        case SE_ERR_ACCESSDENIED:
            return "acesso negado";
        case ERROR_BAD_FORMAT:
            return "formato de executável inválido";
        case SE_ERR_NOASSOC:
        case SE_ERR_ASSOCINCOMPLETE:
            return "nenhum programa para abrir o arquivo";
        case SE_ERR_SHARE:
            return "arquivo em uso";
        default:
            return "erro " + std::to_string(static_cast<long long>(code));
    }
}

std::string LocaleText(LCTYPE type, const char* fallback) {
    wchar_t buffer[128];
    const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, 128);
    return n > 1 ? Utf8(buffer, n - 1) : std::string(fallback);
}

}  // namespace

std::string PatternFromWindows(const std::string& p) {
    std::string r;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        if (c == '\'') {  // quoted literal text stays quoted
            const std::size_t end = p.find('\'', i + 1);
            r += p.substr(i, (end == std::string::npos ? p.size() : end + 1) - i);
            i = end == std::string::npos ? p.size() : end;
            continue;
        }
        switch (c) {
            case 'M':
                r += 'm';
                break;
            case 'H':
                r += 'h';
                break;
            case 'm':
                r += 'n';
                break;
            case 't':
                if (i + 1 < p.size() && p[i + 1] == 't') ++i;
                r += "ampm";
                break;
            case 'g':
                break;  // era
            default:
                r += c;
        }
    }
    return r;
}

std::string WindowsPlatform::executablePath() const {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) return Utf8(buffer.data(), static_cast<int>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::unique_ptr<InstanceLock> WindowsPlatform::acquireInstanceLock(const std::string& name) {
    const std::wstring mutexName = L"Local\\" + Wide(name);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName.c_str());
    if (mutex == nullptr) return nullptr;
    if (GetLastError() == ERROR_ALREADY_EXISTS || FindWindowW(kMarkerClass, nullptr) != nullptr) {
        CloseHandle(mutex);
        return nullptr;
    }
    return std::make_unique<WindowsInstanceLock>(mutex, CreateMarkerWindow());
}

RegionalFormats WindowsPlatform::regionalFormats() const {
    return RegionalFormatsFrom(PatternFromWindows(LocaleText(LOCALE_SSHORTDATE, "dd/MM/yyyy")),
                               PatternFromWindows(LocaleText(LOCALE_STIMEFORMAT, "HH:mm:ss")));
}

LocalTime WindowsPlatform::localNow() const {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

namespace {

// The name of a process of `job`, from the snapshot's names by id.
std::string FirstProcessOf(HANDLE job, const std::map<DWORD, std::string>& byId) {
    struct {
        JOBOBJECT_BASIC_PROCESS_ID_LIST list;
        ULONG_PTR more[63];
    } ids{};
    ids.list.NumberOfAssignedProcesses = 64;
    if (!QueryInformationJobObject(job, JobObjectBasicProcessIdList, &ids, sizeof ids, nullptr))
        return {};
    for (DWORD i = 0; i < ids.list.NumberOfProcessIdsInList; ++i)
        if (const auto found = byId.find(static_cast<DWORD>(ids.list.ProcessIdList[i]));
            found != byId.end())
            return found->second;
    return {};
}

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

bool WindowsPlatform::appendToFile(const std::string& path, const std::string& bytes,
                                   std::string& reason) {
    const ULONGLONG deadline = GetTickCount64() + kAppendRetryMilliseconds;
    for (;;) {
        HANDLE file = CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (!Transient(error) || GetTickCount64() >= deadline) {
                reason = WriteReason(error);
                return false;
            }
            Sleep(100);
            continue;
        }
        DWORD written = 0;
        const bool ok =
            WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
        const DWORD error = ok ? 0 : GetLastError();
        // A flush that fails leaves the bytes in the system's cache, on their way: told as
        // written, or the next write would add them twice.
        if (ok) FlushFileBuffers(file);
        CloseHandle(file);
        if (!ok) reason = WriteReason(error == 0 ? ERROR_DISK_FULL : error);
        return ok;
    }
}

std::string WindowsPlatform::computerName() const {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(name, &size) ? Utf8(name) : std::string();
}

std::string WindowsPlatform::userName() const {
    wchar_t name[257] = {};
    DWORD size = 257;
    return GetUserNameW(name, &size) ? Utf8(name) : std::string();
}

WindowsPlatform::~WindowsPlatform() {
    for (const auto& [path, process] : batchProcesses_) CloseHandle(process);
    // Closing a job ends nothing in it (no kill-on-close): the started programs run on.
    for (const auto& [path, job] : jobs_) CloseHandle(job);
}

std::optional<std::vector<RunningName>> WindowsPlatform::processNames() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return std::nullopt;
    std::vector<RunningName> names;
    std::map<DWORD, std::string> byId;  // for what keeps a started program's job alive
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD ownSession = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &ownSession);
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        // Only this desk's: this session's processes and the services' (session 0). A program
        // another clerk runs in their own session does not stand in for ours; a process whose
        // session cannot be read is a protected system one and counts.
        DWORD session = 0;
        if (ProcessIdToSessionId(entry.th32ProcessID, &session) && session != ownSession &&
            session != 0)
            continue;
        names.push_back(Utf8(entry.szExeFile));
        byId.emplace(entry.th32ProcessID, names.back().text);
    }
    CloseHandle(snapshot);
    // What this program started counts as running while anything in its job runs: a batch
    // file that starts the desk's program and ends, a launcher that hands over.
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
        if (QueryInformationJobObject(it->second, JobObjectBasicAccountingInformation, &accounting,
                                      sizeof accounting, nullptr) &&
            accounting.ActiveProcesses > 0) {
            RunningName started = runningName(it->first);
            started.heldBy = FirstProcessOf(it->second, byId);
            names.push_back(std::move(started));
            ++it;
        } else {
            CloseHandle(it->second);
            it = jobs_.erase(it);
        }
    }
    for (auto it = batchProcesses_.begin(); it != batchProcesses_.end();) {
        if (WaitForSingleObject(it->second, 0) == WAIT_TIMEOUT) {
            RunningName started = RunningName::Script(it->first);
            started.heldBy = "cmd.exe";
            names.push_back(std::move(started));
            ++it;
        } else {
            CloseHandle(it->second);
            it = batchProcesses_.erase(it);
        }
    }
    return names;
}

RunningName WindowsPlatform::runningName(const std::string& path) const {
    // Windows shows no other process's command line: a batch file is known by what this
    // program started for it.
    if (IsBatchFile(path)) return RunningName::Script(path);
    if (LowerExtension(path) == ".lnk") {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) {
            shortcuts_.erase(path);
            return FileName(path);
        }
        const unsigned long long size =
            (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        const unsigned long long written =
            (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
            data.ftLastWriteTime.dwLowDateTime;
        if (const auto known = shortcuts_.find(path); known != shortcuts_.end() &&
                                                      known->second.size == size &&
                                                      known->second.written == written)
            return known->second.name;
        const std::string target = ShortcutTarget(path);
        const std::string name = target.empty() ? FileName(path) : FileName(target);
        shortcuts_[path] = {size, written, name};
        return name;
    }
    return FileName(path);
}

OpenResult WindowsPlatform::open(const std::string& path, const std::string& folder) {
    const std::wstring file = Wide(path);
    const std::wstring directory = Wide(folder);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // The started process goes into a job of its own, which takes in whatever it starts.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.lpParameters = L"";
    info.lpDirectory = directory.empty() ? nullptr : directory.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) {
        const DWORD error = GetLastError();
        const auto code = reinterpret_cast<INT_PTR>(info.hInstApp);
        return {false, Reason(code > 0 && code <= 32 ? code : static_cast<INT_PTR>(error))};
    }
    if (info.hProcess == nullptr) return {};
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job != nullptr && AssignProcessToJobObject(job, info.hProcess)) {
        if (const auto old = jobs_.find(path); old != jobs_.end()) CloseHandle(old->second);
        jobs_[path] = job;
        CloseHandle(info.hProcess);
        return {};
    }
    if (job != nullptr) CloseHandle(job);
    // No job to be had: a batch file's command processor is kept, to tell whether it runs.
    if (!IsBatchFile(path)) {
        CloseHandle(info.hProcess);
        return {};
    }
    if (const auto old = batchProcesses_.find(path); old != batchProcesses_.end())
        CloseHandle(old->second);
    batchProcesses_[path] = info.hProcess;
    return {};
}

// A short-lived thread of its own: sndPlaySoundW without "no stop" cuts off the previous start.
bool WindowsPlatform::playAlarm(const std::string& wavPath) {
    std::thread([path = Wide(wavPath)] {
        for (int k = 0; k < 4; ++k) {
            sndPlaySoundW(path.c_str(), SND_ASYNC);
            Sleep(1000);
        }
    }).detach();
    return true;
}

bool WindowsPlatform::hasAudioOutput() const {
    return waveOutGetNumDevs() > 0;
}

bool WindowsPlatform::isCloseOfHiddenWindow(const char* eventType, const void* message) const {
    if (message == nullptr || std::strcmp(eventType, "windows_generic_MSG") != 0) return false;
    const MSG& msg = *static_cast<const MSG*>(message);
    return msg.message == WM_CLOSE && msg.hwnd != nullptr && !IsWindowVisible(msg.hwnd);
}

std::unique_ptr<Platform> CreatePlatform() {
    return std::make_unique<WindowsPlatform>();
}

}  // namespace platform
