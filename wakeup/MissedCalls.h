#pragma once

#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Registro.h"
#include "wakeup/ClientDataSet.h"

namespace wakeup {

// A call the desk is told of at start: pending and fallen due while the program was closed, or
// rung with its box left unanswered when the program ended.
struct ChamadaPerdida {
    TDateTime momento = 0;  // its date and time
    std::string apto, placa, obs;
    std::string codigo;
};

// The pending calls (status not given, with a date) whose minute falls in the 24 hours before
// the start minute, newest first: the one worth acting on leads. The start minute itself is not
// among them: it still rings.
std::vector<ChamadaPerdida> DespertadoresNaoDados(TClientDataSet& cdsDespertador, TDateTime inicio);

// The calls the record's `eventos` (those of the 24 hours before the start) say rang and were
// neither answered nor told at a start since: the program ended with their box open. Newest
// first; a call among `naoDados` (pending in the table: it never got as far as its box) is left
// to that list.
std::vector<ChamadaPerdida> TocaramSemResposta(const std::vector<registro::Evento>& eventos,
                                               const std::vector<ChamadaPerdida>& naoDados);

// The start-up box's text: a heading, then one line per call, every one; the calls that rang
// unanswered under their own heading below.
std::string TextoDespertadoresNaoDados(const std::vector<ChamadaPerdida>& chamadas,
                                       const std::vector<ChamadaPerdida>& tocaram = {});

// The record's line for a call told at start: so it is told once, not at every start.
registro::Evento EventoNaoDado(const ChamadaPerdida& chamada, bool tocou);

}  // namespace wakeup
