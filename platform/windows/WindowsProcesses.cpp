#include <windows.h>

#include <shellapi.h>
#include <tlhelp32.h>

#include "platform/windows/WindowsPlatform.h"
#include "platform/windows/WindowsText.h"

namespace platform {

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

}  // namespace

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

}  // namespace platform
