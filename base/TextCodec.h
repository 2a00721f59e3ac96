#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// UTF-16 little-endian bytes (no byte-order mark) to UTF-8 and back. Unpaired surrogates
// become U+FFFD.
std::string Utf16LeToUtf8(const std::string& bytes);
std::string Utf8ToUtf16Le(const std::string& utf8);

// Code points of UTF-8 text; a malformed byte is taken as U+FFFD.
std::u32string DecodeUtf8(const std::string& utf8);
std::string EncodeUtf8(char32_t codePoint);
// The code point at `i` of UTF-8 text, moving `i` past it; U+FFFD for a malformed byte, which
// includes the first byte of an overlong form, a surrogate or a number past U+10FFFF.
char32_t NextCodePoint(const std::string& utf8, std::size_t& i);
char32_t NextCodePoint(const char* utf8, std::size_t size, std::size_t& i);
// The text with each malformed byte replaced by U+FFFD; `replaced` counts them.
std::string ValidUtf8(std::string_view text, std::size_t& replaced);
// The same, onto the end of `out`. Text cut just before an ASCII byte converts in parts to the
// same bytes and count as whole.
void AppendValidUtf8(std::string& out, std::string_view text, std::size_t& replaced);

// Windows-1252 bytes to UTF-8 and back; a character the code page cannot hold becomes "?".
std::string Windows1252ToUtf8(std::string_view bytes);
void AppendWindows1252AsUtf8(std::string& out, std::string_view bytes);
std::string Utf8ToWindows1252(const std::string& utf8);
// The Windows-1252 byte of a code point; nothing when the code page cannot hold it.
std::optional<char> Windows1252ByteOf(char32_t codePoint);
// The Windows-1252 byte of the UTF-8 character at `i` (a non-ASCII one), moving `i` past it.
char NextWindows1252Byte(const std::string& utf8, std::size_t& i);
