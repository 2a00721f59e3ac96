#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "base/Formats.h"
#include "support/CallTable.h"
#include "support/FakePlatform.h"
#include "support/MockClock.h"
#include "support/TempFolder.h"
#include "wakeup/CadDespertadorLogic.h"
#include "wakeup/DueCallCheck.h"
#include "wakeup/MissedCalls.h"
#include "wakeup/WakeupTable.h"

using namespace wakeup;

namespace {

const TDateTime kDia = EncodeDate(2024, 5, 10);
TDateTime At(int hour, int minute, int second = 0) {
    return EncodeTime(hour, minute, second, 0);
}

// Records what the check shows; `beforeShown` runs as a box opens, before it is on screen,
// and `duringBox` while it is open (a nested tick, say), `waiting` with the box's own look
// while it waits. A box that `neverShows` stands for a program ended before its box reached
// the screen.
class RecordingUi : public AlertUi {
public:
    void MsgAtencao(const std::string& texto, const std::string& titulo,
                    const std::function<void()>& onShown,
                    const std::function<void()>& whileOpen) override {
        titles.push_back(titulo);
        texts.push_back(texto);
        if (beforeShown) beforeShown();
        if (neverShows) return;
        onShown();
        if (duringBox) {
            auto hook = std::move(duringBox);
            duringBox = nullptr;
            hook();
        }
        if (waiting) waiting(whileOpen);
    }
    void ShowError(const std::string& message) override { errors.push_back(message); }
    void PlayAlarm(const std::string& path) override { sounds.push_back(path); }
    void Log(const std::string& linha) override { log.push_back(linha); }

    std::vector<std::string> titles, texts, errors, sounds, log;
    std::function<void()> beforeShown, duringBox;
    std::function<void(const std::function<void()>&)> waiting;
    bool neverShows = false;
};

// For each row changed where it stands (a call marked given), how many boxes came before.
class GivenWatch : public TableWatcher {
public:
    explicit GivenWatch(const RecordingUi& ui) : ui_(ui) {}
    void Changed(int) override { given.push_back(ui_.titles.size()); }
    void AboutToInsert(int) override {}
    void Inserted(int) override {}
    void AboutToRemove(int) override {}
    void Removed(int) override {}
    void AboutToReset() override {}
    void WasReset() override {}
    std::vector<std::size_t> given;

private:
    const RecordingUi& ui_;
};

struct Call {
    int codigo;
    std::optional<TDateTime> data;  // nothing: an empty date field
    std::optional<TDateTime> hora;
    std::string apto = "101";
    std::string placa;
    std::string obs;
    int status = 0;
};

class DueCallCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake.exePath = folder.file("tresmon");
        CriarCDSDespertador(cds, fake);
    }
    void Add(const Call& c) {
        cds->Insert();
        cds->FieldByName("DesCodigo").SetAsInteger(c.codigo);
        if (c.data) cds->FieldByName("DesData").SetAsDateTime(*c.data);
        if (c.hora) cds->FieldByName("DesHora").SetAsDateTime(*c.hora);
        cds->FieldByName("DesApto").SetAsString(c.apto);
        cds->FieldByName("DesPlaca").SetAsString(c.placa);
        cds->FieldByName("DesObs").SetAsString(c.obs);
        cds->FieldByName("DesStatus").SetAsInteger(c.status);
        cds->Post();
    }
    DueCallCheck Check(TDateTime start) { return DueCallCheck(fake, clock, ui, start); }
    int StatusOf(int codigo) {
        const bool found = cds->Locate("DesCodigo", std::int32_t{codigo});
        return found ? cds->FieldByName("DesStatus").AsInteger() : -1;
    }

    TempFolder folder;
    platform::FakePlatform fake;
    MockClock clock;
    RecordingUi ui;
    std::unique_ptr<TClientDataSet> cds;
};

struct DueCase {
    const char* name;
    Call call;
    TDateTime start;
    TDateTime now;
    bool rings;
};

