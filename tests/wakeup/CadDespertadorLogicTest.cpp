#include <gtest/gtest.h>

#include <random>
#include <set>

#include "base/Formats.h"
#include "support/CallTable.h"
#include "support/CallsFileText.h"
#include "support/FakePlatform.h"
#include "support/TempFolder.h"
#include "wakeup/CadDespertadorLogic.h"
#include "wakeup/CallMinute.h"
#include "wakeup/WakeupTable.h"

using namespace wakeup;

namespace {

const TDateTime kHoje = EncodeDate(2024, 5, 10);
const TDateTime kAgora = kHoje + EncodeTime(10, 0, 30, 0);

struct MomentCase {
    const char* name;
    TDateTime data;
    const char* hora;
    bool accepted;  // by VerificarDataHora
    bool past;      // by LinhaUltrapassada
};

TEST(CadDespertadorLogic, MomentRules) {
    const MomentCase cases[] = {
        {"this minute", kHoje, "10:00", true, false},
        {"a minute ago", kHoje, "09:59", false, true},
        {"later today", kHoje, "10:01", true, false},
        {"yesterday, late", kHoje - 1, "23:00", false, true},
        {"tomorrow, early", kHoje + 1, "00:00", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VerificarDataHora(c.data, c.hora, kAgora), c.accepted);
        const std::string hora = c.hora;
        LinhaGrid linha;
        linha.minuto = CallMinute(FieldValue{c.data},
                                  FieldValue{EncodeTime(std::stoi(hora.substr(0, 2)),
                                                        std::stoi(hora.substr(3, 2)), 0, 0)});
        EXPECT_EQ(LinhaUltrapassada(linha, kAgora), c.past);
    }
    EXPECT_FALSE(LinhaUltrapassada(LinhaGrid{}, kAgora)) << "the empty row is never past";
    // A date that does not read as one is never past: such a row is neither red nor purged.
    EXPECT_FALSE(CallMinute(FieldValue{UnreadText{"2030-06-20"}}, FieldValue{}));
}

class EditorTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake.exePath = folder.file("tresmon");
        CriarCDSDespertador(cds, fake);
    }
    void Add(TDateTime data, const char* hora, const char* apto) {
        AddCall(*cds, arquivo, {data, hora, apto, "", ""});
    }
    std::vector<std::string> Rooms() {
        std::vector<std::string> rooms;
        for (const auto& linha : GridRows(*cds)) rooms.push_back(linha.apto);
        return rooms;
    }

    TempFolder folder;
    platform::FakePlatform fake;
    wakeup::CallsFile arquivo{fake};
    std::unique_ptr<TClientDataSet> cds;
};

TEST_F(EditorTableTest, EmptyTableGivesOneEmptyRow) {
    const auto linhas = GridRows(*cds);
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_TRUE(linhas[0].vazia());
}

