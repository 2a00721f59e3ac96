// What each change of a call, each ring and each answer leaves in the record, with the clock
// injected: one line per event, in order, the call's fields on i
#include <gtest/gtest.h>

#include <functional>

#include "base/Formats.h"
#include "support/CallTable.h"
#include "support/FakePlatform.h"
#include "support/MockClock.h"
#include "support/RecordingAlertUi.h"
#include "support/TempFolder.h"
#include "wakeup/CadDespertadorLogic.h"
#include "wakeup/DueCallCheck.h"
#include "wakeup/Insistencia.h"
#include "wakeup/WakeupTable.h"

using namespace wakeup;

namespace {

const TDateTime kDia = EncodeDate(2026, 12, 13);
// Today at 07:00. The checks below start one minute before it, so a 07:00 call is due at the first
// look.
const TDateTime kAgora = kDia + EncodeTime(7, 0, 0, 0);

// The four columns of a record event that the cases compare. operator== is defaulted so EXPECT_EQ
// can compare whole lists, and PrintTo below lets a failing comparison print them.
struct Linha {
    std::string evento, codigo, apto, detalhes;
    bool operator==(const Linha&) const = default;
};

void PrintTo(const Linha& l, std::ostream* os) {
    *os << "{" << l.evento << ", " << l.codigo << ", " << l.apto << ", " << l.detalhes << "}";
}

class RegistroDasChamadasTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake.exePath = folder.file("tresmon");
        folder.write("despertar.wav", "RIFF");
        CriarCDSDespertador(cds, fake);
    }
    // Reads the record from the day before to two days after, wide enough for the three mornings a
    // repeated call spans, 13 to 15/12.
    std::vector<Linha> Linhas() const {
        std::vector<Linha> linhas;
        for (const registro::Evento& e : registro.Entre(kDia - 1, kDia + 2))
            linhas.push_back({e.evento, e.codigo, e.apto, e.detalhes});
        return linhas;
    }
    // The call at 07:00 today in room 305, rung by the check; its box is on screen, looked at
    // every `passo` seconds, and answered after `segundos`. `naTela` runs as it is shown.
    void Tocar(int segundos, int passo = 1, const std::function<void()>& naTela = {}) {
        AddCall(*cds, arquivo, {kDia, "07:00", "305", "", ""});
        // The check is told it last looked one minute (1/1440 of a day) before now, so the 07:00
        // call falls in its window and rings.
        DueCallCheck check(arquivo, clock, ui, kAgora - 1.0 / 1440, &registro);
        check.VerificarDespertador(*cds);
        if (naTela) naTela();
        ui.ShowAll(check, *cds);
        Esperar(check, segundos, passo);
        // Answering every box the ui showed ends the waiting and writes the answer with the
        // seconds counted by the mock clock.
        for (const std::uint64_t id : ui.ids) check.AlertaRespondido(id);
    }
    void Esperar(DueCallCheck& check, int segundos, int passo = 1) {
        // The clock moves passo seconds before each Insistir, for as many whole steps as fit in
        // segundos. For example, 310 with steps of 10 gives 31 looks, the last at 310 s.
        for (int s = passo; s <= segundos; s += passo) {
            clock.AdvanceSeconds(passo);
            check.Insistir();
        }
    }

    // Declaration order is construction order. arquivo needs fake, and registro needs fake, clock
    // and the folder, so these fields must stay above their users.
    TempFolder folder;
    platform::FakePlatform fake;
    wakeup::CallsFile arquivo{fake};
    MockClock clock{kAgora};
    registro::Registro registro{fake, clock, folder.path()};
    RecordingAlertUi ui;
    std::unique_ptr<TClientDataSet> cds;
};

struct Caso {
    const char* nome;
    std::function<void()> acao;
    std::vector<Linha> linhas;
};

