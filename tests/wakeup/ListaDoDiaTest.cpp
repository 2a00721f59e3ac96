#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CallTable.h"
#include "wakeup/ListaDoDia.h"

using namespace wakeup;

namespace {

const TDateTime kDia = EncodeDate(2026, 3, 14);
const TDateTime kAgora = kDia + EncodeTime(9, 0, 0, 0);

// The day's calls only, in time order, each with its state at the moment printed and, from the
// record, when its box opened and was answered the last time it rang; the record's lines of
// other calls and of the day before are no part of it.
TEST(ListaDoDia, TheDaysCallsWithTheirStatesAndTheirRings) {
    CallTableInFolder t;
    const std::vector<registro::Evento> eventos = AddTheDaysCalls(t, kDia);
    TClientDataSet& cds = *t.cds;

    const std::vector<LinhaDaLista> lista = ListaDoDia(cds, kDia, kAgora, eventos);
    std::vector<std::string> rows;
    for (const LinhaDaLista& l : lista)
        rows.push_back(l.hora + "|" + l.apto + "|" + l.placa + "|" + l.obs + "|" + l.situacao +
                       "|" + l.tocou + "|" + l.atendido);
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "06:15|305|ABC1D23|CAFÉ & JORNAL|Dado|06:15:02|06:15:40",
                        "08:30|101|||Não dado||",
                        "23:00|412||TÁXI ÀS 23H30|Pendente||",
                    }));
    EXPECT_TRUE(ListaDoDia(cds, kDia + 2, kAgora, eventos).empty());
}

}  // namespace