TEST_F(EditorTableTest, RowsComeInDateAndTimeOrderWithTheirCells) {
    Add(kHoje + 1, "06:00", "3");
    Add(kHoje, "07:30", "1");
    Add(kHoje, "09:00", "2");
    const auto linhas = GridRows(*cds);
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0].codigo, "2");
    EXPECT_EQ(linhas[0].data, "10/05/2024");
    EXPECT_EQ(linhas[0].hora, "07:30");
    EXPECT_EQ(linhas[0].dataReal, kHoje);
    EXPECT_EQ(Rooms(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(cds->IndexName(), "OrdenarDataHoradx");
    EXPECT_EQ(fake.filesReplaced, 3);
}

TEST_F(EditorTableTest, EditSetsPendingAndKeepsTheCode) {
    Add(kHoje, "07:30", "1");
    cds->First();
    cds->Edit();
    cds->FieldByName("DesStatus").SetAsInteger(1);
    cds->Post();
    ASSERT_TRUE(EditarRegistro(*cds, arquivo, 1, {kHoje, "11:00", "9", "P", "O"}));
    cds->First();
    EXPECT_EQ(cds->FieldByName("DesCodigo").AsInteger(), 1);
    EXPECT_EQ(cds->FieldByName("DesStatus").AsInteger(), 0);
    EXPECT_EQ(cds->FieldByName("DesHora").AsDateTime(), EncodeTime(11, 0, 0, 0));
    EXPECT_EQ(cds->FieldByName("DesPlaca").AsString(), "P");
}

// "Repetir até": the days it adds, in one save, or its refusal.
TEST_F(EditorTableTest, ACallForSeveralMornings) {
    struct Case {
        const char* name;
        TDateTime data, ate;
        std::vector<std::string> dias;  // the calls' dates; none when refused
        const char* recusa;
    };
    const TDateTime fimDeJaneiro = EncodeDate(2025, 1, 30);
    const Case cases[] = {
        {"one day", kHoje, kHoje, {"10/05/2024"}, nullptr},
        {"three days across a month's end",
         fimDeJaneiro,
         fimDeJaneiro + 2,
         {"30/01/2025", "31/01/2025", "01/02/2025"},
         nullptr},
        {"an end before the start",
         kHoje,
         kHoje - 1,
         {},
         "\"Repetir até\" deve estar entre 10/05/2024 e 09/07/2024."},
        {"61 days on",
         kHoje,
         kHoje + 61,
         {},
         "\"Repetir até\" deve estar entre 10/05/2024 e 09/07/2024."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder own;  // each case on a table of its own
        fake.exePath = own.file("tresmon");
        CriarCDSDespertador(cds, fake);
        const auto recusa = RepetirAteRecusado(c.data, c.ate);
        ASSERT_EQ(recusa.has_value(), c.recusa != nullptr);
        if (recusa) {
            EXPECT_EQ(*recusa, c.recusa);
            continue;
        }
        const int savesBefore = fake.filesReplaced;
        IncluirRepetido(*cds, arquivo, {c.data, "06:45", "305", "ABC1D23", "Café"}, c.ate);
        EXPECT_EQ(fake.filesReplaced, savesBefore + 1) << "one save for all";
        std::vector<std::string> dias, codigos;
        for (const auto& linha : GridRows(*cds)) {
            dias.push_back(linha.data);
            codigos.push_back(linha.codigo);
            EXPECT_EQ(linha.hora, "06:45");
            EXPECT_EQ(linha.apto, "305");
            EXPECT_EQ(linha.placa, "ABC1D23");
            EXPECT_EQ(linha.obs, "Café");
        }
        EXPECT_EQ(dias, c.dias);
        EXPECT_EQ(std::set<std::string>(codigos.begin(), codigos.end()).size(), codigos.size())
            << "each its own code";
    }
    EXPECT_FALSE(RepetirAteRecusado(kHoje, kHoje + 60)) << "60 days on is the last allowed";
}

TEST_F(EditorTableTest, ACodeNoLongerThereChangesNothing) {
    Add(kHoje, "07:30", "1");
    const int saves = fake.filesReplaced;
    EXPECT_FALSE(EditarRegistro(*cds, arquivo, 42, {kHoje, "11:00", "9", "", ""}));
    EXPECT_FALSE(ExcluirRegistro(*cds, arquivo, 42));
    EXPECT_EQ(Rooms(), std::vector<std::string>{"1"});
    EXPECT_EQ(fake.filesReplaced, saves);
}

TEST_F(EditorTableTest, PurgeRemovesPastCallsAndSavesOnce) {
    Add(kHoje - 1, "23:00", "ontem");
    Add(kHoje, "09:59", "antes");
    Add(kHoje, "10:00", "agora");
    Add(kHoje + 1, "08:00", "amanha");
    const int saves = fake.filesReplaced;
    EXPECT_EQ(RemoverUltrapassados(*cds, arquivo, kAgora, -1), 2);
    EXPECT_EQ(fake.filesReplaced, saves + 1);
    EXPECT_EQ(Rooms(), (std::vector<std::string>{"agora", "amanha"}));
    EXPECT_EQ(cds->IndexName(), "OrdenarDataHoradx");
}

// The file a purge leaves is the one the removals one by one, each saved, used to leave: with
// codes close together (counted in a table over their range) and far apart (in a map).
TEST_F(EditorTableTest, PurgeLeavesTheFileTheSavesOneByOneLeft) {
    // Codes out of date order, and two past calls sharing a code, as a file written elsewhere
    // may have them.
    const auto fill = [&](TClientDataSet& table, int scale) {
        const struct {
            int codigo;
            TDateTime data;
            const char* hora;
            const char* apto;
        } calls[] = {{7, kHoje + 1, "08:00", "amanha"}, {3, kHoje - 2, "06:00", "anteontem"},
                     {5, kHoje, "10:00", "agora"},      {4, kHoje - 1, "23:00", "ontem"},
                     {4, kHoje, "09:59", "antes"},      {1, kHoje + 2, "07:00", "depois"}};
        for (const auto& c : calls) {
            table.Insert();
            table.FieldByName("DesCodigo").SetAsInteger(c.codigo * scale);
            table.FieldByName("DesData").SetAsDateTime(c.data);
            table.FieldByName("DesHora").SetAsString(c.hora);
            table.FieldByName("DesApto").SetAsString(c.apto);
            table.FieldByName("DesStatus").SetAsInteger(0);
            table.Post();
        }
    };
    const auto emptyTable = [&] {
        std::unique_ptr<TClientDataSet> table;
        CriarCDSDespertador(table, fake);  // loads the file last written: start again empty
        table->Close();
        table->CreateDataSet();
        return table;
    };
    for (const int scale : {1, 100000}) {
        SCOPED_TRACE(scale == 1 ? "codes close together" : "codes far apart");
        const auto table = emptyTable();
        fill(*table, scale);
        for (const LinhaGrid& linha : GridRows(*table)) {
            if (!LinhaUltrapassada(linha, kAgora)) continue;
            table->SetIndexName("OrdenarCodigodx");
            ASSERT_TRUE(
                table->Locate("DesCodigo", static_cast<std::int32_t>(std::stoi(linha.codigo))));
            table->Delete();
            SalvarDados(*table, fake);
        }
        const std::string oneByOne = folder.read("despertar.xml");

        const auto fresh = emptyTable();
        fill(*fresh, scale);
        SalvarDados(*fresh, fake);  // the calls in the file, where the purge finds them
        EXPECT_EQ(RemoverUltrapassados(*fresh, arquivo, kAgora, -1), 3);
        EXPECT_EQ(folder.read("despertar.xml"), oneByOne);
    }
}

// A file written elsewhere may give a future call the code of a past one: the purge takes the
// past call, in date and time order, and never the future one.
TEST_F(EditorTableTest, PurgeKeepsAFutureCallThatSharesItsCodeWithAPastOne) {
    const struct {
        TDateTime data;
        const char* hora;
        const char* apto;
    } calls[] = {{kHoje + 1, "08:00", "futuro"},
                 {kHoje - 1, "23:00", "passado"},
                 {kHoje, "11:00", "depois"}};
    for (const auto& c : calls) {
        cds->Insert();
        cds->FieldByName("DesCodigo").SetAsInteger(4);
        cds->FieldByName("DesData").SetAsDateTime(c.data);
        cds->FieldByName("DesHora").SetAsString(c.hora);
        cds->FieldByName("DesApto").SetAsString(c.apto);
        cds->Post();
    }
    SalvarDados(*cds, fake);
    EXPECT_EQ(RemoverUltrapassados(*cds, arquivo, kAgora, -1), 1);
    EXPECT_EQ(Rooms(), (std::vector<std::string>{"depois", "futuro"}));
}

// A row whose date does not read (written by another program) is never past: the purge
// neither removes it nor lets it stand in for the future call that shares its code, nor for
// the past one.
TEST_F(EditorTableTest, AnUnreadableRowIsNeverPurgedNorStandsInForAnother) {
    folder.write("despertar.xml",
                 std::string(TRESMON_CALLS_HEAD) +
                     "<ROW DesCodigo=\"4\" DesData=\"20300620\" DesHora=\"07:00:00000\" "
                     "DesApto=\"futuro\" DesStatus=\"0\"/>"
                     "<ROW DesCodigo=\"4\" DesData=\"20-06-2030\" DesHora=\"07:00:00000\" "
                     "DesApto=\"ilegivel\" DesStatus=\"0\"/>"
                     "<ROW DesCodigo=\"4\" DesData=\"20240509\" DesHora=\"07:00:00000\" "
                     "DesApto=\"passado\" DesStatus=\"0\"/></ROWDATA></DATAPACKET>");
    CriarCDSDespertador(cds, fake);
    EXPECT_EQ(RemoverUltrapassados(*cds, arquivo, kAgora, -1), 1);
    EXPECT_EQ(Rooms(), (std::vector<std::string>{"futuro", "ilegivel"}));
    EXPECT_EQ(RemoverUltrapassados(*cds, arquivo, kAgora, -1), 0);
}

TEST_F(EditorTableTest, APurgeWhoseSaveFailsIsSavedByTheNextSave) {
    Add(kHoje - 1, "23:00", "ontem");
    Add(kHoje + 1, "08:00", "amanha");
    const std::string before = folder.read("despertar.xml");
    fake.failReplaceFile = true;
    EXPECT_THROW(RemoverUltrapassados(*cds, arquivo, kAgora, -1), std::runtime_error);
    EXPECT_EQ(folder.read("despertar.xml"), before);
    EXPECT_EQ(Rooms(), std::vector<std::string>{"amanha"});  // gone from the table all the same

    fake.failReplaceFile = false;
    Add(kHoje + 2, "09:00", "depois");
    std::unique_ptr<TClientDataSet> reloaded;
    CriarCDSDespertador(reloaded, fake);
    std::vector<std::string> rooms;
    for (const auto& linha : GridRows(*reloaded)) rooms.push_back(linha.apto);
    EXPECT_EQ(rooms, (std::vector<std::string>{"amanha", "depois"}));
}

TEST_F(EditorTableTest, PurgeUsesTheRealDateWhateverTheFormatBecame) {
    Add(kHoje - 1, "23:00", "ontem");
    Add(kHoje + 1, "08:00", "amanha");
    AppFormats().ShortDateFormat = "dd/mm/yy";  // the password switched it meanwhile
    EXPECT_EQ(RemoverUltrapassados(*cds, arquivo, kAgora, -1), 1);
    EXPECT_EQ(Rooms(), std::vector<std::string>{"amanha"});
}

// The call being edited is not in the grid: a purge leaves it, past or not; an earlier minute
// of today is past, this minute is not.
TEST_F(EditorTableTest, PurgeLeavesTheCallBeingEdited) {
    Add(kHoje - 1, "23:00", "editado");
    Add(kHoje - 1, "23:30", "ontem");
    Add(kHoje, "09:59", "minuto-passado");
    Add(kHoje, "10:00", "agora");
    EXPECT_EQ(RemoverUltrapassados(*cds, arquivo, kAgora, 0), 2);
    EXPECT_EQ(Rooms(), (std::vector<std::string>{"editado", "agora"}));
}

// A save copies the rows no change touched from the last save's text. Whatever the clerk, the
// ring and a failed save did in between, the file holds what a whole rewrite of the same table
// (a copy, which starts with nothing to copy from) writes, in the order that save wrote in.
TEST_F(EditorTableTest, EverySaveWritesWhatAWholeRewriteWrites) {
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const auto pick = [&](int n) {
            return static_cast<int>(random() % static_cast<unsigned>(n));
        };
        CriarCDSDespertador(cds, fake);
        const auto fields = [&] {
            const std::string hora =
                (pick(24) < 10 ? "0" : "") + std::to_string(pick(24)) + (pick(2) ? ":00" : ":30");
            return CamposDespertador{kHoje + pick(5) - 2, hora.size() == 5 ? hora : "07:15",
                                     std::to_string(100 + pick(30)),
                                     pick(3) ? "" : "ABC" + std::to_string(pick(10)),
                                     pick(2) ? "" : "Café & jornal <" + std::to_string(pick(9))};
        };
        const auto someCode = [&] {
            return cds->RecordCount() == 0
                       ? 0
                       : CodigoNumerico(LinhaNaPosicao(*cds, pick(cds->RecordCount())).codigo)
                             .value_or(0);
        };
        for (int step = 0; step < 120; ++step) {
            const int op = pick(10);
            SCOPED_TRACE("step " + std::to_string(step) + ", op " + std::to_string(op));
            fake.failReplaceFile = pick(10) == 0;
            std::string order;  // the active index
            const int saves = fake.filesReplaced;
            try {
                switch (op) {
                    case 0:
                    case 1:
                        AddCall(*cds, arquivo, fields());
                        break;
                    case 2: {
                        const CamposDespertador c = fields();
                        IncluirRepetido(*cds, arquivo, c, c.data + pick(3));
                        break;
                    }
                    case 3:
                        EditarRegistro(*cds, arquivo, someCode(), fields());
                        break;
                    case 4:
                        ExcluirRegistro(*cds, arquivo, someCode());
                        break;
                    case 5: {
                        std::vector<std::uint64_t> ids;
                        for (int i = 0; i < cds->RecordCount(); ++i)
                            if (pick(4) == 0) ids.push_back(cds->IdAt(i));
                        ExcluirRegistros(*cds, arquivo, ids);
                        break;
                    }
                    case 6:
                        order = "OrdenarCodigodx";
                        RemoverUltrapassados(*cds, arquivo, kAgora,
                                             cds->RecordCount() ? pick(cds->RecordCount()) : -1);
                        break;
                    case 7:  // rung: the status given, then saved
                        if (cds->RecordCount() == 0) continue;
                        cds->GotoId(cds->IdAt(pick(cds->RecordCount())));
                        cds->Edit();
                        cds->FieldByName("DesStatus").SetAsInteger(1);
                        cds->Post();
                        SalvarDados(*cds, fake);
                        break;
                    case 9:  // another order: the rows sorted in storage as well
                        cds->SetIndexName(pick(2) ? "OrdenarCodigodx" : "OrdenarDataHoradx");
                        SalvarDados(*cds, fake);
                        break;
                    case 8:
                        fake.failReplaceFile = false;
                        CriarCDSDespertador(cds, fake);
                        SalvarDados(*cds, fake);
                        break;
                }
            } catch (const ErroAoGravar&) {
                ASSERT_TRUE(fake.failReplaceFile);
                fake.failReplaceFile = false;
                SalvarDados(*cds, fake, order.empty() ? cds->IndexName() : order);
            }
            if (fake.filesReplaced == saves) continue;  // nothing to save
            const TClientDataSet whole = *cds;
            ASSERT_EQ(folder.read("despertar.xml"),
                      order.empty() ? whole.SaveToXml() : whole.SaveToXml(order));
        }
    }
}

// The editor opens at the first call of this hour: found past the earlier days by a search on
// the date, the same row a look at every row from the first finds, whatever the table holds
// (no date, a date or time that does not read, many calls a day, none from then on).
TEST_F(EditorTableTest, TheFirstCallFromAMinuteIsTheOneEveryRowsLookFinds) {
    const auto everyRow = [](const TClientDataSet& table,
                             std::int64_t minuto) -> std::optional<int> {
        for (int position = 0; position < table.RecordCount(); ++position) {
            const Row& row = table.RowAt(position);
            const auto inicio = CallMinute(row[1], row[2]);
            if (inicio && *inicio >= minuto) return position;
        }
        return std::nullopt;
    };
    const std::int64_t hoje = DayOf(kHoje);
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        CriarCDSDespertador(cds, fake);
        const int calls = static_cast<int>(random() % 300);
        for (int i = 0; i < calls; ++i) {
            cds->Insert();
            cds->FieldByName("DesCodigo").SetAsInteger(i + 1);
            switch (random() % 12) {
                case 0:
                    break;  // no date
                case 1:
                    cds->FieldByName("DesData").SetAsString(" ");  // left empty
                    break;
                default:
                    cds->FieldByName("DesData").SetAsDateTime(
                        static_cast<TDateTime>(hoje + static_cast<int>(random() % 5) - 2));
            }
            if (random() % 10 != 0)
                cds->FieldByName("DesHora").SetAsDateTime(EncodeTime(
                    static_cast<int>(random() % 24), static_cast<int>(random() % 60), 0, 0));
            cds->Post();
        }
        // A date and a time that do not read, as a file may hold them.
        std::string file = cds->SaveToXml();
        for (const char* unread : {"DesData=\"ontem\"", "DesHora=\"cedo\""}) {
            const std::size_t row = file.rfind("<ROW ");
            if (row != std::string::npos && random() % 2)
                file.insert(file.find(' ', row + 1) + 1, std::string(unread) + " ");
        }
        cds->LoadFromXml(file, "despertar.xml");
        for (int k = 0; k < 40; ++k) {
            const std::int64_t minuto =
                (hoje - 3) * 1440 + static_cast<std::int64_t>(random() % (7 * 1440));
            ASSERT_EQ(PrimeiraChamadaDesde(*cds, minuto), everyRow(*cds, minuto)) << minuto;
        }
        for (const std::int64_t minuto :
             {hoje * 1440, hoje * 1440 - 1, (hoje + 1) * 1440, std::int64_t{0}})
            ASSERT_EQ(PrimeiraChamadaDesde(*cds, minuto), everyRow(*cds, minuto)) << minuto;
    }
}

}  // namespace
