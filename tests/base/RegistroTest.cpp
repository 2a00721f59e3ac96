#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/Registro.h"
#include "support/FakePlatform.h"
#include "support/MockClock.h"
#include "support/TempFolder.h"

using namespace registro;

namespace {

const TDateTime kAgora = EncodeDate(2026, 12, 13) + EncodeTime(7, 30, 5, 0);

class RegistroTest : public ::testing::Test {
protected:
    Registro Novo() {
        return Registro(fake, clock, folder.path(),
                        [this](const std::string& aviso) { avisos.push_back(aviso); });
    }
    static Evento Chamada(const char* evento, const std::string& obs = "CAFÉ; \"JORNAL\"") {
        return {kAgora, evento, "7", "13/12/2026", "07:30", "305", "ABC1D23", obs, "", "", ""};
    }
    TempFolder folder;
    platform::FakePlatform fake;
    MockClock clock{kAgora};
    std::vector<std::string> avisos;
};

// Every event goes in as one line and comes back as it went, whatever its fields hold (a line
// break inside one as a blank); the computer and the user are filled in.
TEST_F(RegistroTest, EveryEventComesBackAsItWent) {
    const char* const eventos[] = {
        kIncluido,       kAlterado,          kExcluido,    kRemovido,    kTocou,
        kAtendido,       kNaoDado,           kSomRepetido, kSemResposta, kGravacaoRecusada,
        kProgramaAberto, kProgramaNaoAberto, kReiniciando};
    Registro registro = Novo();
    std::vector<Evento> escritos;
    int n = 0;
    for (const char* e : eventos) {
        Evento evento = Chamada(e, n % 2 ? "ação" : " espaços ; aspas \" e ação");
        evento.quando = EncodeDate(2026, 12, 13) + EncodeTime(7, 30, 5 + n++, 0);
        evento.detalhes = "antes: 07:00; depois: 07:30";
        ASSERT_TRUE(registro.Anotar(evento));
        evento.computador = "RECEPCAO-01";
        evento.usuario = "clerk";
        escritos.push_back(evento);
    }
    Evento quebrada = Chamada(kIncluido, "duas\r\nlinhas\n");
    quebrada.quando = kAgora + 1.0 / 86400;
    ASSERT_TRUE(registro.Anotar(quebrada));
    quebrada.obs = "duas  linhas ";
    quebrada.computador = "RECEPCAO-01";
    quebrada.usuario = "clerk";
    escritos.push_back(quebrada);
    EXPECT_EQ(registro.Entre(kAgora, kAgora + 1), escritos);
    const std::string bytes = folder.read("registro-2026-12.csv");
    EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF" + Cabecalho(), 0), 0u)
        << "a byte-order mark and the names";
    EXPECT_NE(bytes.find("13/12/2026 07:30:05;incluído;7;13/12/2026;07:30;305;ABC1D23;"),
              std::string::npos);
}

// A line a crash cut short, wherever it was cut (inside a quoted field, in the last field, in
// its end), is left out and takes neither the line before nor the next one with it; cut after
// its last field and CR, it was whole and counts.
TEST_F(RegistroTest, ALineCutShortIsLeftOut) {
    Evento cortado = Chamada(kAtendido);
    cortado.computador = "RECEPCAO-01";
    cortado.usuario = "clerk";
    const std::string inteira = Linha(cortado);
    const std::string arquivo = folder.file("registro-2026-12.csv");
    for (std::size_t corte = 1; corte < inteira.size(); ++corte) {
        SCOPED_TRACE(inteira.substr(0, corte));
        std::filesystem::remove(arquivo);
        Registro registro = Novo();
        ASSERT_TRUE(registro.Anotar(Chamada(kTocou)));
        std::ofstream(arquivo, std::ios::binary | std::ios::app) << inteira.substr(0, corte);
        ASSERT_TRUE(registro.Anotar(Chamada(kSomRepetido)));
        std::vector<std::string> eventos;
        for (const Evento& e : registro.Entre(kAgora, kAgora + 1)) eventos.push_back(e.evento);
        const bool inteiraAteOCr = corte == inteira.size() - 1;
        EXPECT_EQ(eventos, inteiraAteOCr
                               ? (std::vector<std::string>{kTocou, kAtendido, kSomRepetido})
                               : (std::vector<std::string>{kTocou, kSomRepetido}));
    }
}

// A record that cannot be written says so once and loses nothing written before; the lines
// it refused go in, in order, with the first line it takes again, which is told too.
TEST_F(RegistroTest, AFullDiskIsToldOnceAndLosesNoLine) {
    Registro registro = Novo();
    ASSERT_TRUE(registro.Anotar(Chamada(kIncluido)));
    fake.failAppend = true;
    EXPECT_FALSE(registro.Anotar(Chamada(kTocou)));
    EXPECT_FALSE(registro.Anotar(Chamada(kSomRepetido)));
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_NE(avisos[0].find("não pôde ser gravado (disco cheio)"), std::string::npos) << avisos[0];
    EXPECT_EQ(registro.Entre(kAgora, kAgora + 1).size(), 1u);
    fake.failAppend = false;
    EXPECT_TRUE(registro.Anotar(Chamada(kAtendido)));
    std::vector<std::string> eventos;
    for (const Evento& e : registro.Entre(kAgora, kAgora + 1)) eventos.push_back(e.evento);
    EXPECT_EQ(eventos, (std::vector<std::string>{kIncluido, kTocou, kSomRepetido, kAtendido}));
    ASSERT_EQ(avisos.size(), 2u);
    EXPECT_EQ(avisos[1].rfind("O registro voltou a ser gravado", 0), 0u) << avisos[1];
}

// A file a month; a span across two months reads both.
TEST_F(RegistroTest, AFileAMonth) {
    Registro registro = Novo();
    Evento dezembro = Chamada(kIncluido);
    Evento janeiro = Chamada(kTocou);
    janeiro.quando = EncodeDate(2027, 1, 1) + EncodeTime(0, 10, 0, 0);
    ASSERT_TRUE(registro.Anotar(dezembro));
    ASSERT_TRUE(registro.Anotar(janeiro));
    EXPECT_TRUE(folder.exists("registro-2026-12.csv"));
    EXPECT_TRUE(folder.exists("registro-2027-01.csv"));
    EXPECT_EQ(registro.Entre(kAgora, janeiro.quando + 1).size(), 2u);
    EXPECT_EQ(registro.Entre(EncodeDate(2027, 1, 1), EncodeDate(2027, 1, 2)).size(), 1u);
}

// A line written without its moment takes the clock's, to the second.
TEST_F(RegistroTest, TheClockStampsTheLine) {
    Registro registro = Novo();
    Evento evento = Chamada(kAtendido);
    evento.quando = 0;
    clock.Set(EncodeDate(2026, 12, 13) + EncodeTime(7, 31, 42, 0));
    ASSERT_TRUE(registro.Anotar(evento));
    EXPECT_NE(folder.read("registro-2026-12.csv").find("\r\n13/12/2026 07:31:42;atendido;"),
              std::string::npos);
}

// A spreadsheet's reader takes it as it is: Python's csv module, ";" between the fields.
TEST_F(RegistroTest, ACsvReaderReadsIt) {
    if (std::system("python3 -c \"import csv\" >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no python3 here";
    Registro registro = Novo();
    ASSERT_TRUE(registro.Anotar(Chamada(kIncluido, "CAFÉ; \"JORNAL\"\nÀS 7H")));
    const std::string script =
        "import csv,sys\n"
        "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline=''),"
        " delimiter=';'))\n"
        "assert rows[0][0] == 'Data e hora' and len(rows) == 2, rows\n"
        "assert rows[1][7] == 'CAFÉ; \"JORNAL\" ÀS 7H', rows[1][7]\n"
        "assert rows[1][9] == 'RECEPCAO-01' and rows[1][10] == 'clerk', rows[1]\n";
    folder.write("ler.py", script);
    EXPECT_EQ(
        std::system(("python3 " + folder.file("ler.py") + " " + folder.file("registro-2026-12.csv"))
                        .c_str()),
        0);
}

}  // namespace
