#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/uFuncao.h"

namespace watchdog {

// The list editor's rows, without widgets: one entry per row, top row first.

// Rows for a stored list: elements fill the rows from the top; an empty element leaves the
// bottom row empty for the next one, so only empty elements at the end leave an empty row.
std::vector<std::string> LinhasDaLista(const TStringArray& lista);

// The entry "&Incluir" adds for an edit text: without surrounding blanks and one enclosing
// pair of double quotes; nothing when that leaves it empty.
std::optional<std::string> TextoParaIncluir(const std::string& texto);

// Puts `texto` in the bottom row, adding a row when that one is taken.
void IncluirLinha(std::vector<std::string>& linhas, const std::string& texto);

// Removes row `indice`, the rows below moving up; one empty row stays at least.
void ExcluirLinha(std::vector<std::string>& linhas, std::size_t indice);

// The rows to store when the clerk turned `base` (the list as the editor read it) into
// `editadas`, while another copy of the program stored `atuais`: the stored list, less the
// entries the clerk removed, plus those the clerk added (once), so what either copy added or
// removed is kept. With no other change, the clerk's rows as they are.
std::vector<std::string> MesclarLinhas(const std::vector<std::string>& base,
                                       const std::vector<std::string>& editadas,
                                       const std::vector<std::string>& atuais);

}  // namespace watchdog
