#pragma once

#include <string>

#include "platform/Platform.h"

namespace watchdog {

// INI files read and written the way the Windows profile-string functions do: CR LF, LF and a
// lone CR end lines; section and key names match whatever their letter case and the blanks
// around them, inside the brackets too; the first matching section (and in it the first
// matching key) wins; the value loses surrounding blanks and one enclosing pair of quotes;
// ";" lines are comments; a line without "=" is a key without a value. Unlike Windows, a value
// is returned whole, whatever its length.

// The value, or the empty string for a missing section or key.
std::string ProfileValue(const std::string& text, const std::string& section,
                         const std::string& key);

// `text` with the value written: in place when the key exists, otherwise after the last line
// of its section, or in a new section at the end. Every other byte stays as it was.
std::string WithProfileValue(const std::string& text, const std::string& section,
                             const std::string& key, const std::string& value);

// File versions: a missing or unreadable file reads as empty; a file that begins with a
// UTF-16 LE byte-order mark is read and written as UTF-16 LE, one that begins with a UTF-8
// byte-order mark as UTF-8, any other as 8-bit text in the system's code page.
std::string ReadIniValue(const std::string& path, const std::string& section,
                         const std::string& key);
// The same, from the file's bytes as read.
std::string IniValueOf(const std::string& bytes, const std::string& section,
                       const std::string& key);
// Replaces the file whole through the platform's atomic save (a temporary file beside it,
// flushed, renamed over it), so a crash or a full disk leaves the old file or the new one.
// Throws std::runtime_error("Unable to write to <path> (<reason>)") when the file cannot be
// written; it is then left as it was.
void WriteIniValue(platform::Platform& platform, const std::string& path,
                   const std::string& section, const std::string& key, const std::string& value);

}  // namespace watchdog
