#include <gtest/gtest.h>

#include <random>

#include "base/Formats.h"
#include "platform/TextEncoding.h"
#include "support/FakePlatform.h"
#include "support/MockClock.h"
#include "support/TempFolder.h"
#include "watchdog/ProcessCheck.h"

using namespace watchdog;

namespace {

using Names = std::vector<platform::RunningName>;
using platform::RunningName;
RunningName Script(const std::string& path) {
    return RunningName::Script(path);
}

const TDateTime kAgora = EncodeDate(2024, 12, 9) + EncodeTime(14, 30, 5, 0);
const std::string kQuando = "09/12/2024 14:30:05";

class ProcessCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Windows-style names, while setup.ini is found through the real folder.
        fake.separators = "\\:/";
        fake.exePath = folder.file("tresmon.exe");
    }
    void List(const std::string& value) {
        // setup.ini is 8-bit text in the machine's code page.
        folder.write("setup.ini",
                     "[EXECUTAVEL]\r\nCAMINHOS=" + platform::Utf8ToAnsi(value) + "\r\n");
    }
    std::vector<std::string> Pass() { return check.ProgramaAberto(); }
    std::vector<std::string> OpenedPaths() const {
        std::vector<std::string> paths;
        for (const auto& call : fake.opened) paths.push_back(call.path);
        return paths;
    }

    TempFolder folder;
    platform::FakePlatform fake;
    MockClock clock{kAgora};
    ProcessCheck check{fake, clock};
};

TEST_F(ProcessCheckTest, NothingListedTakesNoSnapshot) {
    for (const char* stored : {"", "|", "||", "  ", "\"\""}) {
        List(stored);
        EXPECT_TRUE(Pass().empty()) << stored;
    }
    EXPECT_EQ(fake.snapshots, 0);
    EXPECT_TRUE(fake.opened.empty());
}

TEST_F(ProcessCheckTest, NoSetupIniTakesNoSnapshot) {
    EXPECT_TRUE(Pass().empty());
    EXPECT_EQ(fake.snapshots, 0);
}

TEST_F(ProcessCheckTest, MissingProgramIsStartedInItsFolderAndLogged) {
    List("C:\\Sistemas\\Recepcao.exe|D:\\Apps\\Leitor.exe");
    fake.processes = Names{"explorer.exe", "Recepcao.exe"};
    EXPECT_EQ(Pass(), std::vector<std::string>{"Leitor.exe foi aberto " + kQuando});
    ASSERT_EQ(fake.opened.size(), 1u);
    EXPECT_EQ(fake.opened[0].path, "D:\\Apps\\Leitor.exe");
    EXPECT_EQ(fake.opened[0].folder, "D:\\Apps\\");
    EXPECT_EQ(fake.snapshots, 1);
}

struct MatchCase {
    const char* name;
    const char* listed;
    const char* running;
    bool matches;
};

