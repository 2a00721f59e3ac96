// The wake-up call editor over 20,000 and 100,000 calls, half of them past, on the offscreen
// platform: open and fill, reload, add, delete, purge of the past half, the memory the open
// editor adds, and SalvarDados. Boxes are answered "Yes" as soon as they show.
// Beside it, measured in the same run, the reference a good engineer would write with the same
// libraries: a QTableView over a QAbstractTableModel reading a vector of the calls kept sorted;
// its purge drops the past calls from the vector, writes the same bytes the program writes with a
// plain row writer through the same safe file replace, and resets the model.
#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Median.h"
#include "base/FileIO.h"
#include "support/Child.h"
#include "support/MockClock.h"
#include "support/PlatformInFolder.h"
#include "wakeup/CallsFile.h"
#include "wakeup/WakeupTable.h"
#include "wakeup/ui/EditHora.h"
#include "wakeup/ui/uFrmCadDespertador.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

using namespace wakeup;

namespace {

const TDateTime kAgora = EncodeDate(2025, 6, 1) + EncodeTime(12, 0, 0, 0);

// Clicks "Yes" on every question box as soon as it shows.
class AnswerYes : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                QMetaObject::invokeMethod(
                    box, [box] { box->button(QMessageBox::Yes)->click(); }, Qt::QueuedConnection);
        return false;
    }
};

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

void Fill(TClientDataSet& cds, int calls) {
    for (int i = 0; i < calls; ++i) {
        cds.Insert();
        cds.FieldByName("DesCodigo").SetAsInteger(i + 1);
        // Even codes in the past year, odd ones in the next.
        const int day = 1 + (i / 2) % 360;
        cds.FieldByName("DesData").SetAsDateTime(DayOf(kAgora) + (i % 2 ? day : -day));
        cds.FieldByName("DesHora").SetAsDateTime(EncodeTime(i % 24, (i * 7) % 60, 0, 0));
        cds.FieldByName("DesApto").SetAsString(std::to_string(100 + i % 400));
        cds.FieldByName("DesPlaca")
            .SetAsString(i % 3 ? "ABC" + std::to_string(1000 + i % 9000) : "");
        cds.FieldByName("DesObs").SetAsString(i % 2 ? "CAFÉ DA MANHÃ ÀS 7H & JORNAL" : "");
        cds.FieldByName("DesStatus").SetAsInteger(0);
        cds.Post();
    }
}

// The reference's calls and model.
struct Call {
    int code;
    int day;  // days since 30/12/1899
    int minute;
    std::string apto, placa, obs;
    int status;
};

class CallsModel : public QAbstractTableModel {
public:
    explicit CallsModel(std::vector<Call>& calls, QObject* parent)
        : QAbstractTableModel(parent), calls_(calls) {}
    int rowCount(const QModelIndex& = {}) const override { return int(calls_.size()); }
    int columnCount(const QModelIndex& = {}) const override { return 6; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        const Call& c = calls_[std::size_t(index.row())];
        switch (index.column()) {
            case 0:
                return c.code;
            case 1:
                return QDate(1899, 12, 30).addDays(c.day).toString(QStringLiteral("dd/MM/yyyy"));
            case 2:
                return QStringLiteral("%1:%2")
                    .arg(c.minute / 60, 2, 10, QLatin1Char('0'))
                    .arg(c.minute % 60, 2, 10, QLatin1Char('0'));
            case 3:
                return QString::fromStdString(c.apto);
            case 4:
                return QString::fromStdString(c.placa);
            default:
                return QString::fromStdString(c.obs);
        }
    }
    // The calls are kept in order: nothing to sort.
    void Reload() {
        beginResetModel();
        endResetModel();
    }

private:
    std::vector<Call>& calls_;
};

class ReferenceEditor : public QDialog {
public:
    explicit ReferenceEditor(std::vector<Call>& calls) : model_(new CallsModel(calls, this)) {
        setFixedSize(695, 461);
        auto* view = new QTableView(this);
        view->setGeometry(0, 86, 695, 375);
        view->setModel(model_);
        model_->Reload();
    }
    CallsModel* model_;
};

// In the table's date-and-time order.
std::vector<Call> CallsOf(TClientDataSet& cds) {
    std::vector<Call> calls;
    for (int position = 0; position < cds.RecordCount(); ++position) {
        const Chamada c = LerChamada(cds, position);
        calls.push_back({c.codigo.value_or(0), int(DayOf(c.data.value_or(0))),
                         int(MillisecondsOfDay(c.hora.value_or(0)) / 60000), std::string(c.apto),
                         std::string(c.placa), std::string(c.obs), c.status});
    }
    return calls;
}

