// A wake-up table of 20,000 calls: load of despertar.xml, SalvarDados (atomic, flushed), and
// one run of the due-call check with nothing due.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "Median.h"
#include "app/PlatformClock.h"
#include "base/FileIO.h"
#include "support/PlatformInFolder.h"
#include "wakeup/DueCallCheck.h"
#include "wakeup/WakeupTable.h"

using namespace wakeup;

namespace {

class SilentUi : public AlertUi {
public:
    void MsgAtencao(const std::string&, const std::string&) override { ++alerts; }
    void ShowError(const std::string&) override {}
    void PlayAlarm(const std::string&) override {}
    void Log(const std::string&) override {}
    int alerts = 0;
};

}  // namespace

int main() {
    const auto folder = std::filesystem::temp_directory_path() / "tresmon-bench-wakeup";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    PlatformInFolder platform(folder.string());

    // The calls of the coming year, from tomorrow: whenever this runs, none can be due.
    const PlatformClock clock(platform);
    const TDateTime tomorrow = static_cast<TDateTime>(DayOf(clock.Now()) + 1);
    std::unique_ptr<TClientDataSet> cds;
    CriarCDSDespertador(cds, platform);
    constexpr int kCalls = 20000;
    for (int i = 0; i < kCalls; ++i) {
        cds->Insert();
        cds->FieldByName("DesCodigo").SetAsInteger(i + 1);
        cds->FieldByName("DesData").SetAsDateTime(tomorrow + i % 365);
        cds->FieldByName("DesHora").SetAsDateTime(EncodeTime(i % 24, (i * 7) % 60, 0, 0));
        cds->FieldByName("DesApto").SetAsString(std::to_string(100 + i % 400));
        cds->FieldByName("DesPlaca")
            .SetAsString(i % 3 ? "ABC" + std::to_string(1000 + i % 9000) : "");
        cds->FieldByName("DesObs").SetAsString(i % 2 ? "Café da manhã às 7h & jornal" : "");
        cds->FieldByName("DesStatus").SetAsInteger(i % 5 == 0);
        cds->Post();
    }
    SalvarDados(*cds, platform);
    const auto size = std::filesystem::file_size(WakeupFilePath(platform));

    constexpr int kRuns = 21;
    const double load = MedianMilliseconds(kRuns, [&] {
        std::unique_ptr<TClientDataSet> loaded;
        CriarCDSDespertador(loaded, platform);
    });
    const double save = MedianMilliseconds(kRuns, [&] { SalvarDados(*cds, platform); });

    // The real clock; nothing is due, every call being from tomorrow on.
    SilentUi ui;
    DueCallCheck check(platform, clock, ui, clock.Now());
    // On the table as a start-up leaves it: loaded from the file.
    std::unique_ptr<TClientDataSet> loaded;
    CriarCDSDespertador(loaded, platform);
    // The first check after a change walks the table once; the ones after it, none.
    const double firstCheck = MedianMilliseconds(1, [&] { check.VerificarDespertador(*loaded); });
    const double verify = MedianMilliseconds(kRuns, [&] { check.VerificarDespertador(*loaded); });
    // The reference: a plain loop over a vector of the calls' minutes and states.
    struct Plain {
        std::int64_t minute;
        bool pending;
    };
    std::vector<Plain> plain;
    const auto data = static_cast<std::size_t>(loaded->FieldIndex("DesData"));
    const auto hora = static_cast<std::size_t>(loaded->FieldIndex("DesHora"));
    const auto status = static_cast<std::size_t>(loaded->FieldIndex("DesStatus"));
    for (int i = 0; i < loaded->RecordCount(); ++i) {
        const Row& row = loaded->RowAt(i);
        plain.push_back({static_cast<std::int64_t>(DayOf(ValueAsDateTime(row[data]))) * 1440 +
                             MillisecondsOfDay(ValueAsDateTime(row[hora])) / 60'000,
                         ValueAsInteger(row[status]) == 0});
    }
    const std::int64_t nowMinute =
        DayOf(clock.Now()) * 1440 + MillisecondsOfDay(clock.Now()) / 60'000;
    volatile int plainDue = 0;
    const double reference = MedianMilliseconds(kRuns, [&] {
        int due = 0;
        for (const Plain& c : plain) due += c.pending && c.minute <= nowMinute;
        plainDue = due;
    });

    std::printf("calls: %d, despertar.xml: %.1f MB\n", kCalls, size / 1e6);
    std::printf("load (CriarCDSDespertador), median: %.2f ms\n", load);
    std::printf("save (SalvarDados, flushed and renamed), median: %.2f ms\n", save);
    std::printf(
        "due-call check with nothing due, median: %.4f ms (alerts: %d); the first "
        "after a change: %.3f ms\n",
        verify, ui.alerts, firstCheck);
    std::printf("  reference, a plain loop over a vector of %zu calls: %.4f ms; ratio %.2f\n",
                plain.size(), reference, verify / reference);
    std::filesystem::remove_all(folder);
    return 0;
}
