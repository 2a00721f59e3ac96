#pragma once

#include <string>
#include <vector>

#include "base/DateTime.h"
#include "wakeup/ClientDataSet.h"

namespace wakeup {

// One call of the printed list of a day, as the desk reads it.
struct LinhaDaLista {
    std::string hora, apto, placa, obs;
    std::string situacao;  // "Dado", "Pendente" or "Não dado"
};

// The calls of the day of `dia`, in time order, each with its state at `agora`: given, still
// to ring, or past without ringing.
std::vector<LinhaDaLista> ListaDoDia(const TClientDataSet& cds, TDateTime dia, TDateTime agora);

}  // namespace wakeup
