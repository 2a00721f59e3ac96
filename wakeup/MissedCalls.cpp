#include "wakeup/MissedCalls.h"

#include <algorithm>

#include "base/Formats.h"
#include "wakeup/CallMinute.h"
#include "wakeup/WakeupTable.h"

namespace wakeup {

namespace {

constexpr std::int64_t kMinutosPorDia = 1440;

}  // namespace

std::vector<ChamadaPerdida> DespertadoresNaoDados(TClientDataSet& cds, TDateTime inicio) {
    const std::int64_t startMinute = MinuteOf(inicio);
    std::vector<ChamadaPerdida> perdidas;
    const CamposTabela f(cds);
    for (cds.First(); !cds.Eof(); cds.Next()) {
        if (f.status.AsInteger() != 0 || f.data.IsNull()) continue;
        const TDateTime momento =
            static_cast<TDateTime>(DayOf(f.data.AsDateTime())) + f.hora.AsDateTime();
        const std::int64_t minute = MinuteOf(momento);
        if (minute < startMinute - kMinutosPorDia || minute >= startMinute) continue;
        perdidas.push_back({momento, f.apto.AsString(), f.placa.AsString(), f.obs.AsString()});
    }
    std::stable_sort(perdidas.begin(), perdidas.end(),
                     [](const ChamadaPerdida& a, const ChamadaPerdida& b) {
                         return MinuteOf(a.momento) > MinuteOf(b.momento);
                     });
    return perdidas;
}

std::string TextoDespertadoresNaoDados(const std::vector<ChamadaPerdida>& chamadas) {
    std::string texto = "Estes despertadores venceram com o programa fechado:";
    for (const ChamadaPerdida& c : chamadas) {
        // Appended piece by piece: GCC 12 warns wrongly on "literal" + a temporary string.
        texto.append("\n")
            .append(FormatDateTime(AppFormats().ShortDateFormat, c.momento))
            .append(" ")
            .append(FormatDateTime("hh:nn", c.momento))
            .append("  Apto ")
            .append(c.apto);
        if (!c.placa.empty()) texto.append("  Placa ").append(c.placa);
        if (!c.obs.empty()) texto.append("  Obs.: ").append(c.obs);
    }
    return texto;
}

}  // namespace wakeup
