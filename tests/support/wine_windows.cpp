// Lists what a person sees on the Windows desktop this process runs in, for tests that drive
// the Windows program under Wine: one line per visible top-level window, topmost first,
//   window <TAB> class <TAB> title <TAB> left <TAB> top <TAB> right <TAB> bottom <TAB> topmost
// then one line per icon in the taskbar's notification area and per button of the taskbar,
//   tray <TAB> left <TAB> top <TAB> right <TAB> bottom
//   button <TAB> left <TAB> top <TAB> right <TAB> bottom
// in desktop coordinates, titles in UTF-8.
//   tresmon_wine_windows close TITLE
// sends WM_CLOSE, as another program would, to each top-level window titled TITLE, and returns
// once each has handled it; prints how many it reached.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? std::size_t(n) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

void PrintRect(const RECT& r, const char* end = "\n") {
    std::printf("\t%ld\t%ld\t%ld\t%ld%s", r.left, r.top, r.right, r.bottom, end);
}

BOOL CALLBACK Control(HWND control, LPARAM) {
    if (!IsWindowVisible(control)) return TRUE;
    wchar_t text[1024] = {};
    GetWindowTextW(control, text, 1024);
    if (text[0] == L'\0') return TRUE;
    for (wchar_t* c = text; *c; ++c)
        if (*c == L'\t' || *c == L'\r' || *c == L'\n') *c = L' ';
    std::printf("text\t%s\n", Utf8(text).c_str());
    return TRUE;
}

BOOL CALLBACK TopLevel(HWND window, LPARAM) {
    if (!IsWindowVisible(window)) return TRUE;
    wchar_t className[256] = {};
    wchar_t title[512] = {};
    GetClassNameW(window, className, 256);
    GetWindowTextW(window, title, 512);
    RECT r;
    GetWindowRect(window, &r);
    std::printf("window\t%s\t%s", Utf8(className).c_str(), Utf8(title).c_str());
    PrintRect(r, "");
    // Whether it stays above other programs' windows.
    std::printf("\t%d\n", (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) ? 1 : 0);
    EnumChildWindows(window, Control, 0);
    return TRUE;
}

// The taskbar's children are its buttons (class Button: the start button, then one for each
// window that has one) and the notification icons.
BOOL CALLBACK TrayChild(HWND window, LPARAM) {
    wchar_t className[256] = {};
    GetClassNameW(window, className, 256);
    if (!IsWindowVisible(window)) return TRUE;
    RECT r;
    GetWindowRect(window, &r);
    std::printf(lstrcmpiW(className, L"Button") == 0 ? "button" : "tray");
    PrintRect(r);
    return TRUE;
}

struct CloseRequest {
    std::wstring title;
    int reached = 0;
};

BOOL CALLBACK CloseTitled(HWND window, LPARAM param) {
    auto* request = reinterpret_cast<CloseRequest*>(param);
    wchar_t title[512] = {};
    GetWindowTextW(window, title, 512);
    if (request->title != title) return TRUE;
    DWORD_PTR ignored = 0;
    if (SendMessageTimeoutW(window, WM_CLOSE, 0, 0, SMTO_NORMAL, 20000, &ignored))
        ++request->reached;
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc == 3 && std::wstring(argv[1]) == L"close") {
        CloseRequest request{argv[2]};
        EnumWindows(CloseTitled, reinterpret_cast<LPARAM>(&request));
        std::printf("closed %d\n", request.reached);
        return request.reached > 0 ? 0 : 1;
    }
    EnumWindows(TopLevel, 0);
    if (HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr))
        EnumChildWindows(taskbar, TrayChild, 0);
    std::fflush(stdout);
    return 0;
}
