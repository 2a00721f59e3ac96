/*
 * Exercises how calls missed while the program was closed are found and told.
 * DespertadoresNaoDados takes pending rows from the call table. TocaramSemResposta takes from the
 * record the calls whose last ring had no answer, leaving out those still pending.
 * TextoDespertadoresNaoDados turns either list, or both, into the text of one box. The fixture
 * builds the table through CriarCDSDespertador inside a temporary folder and fills it row by row
 * with Add.
 */
#include <gtest/gtest.h>

#include <memory>

#include "base/Formats.h"
#include "support/FakePlatform.h"
#include "support/TempFolder.h"
#include "wakeup/MissedCalls.h"
#include "wakeup/RegistroDasChamadas.h"
#include "wakeup/WakeupTable.h"

using namespace wakeup;

namespace {

const TDateTime kHoje = EncodeDate(2024, 12, 9);
// The start has 20 seconds past 06:30, yet the window runs by minute. 06:30 today is left to ring
// now, 06:30 the day before is still inside the 24 hours, and 06:29 the day before is not.
const TDateTime kInicio = kHoje + EncodeTime(6, 30, 20, 0);

class MissedCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake executable sits in the temporary folder, so the table created next belongs to
        // this test's folder.
        fake.exePath = folder.file("tresmon");
        CriarCDSDespertador(cds, fake);
    }
    // Inserts one call and posts it. A data of 0 leaves DesData unset; as the cases below read it,
    // status 0 is a pending call and 1 is one already given.
    void Add(TDateTime data, int hora, int minuto, const std::string& apto, int status,
             const std::string& placa = "", const std::string& obs = "") {
        cds->Insert();
        cds->FieldByName("DesCodigo").SetAsInteger(CodigoGenerator(*cds));
        if (data != 0) cds->FieldByName("DesData").SetAsDateTime(data);
        cds->FieldByName("DesHora").SetAsDateTime(EncodeTime(hora, minuto, 0, 0));
        cds->FieldByName("DesApto").SetAsString(apto);
        cds->FieldByName("DesPlaca").SetAsString(placa);
        cds->FieldByName("DesObs").SetAsString(obs);
        cds->FieldByName("DesStatus").SetAsInteger(status);
        cds->Post();
    }

    TempFolder folder;
    platform::FakePlatform fake;
    std::unique_ptr<TClientDataSet> cds;
};

// Pending calls of the 24 hours before the start minute, newest first; the start minute rings.
TEST_F(MissedCallsTest, TheCallsOfTheDayBeforeTheStart) {
    const struct {
        const char* apto;
        TDateTime data;
        int hora, minuto, status;
        bool missed;
    } cases[] = {
        {"1min", kHoje, 6, 29, 0, true},       {"dado", kHoje, 6, 0, 1, false},
        {"inicio", kHoje, 6, 30, 0, false},    {"23h59", kHoje - 1, 6, 31, 0, true},
        {"24h", kHoje - 1, 6, 30, 0, true},    {"24h01", kHoje - 1, 6, 29, 0, false},
        {"amanha", kHoje + 1, 6, 0, 0, false}, {"semdata", 0, 6, 0, 0, false},
    };
    // Rows go in in the listed order, so the newest-first order of the result comes from the
    // function, not from insertion.
    for (const auto& c : cases) Add(c.data, c.hora, c.minuto, c.apto, c.status);
    std::vector<std::string> aptos;
    for (const ChamadaPerdida& p : DespertadoresNaoDados(*cds, kInicio)) aptos.push_back(p.apto);
    EXPECT_EQ(aptos, (std::vector<std::string>{"1min", "23h59", "24h"}));
}

TEST_F(MissedCallsTest, TheBoxListsEveryCall) {
    const struct {
        int calls;
        const char* ending;  // the last line
    } cases[] = {
        {1, "08/12/2024 07:00  Apto 100  Placa ABC1D23  Obs.: CAFÉ"},
        {25, "08/12/2024 07:24  Apto 124"},
    };
    // All 25 calls appear. The text has the heading plus one line per call, with no newline after
    // the last line, so the newline count equals the number of calls. Placa and Obs are written
    // only when filled, as in the first call's line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.calls);
        std::vector<ChamadaPerdida> chamadas;
        for (int i = 0; i < c.calls; ++i)
            chamadas.push_back({kHoje - 1 + EncodeTime(7, i, 0, 0), std::to_string(100 + i),
                                i == 0 ? "ABC1D23" : "", i == 0 ? "CAFÉ" : ""});
        const std::string texto = TextoDespertadoresNaoDados(chamadas);
        EXPECT_EQ(texto.rfind("Estes despertadores venceram com o programa fechado:\n", 0), 0u);
        EXPECT_EQ(std::count(texto.begin(), texto.end(), '\n'), c.calls);
        EXPECT_EQ(texto.substr(texto.rfind('\n') + 1), c.ending);
    }
}

