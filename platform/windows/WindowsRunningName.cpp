/*
 * Works out, from a listed path, the name under which its program appears among running processes.
 * A batch file is named as a script, because its interpreter's command line cannot be read. A
 * shortcut is resolved through the shell's link object to its target's file name, and the result
 * is cached in shortcuts_ under the shortcut's size and last write time. Any other path is known
 * by its file name.
 */
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include "platform/windows/WindowsPlatform.h"
#include "platform/windows/WindowsText.h"

namespace platform {

std::string FileName(const std::string& path) {
    // The colon counts as a separator too, so "C:app.exe" gives "app.exe".
    const std::size_t last = path.find_last_of("\\/:");
    return last == std::string::npos ? path : path.substr(last + 1);
}

std::string LowerExtension(const std::string& path) {
    const std::string name = FileName(path);
    // The dot is looked for in the file name only, so a dot in a folder name never counts as an
    // extension.
    const std::size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    // Only ASCII letters are lowered, which is enough for the fixed extensions compared elsewhere:
    // ".BAT" becomes ".bat".
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

bool IsBatchFile(const std::string& path) {
    const std::string extension = LowerExtension(path);
    return extension == ".bat" || extension == ".cmd";
}

namespace {

// The program a shortcut starts; empty when it names none.
std::string ShortcutTarget(const std::string& path) {
    // COM may already be initialised on this thread, and S_FALSE still counts as success, so
    // CoUninitialize balances every call that succeeded.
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
    // A failed initialisation, such as a different apartment mode, is not balanced, because only a
    // successful call is counted.
    if (SUCCEEDED(initialised)) CoUninitialize();
    return target;
}

}  // namespace

RunningName WindowsPlatform::runningName(const std::string& path) const {
    // Windows shows no other process's command line: a batch file is known by what this
    // program started for it.
    if (IsBatchFile(path)) return RunningName::Script(path);
    if (LowerExtension(path) == ".lnk") {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        // A shortcut that cannot be read loses its cached entry and is known by its own file name.
        if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) {
            shortcuts_.erase(path);
            return FileName(path);
        }
        const unsigned long long size =
            (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        const unsigned long long written =
            (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
            data.ftLastWriteTime.dwLowDateTime;
        // The cached name is used only while both the size and the write time are unchanged, so an
        // edited shortcut is read again.
        if (const auto known = shortcuts_.find(path); known != shortcuts_.end() &&
                                                      known->second.size == size &&
                                                      known->second.written == written)
            return known->second.name;
        const std::string target = ShortcutTarget(path);
        // A shortcut naming no program falls back to its own file name, so "Caixa.lnk" stays
        // "Caixa.lnk".
        const std::string name = target.empty() ? FileName(path) : FileName(target);
        shortcuts_[path] = {size, written, name};
        return name;
    }
    return FileName(path);
}

}  // namespace platform