TEST_F(ProcessCheckTest, NameMatching) {
    const MatchCase cases[] = {
        {"same name", "C:\\A\\app.exe", "app.exe", true},
        {"other folder", "C:\\A\\app.exe", "D:\\Outra\\app.exe", true},
        {"capitals listed", "C:\\A\\APP.EXE", "app.exe", true},
        {"capitals running", "C:\\A\\app.exe", "APP.EXE", true},
        {"accented letters differ in case", "C:\\A\\ação.exe", "AÇÃO.EXE", false},
        {"accented letters in the same case", "C:\\A\\ação.exe", "AçãO.EXE", true},
        {"other name", "C:\\A\\app.exe", "app2.exe", false},
        {"blanks and quotes around", " \"C:\\Program Files\\A\\app.exe\" ", "app.exe", true},
        {"drive-relative", "C:app.exe", "app.exe", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.opened.clear();
        List(c.listed);
        fake.processes = Names{c.running};
        Pass();
        EXPECT_EQ(fake.opened.empty(), c.matches);
    }
}

// A process known only by the kernel's cut command name (another user's service whose
// executable cannot be read) stands in for a listed program whose name begins so; a listed
// name that is not cut the same way does not match it.
TEST_F(ProcessCheckTest, ACutCommandNameMatchesTheListedNameCutTheSameWay) {
    const struct {
        const char* name;
        const char* listed;
        bool matches;
    } cases[] = {
        {"the long name", "C:\\A\\leitor-de-cartao-servico", true},
        {"other capitals", "C:\\A\\LEITOR-DE-CARTAO-SERVICO", true},
        {"a short name", "C:\\A\\leitor", false},
        {"another long name", "C:\\A\\leitor-de-cheque-servico", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.opened.clear();
        List(c.listed);
        fake.processes = Names{RunningName::Cut("leitor-de-carta")};
        Pass();
        EXPECT_EQ(fake.opened.empty(), c.matches);
    }
}

// A NUL ends the entry: the running program is found by that name, and is not started again.
TEST_F(ProcessCheckTest, ANulEndsTheEntryForNamingAsForStarting) {
    List(std::string("C:\\A\\app.exe\0lixo", 18) + "|" + std::string("C:\\B\\novo.exe\0.exe", 19));
    fake.processes = Names{"app.exe"};
    EXPECT_EQ(Pass(), std::vector<std::string>{"novo.exe foi aberto " + kQuando});
    EXPECT_EQ(OpenedPaths(), std::vector<std::string>{"C:\\B\\novo.exe"});
    fake.processes->push_back("novo.exe");
    EXPECT_TRUE(Pass().empty());
}

// Each entry counts under the name the platform gives what it starts: a link's target, a
// script's marker.
TEST_F(ProcessCheckTest, AnEntryCountsUnderItsRunningName) {
    List("C:\\A\\Atalho.lnk|C:\\A\\inicia.bat");
    fake.namedAs = {{"C:\\A\\Atalho.lnk", "alvo.exe"},
                    {"C:\\A\\inicia.bat", Script("C:\\A\\inicia.bat")}};
    fake.processes = Names{"alvo.exe", Script("C:\\A\\inicia.bat"), "inicia.bat"};
    EXPECT_TRUE(Pass().empty());
    fake.processes = Names{"Atalho.lnk", "inicia.bat", Script("C:\\B\\inicia.bat")};
    EXPECT_EQ(Pass().size(), 2u) << "a name alone is not what the entry runs as";
}

TEST_F(ProcessCheckTest, EmptyElementsAreSkippedWhereverTheyStand) {
    List("|C:\\A\\um.exe||C:\\B\\dois.exe|");
    EXPECT_EQ(Pass(), (std::vector<std::string>{"um.exe foi aberto " + kQuando,
                                                "dois.exe foi aberto " + kQuando}));
    EXPECT_EQ(OpenedPaths(), (std::vector<std::string>{"C:\\A\\um.exe", "C:\\B\\dois.exe"}));
}

TEST_F(ProcessCheckTest, QuotedEntryIsStartedWithoutItsQuotes) {
    List("\"C:\\Program Files\\App\\app.exe\"");
    EXPECT_EQ(Pass(), std::vector<std::string>{"app.exe foi aberto " + kQuando});
    EXPECT_EQ(fake.opened.at(0).path, "C:\\Program Files\\App\\app.exe");
    EXPECT_EQ(fake.opened.at(0).folder, "C:\\Program Files\\App\\");
}

TEST_F(ProcessCheckTest, OneStartPerFileNamePerPass) {
    List("C:\\A\\app.exe|C:\\A\\app.exe|D:\\B\\APP.EXE|C:\\A\\outro.exe");
    EXPECT_EQ(Pass(), (std::vector<std::string>{"app.exe foi aberto " + kQuando,
                                                "outro.exe foi aberto " + kQuando}));
    EXPECT_EQ(fake.snapshots, 1);
    // The next pass starts them again if they still do not show.
    Pass();
    EXPECT_EQ(fake.opened.size(), 4u);
    EXPECT_EQ(fake.snapshots, 2);
}

TEST_F(ProcessCheckTest, UnreadableProcessListStartsNothing) {
    List("C:\\A\\app.exe|C:\\B\\outro.exe");
    fake.processes.reset();
    EXPECT_EQ(Pass(), std::vector<std::string>{"Lista de processos não pôde ser lida " + kQuando});
    EXPECT_TRUE(fake.opened.empty());
}

TEST_F(ProcessCheckTest, FailedStartIsLoggedWithItsReason) {
    List("C:\\A\\sumiu.exe|C:\\A\\ok.exe");
    fake.failingPaths = {"C:\\A\\sumiu.exe"};
    EXPECT_EQ(Pass(), (std::vector<std::string>{
                          "sumiu.exe não pôde ser aberto " + kQuando + " (arquivo não encontrado)",
                          "ok.exe foi aberto " + kQuando}));
}

TEST_F(ProcessCheckTest, LogLinesFollowTheShortDateFormat) {
    List("C:\\A\\app.exe");
    AppFormats().ShortDateFormat = "dd/mm/yy";
    clock.Set(EncodeDate(2024, 12, 9));
    EXPECT_EQ(Pass(), std::vector<std::string>{"app.exe foi aberto 09/12/24"});
}

TEST_F(ProcessCheckTest, ListChangesTakeEffectAtTheNextPass) {
    List("C:\\A\\um.exe");
    Pass();
    List("C:\\A\\dois.exe");
    Pass();
    EXPECT_EQ(OpenedPaths(), (std::vector<std::string>{"C:\\A\\um.exe", "C:\\A\\dois.exe"}));
}

// The list is parsed again only when setup.ini's bytes changed: over random lists, rewritten
// the same or changed between passes, a check that keeps its list starts what a check made
// afresh for each pass starts, with some programs running and others not.
TEST_F(ProcessCheckTest, AKeptListStartsWhatAFreshCheckStarts) {
    const std::vector<std::string> names = {"um.exe", "dois.exe",       "tres.exe",
                                            "Um.EXE", "\"quatro.exe\"", ""};
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        ProcessCheck kept{fake, clock};
        std::string list;
        for (int pass = 0; pass < 40; ++pass) {
            if (random() % 3 != 0) {  // else setup.ini stays as it was
                list.clear();
                for (unsigned n = random() % 5; n > 0; --n) {
                    if (!list.empty()) list += '|';
                    list += "C:\\A\\";
                    list += names[random() % names.size()];
                }
            }
            List(list);
            Names running;
            for (const char* name : {"um.exe", "tres.exe"})
                if (random() % 2) running.push_back(name);
            fake.processes = running;
            fake.opened.clear();
            kept.ProgramaAberto();
            const std::vector<std::string> fromKept = OpenedPaths();
            fake.opened.clear();
            ProcessCheck fresh{fake, clock};
            fresh.ProgramaAberto();
            ASSERT_EQ(fromKept, OpenedPaths()) << "pass " << pass << ": " << list;
        }
    }
}

}  // namespace

