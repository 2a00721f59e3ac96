/*
 * Converts text between the system's ANSI code page, UTF-8 and UTF-16 with the Windows conversion
 * calls. Each conversion calls the system twice, first with no buffer to learn the length and then
 * into a buffer of exactly that size. ANSI and UTF-8 reach each other by way of a UTF-16 buffer.
 */
#include <windows.h>

#include "platform/TextEncoding.h"
#include "platform/windows/WindowsText.h"

namespace {

// Goes through UTF-16 because Windows converts between two byte code pages only by way of wide
// characters.
std::string Convert(const std::string& text, UINT from, UINT to) {
    // Empty input returns at once, without asking the system for a length of zero characters.
    if (text.empty()) return {};
    const int wide =
        MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring buffer(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), buffer.data(), wide);
    // The wide length is passed as counted, not as -1, so no terminating null is converted and the
    // result holds only the text.
    const int n = WideCharToMultiByte(to, 0, buffer.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(to, 0, buffer.data(), wide, out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace

std::string platform::AnsiToUtf8(const std::string& bytes) {
    return Convert(bytes, CP_ACP, CP_UTF8);
}
std::string platform::Utf8ToAnsi(const std::string& utf8) {
    return Convert(utf8, CP_UTF8, CP_ACP);
}

namespace platform {

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string Utf8(const wchar_t* text, int length) {
    // A negative length means the text ends at its first null, and wcslen measures it.
    if (length < 0) length = static_cast<int>(wcslen(text));
    if (length == 0) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace platform
