// The call editor's grid model through every change of the table it watches and every one the
// editor makes, beside the table it shows: the rows, in the table's order, the one being edited
// left out, the filter's rows only, one empty placeholder row when nothing shows. Qt's model
// tester checks each change as the views see it.
#include <QAbstractItemModelTester>
#include <QTest>
#include <memory>
#include <optional>
#include <random>

#include "support/CallTable.h"
#include "support/FreshFormats.h"
#include "support/MockClock.h"
#include "wakeup/ui/GridDespertadorModel.h"

using namespace wakeup;

class GridDespertadorModelTest : public QObject {
    Q_OBJECT

private:
    // The rooms the model shows, in its rows.
    static QStringList Shown(const GridDespertadorModel& model) {
        QStringList rooms;
        for (int row = 0; row < model.rowCount(); ++row)
            rooms << model.data(model.index(row, cCOL_APTO), Qt::DisplayRole).toString();
        return rooms;
    }
    // The rooms the table holds in its order, but the hidden one, those holding `filter`.
    static QStringList Expected(TClientDataSet& cds, int hidden, const QString& filter) {
        QStringList rooms;
        for (int position = 0; position < cds.RecordCount(); ++position) {
            const LinhaGrid linha = LinhaNaPosicao(cds, position);
            const QString apto = QString::fromStdString(linha.apto);
            const bool match =
                filter.isEmpty() ||
                QString::fromStdString(linha.apto + "\n" + linha.placa + "\n" + linha.obs)
                    .contains(filter, Qt::CaseInsensitive);
            if (position != hidden && match) rooms << apto;
        }
        if (rooms.isEmpty()) rooms << QString();  // the placeholder
        return rooms;
    }

private slots:
    void init() { formats_.emplace(); }
    void cleanup() { formats_.reset(); }

    void everyChangeShowsTheTablesRows() {
        CallTableInFolder t;
        TClientDataSet* cds = t.cds.get();
        MockClock clock(EncodeDate(2024, 5, 10) + EncodeTime(10, 0, 0, 0));
        GridDespertadorModel model(clock, *cds, nullptr);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.Reset();
        std::mt19937 random(7);
        const auto pick = [&](int n) { return static_cast<int>(random() % unsigned(n)); };
        int hidden = -1;
        std::uint64_t hiddenId = 0;
        QString filter;
        for (int step = 0; step < 300; ++step) {
            switch (pick(9)) {
                case 0:
                case 1: {  // added, and shown in its place
                    AddCall(*cds, t.arquivo,
                            {EncodeDate(2024, 5, 9 + pick(3)), pick(2) ? "07:00" : "09:30",
                             std::to_string(100 + pick(50)), "", pick(3) ? "" : "Táxi"});
                    break;
                }
                case 2: {  // deleted from the grid
                    const int row = pick(model.rowCount());
                    const std::uint64_t id = model.IdOf(row);
                    if (id == 0 || !cds->GotoId(id)) break;
                    cds->Delete();
                    break;
                }
                case 3: {  // taken up for an edit
                    const int row = pick(model.rowCount());
                    if (model.IdOf(row) == 0) break;
                    hiddenId = model.IdOf(row);
                    model.HideLinha(row);
                    break;
                }
                case 4:  // a reload: the edited row shows again
                    model.Reset();
                    hiddenId = 0;
                    break;
                case 5: {  // rung by the 12 s check: given where it stands
                    if (cds->RecordCount() == 0) break;
                    cds->GotoId(cds->IdAt(pick(cds->RecordCount())));
                    cds->Edit();
                    cds->FieldByName(kCampoStatus).SetAsInteger(1);
                    cds->Post();
                    break;
                }
                case 6: {  // another time: the call moves to its new place
                    if (cds->RecordCount() == 0) break;
                    cds->GotoId(cds->IdAt(pick(cds->RecordCount())));
                    cds->Edit();
                    cds->FieldByName(kCampoHora).SetAsString(pick(2) ? "06:00" : "23:00");
                    cds->Post();
                    break;
                }
                case 7: {  // another copy's save read in: a call added there, maybe one gone
                    TClientDataSet fresh = *cds;
                    fresh.Watch(nullptr);  // the grid watches this copy's own table only
                    fresh.Insert();
                    fresh.FieldByName(kCampoCodigo).SetAsInteger(1000 + step);
                    fresh.FieldByName(kCampoData).SetAsDateTime(EncodeDate(2024, 5, 9 + pick(3)));
                    fresh.FieldByName(kCampoHora).SetAsString(pick(2) ? "07:00" : "09:30");
                    fresh.FieldByName(kCampoApto).SetAsString(std::to_string(100 + pick(50)));
                    fresh.FieldByName(kCampoStatus).SetAsInteger(0);
                    fresh.Post();
                    if (fresh.RecordCount() > 1 && pick(2)) {
                        fresh.GotoId(fresh.IdAt(pick(fresh.RecordCount())));
                        fresh.Delete();
                    }
                    cds->TakeRowsOf(std::move(fresh), kCampoCodigo);
                    break;
                }
                default:
                    filter = pick(3) == 0 ? QStringLiteral("táxi")
                             : pick(2)    ? QString()
                                          : QString::number(100 + pick(50));
                    model.SetFiltro(filter);
                    break;
            }
            // The row being edited stays hidden wherever the table's changes take it.
            hidden = -1;
            for (int position = 0; position < cds->RecordCount(); ++position)
                if (hiddenId != 0 && cds->IdAt(position) == hiddenId) hidden = position;
            QCOMPARE(model.HiddenPosition(), hidden);
            QCOMPARE(Shown(model), Expected(*cds, hidden, filter));
            // The row of each table position: the one showing that call, found row by row.
            for (int position = 0; position < cds->RecordCount(); ++position) {
                int row = -1;
                for (int r = 0; r < model.rowCount() && row < 0; ++r)
                    if (model.IdOf(r) == cds->IdAt(position)) row = r;
                QCOMPARE(model.RowOf(position), row);
            }
        }
    }

private:
    std::optional<FreshFormats> formats_;
};

QTEST_MAIN(GridDespertadorModelTest)
#include "GridDespertadorModelTest.moc"