TEST_F(DueCallCheckTest, WhichCallsRing) {
    const DueCase cases[] = {
        {"in its minute, first second",
         {1, kDia, At(7, 30)},
         kDia + At(7, 0),
         kDia + At(7, 30, 0),
         true},
        {"in its minute, last second",
         {1, kDia, At(7, 30)},
         kDia + At(7, 0),
         kDia + At(7, 30, 59),
         true},
        {"a minute early", {1, kDia, At(7, 30)}, kDia + At(7, 0), kDia + At(7, 29, 59), false},
        {"late, after the start", {1, kDia, At(7, 30)}, kDia + At(7, 0), kDia + At(9, 12), true},
        {"yesterday's, run started before",
         {1, kDia - 1, At(23, 59)},
         kDia - 1 + At(20, 0),
         kDia + At(0, 5),
         true},
        {"from before the start", {1, kDia, At(7, 30)}, kDia + At(7, 31), kDia + At(7, 31), false},
        {"same minute as the start",
         {1, kDia, At(7, 30)},
         kDia + At(7, 30, 40),
         kDia + At(7, 30, 50),
         true},
        {"already given",
         {1, kDia, At(7, 30), "101", "", "", 1},
         kDia + At(7, 0),
         kDia + At(7, 30),
         false},
        {"tomorrow at this time",
         {1, kDia + 1, At(7, 30)},
         kDia + At(7, 0),
         kDia + At(7, 30),
         false},
        {"empty time is midnight",
         {1, kDia, std::nullopt},
         kDia - 1 + At(23, 0),
         kDia + At(0, 0, 30),
         true},
        {"empty date is skipped",
         {1, std::nullopt, At(7, 30)},
         kDia + At(7, 0),
         kDia + At(7, 30),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder.file("despertar.xml"));
        CriarCDSDespertador(cds, fake);
        ui = RecordingUi{};
        Add(c.call);
        clock.Set(c.now);
        Check(c.start).VerificarDespertador(*cds);
        EXPECT_EQ(ui.titles.size(), c.rings ? 1u : 0u);
        EXPECT_EQ(StatusOf(1), c.rings ? 1 : c.call.status);
    }
}

// The clock as a desk may see it: time passing tick by tick, or set to another moment at once.
struct ClockStep {
    bool set;  // false: 12-second ticks up to `to`, the check at each; true: one jump to `to`
    TDateTime to;
};

struct ClockCase {
    const char* name;
    TDateTime start;
    std::vector<Call> calls;  // rooms name them
    std::vector<ClockStep> steps;
    std::vector<std::pair<std::string, TDateTime>> rings;  // room, and the minute it rang in
    std::vector<std::string> logStarts;                    // each clock-move line's beginning
};

ClockStep TickTo(TDateTime to) {
    return {false, to};
}
ClockStep SetTo(TDateTime to) {
    return {true, to};
}

