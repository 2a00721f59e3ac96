#pragma once

#include <string>

namespace platform {

// Text and file names as the Windows back end's files pass them to the system and back.
std::wstring Wide(const std::string& utf8);
std::string Utf8(const wchar_t* text, int length = -1);
// The last part of a path, after "\\", "/" or ":".
std::string FileName(const std::string& path);
// The file name's extension in lower case, with its dot; "" for none.
std::string LowerExtension(const std::string& path);
// A batch file, which the command processor runs.
bool IsBatchFile(const std::string& path);

}  // namespace platform
