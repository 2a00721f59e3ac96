// Two copies of the program over one folder (two Windows accounts at one desk): each change is
// applied to the file as it is, so the file always equals the changes made one after another,
// whichever copy made them, and no code is given twice.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/Formats.h"
#include "support/CallTable.h"
#include "support/FakePlatform.h"
#include "support/TempFolder.h"
#include "wakeup/CadDespertadorLogic.h"
#include "wakeup/CallMinute.h"
#include "wakeup/CallsFile.h"
#include "wakeup/Chamada.h"
#include "wakeup/DueCallCheck.h"
#include "wakeup/RegistroDasChamadas.h"
#include "wakeup/WakeupTable.h"

using namespace wakeup;

namespace {

const TDateTime kHoje = EncodeDate(2024, 5, 10);
const TDateTime kAgora = kHoje + EncodeTime(10, 0, 30, 0);

// A call as the model keeps it.
struct Linha {
    TDateTime data;
    std::string hora, apto, obs;
    int status = 0;
    bool MesmaChamada(const Linha& o) const {
        return data == o.data && hora == o.hora && apto == o.apto && obs == o.obs;
    }
};
using Modelo = std::map<int, Linha>;

// The rows of a table, each as one text, in code order.
std::vector<std::string> Textos(TClientDataSet& cds) {
    std::vector<std::string> textos;
    const CamposDaChamada campos(cds);
    for (int i = 0; i < cds.RecordCount(); ++i) {
        const Chamada c = LerChamada(cds.RowAt(i), campos);
        textos.push_back(CodigoTexto(c) + "|" + DataTexto(c) + "|" + HoraTexto(c) + "|" +
                         std::string(c.apto) + "|" + std::string(c.obs) + "|" +
                         std::to_string(c.status));
    }
    std::sort(textos.begin(), textos.end());
    return textos;
}

std::vector<std::string> Textos(const Modelo& modelo) {
    std::vector<std::string> textos;
    for (const auto& [codigo, l] : modelo)
        textos.push_back(std::to_string(codigo) + "|" + DateToStr(l.data) + "|" + l.hora + "|" +
                         l.apto + "|" + l.obs + "|" + std::to_string(l.status));
    std::sort(textos.begin(), textos.end());
    return textos;
}

// One copy of the program: its own platform, calls file and table, over the shared folder.
struct Copia {
    explicit Copia(const std::string& exe) {
        fake.exePath = exe;
        arquivo.Carregar(cds);
    }
    platform::FakePlatform fake;
    CallsFile arquivo{fake};
    std::unique_ptr<TClientDataSet> cds;
    // What this copy's table held after its last look at the file.
    Modelo visto;
};

std::optional<std::int64_t> MinutoDe(const Linha& l) {
    return MinuteOf(
        l.data + EncodeTime(std::stoi(l.hora.substr(0, 2)), std::stoi(l.hora.substr(3, 2)), 0, 0));
}

TEST(CallsFileCopies, TheFileIsTheChangesOfBothCopiesOneAfterAnother) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TempFolder folder;
        const std::string exe = folder.file("tresmon");
        Copia a(exe), b(exe);
        Copia* copias[] = {&a, &b};
        Modelo arquivo;
        std::mt19937 rng(seed);
        const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const auto campos = [&] {
            // Some calls already past, so the purge has work.
            const TDateTime dia = kHoje + pick(3) - 1;
            char hora[6];
            std::snprintf(hora, sizeof hora, "%02d:%02d", pick(24), pick(4) * 15);
            return CamposDespertador{dia, hora, std::to_string(100 + pick(20)), "",
                                     "obs " + std::to_string(pick(5))};
        };
        const auto algumCodigo = [&](const Copia& c) -> std::optional<int> {
            if (c.visto.empty()) return std::nullopt;
            auto it = c.visto.begin();
            std::advance(it, pick(static_cast<int>(c.visto.size())));
            return it->first;
        };
        for (int passo = 0; passo < 300; ++passo) {
            SCOPED_TRACE("step " + std::to_string(passo));
            Copia& c = *copias[pick(2)];
            const int op = pick(12);
            bool recusada = false;
            if (op < 4) {  // a call added
                const CamposDespertador f = campos();
                const int codigo = arquivo.empty() ? 1 : arquivo.rbegin()->first + 1;
                AddCall(*c.cds, c.arquivo, f);
                arquivo[codigo] = {f.data, f.hora, f.apto, f.obs, 0};
            } else if (op < 6) {  // an edit, of the call as this copy shows it
                const auto codigo = algumCodigo(c);
                if (!codigo) continue;
                const CamposDespertador f = campos();
                const auto achado = arquivo.find(*codigo);
                const bool conflito =
                    achado == arquivo.end() || !achado->second.MesmaChamada(c.visto[*codigo]);
                try {
                    EditarRegistro(*c.cds, c.arquivo, *codigo, f);
                } catch (const Conflito&) {
                    recusada = true;
                }
                EXPECT_EQ(recusada, conflito);
                if (!conflito) arquivo[*codigo] = {f.data, f.hora, f.apto, f.obs, 0};
            } else if (op < 8) {  // a delete
                const auto codigo = algumCodigo(c);
                if (!codigo) continue;
                const auto achado = arquivo.find(*codigo);
                const bool conflito =
                    achado == arquivo.end() || !achado->second.MesmaChamada(c.visto[*codigo]);
                try {
                    ExcluirRegistro(*c.cds, c.arquivo, *codigo);
                } catch (const Conflito&) {
                    recusada = true;
                }
                EXPECT_EQ(recusada, conflito);
                if (!conflito) arquivo.erase(*codigo);
            } else if (op < 9) {  // the purge
                RemoverUltrapassados(*c.cds, c.arquivo, kAgora, -1);
                for (auto it = arquivo.begin(); it != arquivo.end();)
                    it = *MinutoDe(it->second) < MinuteOf(kAgora) ? arquivo.erase(it)
                                                                  : std::next(it);
            } else if (op < 11) {  // a call rung here: given once its box shows, then saved
                const auto codigo = algumCodigo(c);
                if (!codigo) continue;
                ASSERT_TRUE(c.cds->Locate(kCampoCodigo, std::int32_t{*codigo}));
                const std::uint64_t id = c.cds->IdAt(c.cds->RecNo() - 1);
                const std::int64_t minuto = *MinutoDe(c.visto[*codigo]);
                c.arquivo.Aplicar(*c.cds, MarcarDada(id, *codigo, minuto), nullptr);
                c.arquivo.Salvar(*c.cds, nullptr);
                const auto achado = arquivo.find(*codigo);
                if (achado != arquivo.end() && achado->second.status == 0 &&
                    MinutoDe(achado->second) == minuto)
                    achado->second.status = 1;
            } else {  // the 12-second look at the file
                c.arquivo.Atualizar(*c.cds);
            }
            // The file holds the changes one after another; the copy that changed (or looked
            // at) it holds the file.
            CallTableInFolder lido;
            lido.fake.exePath = exe;
            CriarCDSDespertador(lido.cds, lido.fake);
            ASSERT_EQ(Textos(*lido.cds), Textos(arquivo));
            ASSERT_EQ(Textos(*c.cds), Textos(arquivo));
            std::set<std::string> codigos;
            for (int i = 0; i < lido.cds->RecordCount(); ++i)
                ASSERT_TRUE(codigos.insert(CodigoTexto(LerChamada(*lido.cds, i))).second)
                    << "a code given twice";
            c.visto = arquivo;
        }
    }
}

