#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Formats.h"
#include "support/CallTable.h"
#include "support/FakePlatform.h"
#include "support/TempFolder.h"
#include "wakeup/ListaDoDia.h"
#include "wakeup/RegistroDasChamadas.h"

using namespace wakeup;

namespace {

const TDateTime kDia = EncodeDate(2026, 3, 14);
const TDateTime kAgora = kDia + EncodeTime(9, 0, 0, 0);

// The day's calls only, in time order, each with its state at the moment printed and, from the
// record, when its box opened and was answered the last time it rang; the record's lines of
// other calls and of the day before are no part of it.
TEST(ListaDoDia, TheDaysCallsWithTheirStatesAndTheirRings) {
    AppFormats() = FormatSettings{};
    TempFolder folder;
    platform::FakePlatform fake;
    fake.exePath = folder.file("tresmon");
    std::unique_ptr<TClientDataSet> cds;
    CriarCDSDespertador(cds, fake);
    AddCall(*cds, fake, {kDia, "23:00", "412", "", "TÁXI"});
    AddCall(*cds, fake, {kDia + 1, "06:00", "999", "", "OUTRO DIA"});
    AddCall(*cds, fake, {kDia, "06:15", "305", "ABC1D23", "CAFÉ & JORNAL"});
    AddCall(*cds, fake, {kDia, "08:30", "101", "", ""});
    AddCall(*cds, fake, {kDia - 1, "08:30", "998", "", "ONTEM"});
    std::vector<registro::Evento> eventos;
    const auto evento = [&](const char* tipo, TDateTime quando) {
        registro::Evento e = EventoDaChamada(*cds, tipo);
        e.quando = quando;
        eventos.push_back(e);
    };
    for (cds->First(); !cds->Eof(); cds->Next()) {
        const std::string apto = cds->FieldByName("DesApto").AsString();
        if (apto == "305") {
            cds->Edit();
            cds->FieldByName("DesStatus").SetAsInteger(1);
            cds->Post();
            // Rang twice: the last ring and its answer count.
            evento(registro::kTocou, kDia + EncodeTime(6, 15, 1, 0));
            evento(registro::kTocou, kDia + EncodeTime(6, 15, 2, 0));
            evento(registro::kAtendido, kDia + EncodeTime(6, 15, 40, 0));
        }
        if (apto == "998") evento(registro::kTocou, kDia - 1 + EncodeTime(8, 30, 1, 0));
    }

    const std::vector<LinhaDaLista> lista = ListaDoDia(*cds, kDia, kAgora, eventos);
    std::vector<std::string> rows;
    for (const LinhaDaLista& l : lista)
        rows.push_back(l.hora + "|" + l.apto + "|" + l.placa + "|" + l.obs + "|" + l.situacao +
                       "|" + l.tocou + "|" + l.atendido);
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "06:15|305|ABC1D23|CAFÉ & JORNAL|Dado|06:15:02|06:15:40",
                        "08:30|101|||Não dado||",
                        "23:00|412||TÁXI|Pendente||",
                    }));
    EXPECT_TRUE(ListaDoDia(*cds, kDia + 2, kAgora, eventos).empty());
}

}  // namespace
