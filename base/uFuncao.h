#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

// The monitored-executables list as stored: always at least one element.
using TStringArray = std::vector<std::string>;

// Non-overlapping occurrences of `substr` in `str`; 0 for an empty `substr` or `str`.
int Occurs(const std::string& str, const std::string& substr);
// `str` cut at every `separator`; empty pieces stay; an empty `separator` gives all of `str`.
TStringArray Split(const std::string& str, const std::string& separator);

// Letters a to z upper-cased; every other byte (accents included) left as it is.
std::string AsciiUpper(std::string text);

// Folder part of a path: up to and including the last of `separators`; empty without one.
std::string FolderPart(const std::string& path, const std::string& separators);
// File-name part: what follows the last of `separators`; the whole path without one.
std::string FileNamePart(const std::string& path, const std::string& separators);
// `folder` and `name` with exactly one separator between them: the folder's own when it ends in
// one of `separators`, else the first of them. An empty folder gives `name`.
std::string JoinPath(const std::string& folder, const std::string& name,
                     const std::string& separators);

// The helpers every window shares; nothing to instantiate. Each layer declares the members it
// can build: the list reader with the watchdog, the boxes with the widgets, the run at the top.
namespace TFuncao {

// Folder of the running executable, ending in its path separator.
std::string GetCaminhoExeGerenciador(const platform::Platform& pPlataforma);

}  // namespace TFuncao