// Every pending call rings once, in its minute when the clock gets there, whatever the clock
// did; a call given before the clock went back is not given again.
TEST_F(DueCallCheckTest, ClockChangesCostNoCall) {
    const TDateTime d = kDia;
    const std::string back = "O relógio do computador voltou de ";
    const std::string ahead = "O relógio do computador avançou de ";
    const ClockCase cases[] = {
        {"started an hour fast, then set right",
         d + At(9, 0),
         {{1, d, At(8, 5), "805"}, {2, d, At(8, 30), "830"}, {3, d, At(7, 50), "750"}},
         {TickTo(d + At(9, 2)), SetTo(d + At(8, 2, 6)), TickTo(d + At(8, 40))},
         {{"805", d + At(8, 5)}, {"830", d + At(8, 30)}},
         {back + "10/05/2024 09:02 para 10/05/2024 08:02"}},
        {"set back an hour after the start",
         d + At(8, 0),
         {{1, d, At(7, 30), "730"}, {2, d, At(8, 5), "805"}, {3, d, At(8, 40), "840"}},
         {TickTo(d + At(8, 10)), SetTo(d + At(7, 10, 6)), TickTo(d + At(8, 45))},
         {{"805", d + At(8, 5)}, {"730", d + At(7, 30)}, {"840", d + At(8, 40)}},
         {back}},
        {"jumps forward: the skipped calls ring at once",
         d + At(7, 0),
         {{1, d, At(7, 30), "730"}, {2, d, At(9, 0), "900"}, {3, d, At(12, 0), "1200"}},
         {TickTo(d + At(7, 10)), SetTo(d + At(9, 30, 6)), TickTo(d + At(10, 0))},
         {{"730", d + At(9, 30)}, {"900", d + At(9, 30)}},
         {ahead + "10/05/2024 07:10 para 10/05/2024 09:30"}},
        {"set back across midnight",
         d + At(23, 55),
         {{1, d, At(23, 58), "2358"}, {2, d + 1, At(0, 0), "0000"}, {3, d, At(23, 45), "2345"}},
         {TickTo(d + 1 + At(0, 1)), SetTo(d + At(23, 40, 6)), TickTo(d + 1 + At(0, 2))},
         {{"2358", d + At(23, 58)}, {"0000", d + 1 + At(0, 0)}, {"2345", d + At(23, 45)}},
         {back + "11/05/2024 00:01 para 10/05/2024 23:40"}},
        {"a small correction is not told",
         d + At(7, 0),
         {{1, d, At(7, 9), "709"}},
         {TickTo(d + At(7, 10)), SetTo(d + At(7, 8, 6)), TickTo(d + At(7, 12))},
         {{"709", d + At(7, 9)}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder.file("despertar.xml"));
        CriarCDSDespertador(cds, fake);
        ui = RecordingUi{};
        for (const Call& call : c.calls) Add(call);
        clock.Set(c.start);
        DueCallCheck check = Check(c.start);
        std::vector<std::pair<std::string, TDateTime>> rang;
        const auto run = [&] {
            const std::size_t before = ui.titles.size();
            check.VerificarDespertador(*cds);
            const TDateTime minute = std::floor(clock.Now() * 1440 + 1e-6) / 1440;
            for (std::size_t k = before; k < ui.titles.size(); ++k)
                rang.emplace_back(ui.titles[k].substr(std::string("Despertar Apto ").size()),
                                  minute);
        };
        for (const ClockStep& step : c.steps) {
            if (step.set) {
                clock.Set(step.to);
                run();
                continue;
            }
            while (clock.Now() + 12.0 / 86400 <= step.to + 1e-9) {
                clock.AdvanceSeconds(12);
                run();
            }
        }
        ASSERT_EQ(rang.size(), c.rings.size());
        for (std::size_t k = 0; k < rang.size(); ++k) {
            EXPECT_EQ(rang[k].first, c.rings[k].first) << k;
            EXPECT_NEAR(rang[k].second, c.rings[k].second, 1e-6) << rang[k].first;
        }
        ASSERT_EQ(ui.log.size(), c.logStarts.size());
        for (std::size_t k = 0; k < ui.log.size(); ++k)
            EXPECT_EQ(ui.log[k].rfind(c.logStarts[k], 0), 0u) << ui.log[k];
    }
}

struct TextCase {
    const char* name;
    Call call;
    std::string title;
    std::string text;
};

TEST_F(DueCallCheckTest, BoxTitleAndText) {
    const TextCase cases[] = {
        {"everything",
         {1, kDia, At(7, 30), "101", "ABC1234", "CAFE"},
         "Despertar Apto 101",
         "Data e Hora: 10/05/2024 07:30 Placa Veiculo: ABC1234 Obs.: CAFE"},
        {"no plate",
         {1, kDia, At(7, 30), "101", "", "CAFE"},
         "Despertar Apto 101",
         "Data e Hora: 10/05/2024 07:30 Obs.: CAFE"},
        {"no notes",
         {1, kDia, At(7, 30), "7", "XYZ", ""},
         "Despertar Apto 7",
         "Data e Hora: 10/05/2024 07:30 Placa Veiculo: XYZ Obs.: "},
        {"no room",
         {1, kDia, At(7, 30), "", "", ""},
         "Despertar",
         "Data e Hora: 10/05/2024 07:30 Obs.: "},
    };
    clock.Set(kDia + At(7, 30, 10));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder.file("despertar.xml"));
        CriarCDSDespertador(cds, fake);
        ui = RecordingUi{};
        Add(c.call);
        Check(kDia).VerificarDespertador(*cds);
        ASSERT_EQ(ui.titles.size(), 1u);
        EXPECT_EQ(ui.titles[0], c.title);
        EXPECT_EQ(ui.texts[0], c.text);
    }
}

