/*
 * Turns the process list editor's rows to and from a stored list, and merges the clerk's edit with
 * a list another copy stored meanwhile. LinhasDaLista builds rows from stored elements,
 * IncluirLinha and ExcluirLinha change them, and MesclarLinhas decides what is written.
 */
#include "watchdog/CadProcessoLogic.h"

#include <algorithm>
#include <map>

#include "watchdog/ProcessCheck.h"

namespace watchdog {

std::vector<std::string> LinhasDaLista(const TStringArray& lista) {
    // Starting from one empty row, an empty list gives one empty row, and an empty element is
    // overwritten by the next one, so {"a","","b"} gives rows a, b.
    std::vector<std::string> linhas(1);
    for (const std::string& elemento : lista) {
        if (!linhas.back().empty()) linhas.emplace_back();
        linhas.back() = elemento;
    }
    return linhas;
}

std::optional<std::string> TextoParaIncluir(const std::string& texto) {
    std::string limpo = CleanListedPath(texto);
    if (limpo.empty()) return std::nullopt;
    return limpo;
}

void IncluirLinha(std::vector<std::string>& linhas, const std::string& texto) {
    if (linhas.empty() || !linhas.back().empty()) linhas.emplace_back();
    linhas.back() = texto;
}

void ExcluirLinha(std::vector<std::string>& linhas, std::size_t indice) {
    if (indice >= linhas.size()) return;
    linhas.erase(linhas.begin() + static_cast<std::ptrdiff_t>(indice));
    if (linhas.empty()) linhas.emplace_back();
}

std::vector<std::string> MesclarLinhas(const std::vector<std::string>& base,
                                       const std::vector<std::string>& editadas,
                                       const std::vector<std::string>& atuais) {
    // When only one side changed, that side's rows win unchanged, empty rows included.
    if (atuais == base) return editadas;
    if (editadas == base) return atuais;
    // Entries counted, so a path listed twice and removed once stays once.
    std::map<std::string, int> removidas;
    for (const std::string& e : base)
        if (!e.empty()) ++removidas[e];
    std::vector<std::string> incluidas;
    for (const std::string& e : editadas) {
        if (e.empty()) continue;
        if (auto it = removidas.find(e); it != removidas.end() && it->second > 0)
            --it->second;  // kept by the clerk
        else
            incluidas.push_back(e);
    }
    // What is left in removidas is what the clerk removed. For example, with base a,b, edited a,c
    // and stored a,b,d, b is dropped from the stored rows and c is added, giving a,d,c.
    std::vector<std::string> linhas;
    for (const std::string& e : atuais) {
        if (e.empty()) continue;
        if (auto it = removidas.find(e); it != removidas.end() && it->second > 0) {
            --it->second;
            continue;
        }
        linhas.push_back(e);
    }
    for (const std::string& e : incluidas)
        if (std::find(linhas.begin(), linhas.end(), e) == linhas.end()) linhas.push_back(e);
    if (linhas.empty()) linhas.emplace_back();
    return linhas;
}

}  // namespace watchdog