// A change the file refused (held by a backup tool) waits in this copy's table; the other
// copy's call added meanwhile is kept when it is finally saved, and gets a code of its own.
TEST(CallsFileCopies, AChangeTheFileRefusedIsSavedLaterOnTheOtherCopysFile) {
    TempFolder folder;
    const std::string exe = folder.file("tresmon");
    Copia a(exe), b(exe);
    AddCall(*a.cds, a.arquivo, {kHoje + 1, "07:00", "305", "", ""});
    a.fake.failReplaceFile = true;
    EXPECT_THROW(AddCall(*a.cds, a.arquivo, {kHoje + 1, "08:00", "410", "", ""}), ErroAoGravar);
    EXPECT_EQ(a.arquivo.Esperando(), 1u);
    AddCall(*b.cds, b.arquivo, {kHoje + 1, "09:00", "512", "", ""});
    a.fake.failReplaceFile = false;
    a.arquivo.Atualizar(*a.cds);
    EXPECT_EQ(a.arquivo.Esperando(), 0u);
    b.arquivo.Atualizar(*b.cds);
    const std::vector<std::string> esperado = {
        "1|11/05/2024|07:00|305||0", "2|11/05/2024|09:00|512||0", "3|11/05/2024|08:00|410||0"};
    EXPECT_EQ(Textos(*a.cds), esperado);
    EXPECT_EQ(Textos(*b.cds), esperado);
}

