/*
 * Reads and writes the list of executable paths, kept as one "|"-joined value under
 * EXECUTAVEL/CAMINHOS in setup.ini in the folder GetCaminhoExeGerenciador gives. Creating and
 * saving take the file's lock, and a save merges the clerk's rows with the ones stored meanwhile
 * before writing.
 */
#include "watchdog/ExecutableListFile.h"

#include "base/FileIO.h"
#include "base/SharedFile.h"
#include "watchdog/CadProcessoLogic.h"
#include "watchdog/IniFile.h"

TStringArray TFuncao::GetDadosIni(const platform::Platform& pPlataforma) {
    return Split(
        watchdog::ReadIniValue(watchdog::SetupIniPath(pPlataforma), "EXECUTAVEL", "CAMINHOS"), "|");
}

namespace watchdog {

std::string SetupIniPath(const platform::Platform& pPlataforma) {
    return TFuncao::GetCaminhoExeGerenciador(pPlataforma) + "setup.ini";
}

TStringArray ElementosDoIni(const std::string& bytes) {
    return Split(IniValueOf(bytes, "EXECUTAVEL", "CAMINHOS"), "|");
}

void CriarArquivoIni(platform::Platform& pPlataforma) {
    const std::string path = SetupIniPath(pPlataforma);
    if (FileExists(path)) return;
    SharedFile arquivo(pPlataforma, path);
    SharedFile::Trava trava = arquivo.Travar();
    // Checked again once the lock is held, so a file another copy created while this one waited is
    // left as it is.
    if (FileExists(path)) return;
    WriteIniValue(pPlataforma, path, "EXECUTAVEL", "CAMINHOS", "");
}

void IncluiExecutaveisNoIni(platform::Platform& pPlataforma,
                            const std::vector<std::string>& pLinhas) {
    std::string value;
    for (std::size_t i = 0; i < pLinhas.size(); ++i) {
        // Rows are joined by "|" with no trailing separator: rows a and b store "a|b", and one
        // empty row stores an empty value.
        if (i > 0) value += '|';
        value += pLinhas[i];
    }
    WriteIniValue(pPlataforma, SetupIniPath(pPlataforma), "EXECUTAVEL", "CAMINHOS", value);
}

std::vector<std::string> GravarLista(platform::Platform& pPlataforma,
                                     const std::vector<std::string>& base,
                                     const std::vector<std::string>& linhas) {
    SharedFile arquivo(pPlataforma, SetupIniPath(pPlataforma));
    SharedFile::Trava trava = arquivo.Travar();
    // A file gone meanwhile holds no one's changes: the clerk's rows go in as they are.
    const std::vector<std::string> gravadas =
        FileExists(arquivo.Path())
            ? MesclarLinhas(base, linhas, LinhasDaLista(TFuncao::GetDadosIni(pPlataforma)))
            : linhas;
    IncluiExecutaveisNoIni(pPlataforma, gravadas);
    trava.Gravado();
    // These are the rows actually stored, which can differ from the clerk's when another copy
    // changed the list.
    return gravadas;
}

}  // namespace watchdog
