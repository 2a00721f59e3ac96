#pragma once

#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Registro.h"
#include "wakeup/ClientDataSet.h"

namespace wakeup {

// One call of the printed list of a day, as the desk reads it.
struct LinhaDaLista {
    std::string hora, apto, placa, obs;
    std::string situacao;         // "Dado", "Pendente" or "Não dado"
    std::string tocou, atendido;  // hh:nn:ss, from the record; empty when it has nothing
};

// The calls of the day of `dia`, in time order, each with its state at `agora`: given, still
// to ring, or past without ringing; with when its box opened and when it was answered, the
// last time it rang, as the record's `eventos` say.
std::vector<LinhaDaLista> ListaDoDia(const TClientDataSet& cds, TDateTime dia, TDateTime agora,
                                     const std::vector<registro::Evento>& eventos = {});

// The span of the record a day's list reads: its calls may ring into the next day.
TDateTime InicioDosEventos(TDateTime dia);
TDateTime FimDosEventos(TDateTime dia);

}  // namespace wakeup
