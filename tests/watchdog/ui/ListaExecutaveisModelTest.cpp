// The list editor's rows through random includes and deletes, beside the list's own rules run
// on a plain vector: the same rows, each change told to the views as Qt's model tester expects.
#include <QAbstractItemModelTester>
#include <QTest>
#include <random>

#include "watchdog/CadProcessoLogic.h"
#include "watchdog/ui/ListaExecutaveisModel.h"

class ListaExecutaveisModelTest : public QObject {
    Q_OBJECT

private:
    static std::vector<std::string> Shown(const ListaExecutaveisModel& model) {
        std::vector<std::string> rows;
        for (int r = 0; r < model.rowCount(); ++r)
            rows.push_back(model.index(r).data().toString().toStdString());
        return rows;
    }

private slots:
    void everyChangeKeepsTheListsRules() {
        ListaExecutaveisModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        std::vector<std::string> plain(1);
        std::mt19937 random(11);
        const auto pick = [&](int n) { return static_cast<int>(random() % unsigned(n)); };
        for (int step = 0; step < 400; ++step) {
            switch (pick(5)) {
                case 0:
                case 1: {
                    const std::string texto = "/opt/p" + std::to_string(pick(20));
                    model.Incluir(texto);
                    watchdog::IncluirLinha(plain, texto);
                    break;
                }
                case 2:
                case 3: {
                    const int row = pick(static_cast<int>(plain.size()));
                    model.Excluir(row);
                    watchdog::ExcluirLinha(plain, static_cast<std::size_t>(row));
                    break;
                }
                default: {
                    TStringArray lista;
                    for (int i = pick(4); i > 0; --i)
                        lista.push_back(pick(4) ? "/bin/x" + std::to_string(i) : "");
                    model.SetLinhas(watchdog::LinhasDaLista(lista));
                    plain = watchdog::LinhasDaLista(lista);
                    break;
                }
            }
            QCOMPARE(Shown(model), plain);
            QCOMPARE(model.Linhas(), plain);
        }
    }

    // States sit beside their rows: a row removed takes its state with it.
    void statesFollowTheirRows() {
        ListaExecutaveisModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.SetLinhas({"/a", "/b", "/c"});
        watchdog::EstadoDoPrograma parado;
        watchdog::EstadoDoPrograma semArquivo;
        semArquivo.situacao = watchdog::Situacao::SemArquivo;
        model.SetEstados({parado, std::nullopt, semArquivo});
        QVERIFY(model.index(0).data(Qt::ToolTipRole).toString().startsWith("Parado\n"));
        QVERIFY(!model.index(1).data(Qt::ToolTipRole).isValid());
        model.Excluir(0);
        QVERIFY(!model.index(0).data(Qt::ToolTipRole).isValid());
        QVERIFY(model.index(1).data(Qt::ToolTipRole).toString().startsWith("Arquivo não"));
        model.Incluir("/d");
        QVERIFY(!model.index(2).data(Qt::ToolTipRole).isValid());
    }
};

QTEST_MAIN(ListaExecutaveisModelTest)
#include "ListaExecutaveisModelTest.moc"
