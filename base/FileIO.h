#pragma once

#include <optional>
#include <string>

// Whole-file byte access by UTF-8 path. Nothing is cached.
std::optional<std::string> ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);
// The file's last byte; nothing for a missing or empty file.
std::optional<char> LastByteOf(const std::string& path);