TEST_F(MissedCallsTest, TheDateFollowsTheShortDateFormat) {
    // The date in each line follows this setting, so 09/12/2024 is written as 09/12/24.
    AppFormats().ShortDateFormat = "dd/mm/yy";
    const std::string texto = TextoDespertadoresNaoDados({{kHoje + EncodeTime(6, 5, 0, 0), "7"}});
    EXPECT_EQ(texto.substr(texto.find('\n') + 1), "09/12/24 06:05  Apto 7");
}

// From the record: a call that rang with nobody answering before the program ended is told
// once, newest first; one answered, or told at a start already, is not; one the table still
// holds as pending is in the other list.
TEST_F(MissedCallsTest, TheCallsThatRangUnanswered) {
    const auto evento = [](const char* tipo, const char* codigo, const char* hora, const char* apto,
                           const char* obs = "") {
        registro::Evento e;
        e.evento = tipo;
        e.codigo = codigo;
        e.data = "09/12/2024";
        e.hora = hora;
        e.apto = apto;
        e.obs = obs;
        return e;
    };
    // Of the seven calls, 102 was answered, 103 was already told through its kNaoDado line, and
    // 105 is matched to the pending list by its code "5". The other four last rang without an
    // answer.
    const std::vector<registro::Evento> eventos = {
        evento(registro::kTocou, "1", "05:00", "101", "CAFÉ"),
        evento(registro::kTocou, "2", "05:10", "102"),
        evento(registro::kAtendido, "2", "05:10", "102"),
        evento(registro::kTocou, "3", "05:20", "103"),
        evento(registro::kNaoDado, "3", "05:20", "103"),
        evento(registro::kTocou, "4", "05:30", "104"),
        evento(registro::kTocou, "5", "05:40", "105"),  // still pending: never reached its box
        evento(registro::kTocou, "6", "05:50",
               "106"),  // answered below? no: that is 05:51, another call
        evento(registro::kAtendido, "6", "05:51", "106"),
        evento(registro::kTocou, "7", "06:00", "107"),  // answered, rung again, not answered
        evento(registro::kAtendido, "7", "06:00", "107"),
        evento(registro::kTocou, "7", "06:00", "107"),
    };
    // The fifth field is the code that ties this pending row to call 5 in the record.
    const std::vector<ChamadaPerdida> pendentes = {
        {kHoje + EncodeTime(5, 40, 0, 0), "105", "", "", "5"}};
    std::vector<std::string> aptos;
    const std::vector<ChamadaPerdida> tocaram = TocaramSemResposta(eventos, pendentes);
    for (const ChamadaPerdida& c : tocaram) aptos.push_back(c.apto);
    EXPECT_EQ(aptos, (std::vector<std::string>{"107", "106", "104", "101"}));
    EXPECT_EQ(tocaram.back().obs, "CAFÉ");
    // The moment is rebuilt from the record's date and time text, 09/12/2024 05:00.
    EXPECT_EQ(tocaram.back().momento, kHoje + EncodeTime(5, 0, 0, 0));

    // Told under its own heading, below the calls never rung; alone, without the other's.
    const std::string ambos = TextoDespertadoresNaoDados(pendentes, {tocaram.back()});
    // With both lists, the never-rung calls come first, then an empty line, then the second
    // heading.
    EXPECT_EQ(ambos,
              "Estes despertadores venceram com o programa fechado:\n"
              "09/12/2024 05:40  Apto 105\n\n"
              "Tocaram sem resposta:\n"
              "09/12/2024 05:00  Apto 101  Obs.: CAFÉ");
    EXPECT_EQ(TextoDespertadoresNaoDados({}, {tocaram.back()}),
              "Tocaram sem resposta:\n09/12/2024 05:00  Apto 101  Obs.: CAFÉ");
    // The record's word on each keeps it from being told at the next start.
    std::vector<registro::Evento> depois = eventos;
    // EventoNaoDado turns each told call into a record line. Once these are appended, a second
    // pass over the same events and pending list has nothing left to tell.
    for (const ChamadaPerdida& c : tocaram) depois.push_back(EventoNaoDado(c, true));
    EXPECT_TRUE(TocaramSemResposta(depois, pendentes).empty());
}

}  // namespace
