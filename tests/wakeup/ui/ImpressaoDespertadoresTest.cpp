#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <optional>

#include "base/Formats.h"
#include "support/CallTable.h"
#include "support/FakePlatform.h"
#include "support/FreshFormats.h"
#include "support/ModalAnswers.h"
#include "support/TempFolder.h"
#include "wakeup/CadDespertadorLogic.h"
#include "wakeup/ListaDoDia.h"
#include "wakeup/RegistroDasChamadas.h"
#include "wakeup/WakeupTable.h"
#include "wakeup/ui/ImpressaoDespertadores.h"

using namespace wakeup;

namespace {

const TDateTime kDia = EncodeDate(2026, 3, 14);
const TDateTime kAgora = kDia + EncodeTime(9, 0, 0, 0);

// The text of a PDF, as poppler reads it back, in the page's layout.
QString PdfText(const QString& pdf) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The fonts a PDF embeds, as poppler lists them.
QString PdfFonts(const QString& pdf) {
    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), {pdf});
    if (!pdffonts.waitForFinished(30000) || pdffonts.exitCode() != 0) return {};
    return QString::fromUtf8(pdffonts.readAllStandardOutput());
}

}  // namespace

class ImpressaoDespertadoresTest : public QObject {
    Q_OBJECT

private slots:
    void init() { formats_.emplace(); }
    void cleanup() { formats_.reset(); }

    // A fixture day written as a PDF by Qt's own writer and read back: the day's calls only,
    // in time order, each with its state and, from the record, when it rang and was answered,
    // under the heading, and the time it was printed.
    void theDaysCallsOnAPdf() {
        CallTableInFolder t;
        const std::vector<registro::Evento> eventos = AddTheDaysCalls(t, kDia);
        const auto lista = ListaDoDia(*t.cds, kDia, kAgora, eventos);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        impressao::Imprimir(
            impressao::DocumentoDaLista(lista, QDate(2026, 3, 14), QStringLiteral("RECEPCAO-01"),
                                        kAgora + EncodeTime(0, 5, 0, 0)),
            &printer);

        const QString text = PdfText(pdf);
        QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
        QStringList lines;
        for (const QString& line : text.split('\n'))
            if (!line.trimmed().isEmpty()) lines << line.simplified();
        const QStringList expected{
            QStringLiteral("Despertadores de 14/03/2026"),
            QStringLiteral("Computador: RECEPCAO-01"),
            QStringLiteral("Hora Apto Placa Observações Situação Tocou Atendido"),
            QStringLiteral("06:15 305 ABC1D23 CAFÉ & JORNAL Dado 06:15:02 06:15:40"),
            QStringLiteral("08:30 101 Não dado"),
            QStringLiteral("23:00 412 TÁXI ÀS 23H30 Pendente"),
            QStringLiteral("Impresso em 14/03/2026 09:05"),
            QStringLiteral("1"),  // the page's number: one page
        };
        QCOMPARE(lines, expected);
        QVERIFY(QFileInfo(pdf).size() > 0);
        // The windows' typeface, the same on every desk, not whatever the system falls back to.
        QVERIFY2(PdfFonts(pdf).contains(QStringLiteral("Roboto")), qPrintable(PdfFonts(pdf)));
    }

