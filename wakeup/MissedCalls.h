#pragma once

#include <string>
#include <vector>

#include "base/DateTime.h"
#include "wakeup/ClientDataSet.h"

namespace wakeup {

// A pending call that fell due while the program was closed.
struct ChamadaPerdida {
    TDateTime momento = 0;  // its date and time
    std::string apto, placa, obs;
};

// The pending calls (status not given, with a date) whose minute falls in the 24 hours before
// the start minute, newest first: the one worth acting on leads. The start minute itself is not
// among them: it still rings.
std::vector<ChamadaPerdida> DespertadoresNaoDados(TClientDataSet& cdsDespertador, TDateTime inicio);

// The start-up box's text: a heading, then one line per call, every one.
std::string TextoDespertadoresNaoDados(const std::vector<ChamadaPerdida>& chamadas);

}  // namespace wakeup
