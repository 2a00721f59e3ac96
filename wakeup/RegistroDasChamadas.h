#pragma once

#include <string>
#include <tuple>

#include "base/Registro.h"
#include "platform/Platform.h"
#include "wakeup/Chamada.h"
#include "wakeup/ClientDataSet.h"

namespace wakeup {

// A call as the record's event: its code, date, time, room, plate and notes.
registro::Evento EventoDaChamada(const Chamada& chamada, const char* evento,
                                 std::string detalhes = {});
// The same for the current record.
registro::Evento EventoDaChamada(const TClientDataSet& cds, const char* evento,
                                 std::string detalhes = {});

// What ties a record's lines to one call: its code, date and time as written.
using ChaveDaChamada = std::tuple<std::string, std::string, std::string>;
ChaveDaChamada Chave(const registro::Evento& evento);

// Writes `evento` when there is a record.
void Anotar(registro::Registro* registro, const registro::Evento& evento);

// Saves the table (its rows in the order of the index `ordem`, or of the active one); a
// refusal goes in the record before it goes on to the caller as ErroAoGravar.
void Salvar(const TClientDataSet& cds, platform::Platform& plataforma, registro::Registro* registro,
            const std::string& ordem = {});

// What an edit changed, field by field ("Hora: 07:00 → 07:30"); "nada mudou" for nothing.
std::string Mudancas(const registro::Evento& antes, const registro::Evento& depois);

}  // namespace wakeup
