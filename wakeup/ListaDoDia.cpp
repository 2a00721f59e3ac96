/*
 * Builds a day's printed call list from the table and the record. It pairs each call with its last
 * ring and the answer after it, matched by code, date and time as the record writes them, then
 * sorts the list by its time text.
 */
#include "wakeup/ListaDoDia.h"

#include <algorithm>
#include <map>

#include "wakeup/CadDespertadorLogic.h"
#include "wakeup/Chamada.h"
#include "wakeup/RegistroDasChamadas.h"

namespace wakeup {

namespace {

// Times as registro::HoraExata writes them; empty when the record has none.
struct Toques {
    std::string tocou, atendido;
};

// Each call's last ring and the answer after it.
std::map<ChaveDaChamada, Toques> ToquesPorChamada(const std::vector<registro::Evento>& eventos) {
    std::map<ChaveDaChamada, Toques> toques;
    for (const registro::Evento& e : eventos) {
        // A ring replaces the entry met earlier in `eventos`, dropping any answer it held; an
        // answer with no ring before it is ignored.
        if (e.evento == registro::kTocou)
            toques[Chave(e)] = {registro::HoraExata(e.quando), ""};
        else if (e.evento == registro::kAtendido)
            if (auto found = toques.find(Chave(e)); found != toques.end())
                found->second.atendido = registro::HoraExata(e.quando);
    }
    return toques;
}

}  // namespace

std::vector<LinhaDaLista> ListaDoDia(const TClientDataSet& cds, TDateTime dia, TDateTime agora,
                                     const std::vector<registro::Evento>& eventos) {
    const std::map<ChaveDaChamada, Toques> toques = ToquesPorChamada(eventos);
    std::vector<LinhaDaLista> lista;
    const CamposDaChamada campos(cds);
    const std::int64_t minutoAgora = MinuteOf(agora);
    for (int position = 0; position < cds.RecordCount(); ++position) {
        const Chamada c = LerChamada(cds.RowAt(position), campos);
        // A call without a date is taken as date 0, so it shows only on the list of that day.
        if (DayOf(c.data.value_or(0)) != DayOf(dia)) continue;
        // Given takes precedence; otherwise a call that NaoDada judges missed at the current
        // minute is "Não dado", and the rest are "Pendente".
        const char* situacao = Dada(c) ? "Dado" : NaoDada(c, minutoAgora) ? "Não dado" : "Pendente";
        LinhaDaLista item{HoraTexto(c),
                          std::string(c.apto),
                          std::string(c.placa),
                          std::string(c.obs),
                          situacao,
                          "",
                          ""};
        if (!toques.empty()) {
            // The key is built as the record writes a call, through EventoDaChamada, so its code,
            // date and time strings match those of the record's lines.
            const auto found = toques.find(Chave(EventoDaChamada(c, "")));
            if (found != toques.end()) {
                item.tocou = found->second.tocou;
                item.atendido = found->second.atendido;
            }
        }
        lista.push_back(std::move(item));
    }
    // Whatever order the table is in: "hh:nn" sorts as the times do.
    std::stable_sort(lista.begin(), lista.end(),
                     [](const LinhaDaLista& a, const LinhaDaLista& b) { return a.hora < b.hora; });
    return lista;
}

TDateTime InicioDosEventos(TDateTime dia) {
    return static_cast<TDateTime>(DayOf(dia));
}

// Two days after the day's start, that is, the end of the next day, so rings that run past
// midnight are still read.
TDateTime FimDosEventos(TDateTime dia) {
    return static_cast<TDateTime>(DayOf(dia) + 2);
}

}  // namespace wakeup
