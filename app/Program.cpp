/*
 * Runs TFuncao::Executar and turns any exception escaping it into an error box and exit code 1.
 */
#include "app/Program.h"

#include "base/ui/ErrorBox.h"
#include "shell/Executar.h"

int RunProgram(platform::Platform& platform, const Clock& clock) {
    try {
        TFuncao::Executar(platform, clock);
        return 0;
    } catch (const std::exception& e) {
        ShowErrorBox(e.what());
    } catch (...) {
        ShowErrorBox("Erro desconhecido");
    }
    return 1;
}