// While another copy holds the file's lock, a change waits for it, then is refused with the
// reason and kept; the look of the 12-second check waits for nothing.
TEST(CallsFileCopies, AFileHeldByAnotherCopyRefusesTheSaveAndKeepsTheChange) {
    TempFolder folder;
    const std::string exe = folder.file("tresmon");
    Copia a(exe);
    a.fake.lockRefused = true;
    try {
        AddCall(*a.cds, a.arquivo, {kHoje + 1, "07:00", "305", "", ""});
        FAIL() << "saved while held";
    } catch (const ErroAoGravar& e) {
        EXPECT_NE(std::string(e.what()).find("em uso por outra cópia do programa"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(a.arquivo.Atualizar(*a.cds));
    EXPECT_EQ(a.cds->RecordCount(), 1);
    a.fake.lockRefused = false;
    a.arquivo.Atualizar(*a.cds);
    Copia b(exe);
    EXPECT_EQ(Textos(*b.cds), std::vector<std::string>{"1|11/05/2024|07:00|305||0"});
}

// An edit of a call another copy changed or deleted meanwhile is refused, naming the call;
// the file keeps the other copy's change.
TEST(CallsFileCopies, AnEditOfACallChangedOrDeletedElsewhereIsRefused) {
    TempFolder folder;
    const std::string exe = folder.file("tresmon");
    Copia a(exe), b(exe);
    AddCall(*a.cds, a.arquivo, {kHoje + 1, "07:00", "305", "", ""});
    AddCall(*a.cds, a.arquivo, {kHoje + 1, "07:30", "410", "", ""});
    b.arquivo.Atualizar(*b.cds);
    // The clerk at copy A begins editing each, as the editor does.
    const std::optional<registro::Evento> comoEram[] = {ComoEsta(*a.cds, 1), ComoEsta(*a.cds, 2)};
    EditarRegistro(*b.cds, b.arquivo, 1, {kHoje + 1, "06:30", "305", "", ""});
    ExcluirRegistro(*b.cds, b.arquivo, 2);
    struct {
        const char* name;
        int codigo;
        const char* says;
    } cases[] = {{"changed", 1, "foi alterado em outra cópia"},
                 {"deleted", 2, "foi excluído em outra cópia"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            EditarRegistro(*a.cds, a.arquivo, c.codigo, {kHoje + 1, "08:00", "999", "", ""},
                           nullptr, comoEram[c.codigo - 1]);
            FAIL() << "not refused";
        } catch (const Conflito& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("apto"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(Textos(*a.cds), std::vector<std::string>{"1|11/05/2024|06:30|305||0"});
}

// Several calls deleted at once, one of them changed by the other copy meanwhile: the others
// go, that one stays as the other copy left it, and is named after the save.
TEST(CallsFileCopies, SeveralDeletedAtOnceKeepTheOneChangedElsewhere) {
    TempFolder folder;
    const std::string exe = folder.file("tresmon");
    Copia a(exe), b(exe);
    for (const char* apto : {"101", "102", "103"})
        AddCall(*a.cds, a.arquivo, {kHoje + 1, "07:00", apto, "", ""});
    b.arquivo.Atualizar(*b.cds);
    EditarRegistro(*b.cds, b.arquivo, 2, {kHoje + 1, "07:15", "102", "", ""});
    const std::vector<std::uint64_t> ids = {a.cds->IdAt(0), a.cds->IdAt(1), a.cds->IdAt(2)};
    try {
        ExcluirRegistros(*a.cds, a.arquivo, ids);
        FAIL() << "the changed call not named";
    } catch (const Conflito& e) {
        EXPECT_NE(std::string(e.what()).find("apto 102"), std::string::npos) << e.what();
    }
    b.arquivo.Atualizar(*b.cds);
    EXPECT_EQ(Textos(*b.cds), std::vector<std::string>{"2|11/05/2024|07:15|102||0"});
}

// despertar.xml deleted by hand while the copies run: no copy's save, so no call goes from the
// tables, and the next change writes them all back.
TEST(CallsFileCopies, AFileDeletedByHandLosesNoCall) {
    TempFolder folder;
    const std::string exe = folder.file("tresmon");
    Copia a(exe);
    AddCall(*a.cds, a.arquivo, {kHoje + 1, "07:00", "305", "", ""});
    std::filesystem::remove(folder.file("despertar.xml"));
    a.arquivo.Atualizar(*a.cds);
    EXPECT_EQ(a.cds->RecordCount(), 1);
    AddCall(*a.cds, a.arquivo, {kHoje + 1, "08:00", "410", "", ""});
    Copia b(exe);
    EXPECT_EQ(Textos(*b.cds),
              (std::vector<std::string>{"1|11/05/2024|07:00|305||0", "2|11/05/2024|08:00|410||0"}));
}

// Where the file system tells two saves apart by nothing (a time too coarse, a file of the
// same size in the same place), the count of saves in the lock file still does.
TEST(CallsFileCopies, AnotherCopysSaveIsSeenWhereTheFileLooksTheSame) {
    TempFolder folder;
    const std::string exe = folder.file("tresmon");
    Copia a(exe), b(exe);
    a.fake.blindStamps = b.fake.blindStamps = true;
    AddCall(*a.cds, a.arquivo, {kHoje + 1, "07:00", "305", "", ""});
    EXPECT_TRUE(b.arquivo.Atualizar(*b.cds));
    EditarRegistro(*a.cds, a.arquivo, 1, {kHoje + 1, "07:00", "306", "", ""});
    EXPECT_TRUE(b.arquivo.Atualizar(*b.cds));
    EXPECT_EQ(Textos(*b.cds), std::vector<std::string>{"1|11/05/2024|07:00|306||0"});
}

// Two tables in one run, as after another copy's save: a row keeps its identity (what its open
// box and the grid's hidden row know it by) when it is still there, changed or not.
TEST(CallsFileCopies, RowsKeepTheirIdentityThroughAnotherCopysSave) {
    TempFolder folder;
    const std::string exe = folder.file("tresmon");
    Copia a(exe), b(exe);
    AddCall(*a.cds, a.arquivo, {kHoje + 1, "07:00", "305", "", ""});
    AddCall(*a.cds, a.arquivo, {kHoje + 1, "07:30", "410", "", ""});
    b.arquivo.Atualizar(*b.cds);
    const std::uint64_t id305 = b.cds->IdAt(0), id410 = b.cds->IdAt(1);
    EditarRegistro(*a.cds, a.arquivo, 2, {kHoje + 1, "06:00", "410", "", "mudou"});
    AddCall(*a.cds, a.arquivo, {kHoje + 1, "05:00", "777", "", ""});
    EXPECT_TRUE(b.arquivo.Atualizar(*b.cds));
    ASSERT_EQ(b.cds->RecordCount(), 3);
    EXPECT_EQ(b.cds->IdAt(1), id410) << "changed, still the same row";
    EXPECT_EQ(b.cds->IdAt(2), id305);
    EXPECT_NE(b.cds->IdAt(0), id305);
    EXPECT_NE(b.cds->IdAt(0), id410);
    EXPECT_FALSE(b.arquivo.Atualizar(*b.cds)) << "nothing new: nothing read";
}

}  // namespace
