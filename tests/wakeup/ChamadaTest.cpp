/*
 * Tests the reader that turns one row of the calls table into a Chamada. The first test gives it
 * each field as stored, as its type, missing, or as text of no such type. The second gives it a
 * table that lacks some fields. The third compares it, over random rows, with the table's own
 * by-name field reads and with CallMinute. It also checks the Vencida, Ultrapassada and NaoDada
 * standings against the plain rules they stand for.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/Formats.h"
#include "support/CallsFileText.h"
#include "wakeup/CallMinute.h"
#include "wakeup/Chamada.h"
#include "wakeup/ClientDataSet.h"

using namespace wakeup;

namespace {

// Wraps the given ROW elements in the calls file's head and closing tags, so each test row is
// parsed as a despertar.xml would be.
TClientDataSet Loaded(const std::string& rows) {
    TClientDataSet cds;
    cds.LoadFromXml(TRESMON_CALLS_HEAD + rows + "</ROWDATA></DATAPACKET>", "despertar.xml");
    return cds;
}

// Each field as a file may hold it: read as its type, empty, or a text that is no such value.
struct ReadCase {
    const char* name;
    const char* row;
    std::string codigo, data, hora;  // as shown
    // Minutes counted from day zero: 07:30 on the day gives dia * 1440 + 450, since 7 * 60 + 30 =
    // 450. It is nullopt when there is no date.
    std::optional<std::int64_t> minuto;
    std::string apto;
    std::int32_t status;
    // Expected ValoresLidos: false when some present text could not be read as its type, even
    // though that text is still shown as stored.
    bool lida;
};

TEST(Chamada, ReadsEachFieldAsStoredOrAsItsType) {
    // The day count that each expected minute is built from, as dia * 1440 plus the minutes into
    // the day.
    const std::int64_t dia = DayOf(EncodeDate(2024, 5, 10));
    const ReadCase cases[] = {
        {"typed",
         R"(<ROW DesCodigo="7" DesData="20240510" DesHora="07:30:00000" DesApto="101" DesPlaca="X" DesObs="O" DesStatus="1"/>)",
         "7", "10/05/2024", "07:30", dia * 1440 + 450, "101", 1, true},
        {"empty", R"(<ROW/>)", "", "", "00:00", std::nullopt, "", 0, true},
        {"no date: never due", R"(<ROW DesCodigo="8" DesHora="06:00:00000" DesApto="2"/>)", "8", "",
         "06:00", std::nullopt, "2", 0, true},
        {"no time: midnight", R"(<ROW DesCodigo="9" DesData="20240510"/>)", "9", "10/05/2024",
         "00:00", dia * 1440, "", 0, true},
        {"unread code", R"(<ROW DesCodigo="A1" DesData="20240510" DesHora="07:30:00000"/>)", "A1",
         "10/05/2024", "07:30", dia * 1440 + 450, "", 0, false},
        {"unread date", R"(<ROW DesCodigo="3" DesData="amanha" DesHora="07:30:00000"/>)", "3",
         "amanha", "07:30", std::nullopt, "", 0, false},
        {"unread time", R"(<ROW DesCodigo="3" DesData="20240510" DesHora="cedo"/>)", "3",
         "10/05/2024", "00:00", dia * 1440, "", 0, false},
        {"unread status: pending", R"(<ROW DesCodigo="3" DesData="20240510" DesStatus="sim"/>)",
         "3", "10/05/2024", "00:00", dia * 1440, "", 0, false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TClientDataSet cds = Loaded(c.row);
        const Chamada chamada = LerChamada(cds, 0);
        EXPECT_EQ(CodigoTexto(chamada), c.codigo);
        EXPECT_EQ(DataTexto(chamada), c.data);
        EXPECT_EQ(HoraTexto(chamada), c.hora);
        EXPECT_EQ(chamada.minuto, c.minuto);
        EXPECT_EQ(chamada.apto, c.apto);
        EXPECT_EQ(chamada.status, c.status);
        EXPECT_EQ(chamada.ValoresLidos(), c.lida);
    }
}

// A table lacking a field reads it as empty, and cannot ring.
TEST(Chamada, AMissingFieldReadsEmpty) {
    TClientDataSet cds;
    // Only the code and apto fields exist. Date, time, obs and status are absent and must read as
    // empty, zero or nullopt.
    cds.FieldDefs() = {{kCampoCodigo, FieldType::Integer}, {kCampoApto, FieldType::String, 10}};
    cds.CreateDataSet();
    cds.Insert();
    cds.FieldByName(kCampoCodigo).SetAsInteger(4);
    cds.FieldByName(kCampoApto).SetAsString("305");
    cds.Post();
    const Chamada c = LerChamada(cds, 0);
    EXPECT_EQ(c.codigo, 4);
    EXPECT_EQ(c.apto, "305");
    EXPECT_EQ(c.minuto, std::nullopt);
    EXPECT_EQ(c.obs, "");
    EXPECT_EQ(c.status, 0);
    // The field set itself is judged, not the row: without date and time fields no row of this
    // table can ring.
    EXPECT_FALSE(CamposDaChamada(cds).PodeTocar());
}

// The one reader against the table's own fields, read one by one by name, over random rows.
TEST(Chamada, ReadsWhatTheTablesFieldsRead) {
    // The fixed seed makes the random rows, and so any failure, repeat from run to run.
    std::mt19937 random(20261213);
    const auto pick = [&](std::initializer_list<const char*> values) {
        return std::string(*(values.begin() + random() % values.size()));
    };
    std::string rows;
    for (int i = 0; i < 300; ++i) {
        rows += "<ROW";
        // An empty pick leaves the attribute out, so "empty" here means absent from the row rather
        // than present with an empty value.
        const auto attribute = [&](const char* name, const std::string& value) {
            if (!value.empty())
                rows.append(" ").append(name).append("=\"").append(value).append("\"");
        };
        // The picks include unreadable text, the largest 32-bit code, a date one digit short,
        // non-ASCII letters and an obs longer than fifteen letters.
        attribute("DesCodigo", pick({"", "1", "42", "-3", "x9", "2147483647"}));
        attribute("DesData", pick({"", "20240510", "20231231", "19991231", "hoje", "2024051"}));
        attribute("DesHora", pick({"", "00:00:00000", "07:30:00000", "23:59:00000", "tarde"}));
        attribute("DesApto", pick({"", "101", "ÁGUA", "1234567890"}));
        attribute("DesPlaca", pick({"", "ABC1D23"}));
        attribute("DesObs", pick({"", "café", "uma observação que passa de quinze letras"}));
        attribute("DesStatus", pick({"", "0", "1", "2", "não"}));
        rows += "/>";
    }
    TClientDataSet cds = Loaded(rows);
    // 07:30 on the day equals one of the picked times, so rows falling exactly at the boundary
    // between "<" and "<=" occur.
    const std::int64_t agora = MinuteOf(EncodeDate(2024, 5, 10) + EncodeTime(7, 30, 0, 0));
    for (cds.First(); !cds.Eof(); cds.Next()) {
        SCOPED_TRACE(cds.RecNo());
        const Chamada c = LerChamadaAtual(cds);
        const auto field = [&](const char* name) { return cds.FieldByName(name); };
        EXPECT_EQ(CodigoTexto(c), field(kCampoCodigo).AsString());
        EXPECT_EQ(DataTexto(c), field(kCampoData).AsString());
        EXPECT_EQ(HoraTexto(c), FormatDateTime("hh:nn", field(kCampoHora).AsDateTime()));
        EXPECT_EQ(c.apto, field(kCampoApto).AsString());
        EXPECT_EQ(c.placa, field(kCampoPlaca).AsString());
        EXPECT_EQ(c.obs, field(kCampoObs).AsString());
        EXPECT_EQ(c.status, field(kCampoStatus).AsInteger());
        // RecNo counts from 1 and RowAt from 0.
        const Row& row = cds.RowAt(cds.RecNo() - 1);
        const auto data = static_cast<std::size_t>(cds.FieldIndex(kCampoData));
        const auto hora = static_cast<std::size_t>(cds.FieldIndex(kCampoHora));
        EXPECT_EQ(c.minuto, CallMinute(row[data], row[hora]));
        // The standings, as the ring, the grid and the purge each judged them before.
        const bool pendente = field(kCampoStatus).AsInteger() == 0;
        const bool passado = c.minuto && *c.minuto < agora;
        // Vencida takes the current minute too (<=) and needs status 0. Ultrapassada is strictly
        // earlier whatever the status. NaoDada takes any status but 1, so a status of 2 counts as
        // not given.
        EXPECT_EQ(Vencida(c, agora), pendente && c.minuto && *c.minuto <= agora);
        EXPECT_EQ(Ultrapassada(c, agora), passado);
        EXPECT_EQ(NaoDada(c, agora), field(kCampoStatus).AsInteger() != 1 && passado);
    }
}

}  // namespace