    // A busy night on paper: every page repeats the heading and the column titles, and a call
    // that did not ring is marked in bold.
    void everyPageHasItsHeadingAndTitles() {
        TempFolder folder;
        platform::FakePlatform fake;
        fake.exePath = folder.file("tresmon");
        std::unique_ptr<TClientDataSet> cds;
        CallsFile arquivo(fake);
        arquivo.Carregar(cds);
        for (int i = 0; i < 120; ++i)
            AddCall(*cds, arquivo,
                    {kDia, FormatDateTime("hh:nn", EncodeTime(i / 6, i % 6 * 10, 0, 0)),
                     std::to_string(100 + i), "", ""});
        const auto lista = ListaDoDia(*cds, kDia, kAgora);
        const QString documento = impressao::DocumentoDaLista(
            lista, QDate(2026, 3, 14), QStringLiteral("RECEPCAO-01"), kAgora);
        QVERIFY(documento.contains(QStringLiteral("<b>Não dado</b>")));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("noite.pdf"));
        QVERIFY(impressao::SalvarPdf(documento, pdf));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(30000));
        const QString pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                  .match(info.readAllStandardOutput())
                                  .captured(1);
        QVERIFY2(pages.toInt() >= 2, qPrintable(pages));
        for (int page = 1; page <= pages.toInt(); ++page) {
            QProcess text;
            text.start(
                QStringLiteral("pdftotext"),
                {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                 QString::number(page), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            QVERIFY(text.waitForFinished(30000));
            const QString shown = QString::fromUtf8(text.readAllStandardOutput()).simplified();
            QVERIFY2(shown.contains(QStringLiteral("Despertadores de 14/03/2026")),
                     qPrintable(shown));
            QVERIFY2(shown.contains(QStringLiteral("Hora Apto Placa Observações Situação")),
                     qPrintable(shown));
        }
    }

    // The PDF is offered as despertadores-<day>.pdf in Documents when there is such a folder,
    // otherwise in the program's folder.
    void thePdfIsOfferedInDocumentsOrTheProgramsFolder() {
        QTemporaryDir dir;
        const QString documentos = dir.filePath(QStringLiteral("Documentos"));
        const QString programa = dir.filePath(QStringLiteral("Tresmon"));
        QVERIFY(QDir().mkpath(documentos));
        const QDate dia(2026, 12, 13);
        QCOMPARE(impressao::ArquivoDoPdf(dia, documentos, programa),
                 documentos + QStringLiteral("/despertadores-2026-12-13.pdf"));
        QCOMPARE(impressao::ArquivoDoPdf(dia, dir.filePath(QStringLiteral("Documents")), programa),
                 programa + QStringLiteral("/despertadores-2026-12-13.pdf"));
        QCOMPARE(impressao::ArquivoDoPdf(dia, QString(), programa),
                 programa + QStringLiteral("/despertadores-2026-12-13.pdf"));
    }

    // The preview opens wide enough for every toolbar action, "Salvar em PDF…" first; Ctrl+S
    // takes it to the file dialog, and the PDF is written there.
    void thePreviewShowsSalvarEmPdfAndCtrlSReachesIt() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("dia.pdf"));
        QString first;
        bool inTabOrder = false;
        QStringList hidden;
        bool fileDialog = false;
        ModalAnswers answers;
        answers
            .then([&](QWidget* preview) {
                auto* barra = preview->findChild<QToolBar*>();
                if (!barra) {
                    preview->close();
                    return;
                }
                first = barra->actions().value(0)->objectName();
                QWidget* botao = barra->widgetForAction(barra->actions().value(0));
                inTabOrder = botao && (botao->focusPolicy() & Qt::TabFocus);
                // Nothing behind the toolbar's extension button.
                for (QAction* action : barra->actions())
                    if (!action->isSeparator() && action->isVisible() &&
                        !(barra->widgetForAction(action) &&
                          barra->widgetForAction(action)->isVisible()))
                        hidden << action->text();
                preview->activateWindow();
                if (!QTest::qWaitForWindowActive(preview, 20000)) {
                    preview->close();
                    return;
                }
                // Left to the loop: the file dialog it opens waits in a loop of its own.
                QTimer::singleShot(0, preview, [preview] {
                    QTest::keyClick(preview, Qt::Key_S, Qt::ControlModifier);
                });
            })
            .then([&](QWidget* dialog) {
                auto* files = qobject_cast<QFileDialog*>(dialog);
                fileDialog = files != nullptr;
                if (!files) {
                    dialog->close();
                    return;
                }
                files->selectFile(pdf);
                static_cast<QDialog*>(files)->accept();  // as its Save button does
            })
            .then(ModalAnswers::closeWindow());  // the preview again
        // A box that never comes fails the test instead of holding it.
        QTimer::singleShot(30000, &answers, [] {
            while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        });
        impressao::Visualizar(nullptr, QStringLiteral("<h2>Despertadores</h2>"), dir.path());
        QCOMPARE(first, QStringLiteral("SalvarPdf"));
        QVERIFY(inTabOrder);
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(", ")));
        QVERIFY(fileDialog);
        QVERIFY(QFileInfo(pdf).size() > 0);
        QCOMPARE(answers.pending(), 0);
    }

private:
    std::optional<FreshFormats> formats_;
};

QTEST_MAIN(ImpressaoDespertadoresTest)
#include "ImpressaoDespertadoresTest.moc"
