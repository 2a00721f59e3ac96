/*
 * Finds what the desk is told at start-up and words it. The table gives the pending calls that
 * fell due within the day before the start. The record gives the calls rung but neither answered
 * nor told since. Both lists come newest first, are joined into one text, and each told call gets
 * a record line so the next start skips it.
 */
#include "wakeup/MissedCalls.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/Formats.h"
#include "wakeup/CallMinute.h"
#include "wakeup/Chamada.h"
#include "wakeup/RegistroDasChamadas.h"
#include "wakeup/WakeupTable.h"

namespace wakeup {

namespace {

// The window before the start, in minutes.
constexpr std::int64_t kMinutosPorDia = 1440;

// Built from the moment the same way the record writes a call's date and time, so it matches
// record keys.
ChaveDaChamada ChaveDe(const ChamadaPerdida& c) {
    return {c.codigo, registro::Data(c.momento), registro::Hora(c.momento)};
}

// One line per call: the date in the program's short format, then hh:nn and the room, with plate
// and notes only when not empty.
void Linhas(std::string& texto, const std::vector<ChamadaPerdida>& chamadas) {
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
}

// Compares whole minutes, so seconds are ignored, and the stable sort keeps calls of the same
// minute in their earlier order.
void NewestFirst(std::vector<ChamadaPerdida>& chamadas) {
    std::stable_sort(chamadas.begin(), chamadas.end(),
                     [](const ChamadaPerdida& a, const ChamadaPerdida& b) {
                         return MinuteOf(a.momento) > MinuteOf(b.momento);
                     });
}

}  // namespace

std::vector<ChamadaPerdida> DespertadoresNaoDados(TClientDataSet& cds, TDateTime inicio) {
    // With a start at 08:00, a pending call of 07:59 that day is past the start and is told. One
    // of 07:59 the day before is also past the bound a day earlier, so it is skipped.
    const std::int64_t startMinute = MinuteOf(inicio);
    std::vector<ChamadaPerdida> perdidas;
    const CamposDaChamada campos = CamposDaChamada::Exigidos(cds);  // a missing one raises
    for (int position = 0; position < cds.RecordCount(); ++position) {
        const Chamada c = LerChamada(cds.RowAt(position), campos);
        // Past at the start, within the day before it.
        if (!Pendente(c) || !Ultrapassada(c, startMinute) ||
            Ultrapassada(c, startMinute - kMinutosPorDia))
            continue;
        // The date's day plus the time's fraction; an empty time counts as midnight.
        const TDateTime momento = static_cast<TDateTime>(DayOf(*c.data)) + c.hora.value_or(0);
        perdidas.push_back({momento, std::string(c.apto), std::string(c.placa), std::string(c.obs),
                            CodigoTexto(c)});
    }
    NewestFirst(perdidas);
    return perdidas;
}

std::vector<ChamadaPerdida> TocaramSemResposta(const std::vector<registro::Evento>& eventos,
                                               const std::vector<ChamadaPerdida>& naoDados) {
    // Each call's last ring, until an answer or a start's word on it closes it.
    std::map<ChaveDaChamada, const registro::Evento*> abertas;
    // A later ring replaces an earlier one for the same call. An answer or a start's word closes
    // the call. The map points into `eventos`, which outlives it.
    for (const registro::Evento& e : eventos) {
        if (e.evento == registro::kTocou)
            abertas[Chave(e)] = &e;
        else if (e.evento == registro::kAtendido || e.evento == registro::kNaoDado)
            abertas.erase(Chave(e));
    }
    std::set<ChaveDaChamada> pendentes;
    for (const ChamadaPerdida& c : naoDados) pendentes.insert(ChaveDe(c));
    std::vector<ChamadaPerdida> tocaram;
    for (const auto& [chave, e] : abertas) {
        // Still pending in the table, so the first list already tells it.
        if (pendentes.count(chave) > 0) continue;
        // The call's own moment from the record line, or the moment the line was written when that
        // does not read.
        tocaram.push_back({registro::MomentoDaChamada(*e).value_or(e->quando), e->apto, e->placa,
                           e->obs, e->codigo});
    }
    NewestFirst(tocaram);
    return tocaram;
}

// Each heading appears only with its calls, with a blank line between the two parts; the result is
// empty when both lists are.
std::string TextoDespertadoresNaoDados(const std::vector<ChamadaPerdida>& chamadas,
                                       const std::vector<ChamadaPerdida>& tocaram) {
    std::string texto;
    if (!chamadas.empty()) {
        texto = "Estes despertadores venceram com o programa fechado:";
        Linhas(texto, chamadas);
    }
    if (!tocaram.empty()) {
        if (!texto.empty()) texto += "\n\n";
        texto += "Tocaram sem resposta:";
        Linhas(texto, tocaram);
    }
    return texto;
}

registro::Evento EventoNaoDado(const ChamadaPerdida& chamada, bool tocou) {
    registro::Evento e;
    e.evento = registro::kNaoDado;
    e.codigo = chamada.codigo;
    e.data = registro::Data(chamada.momento);
    e.hora = registro::Hora(chamada.momento);
    e.apto = chamada.apto;
    e.placa = chamada.placa;
    e.obs = chamada.obs;
    // The code, date and time are written as ChaveDe builds them, so TocaramSemResposta's key
    // matching finds and closes this call at the next start.
    e.detalhes = tocou ? "tocou sem resposta" : "venceu com o programa fechado";
    return e;
}

}  // namespace wakeup