// A program that keeps ending: more than five starts within ten minutes is told once, again
// only after it has calmed down; a program started every two minutes never is.
TEST_F(ProcessCheckTest, AProgramThatKeepsEndingIsToldOnce) {
    struct Case {
        const char* name;
        int secondsApart;
        std::vector<int> toldAtPass;  // 1-based, over 20 passes
    };
    const Case cases[] = {
        {"every pass", 30, {6}},
        {"every two minutes", 120, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessCheck own{fake, clock};
        clock.Set(kAgora);
        List("C:\\Apps\\Caindo.exe");
        fake.processes = Names{"explorer.exe"};
        const auto notices = [&](int passes) {
            std::vector<int> told;
            for (int pass = 1; pass <= passes; ++pass) {
                for (const std::string& line : own.ProgramaAberto()) {
                    if (line.find("reiniciado") != std::string::npos) {
                        EXPECT_EQ(line, "Caindo.exe reiniciado 6 vezes em 10 minutos");
                        told.push_back(pass);
                    }
                }
                clock.AdvanceSeconds(c.secondsApart);
            }
            return told;
        };
        EXPECT_EQ(notices(20), c.toldAtPass);
        // Running for eleven minutes, then ending again.
        fake.processes = Names{"Caindo.exe"};
        clock.AdvanceSeconds(11 * 60);
        own.ProgramaAberto();
        fake.processes = Names{"explorer.exe"};
        EXPECT_EQ(notices(20), c.toldAtPass) << "told again after calming down";
    }
}

// Each start, each failed start and a restart loop leave their line in the record; the loop is
// told once to whoever shows it, and the program's row says "Reiniciando" until it has stayed
// up ten minutes.
TEST_F(ProcessCheckTest, StartsFailuresAndALoopInTheRecord) {
    registro::Registro registro(fake, clock, folder.path());
    std::vector<std::string> avisos;
    ProcessCheck own{fake, clock, &registro,
                     [&](const std::string& aviso) { avisos.push_back(aviso); }};
    List("C:\\Apps\\Caindo.exe|C:\\Apps\\Sumiu.exe");
    fake.failingPaths = {"C:\\Apps\\Sumiu.exe"};
    fake.processes = Names{"explorer.exe"};
    for (int pass = 0; pass < 6; ++pass) {
        own.ProgramaAberto();
        if (pass < 5) clock.AdvanceSeconds(30);
    }
    std::vector<std::string> linhas;
    for (const registro::Evento& e : registro.Entre(kAgora, kAgora + 1))
        linhas.push_back(e.evento + " | " + e.detalhes);
    ASSERT_EQ(linhas.size(), 13u);
    EXPECT_EQ(linhas[0], "programa aberto | C:\\Apps\\Caindo.exe");
    EXPECT_EQ(linhas[1],
              "programa não pôde ser aberto | C:\\Apps\\Sumiu.exe (arquivo não encontrado)");
    EXPECT_EQ(linhas[11],
              "reiniciando sem parar | Caindo.exe reiniciado 6 vezes em 10 minutos: "
              "C:\\Apps\\Caindo.exe");
    EXPECT_EQ(avisos, std::vector<std::string>{"Caindo.exe reiniciado 6 vezes em 10 minutos"});

    // Up now, but still marked until ten minutes after its last start.
    fake.processes = Names{"Caindo.exe"};
    const auto situacao = [&] { return (*own.Estados({"C:\\Apps\\Caindo.exe"}))[0]->situacao; };
    EXPECT_EQ(situacao(), Situacao::Reiniciando);
    clock.AdvanceSeconds(10 * 60 - 1);
    EXPECT_EQ(situacao(), Situacao::Reiniciando);
    clock.AdvanceSeconds(1);
    EXPECT_EQ(situacao(), Situacao::Rodando);
}

// The clock set back a day after three starts: those starts lie "after" now and are not recent,
// so three more starts make no notice.
TEST_F(ProcessCheckTest, AClockSetBackMakesNoRestartNotice) {
    List("C:\\Apps\\Caindo.exe");
    fake.processes = Names{"explorer.exe"};
    const auto notices = [&] {
        int told = 0;
        for (int pass = 0; pass < 3; ++pass) {
            for (const std::string& line : check.ProgramaAberto())
                told += line.find("reiniciado") != std::string::npos;
            clock.AdvanceSeconds(30);
        }
        return told;
    };
    clock.Set(kAgora + 1);
    EXPECT_EQ(notices(), 0);
    clock.Set(kAgora);
    EXPECT_EQ(notices(), 0);
    EXPECT_EQ(fake.opened.size(), 6u);
}

// "Aberturas hoje" counts every start of the day, not only those of the restart window.
TEST_F(ProcessCheckTest, TheDaysStartsAreAllCounted) {
    List("C:\\Apps\\Caindo.exe");
    fake.processes = Names{"explorer.exe"};
    clock.Set(EncodeDate(2024, 12, 9) + EncodeTime(8, 0, 0, 0));
    for (int start = 0; start < 3; ++start) {
        check.ProgramaAberto();
        clock.AdvanceSeconds(20 * 60);
    }
    const auto estados = check.Estados({"C:\\Apps\\Caindo.exe"});
    ASSERT_TRUE(estados);
    EXPECT_EQ((*estados)[0]->aberturasHoje, 3);
}

// The list editor's rows: running, stopped (started by this program), missing; an empty row
// gets no state.
TEST_F(ProcessCheckTest, EachRowsState) {
    folder.write("parado.sh", "#!/bin/sh\n");
    const std::string rodando = folder.file("rodando.sh"), parado = folder.file("parado.sh"),
                      ausente = folder.file("ausente.sh");
    folder.write("rodando.sh", "#!/bin/sh\n");
    List(rodando + "|" + parado + "|" + ausente);
    fake.processes = Names{"rodando.sh"};
    fake.failingPaths = {ausente};
    Pass();
    clock.AdvanceSeconds(60);
    const auto estados = check.Estados({rodando, parado, ausente, ""});
    ASSERT_TRUE(estados);
    ASSERT_EQ(estados->size(), 4u);
    EXPECT_EQ((*estados)[0]->situacao, Situacao::Rodando);
    EXPECT_FALSE((*estados)[0]->ultimaAbertura);
    EXPECT_EQ((*estados)[1]->situacao, Situacao::Parado);
    EXPECT_EQ((*estados)[1]->ultimaAbertura, kAgora);
    EXPECT_EQ((*estados)[1]->aberturasHoje, 1);
    EXPECT_EQ((*estados)[2]->situacao, Situacao::SemArquivo);
    EXPECT_EQ((*estados)[2]->aberturasHoje, 0);
    EXPECT_FALSE((*estados)[3]);
    // Counted as running only because a helper its start left in its session runs on: said so.
    RunningName held("parado.sh");
    held.heldBy = "sleep";
    fake.processes = Names{"rodando.sh", held};
    const auto kept = check.Estados({parado, rodando});
    ASSERT_TRUE(kept);
    EXPECT_EQ((*kept)[0]->situacao, Situacao::Rodando);
    EXPECT_EQ((*kept)[0]->mantidoPor, "sleep");
    EXPECT_EQ((*kept)[1]->mantidoPor, "");
    fake.processes = std::nullopt;
    EXPECT_FALSE(check.Estados({rodando})) << "no list, no state";
}