// The reference's file: the same bytes the program writes for these calls (the same head,
// rows in code order, dates as yyyymmdd, times as hh:nn:ss and milliseconds, Latin-1 text),
// put together row by row.
std::string RowsText(const std::vector<Call>& calls, const std::string& head) {
    std::vector<const Call*> byCode;
    byCode.reserve(calls.size());
    for (const Call& c : calls) byCode.push_back(&c);
    std::sort(byCode.begin(), byCode.end(),
              [](const Call* a, const Call* b) { return a->code < b->code; });
    std::string text = head;
    text.reserve(head.size() + calls.size() * 160);
    const auto latin1 = [&text](const std::string& utf8) {
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            const auto c = static_cast<unsigned char>(utf8[i]);
            if (c == '&')
                text += "&amp;";
            else if (c >= 0xC2 && c <= 0xC3 && i + 1 < utf8.size())
                text += char(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
            else
                text += char(c);
        }
    };
    char row[160];
    for (const Call* c : byCode) {
        const QDate date = QDate(1899, 12, 30).addDays(c->day);
        std::snprintf(row, sizeof row,
                      "<ROW DesCodigo=\"%d\" DesData=\"%04d%02d%02d\" DesHora=\"%02d:%02d:00000\" "
                      "DesApto=\"",
                      c->code, date.year(), date.month(), date.day(), c->minute / 60,
                      c->minute % 60);
        text += row;
        text += c->apto;
        text += "\" DesPlaca=\"";
        text += c->placa;
        text += "\" DesObs=\"";
        latin1(c->obs);
        text += "\" DesStatus=\"";
        text += char('0' + c->status);
        text += "\"/>";
    }
    return text + "</ROWDATA></DATAPACKET>";
}

void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

