#pragma once

#include <string>
#include <vector>

#include "base/uFuncao.h"
#include "platform/Platform.h"

// The monitored-executables list in setup.ini beside the executable: section "EXECUTAVEL",
// key "CAMINHOS", the elements joined with "|".

namespace TFuncao {

// The stored list, read afresh; one empty element when there is no file, section or key.
TStringArray GetDadosIni(const platform::Platform& pPlataforma);

}  // namespace TFuncao

namespace watchdog {

// setup.ini beside the executable.
std::string SetupIniPath(const platform::Platform& pPlataforma);

// The list's elements in setup.ini's bytes, as GetDadosIni reads them.
TStringArray ElementosDoIni(const std::string& bytes);

// The two writers of the list editor. Both throw "Unable to write to <path>" on failure.

// Creates setup.ini with an empty list when there is none; an existing file is left alone.
void CriarArquivoIni(platform::Platform& pPlataforma);

// Stores the editor's rows, top row first, joined with "|", replacing the stored list.
void IncluiExecutaveisNoIni(platform::Platform& pPlataforma,
                            const std::vector<std::string>& pLinhas);

}  // namespace watchdog
