#pragma once

#include <string>
#include <vector>

#include "base/Registro.h"

namespace wakeup {

// One line of "Registro do dia": when, what, the room, and the rest in words.
struct LinhaDoRegistro {
    std::string hora;  // hh:nn:ss
    std::string evento, apto, detalhes;
};

// The day's events as the desk reads them, in the record's order. A call's event names the
// call ("Despertar de 13/12/2026 07:30") before its own details.
std::vector<LinhaDoRegistro> RegistroDoDia(const std::vector<registro::Evento>& eventos);

}  // namespace wakeup
