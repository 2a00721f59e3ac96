#include "shell/Executar.h"

#include <QApplication>

#include "base/Formats.h"
#include "shell/uFrmGerenciador.h"

void TFuncao::Executar(platform::Platform& pPlataforma, const Clock& pRelogio) {
    const platform::RegionalFormats regional = pPlataforma.regionalFormats();
    FormatSettings& formats = AppFormats();
    formats.ShortDateFormat = regional.shortDate;
    formats.LongTimeFormat = regional.longTime;
    formats.DateSeparator = regional.dateSeparator;
    formats.TimeSeparator = regional.timeSeparator;
    // Only the tray window's own loop may end the run; closing the last visible window must not.
    QApplication::setQuitOnLastWindowClosed(false);
    TFrmGerenciadorExecutaveis::Abrir(pPlataforma, pRelogio);
}