TEST_F(DueCallCheckTest, TextFollowsTheShortDateFormat) {
    AppFormats().ShortDateFormat = "dd/mm/yy";
    EXPECT_EQ(DueCallCheck::RetornarTexto("10/05/24", "07:30", "ABC1234", "CAFE"),
              "Data e Hora: 10/05/24 07:30 Placa Veiculo: ABC1234 Obs.: CAFE");
    Add({1, kDia, At(7, 30)});
    clock.Set(kDia + At(7, 30));
    Check(kDia).VerificarDespertador(*cds);
    EXPECT_EQ(ui.texts.at(0), "Data e Hora: 10/05/24 07:30 Obs.: ");
}

// Given in memory before the box opens (a nested check skips it), in the file only once the
// box is on screen.
TEST_F(DueCallCheckTest, RingsOnceAndTheGivenStatusIsInTheFileOnceTheBoxIsShown) {
    Add({1, kDia, At(7, 30)});
    SalvarDados(*cds, fake);
    clock.Set(kDia + At(7, 30));
    auto check = Check(kDia);
    std::string fileBeforeShown, fileDuringBox;
    int statusBeforeShown = -1;
    ui.beforeShown = [&] {
        fileBeforeShown = folder.read("despertar.xml");
        statusBeforeShown = StatusOf(1);
    };
    ui.duringBox = [&] { fileDuringBox = folder.read("despertar.xml"); };
    check.VerificarDespertador(*cds);
    EXPECT_EQ(statusBeforeShown, 1);
    EXPECT_NE(fileBeforeShown.find("DesStatus=\"0\""), std::string::npos);
    EXPECT_NE(fileDuringBox.find("DesStatus=\"1\""), std::string::npos);
    clock.AdvanceSeconds(12);
    check.VerificarDespertador(*cds);
    EXPECT_EQ(ui.titles.size(), 1u);

    std::unique_ptr<TClientDataSet> reloaded;  // as after a restart
    CriarCDSDespertador(reloaded, fake);
    reloaded->First();
    EXPECT_EQ(reloaded->FieldByName("DesStatus").AsInteger(), 1);
}

// The program ends (log-off, a crash) after the call was marked but before its box reached
// the screen: the file still has it pending, and the next start tells it as missed.
TEST_F(DueCallCheckTest, ACallWhoseBoxNeverShowedIsToldAtTheNextStart) {
    Add({1, kDia, At(7, 30), "1393"});
    SalvarDados(*cds, fake);
    clock.Set(kDia + At(7, 30));
    ui.neverShows = true;
    Check(kDia).VerificarDespertador(*cds);
    ASSERT_EQ(ui.titles.size(), 1u);

    std::unique_ptr<TClientDataSet> reloaded;
    CriarCDSDespertador(reloaded, fake);
    const auto perdidas = DespertadoresNaoDados(*reloaded, kDia + At(7, 35));
    ASSERT_EQ(perdidas.size(), 1u);
    EXPECT_EQ(perdidas[0].apto, "1393");
}

