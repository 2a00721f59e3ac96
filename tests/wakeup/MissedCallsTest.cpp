#include <gtest/gtest.h>

#include <memory>

#include "base/Formats.h"
#include "support/FakePlatform.h"
#include "support/TempFolder.h"
#include "wakeup/MissedCalls.h"
#include "wakeup/WakeupTable.h"

using namespace wakeup;

namespace {

const TDateTime kHoje = EncodeDate(2024, 12, 9);
const TDateTime kInicio = kHoje + EncodeTime(6, 30, 20, 0);

class MissedCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppFormats() = FormatSettings{};
        fake.exePath = folder.file("tresmon");
        CriarCDSDespertador(cds, fake);
    }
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
    AppFormats().ShortDateFormat = "dd/mm/yy";
    const std::string texto = TextoDespertadoresNaoDados({{kHoje + EncodeTime(6, 5, 0, 0), "7"}});
    EXPECT_EQ(texto.substr(texto.find('\n') + 1), "09/12/24 06:05  Apto 7");
}

}  // namespace
