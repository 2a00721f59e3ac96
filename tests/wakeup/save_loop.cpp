// Saves over and over (growing what it saves), so a test can kill it mid-save.
// Usage: save_loop FOLDER          the wake-up call table, despertar.xml
//        save_loop FOLDER lista    the monitored-programs list, setup.ini
#include <string>
#include <vector>

#include "support/PlatformInFolder.h"
#include "wakeup/WakeupTable.h"
#include "watchdog/ExecutableListFile.h"

using namespace wakeup;

namespace {

void SaveCalls(PlatformInFolder& platform) {
    std::unique_ptr<TClientDataSet> cds;
    CriarCDSDespertador(cds, platform);
    for (int round = 0; round < 100000; ++round) {
        for (int k = 0; k < 50; ++k) {
            cds->Insert();
            cds->FieldByName("DesCodigo").SetAsInteger(CodigoGenerator(*cds));
            cds->FieldByName("DesData").SetAsDateTime(EncodeDate(2025, 1, 1) + round % 300);
            cds->FieldByName("DesHora").SetAsDateTime(EncodeTime(k % 24, k % 60, 0, 0));
            cds->FieldByName("DesApto").SetAsString(std::to_string(round));
            cds->FieldByName("DesObs").SetAsString("Observação & <teste> nº " + std::to_string(k));
            cds->FieldByName("DesStatus").SetAsInteger(0);
            cds->Post();
        }
        SalvarDados(*cds, platform);
    }
}

// Lists of 100, 200, ... up to 10,000 programs, then again from 100.
void SaveLists(PlatformInFolder& platform) {
    std::vector<std::string> rows;
    for (int round = 0; round < 100000; ++round) {
        if (rows.size() >= 10000) rows.clear();
        for (int k = 0; k < 100; ++k)
            rows.push_back("/opt/programas/programa_" + std::to_string(rows.size()) + ".exe");
        watchdog::IncluiExecutaveisNoIni(platform, rows);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) return 2;
    PlatformInFolder platform(argv[1]);
    if (argc > 2 && std::string(argv[2]) == "lista")
        SaveLists(platform);
    else
        SaveCalls(platform);
    return 0;
}
