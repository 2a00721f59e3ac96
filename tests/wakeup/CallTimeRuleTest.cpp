#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/CallTable.h"
#include "support/MockClock.h"
#include "support/RecordingAlertUi.h"
#include "wakeup/CadDespertadorLogic.h"
#include "wakeup/DueCallCheck.h"
#include "wakeup/ListaDoDia.h"
#include "wakeup/MissedCalls.h"

using namespace wakeup;

namespace {

// A pending call and a clock at the edge minutes. Where the call stands decides, alike, the
// red row of the grid, the printed "Não dado", the purge, the start's box of missed calls and
// the ring of a program started at that moment.
struct Edge {
    const char* name;
    TDateTime day;
    const char* time;  // "hh:nn"
    TDateTime now;
    bool past;    // red, "Não dado", purged
    bool missed;  // told at a start at `now`: past, within the day before
    bool rings;   // rung by the first check of a program started at `now`
};

const TDateTime kDia = EncodeDate(2024, 5, 10);

TEST(CallTimeRule, EveryUserOfTheRuleAgreesAtTheEdgeMinutes) {
    const TDateTime tenThirty = kDia + EncodeTime(10, 0, 30, 0);
    const TDateTime midnight = kDia + EncodeTime(0, 0, 10, 0);
    const Edge edges[] = {
        {"this minute", kDia, "10:00", tenThirty, false, false, true},
        {"a minute ago", kDia, "09:59", tenThirty, true, true, false},
        {"the next minute", kDia, "10:01", tenThirty, false, false, false},
        {"a day ago to the minute", kDia - 1, "10:00", tenThirty, true, true, false},
        {"a day and a minute ago", kDia - 1, "09:59", tenThirty, true, false, false},
        {"just before midnight, seen just after", kDia - 1, "23:59", midnight, true, true, false},
        {"midnight, in its minute", kDia, "00:00", midnight, false, false, true},
        {"a clock set back before the call", kDia, "10:00", kDia + EncodeTime(9, 59, 59, 0), false,
         false, false},
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.name);
        CallTableInFolder t;
        std::unique_ptr<TClientDataSet>& cds = t.cds;
        platform::FakePlatform& fake = t.fake;
        wakeup::CallsFile& arquivo = t.arquivo;
        AddCall(*cds, arquivo, {e.day, e.time, "305", "", ""});

        EXPECT_EQ(LinhaUltrapassada(LinhaNaPosicao(*cds, 0), e.now), e.past) << "grid";
        const auto lista = ListaDoDia(*cds, e.day, e.now);
        ASSERT_EQ(lista.size(), 1u);
        EXPECT_EQ(lista[0].situacao, e.past ? "Não dado" : "Pendente") << "printed list";
        EXPECT_EQ(DespertadoresNaoDados(*cds, e.now).size(), e.missed ? 1u : 0u)
            << "missed at a start";

        MockClock clock(e.now);
        RecordingAlertUi ui;
        DueCallCheck check(arquivo, clock, ui, e.now);
        ui.CheckAndShow(check, *cds);
        EXPECT_EQ(ui.titles.size(), e.rings ? 1u : 0u) << "ring";

        CriarCDSDespertador(cds, fake);  // pending again, from the file before the ring
        cds->First();
        cds->Edit();
        cds->FieldByName("DesStatus").SetAsInteger(0);
        cds->Post();
        EXPECT_EQ(RemoverUltrapassados(*cds, arquivo, e.now, -1), e.past ? 1 : 0) << "purge";
    }
}

}  // namespace