TEST_F(RegistroDasChamadasTest, EachEventItsLines) {
    const CamposDespertador chamada{kDia, "07:30", "305", "ABC1D23", "CAFÉ"};
    const Caso casos[] = {
        {"added",
         [&] { AddCall(*cds, arquivo, chamada, &registro); },
         {{"incluído", "1", "305", ""}}},
        {"added for three mornings",
         [&] { IncluirRepetido(*cds, arquivo, chamada, kDia + 2, &registro); },
         {{"incluído", "1", "305", "repetido até 15/12/2026"},
          {"incluído", "2", "305", "repetido até 15/12/2026"},
          {"incluído", "3", "305", "repetido até 15/12/2026"}}},
        {"changed",
         [&] {
             // Added without the record, so only the change is logged. Its details list each field
             // that moved, old value to new.
             AddCall(*cds, arquivo, chamada);
             EditarRegistro(*cds, arquivo, 1, {kDia, "07:45", "306", "ABC1D23", "CAFÉ"}, &registro);
         },
         {{"alterado", "1", "306", "Hora: 07:30 \u2192 07:45; Apto: 305 \u2192 306"}}},
        {"changed to the same",
         [&] {
             AddCall(*cds, arquivo, chamada);
             EditarRegistro(*cds, arquivo, 1, chamada, &registro);
         },
         {{"alterado", "1", "305", "nada mudou"}}},
        {"two deleted at once",
         [&] {
             AddCall(*cds, arquivo, chamada);
             AddCall(*cds, arquivo, {kDia, "08:00", "410", "", ""});
             ExcluirRegistros(*cds, arquivo, {cds->IdAt(0), cds->IdAt(1)}, &registro);
         },
         {{"excluído", "1", "305", ""}, {"excluído", "2", "410", ""}}},
        {"the past ones removed, the rest kept",
         [&] {
             AddCall(*cds, arquivo, {kDia - 1, "22:00", "101", "", ""});
             AddCall(*cds, arquivo, chamada);
             // At 07:00, only the 22:00 call of the day before is past, so it is removed and
             // today's 07:30 call stays.
             RemoverUltrapassados(*cds, arquivo, kAgora, -1, &registro);
         },
         {{"removido como ultrapassado", "1", "101", ""}}},
        {"a save refused",
         [&] {
             // Every file replace fails from here. The record still gets the inclusion, then a
             // line with the refused path and reason, and AddCall throws ErroAoGravar.
             fake.failReplaceFile = true;
             EXPECT_THROW(AddCall(*cds, arquivo, chamada, &registro), ErroAoGravar);
         },
         {{"incluído", "1", "305", ""},
          {"gravação recusada", "", "",
           "Unable to write to " + folder.file("despertar.xml") + " (falha simulada)"}}},
        {"rung and answered after 42 s",
         [&] { Tocar(42); },
         {{"tocou", "1", "305", ""}, {"atendido", "1", "305", "42 s"}}},
        {"rung and left five minutes and ten seconds",
         [&] { Tocar(310, 10); },
         {{"tocou", "1", "305", ""},
          {"som repetido", "1", "305", "60 s"},
          {"som repetido", "1", "305", "120 s"},
          {"som repetido", "1", "305", "180 s"},
          {"som repetido", "1", "305", "240 s"},
          {"som repetido", "1", "305", "300 s"},
          {"sem resposta", "1", "305", "Despertar Apto 305 sem resposta há 5 minutos"},
          {"atendido", "1", "305", "310 s"}}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case starts from an empty folder, the sound file, no forced failure, a fresh table
        // and the clock at 07:00. Codes therefore start again at 1, and no earlier line leaks into
        // the record.
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        folder.write("despertar.wav", "RIFF");
        fake.failReplaceFile = false;
        cds.reset();
        CriarCDSDespertador(cds, fake);
        clock.Set(kAgora);
        caso.acao();
        EXPECT_EQ(Linhas(), caso.linhas);
    }
}

// A box left waiting: the sound again at each minute, counted through the alarm's own call, and
// the log told once at five minutes; nothing more once it is answered.
TEST_F(RegistroDasChamadasTest, AnUnansweredBoxInsistsUntilAnswered) {
    AddCall(*cds, arquivo, {kDia, "07:00", "305", "", ""});
    DueCallCheck check(arquivo, clock, ui, kAgora - 1.0 / 1440, &registro);
    ui.CheckAndShow(check, *cds);
    // Over 359 seconds the sound repeats at 60, 120, 180, 240 and 300 s, five times after the
    // first ring, and the five-minute notice is logged once.
    Esperar(check, 5 * 60 + 59);
    EXPECT_EQ(ui.sounds.size(), 1u + 5);
    EXPECT_EQ(ui.log, std::vector<std::string>{"Despertar Apto 305 sem resposta há 5 minutos"});
    check.AlertaRespondido(ui.ids.at(0));
    // Ten more minutes and a new check after the answer add no sound.
    Esperar(check, 600);
    ui.CheckAndShow(check, *cds);
    EXPECT_EQ(ui.sounds.size(), 6u) << "an answered call rings no more";
}

// The ring is on disk before its box is: a program killed with the box on screen leaves it.
TEST_F(RegistroDasChamadasTest, TheRingIsOnDiskBeforeTheBoxShows) {
    std::string naHoraDaCaixa;
    // The callback reads the month's record file just before the box is shown, so before any
    // answer.
    Tocar(3, 1, [&] { naHoraDaCaixa = folder.read("registro-2026-12.csv"); });
    EXPECT_NE(naHoraDaCaixa.find(";tocou;1;13/12/2026;07:00;305;"), std::string::npos)
        << naHoraDaCaixa;
    // There is no answer line yet at that moment.
    EXPECT_EQ(naHoraDaCaixa.find(";atendido;"), std::string::npos);
}

// A record that cannot be written is told once, and the calls ring and are saved as ever.
TEST_F(RegistroDasChamadasTest, ARecordThatCannotBeWrittenStopsNoCall) {
    std::vector<std::string> avisos;
    // A second record sharing the fake, whose warning callback collects the messages.
    registro::Registro semDisco(fake, clock, folder.path(),
                                [&](const std::string& aviso) { avisos.push_back(aviso); });
    // Every append to the record fails from here on.
    fake.failAppend = true;
    AddCall(*cds, arquivo, {kDia, "07:00", "305", "", ""}, &semDisco);
    AddCall(*cds, arquivo, {kDia, "07:00", "410", "", ""}, &semDisco);
    DueCallCheck check(arquivo, clock, ui, kAgora - 1.0 / 1440, &semDisco);
    ui.CheckAndShow(check, *cds);
    Esperar(check, 70);
    EXPECT_EQ(ui.titles.size(), 2u);
    EXPECT_EQ(ui.sounds.size(), 2u);  // the two calls' ring, and once again after a minute
    // No row is left with status 0 in the saved table, so both rung calls reached disk although
    // the record could not be written.
    EXPECT_EQ(folder.read("despertar.xml").find("DesStatus=\"0\""), std::string::npos);
    // Many appends failed, yet only one warning was given.
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_NE(avisos[0].find("não pôde ser gravado"), std::string::npos);
    // The record file was never created.
    EXPECT_FALSE(folder.exists("registro-2026-12.csv"));
}

}  // namespace
