/*
 * Turns each recorded event into one desk line, in the same order: its exact time, name and room
 * as recorded, and a details text that names the call first and then adds the event's own details.
 */
#include "wakeup/RegistroDoDia.h"

namespace wakeup {

std::vector<LinhaDoRegistro> RegistroDoDia(const std::vector<registro::Evento>& eventos) {
    std::vector<LinhaDoRegistro> linhas;
    linhas.reserve(eventos.size());
    for (const registro::Evento& e : eventos) {
        std::string detalhes;
        if (!e.data.empty() || !e.hora.empty()) {
            detalhes.append("Despertar de ").append(e.data).append(" ").append(e.hora);
            if (!e.placa.empty()) detalhes.append(", placa ").append(e.placa);
            if (!e.obs.empty()) detalhes.append(", obs.: ").append(e.obs);
        }
        if (!e.detalhes.empty()) {
            // "; " goes only between two parts, so an event with no date or time shows just its
            // own details.
            if (!detalhes.empty()) detalhes += "; ";
            detalhes += e.detalhes;
        }
        linhas.push_back({registro::HoraExata(e.quando), e.evento, e.apto, std::move(detalhes)});
    }
    return linhas;
}

}  // namespace wakeup