void Measure(int calls) {
    const auto folder = std::filesystem::temp_directory_path() / "tresmon-bench-editor";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    PlatformInFolder platform(folder.string());
    MockClock clock(kAgora);
    CallsFile arquivo(platform);

    std::unique_ptr<TClientDataSet> cds;
    CriarCDSDespertador(cds, platform);
    Fill(*cds, calls);
    SalvarDados(*cds, platform);
    const TClientDataSet pristine = *cds;

    // First, before anything else of the window has been allocated and freed.
    const long before = ResidentKilobytes();
    auto form = std::make_unique<TFrmCadDespertador>(*cds, arquivo, clock);
    form->Preparar();
    form->show();
    Settle();
    const long memory = ResidentKilobytes() - before;

    constexpr int kRuns = 5;
    const double save = MedianMilliseconds(kRuns, [&] { SalvarDados(*cds, platform); });
    const std::size_t bytes = cds->SaveToXml().size();
    const std::string head = cds->SaveToXml().substr(0, cds->SaveToXml().find("<ROWDATA>") + 9);

    // Open and fill: the window built, filled and painted.
    const double open = MedianMilliseconds(kRuns, [&] {
        TFrmCadDespertador other(*cds, arquivo, clock);
        other.Preparar();
        other.show();
        Settle();
    });

    const double reload = MedianMilliseconds(kRuns, [&] {
        form->Preparar();
        Settle();
    });

    int minute = 0;
    const double add = MedianMilliseconds(kRuns, [&] {
        Child<QDateEdit>(form.get(), "dtpData")->setDate(QDate(2025, 6, 20));
        Child<TEditHora>(form.get(), "mskHora")
            ->setText(QStringLiteral("08:%1").arg(minute++, 2, 10, QLatin1Char('0')));
        Child<QLineEdit>(form.get(), "edtApto")->setText(QStringLiteral("501"));
        Child<QPushButton>(form.get(), "btnIncluir")->click();
        Settle();
    });

    const double remove = MedianMilliseconds(kRuns, [&] {
        const int row = Child<QTableView>(form.get(), "Grid")->model()->rowCount() / 2;
        Child<QTableView>(form.get(), "Grid")
            ->setCurrentIndex(
                Child<QTableView>(form.get(), "Grid")->model()->index(row, cCOL_DATA));
        Child<QAction>(form.get(), "Excluir")->trigger();
        Settle();
    });

    // The reference, on the same calls.
    form.reset();
    Settle();
    *cds = pristine;
    std::vector<Call> refCalls = CallsOf(*cds);
    const std::vector<Call> refPristine = refCalls;
    const long refBefore = ResidentKilobytes();
    auto refForm = std::make_unique<ReferenceEditor>(refCalls);
    refForm->show();
    Settle();
    const long refMemory = ResidentKilobytes() - refBefore;
    const double refOpen = MedianMilliseconds(kRuns, [&] {
        ReferenceEditor other(refCalls);
        other.show();
        Settle();
    });
    const double refReload = MedianMilliseconds(kRuns, [&] {
        refForm->model_->Reload();
        Settle();
    });

    // The purges, ours and the reference's in turn (both write through the disk, whose pace
    // sways): each starts from the full table, the reset before it not timed.
    form = std::make_unique<TFrmCadDespertador>(*cds, arquivo, clock);
    form->show();
    constexpr int kPurges = 7;
    std::vector<double> purges, refPurges, purgeRatios;
    int purgedCalls = 0;
    bool sameBytes = false;
    const int today = int(DayOf(kAgora));
    const int now = int(MillisecondsOfDay(kAgora) / 60000);
    const auto since = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    for (int run = 0; run < kPurges; ++run) {
        *cds = pristine;
        form->Preparar();
        Settle();
        const int rows = cds->RecordCount();
        auto start = std::chrono::steady_clock::now();
        Child<QAction>(form.get(), "RemoverUltrapassados")->trigger();
        Settle();
        purges.push_back(since(start));
        purgedCalls = rows - cds->RecordCount();

        refCalls = refPristine;
        refForm->model_->Reload();
        Settle();
        start = std::chrono::steady_clock::now();
        std::erase_if(refCalls, [&](const Call& c) {
            return c.day < today || (c.day == today && c.minute < now);
        });
        std::string reason;
        platform.replaceFile((folder / "referencia.xml").string(), RowsText(refCalls, head),
                             reason);
        refForm->model_->Reload();
        Settle();
        refPurges.push_back(since(start));
        purgeRatios.push_back(purges.back() / refPurges.back());
        if (run == 0)
            sameBytes = RowsText(refCalls, head) == *ReadFileBytes(WakeupFilePath(platform));
    }
    form.reset();
    for (auto* figures : {&purges, &refPurges, &purgeRatios})
        std::sort(figures->begin(), figures->end());
    const double purge = purges[kPurges / 2];
    const double refPurge = refPurges[kPurges / 2];
    const double purgeRatio = purgeRatios[kPurges / 2];
    refForm.reset();

    std::printf("calls: %d (half past); tresmon / reference / ratio\n", calls);
    std::printf("  open and fill, median: %.1f ms / %.1f ms / %.2f\n", open, refOpen,
                open / refOpen);
    std::printf("  reload, median: %.1f ms / %.1f ms / %.2f\n", reload, refReload,
                reload / refReload);
    std::printf("  add (insert, save, grid), median: %.1f ms\n", add);
    std::printf("  delete (confirm, save, grid), median: %.1f ms\n", remove);
    std::printf(
        "  purge of %d past calls (confirm, one save, reload), median: %.1f ms / %.1f ms / "
        "%.2f (median of the runs' ratios; the same bytes written: %s)\n",
        purgedCalls, purge, refPurge, purgeRatio, sameBytes ? "yes" : "NO");
    std::printf("  memory added by the open editor: %.1f MB / %.1f MB\n", memory / 1024.0,
                refMemory / 1024.0);
    std::printf("  SalvarDados with no change (%.1f MB, flushed and renamed), median: %.1f ms\n",
                bytes / 1e6, save);
    std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char* argv[]) {
    PrintLoad();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AnswerYes answers;
    app.installEventFilter(&answers);
    {
        // The toolkit's own first-window costs (fonts, style) paid before any figure, so the
        // memory either window adds is its own.
        const auto folder = std::filesystem::temp_directory_path() / "tresmon-bench-warm";
        std::filesystem::create_directories(folder);
        PlatformInFolder platform(folder.string());
        MockClock clock(kAgora);
        std::unique_ptr<TClientDataSet> empty;
        CriarCDSDespertador(empty, platform);
        CallsFile arquivoVazio(platform);
        TFrmCadDespertador warm(*empty, arquivoVazio, clock);
        warm.Preparar();
        warm.show();
        Settle();
        std::vector<Call> none;
        ReferenceEditor reference(none);
        reference.show();
        Settle();
        std::filesystem::remove_all(folder);
    }
    Measure(20000);
    Measure(100000);
    return 0;
}
