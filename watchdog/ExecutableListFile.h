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

// Creates setup.ini with an empty list when there is none (under its lock); an existing file is
// left alone.
void CriarArquivoIni(platform::Platform& pPlataforma);

// Stores the editor's rows, top row first, joined with "|", replacing the stored list.
void IncluiExecutaveisNoIni(platform::Platform& pPlataforma,
                            const std::vector<std::string>& pLinhas);

// The list editor's save, on the list as it is stored now: under setup.ini's lock (another
// copy of the program saves its own), the stored rows read again and the clerk's changes since
// `base` applied to them (MesclarLinhas), then stored. Returns the rows stored.
std::vector<std::string> GravarLista(platform::Platform& pPlataforma,
                                     const std::vector<std::string>& base,
                                     const std::vector<std::string>& linhas);

}  // namespace watchdog
