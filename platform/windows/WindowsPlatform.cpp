/*
 * Gives the Windows answers to the program-level platform queries: the path of the running
 * executable, a lock that lets one copy of the program run, the user's date and time patterns,
 * local time, computer and user names, and whether a native message closes a hidden window. The
 * instance lock is a named mutex plus a hidden marker window of a fixed class, and the lock object
 * owns both until it is destroyed. Regional formats are read from the user's locale, then
 * translated by PatternFromWindows before RegionalFormatsFrom receives them.
 */
#include "platform/windows/WindowsPlatform.h"

// windows.h first: the other Windows headers build on it.
#include <windows.h>

#include <cstring>
#include <vector>

#include "platform/windows/WindowsText.h"

namespace platform {

namespace {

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
    // Swallowing the close keeps the window, because the default handling would destroy it.
    if (message == WM_CLOSE) return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateMarkerWindow() {
    // The class is registered once per process. If registration fails, the static keeps 0 and
    // every later call returns nullptr without trying again.
    static const ATOM registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = MarkerWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kMarkerClass;
        return RegisterClassW(&wc);
    }();
    if (registered == 0) return nullptr;
    // The window is a zero-sized popup that is never shown, and the tool-window style keeps it off
    // the taskbar.
    return CreateWindowExW(WS_EX_TOOLWINDOW, kMarkerClass, L"Gerencia de Aplicativos ZELKO",
                           WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}

std::string LocaleText(LCTYPE type, const char* fallback) {
    wchar_t buffer[128];
    // The count includes the terminating null, so the text has n - 1 characters. A failure (0) or
    // an empty value (1) falls back to the default pattern.
    const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, 128);
    return n > 1 ? Utf8(buffer, n - 1) : std::string(fallback);
}

}  // namespace

// M becomes m (month), H becomes h, m becomes n (minute), t or tt becomes ampm, and g is dropped.
// For example, "HH:mm:ss" becomes "hh:nn:ss", "h:mm:ss tt" becomes "h:nn:ss ampm", and
// "dd/MM/yyyy" becomes "dd/mm/yyyy".
std::string PatternFromWindows(const std::string& p) {
    std::string r;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        if (c == '\'') {  // quoted literal text stays quoted
            const std::size_t end = p.find('\'', i + 1);
            r += p.substr(i, (end == std::string::npos ? p.size() : end + 1) - i);
            // The index lands on the closing quote, and the loop's ++i steps past it. With no
            // closing quote, the rest of the pattern is copied as it stands and the loop ends.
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
        // A count equal to the buffer size means the path was cut short, so the buffer doubles and
        // the call is made again.
        if (n < buffer.size()) return Utf8(buffer.data(), static_cast<int>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::unique_ptr<InstanceLock> WindowsPlatform::acquireInstanceLock(const std::string& name) {
    const std::wstring mutexName = L"Local\\" + Wide(name);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName.c_str());
    if (mutex == nullptr) return nullptr;
    // If the mutex already existed, or a marker window is found, another copy holds the lock.
    // Closing the handle drops only this process's reference.
    if (GetLastError() == ERROR_ALREADY_EXISTS || FindWindowW(kMarkerClass, nullptr) != nullptr) {
        CloseHandle(mutex);
        return nullptr;
    }
    // The lock holds even if the window cannot be created, because the destructor destroys window_
    // only when it is not null.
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

bool WindowsPlatform::isCloseOfHiddenWindow(const char* eventType, const void* message) const {
    // Only a native event named windows_generic_MSG carries a Windows MSG to inspect.
    if (message == nullptr || std::strcmp(eventType, "windows_generic_MSG") != 0) return false;
    const MSG& msg = *static_cast<const MSG*>(message);
    return msg.message == WM_CLOSE && msg.hwnd != nullptr && !IsWindowVisible(msg.hwnd);
}

}  // namespace platform
