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
#include "support/RecordingAlertUi.h"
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

using RecordingUi = RecordingAlertUi;

// For each row changed where it stands (a call marked given), how many boxes were on screen.
class GivenWatch : public TableWatcher {
public:
    explicit GivenWatch(const RecordingUi& ui) : ui_(ui) {}
    void Changed(int) override { given.push_back(ui_.titles.size() - ui_.notShown.size()); }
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
        // In the file too, as the editor leaves every call it adds.
        SalvarDados(*cds, fake);
    }
    DueCallCheck Check(TDateTime start) { return DueCallCheck(arquivo, clock, ui, start); }
    int StatusOf(int codigo) {
        const bool found = cds->Locate("DesCodigo", std::int32_t{codigo});
        return found ? cds->FieldByName("DesStatus").AsInteger() : -1;
    }

    TempFolder folder;
    platform::FakePlatform fake;
    wakeup::CallsFile arquivo{fake};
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
        // Every copy of the program rings a call: one in another session gave it first.
        {"given by another copy during this run",
         {1, kDia, At(7, 30), "101", "", "", 1},
         kDia + At(7, 0),
         kDia + At(7, 30),
         true},
        {"given before this run",
         {1, kDia, At(7, 30), "101", "", "", 1},
         kDia + At(7, 31),
         kDia + At(7, 31),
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
        DueCallCheck check = Check(c.start);
        ui.CheckAndShow(check, *cds);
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
            ui.CheckAndShow(check, *cds);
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

// Pending until its box is on screen, given in memory then, and in the file at the save that
// follows; a later check does not ring it again, neither before nor after its box shows.
TEST_F(DueCallCheckTest, GivenOnceItsBoxIsOnScreenAndInTheFileAtTheSaveThatFollows) {
    Add({1, kDia, At(7, 30)});
    SalvarDados(*cds, fake);
    clock.Set(kDia + At(7, 30));
    auto check = Check(kDia);
    check.VerificarDespertador(*cds);
    ASSERT_EQ(ui.titles.size(), 1u);
    EXPECT_EQ(StatusOf(1), 0) << "given before its box was on screen";
    clock.AdvanceSeconds(12);
    check.VerificarDespertador(*cds);
    EXPECT_EQ(ui.titles.size(), 1u) << "rung again while its box was opening";

    check.AlertaNaTela(*cds, ui.ids[0]);
    EXPECT_EQ(StatusOf(1), 1);
    EXPECT_NE(folder.read("despertar.xml").find("DesStatus=\"0\""), std::string::npos);
    check.SalvarChamadasDadas(*cds);
    EXPECT_NE(folder.read("despertar.xml").find("DesStatus=\"1\""), std::string::npos);
    clock.AdvanceSeconds(12);
    check.VerificarDespertador(*cds);
    EXPECT_EQ(ui.titles.size(), 1u);

    std::unique_ptr<TClientDataSet> reloaded;  // as after a restart
    CriarCDSDespertador(reloaded, fake);
    reloaded->First();
    EXPECT_EQ(reloaded->FieldByName("DesStatus").AsInteger(), 1);
}

// The program ends (log-off, a crash) after the call rang but before its box reached the
// screen: the file still has it pending, and the next start tells it as missed.
TEST_F(DueCallCheckTest, ACallWhoseBoxNeverShowedIsToldAtTheNextStart) {
    Add({1, kDia, At(7, 30), "1393"});
    Add({2, kDia, At(7, 30), "1394"});
    SalvarDados(*cds, fake);
    clock.Set(kDia + At(7, 30));
    auto check = Check(kDia);
    check.VerificarDespertador(*cds);
    ASSERT_EQ(ui.titles.size(), 2u);
    check.AlertaNaTela(*cds, ui.ids[0]);  // only the first box made it
    check.SalvarChamadasDadas(*cds);

    std::unique_ptr<TClientDataSet> reloaded;
    CriarCDSDespertador(reloaded, fake);
    const auto perdidas = DespertadoresNaoDados(*reloaded, kDia + At(7, 35));
    ASSERT_EQ(perdidas.size(), 1u);
    EXPECT_EQ(perdidas[0].apto, "1394");
}

TEST_F(DueCallCheckTest, CodeZeroIsMarkedAndRingsOnlyOnce) {
    Add({0, kDia, At(7, 30)});
    clock.Set(kDia + At(7, 30));
    auto check = Check(kDia);
    ui.CheckAndShow(check, *cds);
    clock.AdvanceSeconds(12);
    ui.CheckAndShow(check, *cds);
    EXPECT_EQ(ui.titles.size(), 1u);
}

TEST_F(DueCallCheckTest, EmptyDateDoesNotStopTheOthers) {
    Add({1, std::nullopt, At(7, 30)});
    Add({2, kDia, At(7, 30), "202"});
    clock.Set(kDia + At(7, 30));
    Check(kDia).VerificarDespertador(*cds);
    EXPECT_EQ(ui.titles, std::vector<std::string>{"Despertar Apto 202"});
}

// A tour group: every call due at one check gets its box in that check, nobody answering, in
// the order of their minutes, then codes, whatever order the table is in; one sound for them
// all. Each is given as its own box comes on screen.
TEST_F(DueCallCheckTest, EveryCallOfAMinuteRingsAtOnceInTimeThenCodeOrder) {
    folder.write("despertar.wav", "RIFF");
    Add({7, kDia, At(7, 30), "107"});
    Add({2, kDia, At(7, 30), "102"});
    Add({40, kDia, At(7, 29), "140"});  // a minute earlier, missed by a clock that jumped
    for (int codigo = 10; codigo < 50; codigo += 10)
        if (codigo != 40) Add({codigo, kDia, At(7, 30), std::to_string(100 + codigo)});
    cds->SetIndexName("OrdenarCodigodx");
    clock.Set(kDia + At(7, 30, 5));
    auto check = Check(kDia);
    GivenWatch watch(ui);
    cds->Watch(&watch);
    check.VerificarDespertador(*cds);
    EXPECT_EQ(ui.titles, (std::vector<std::string>{"Despertar Apto 140", "Despertar Apto 102",
                                                   "Despertar Apto 107", "Despertar Apto 110",
                                                   "Despertar Apto 120", "Despertar Apto 130"}));
    EXPECT_EQ(ui.sounds.size(), 1u);
    EXPECT_TRUE(watch.given.empty()) << "given before any box was on screen";
    for (std::size_t k = 0; k < ui.ids.size(); ++k) {
        ui.notShown.erase(ui.notShown.begin());
        check.AlertaNaTela(*cds, ui.ids[k]);
    }
    cds->Watch(nullptr);
    EXPECT_EQ(watch.given, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(check.Esperando(), 6u);
}

// Boxes left open hold nothing back: the next check rings the next minute's call beside them,
// and the first ones are answered in any order.
TEST_F(DueCallCheckTest, OpenBoxesHoldBackNoCall) {
    Add({1, kDia, At(7, 30), "101"});
    Add({2, kDia, At(7, 30), "102"});
    Add({3, kDia, At(7, 31), "103"});
    clock.Set(kDia + At(7, 30, 5));
    auto check = Check(kDia);
    ui.CheckAndShow(check, *cds);
    clock.Set(kDia + At(7, 31, 1));
    ui.CheckAndShow(check, *cds);
    EXPECT_EQ(ui.titles, (std::vector<std::string>{"Despertar Apto 101", "Despertar Apto 102",
                                                   "Despertar Apto 103"}));
    EXPECT_EQ(check.Esperando(), 3u);
    check.AlertaRespondido(ui.ids[0]);
    check.AlertaRespondido(ui.ids[2]);
    check.AlertaRespondido(ui.ids[0]);  // told twice: once counts
    EXPECT_EQ(check.Esperando(), 1u);
    for (const int codigo : {1, 2, 3}) EXPECT_EQ(StatusOf(codigo), 1);
}

// Between the ring and its box on screen the clerk changes the table: a call deleted meanwhile
// or moved to another minute is not marked given; another call is never marked in its place.
TEST_F(DueCallCheckTest, ACallChangedBeforeItsBoxShowsIsNotMarked) {
    const struct {
        const char* name;
        std::function<void(TClientDataSet&)> change;
        std::vector<int> given;  // the codes given once the boxes show
    } cases[] = {
        {"nothing", [](TClientDataSet&) {}, {1, 2}},
        {"the first deleted", [&](TClientDataSet& t) { ExcluirRegistro(t, arquivo, 1); }, {2}},
        {"the first moved to tomorrow",
         [&](TClientDataSet& t) {
             EditarRegistro(t, arquivo, 1, {kDia + 1, "07:30", "101", "", ""});
         },
         {2}},
        {"a call added before them",
         [&](TClientDataSet& t) {
             AddCall(t, arquivo, {kDia, "06:00", "600", "", ""});
         },
         {1, 2}},
        {"the index switched",
         [](TClientDataSet& t) { t.SetIndexName("OrdenarCodigodx"); },
         {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder.file("despertar.xml"));
        CriarCDSDespertador(cds, fake);
        Add({1, kDia, At(7, 30), "101"});
        Add({2, kDia, At(7, 30), "102"});
        ui = RecordingUi{};
        clock.Set(kDia + At(7, 30, 5));
        auto check = Check(kDia + At(7, 0));
        check.VerificarDespertador(*cds);
        c.change(*cds);
        ui.ShowAll(check, *cds);
        std::vector<int> given;
        for (int codigo : {1, 2, 600})
            if (StatusOf(codigo) == 1) given.push_back(codigo);
        EXPECT_EQ(given, c.given);
    }
}

TEST_F(DueCallCheckTest, SoundOnlyWhenTheFileIsThere) {
    Add({1, kDia, At(7, 30)});
    Add({2, kDia, At(7, 31)});
    clock.Set(kDia + At(7, 30));
    auto check = Check(kDia);
    ui.CheckAndShow(check, *cds);
    EXPECT_TRUE(ui.sounds.empty());
    EXPECT_EQ(ui.titles.size(), 1u);
    folder.write("despertar.wav", "RIFF");
    clock.Set(kDia + At(7, 31));
    ui.CheckAndShow(check, *cds);
    EXPECT_EQ(ui.sounds, std::vector<std::string>{folder.file("despertar.wav")});
}

// While boxes wait, the sound comes again once a minute after the last play, however many
// wait; a call rung while the last play still sounds adds none of its own; the five minutes
// are each box's own.
TEST_F(DueCallCheckTest, TheSoundInsistsOnceAMinuteForAllTheBoxes) {
    folder.write("despertar.wav", "RIFF");
    Add({1, kDia, At(7, 30), "101"});
    Add({2, kDia, At(7, 30), "102"});
    Add({3, kDia, At(7, 31), "103"});
    Add({4, kDia, At(7, 33), "104"});
    clock.Set(kDia + At(7, 30, 0));
    auto check = Check(kDia + At(7, 29));
    std::vector<int> plays;  // the second, from 07:30:00, of each play
    const auto second = [&] {
        return static_cast<int>(std::lround((clock.Now() - kDia - At(7, 30)) * 86400));
    };
    std::size_t heard = 0;
    const auto note = [&] {
        for (; heard < ui.sounds.size(); ++heard) plays.push_back(second());
    };
    ui.CheckAndShow(check, *cds);
    note();
    while (clock.Now() < kDia + At(7, 36, 30) - 1e-9) {
        clock.AdvanceSeconds(1);
        check.Insistir();
        note();
        if (second() % 12 == 0) {
            ui.CheckAndShow(check, *cds);
            note();
        }
        if (second() == 150) check.AlertaRespondido(ui.ids[0]);
    }
    // 07:30 the two, 07:31 the third (a new ring), a minute after each, 07:33 the fourth.
    EXPECT_EQ(plays, (std::vector<int>{0, 60, 120, 180, 240, 300, 360}));
    EXPECT_EQ(ui.log, (std::vector<std::string>{"Despertar Apto 102 sem resposta há 5 minutos",
                                                "Despertar Apto 103 sem resposta há 5 minutos"}));
}

TEST_F(DueCallCheckTest, ACallRungAsTheLastSoundStillPlaysAddsNoSound) {
    folder.write("despertar.wav", "RIFF");
    Add({1, kDia, At(7, 30), "101"});
    Add({2, kDia, At(7, 30), "102"});
    clock.Set(kDia + At(7, 30, 0));
    auto check = Check(kDia);
    check.VerificarDespertador(*cds);
    EXPECT_EQ(ui.sounds.size(), 1u);
    AddCall(*cds, arquivo, {kDia, "07:30", "303", "", ""});
    clock.AdvanceSeconds(3);
    check.VerificarDespertador(*cds);
    EXPECT_EQ(ui.titles.size(), 3u);
    EXPECT_EQ(ui.sounds.size(), 1u) << "a sound over the one still playing";
    AddCall(*cds, arquivo, {kDia, "07:30", "404", "", ""});
    clock.AdvanceSeconds(2);
    check.VerificarDespertador(*cds);
    EXPECT_EQ(ui.titles.size(), 4u);
    EXPECT_EQ(ui.sounds.size(), 2u) << "the last play was over: the new call is heard";
}

// A refused save is told, the call stays given in memory, and the next box's save writes it.
TEST_F(DueCallCheckTest, ARefusedSaveIsToldAndTheNextSaveWritesIt) {
    Add({1, kDia, At(7, 30)});
    Add({2, kDia, At(7, 31)});
    clock.Set(kDia + At(7, 30));
    fake.failReplaceFile = true;
    auto check = Check(kDia);
    ui.CheckAndShow(check, *cds);
    EXPECT_EQ(ui.titles.size(), 1u);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0].rfind("Unable to write to ", 0), 0u);
    EXPECT_EQ(StatusOf(1), 1);
    fake.failReplaceFile = false;
    clock.Set(kDia + At(7, 31));
    ui.CheckAndShow(check, *cds);
    EXPECT_EQ(folder.read("despertar.xml").find("DesStatus=\"0\""), std::string::npos);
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
                ui.CheckAndShow(check, *cds);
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