TEST_F(DueCallCheckTest, CodeZeroIsMarkedAndRingsOnlyOnce) {
    Add({0, kDia, At(7, 30)});
    clock.Set(kDia + At(7, 30));
    auto check = Check(kDia);
    check.VerificarDespertador(*cds);
    clock.AdvanceSeconds(12);
    check.VerificarDespertador(*cds);
    EXPECT_EQ(ui.titles.size(), 1u);
}

TEST_F(DueCallCheckTest, EmptyDateDoesNotStopTheOthers) {
    Add({1, std::nullopt, At(7, 30)});
    Add({2, kDia, At(7, 30), "202"});
    clock.Set(kDia + At(7, 30));
    Check(kDia).VerificarDespertador(*cds);
    EXPECT_EQ(ui.titles, std::vector<std::string>{"Despertar Apto 202"});
}

TEST_F(DueCallCheckTest, TwoCallsInOneMinuteAnsweredAtOnce) {
    Add({1, kDia, At(7, 30), "101"});
    Add({2, kDia, At(7, 30), "102"});
    clock.Set(kDia + At(7, 30, 5));
    // What shows the table is told of each call given before that call's box.
    GivenWatch watch(ui);
    cds->Watch(&watch);
    Check(kDia).VerificarDespertador(*cds);
    cds->Watch(nullptr);
    EXPECT_EQ(ui.titles, (std::vector<std::string>{"Despertar Apto 101", "Despertar Apto 102"}));
    EXPECT_EQ(watch.given, (std::vector<std::size_t>{0, 1}));
}

TEST_F(DueCallCheckTest, NobodyAnsweringTheNextTickRingsTheNextCallOnTop) {
    Add({1, kDia, At(7, 30), "101"});
    Add({2, kDia, At(7, 30), "102"});
    Add({3, kDia, At(7, 31), "103"});
    clock.Set(kDia + At(7, 30, 5));
    auto check = Check(kDia);
    // While the first box is open, ticks come: the second opens on top, then the third, its
    // minute come by then; each nested run reads the clock afresh when it starts.
    ui.duringBox = [&] {
        clock.AdvanceSeconds(12);
        ui.duringBox = [&] {
            clock.Set(kDia + At(7, 33));
            check.VerificarDespertador(*cds);
        };
        check.VerificarDespertador(*cds);
    };
    check.VerificarDespertador(*cds);
    EXPECT_EQ(ui.titles, (std::vector<std::string>{"Despertar Apto 101", "Despertar Apto 102",
                                                   "Despertar Apto 103"}));
    EXPECT_EQ(StatusOf(3), 1);
}

// With no tick in between, the run itself reads the clock again after each box: a call whose
// minute came while the box was open rings in the same run.
TEST_F(DueCallCheckTest, TheClockIsReadAgainAfterEachBox) {
    Add({1, kDia, At(7, 30), "101"});
    Add({2, kDia, At(7, 31), "102"});
    clock.Set(kDia + At(7, 30, 50));
    ui.duringBox = [&] { clock.Set(kDia + At(7, 31, 10)); };  // the clerk reads slowly
    Check(kDia).VerificarDespertador(*cds);
    EXPECT_EQ(ui.titles, (std::vector<std::string>{"Despertar Apto 101", "Despertar Apto 102"}));
}

