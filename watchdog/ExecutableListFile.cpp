#include "watchdog/ExecutableListFile.h"

#include "base/FileIO.h"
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
    WriteIniValue(pPlataforma, path, "EXECUTAVEL", "CAMINHOS", "");
}

void IncluiExecutaveisNoIni(platform::Platform& pPlataforma,
                            const std::vector<std::string>& pLinhas) {
    std::string value;
    for (std::size_t i = 0; i < pLinhas.size(); ++i) {
        if (i > 0) value += '|';
        value += pLinhas[i];
    }
    WriteIniValue(pPlataforma, SetupIniPath(pPlataforma), "EXECUTAVEL", "CAMINHOS", value);
}

}  // namespace watchdog