// The clerk changes the table while a box is open (the editor adds, deletes or purges): the
// calls due when the check began still ring in the same run, each once, and a call deleted
// meanwhile does not ring.
TEST_F(DueCallCheckTest, ChangesWhileABoxIsOpenNeitherDelayNorSkipACall) {
    const struct {
        const char* name;
        std::function<void(TClientDataSet&)> change;
        std::vector<std::string> rung;
    } cases[] = {
        {"a call added after them",
         [&](TClientDataSet& t) {
             AddCall(t, fake, {kDia + 1, "09:00", "909", "", ""});
         },
         {"Despertar Apto 101", "Despertar Apto 102", "Despertar Apto 103"}},
        {"a call added before them",
         [&](TClientDataSet& t) {
             AddCall(t, fake, {kDia, "06:00", "600", "", ""});
         },
         {"Despertar Apto 101", "Despertar Apto 102", "Despertar Apto 103"}},
        {"the next one deleted",
         [&](TClientDataSet& t) { ExcluirRegistro(t, fake, 2); },
         {"Despertar Apto 101", "Despertar Apto 103"}},
        {"the past ones purged",
         [&](TClientDataSet& t) { RemoverUltrapassados(t, fake, kDia + At(7, 31), -1); },
         {"Despertar Apto 101"}},
        {"the index switched",
         [&](TClientDataSet& t) { t.SetIndexName("OrdenarCodigodx"); },
         {"Despertar Apto 101", "Despertar Apto 102", "Despertar Apto 103"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CriarCDSDespertador(cds, fake);
        cds->Close();
        cds->CreateDataSet();
        cds->SetIndexName("OrdenarDataHoradx");
        Add({1, kDia, At(7, 30), "101"});
        Add({2, kDia, At(7, 30), "102"});
        Add({3, kDia, At(7, 30), "103"});
        ui = RecordingUi{};
        clock.Set(kDia + At(7, 30, 5));
        ui.duringBox = [&] { c.change(*cds); };
        Check(kDia + At(7, 0)).VerificarDespertador(*cds);
        EXPECT_EQ(ui.titles, c.rung);
    }
}

TEST_F(DueCallCheckTest, SoundOnlyWhenTheFileIsThere) {
    Add({1, kDia, At(7, 30)});
    Add({2, kDia, At(7, 31)});
    clock.Set(kDia + At(7, 30));
    auto check = Check(kDia);
    check.VerificarDespertador(*cds);
    EXPECT_TRUE(ui.sounds.empty());
    EXPECT_EQ(ui.titles.size(), 1u);
    folder.write("despertar.wav", "RIFF");
    clock.Set(kDia + At(7, 31));
    check.VerificarDespertador(*cds);
    EXPECT_EQ(ui.sounds, std::vector<std::string>{folder.file("despertar.wav")});
}

TEST_F(DueCallCheckTest, FailedSaveStillShowsTheAlertThenTheError) {
    Add({1, kDia, At(7, 30)});
    clock.Set(kDia + At(7, 30));
    fake.failReplaceFile = true;
    Check(kDia).VerificarDespertador(*cds);
    EXPECT_EQ(ui.titles.size(), 1u);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0].rfind("Unable to write to ", 0), 0u);
    EXPECT_EQ(StatusOf(1), 1);
}

// With nothing due, a check walks no rows (the cursor stays where it was) until the table
// changes or the clock reaches the next pending call; each such change is seen at once.
TEST_F(DueCallCheckTest, NothingDueWalksNoRowsUntilSomethingChanges) {
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"a call added for now",
         [this] {
             Add({2, kDia, At(8, 10), "810"});
         }},
        {"the call edited to now",
         [this] {
             cds->First();
             cds->Edit();
             cds->FieldByName("DesHora").SetAsDateTime(At(8, 10));
             cds->FieldByName("DesApto").SetAsString("810");
             cds->Post();
         }},
        {"the file read again with a call for now",
         [this] {
             Add({2, kDia, At(8, 10), "810"});
             const std::string xml = cds->SaveToXml();
             cds->Locate("DesCodigo", std::int32_t{2});
             cds->Delete();
             cds->LoadFromXml(xml, "despertar.xml");
         }},
        {"the clock reaching the call", [this] { clock.Set(kDia + At(9, 0)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder.file("despertar.xml"));  // the row before saved its own
        SetUp();
        ui = RecordingUi{};
        Add({1, kDia, At(9, 0), "900"});
        clock.Set(kDia + At(8, 10));
        DueCallCheck check = Check(kDia + At(8, 0));
        check.VerificarDespertador(*cds);
        cds->First();
        check.VerificarDespertador(*cds);
        EXPECT_FALSE(cds->Eof()) << "the check walked the table with nothing due";
        EXPECT_TRUE(ui.titles.empty());

        c.change();
        check.VerificarDespertador(*cds);
        ASSERT_EQ(ui.titles.size(), 1u);
    }
}

}  // namespace

namespace {

// One desk's hour: the calls rung, each with the moment it rang.
struct Rung {
    std::map<std::string, std::vector<double>> at;  // room → the seconds it rang at
};

}  // namespace

// A check run at the start of the minute the last check named (the ring timer) rings the same
// calls as the 12-second ticks alone, each once, never before its minute, and at its minute
// rather than at the tick after; over random hours of calls (fixed seeds), with calls added
// between the checks.
TEST_F(DueCallCheckTest, TheMinutesTimerRingsWhatTheTicksRingAtTheirMinute) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const TDateTime start = kDia + At(8, 0) + (random() % 60) / 86400.0;
        struct Plan {
            int minuto;        // after 08:00
            double added = 0;  // seconds after the start it is added; 0: there from the start
        };
        std::vector<Plan> plans;
        for (int i = 0, n = 5 + random() % 20; i < n; ++i)
            plans.push_back({static_cast<int>(random() % 70),
                             random() % 3 == 0 ? static_cast<double>(random() % 3600) : 0.0});

        const auto run = [&](bool timer) {
            std::filesystem::remove(folder.file("despertar.xml"));
            SetUp();
            ui = RecordingUi{};
            std::vector<bool> added(plans.size(), false);
            const auto addDue = [&](double now) {
                for (std::size_t i = 0; i < plans.size(); ++i)
                    if (!added[i] && plans[i].added <= now) {
                        added[i] = true;
                        Add({static_cast<int>(i + 1), kDia, At(8, 0) + plans[i].minuto / 1440.0,
                             std::to_string(i + 1)});
                    }
            };
            addDue(0);
            clock.Set(start);
            DueCallCheck check = Check(start);
            Rung rung;
            double nextTick = 12, nextTimer = -1;
            while (true) {
                const bool byTimer = timer && nextTimer >= 0 && nextTimer < nextTick;
                const double now = byTimer ? nextTimer : nextTick;
                if (now > 80 * 60) break;
                if (byTimer)
                    nextTimer = -1;
                else
                    nextTick += 12;
                clock.Set(start + now / 86400.0);
                addDue(now);
                const std::size_t before = ui.titles.size();
                check.VerificarDespertador(*cds);
                for (std::size_t i = before; i < ui.titles.size(); ++i)
                    rung.at[ui.titles[i]].push_back(now);
                if (const auto minuto = check.ProximoMinuto(*cds))
                    nextTimer = static_cast<double>(*minuto) * 60.0 + 0.05 - start * 86400.0;
            }
            return rung;
        };
        const Rung ticks = run(false), withTimer = run(true);
        ASSERT_EQ(withTimer.at.size(), ticks.at.size());
        for (const auto& [titulo, momentos] : ticks.at) {
            SCOPED_TRACE(titulo);
            const auto found = withTimer.at.find(titulo);
            ASSERT_NE(found, withTimer.at.end()) << "the timer lost a call";
            ASSERT_EQ(momentos.size(), 1u);
            ASSERT_EQ(found->second.size(), 1u) << "rung twice";
            const std::size_t i = std::stoul(titulo.substr(titulo.rfind(' ') + 1)) - 1;
            const double minuteStart = (At(8, 0) - (start - kDia)) * 86400.0 + plans[i].minuto * 60;
            EXPECT_GE(found->second[0], minuteStart) << "rung before its minute";
            EXPECT_LE(found->second[0], momentos[0]) << "rung later than the ticks ring it";
            // Known from the start and still to come: rung in its minute's first tenth of a
            // second. One added on the way waits, at most, for the next tick to see it.
            if (plans[i].added == 0 && minuteStart > 12) {
                EXPECT_LE(found->second[0], minuteStart + 0.1);
            }
        }
    }
}
