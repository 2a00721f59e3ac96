#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "base/Formats.h"
#include "base/Registro.h"
#include "base/ui/CallBox.h"
#include "base/ui/uFuncaoMsg.h"
#include "shell/uFrmGerenciador.h"
#include "support/CallTable.h"
#include "support/CallsFileText.h"
#include "support/Child.h"
#include "support/FakePlatform.h"
#include "support/FreshFormats.h"
#include "support/LoopDeadline.h"
#include "support/MockClock.h"
#include "support/ModalAnswers.h"
#include "support/PlatformInFolder.h"
#include "support/TempFolder.h"
#include "support/WaveBytes.h"
#include "wakeup/CadDespertadorLogic.h"
#include "wakeup/WakeupTable.h"
#include "wakeup/ui/GridDespertadorModel.h"
#include "wakeup/ui/uFrmCadDespertador.h"

using namespace wakeup;

namespace {

const TDateTime kAgora = EncodeDate(2024, 12, 9) + EncodeTime(14, 30, 5, 0);
const QString kSenhaAgora = QStringLiteral("A36383");  // 9 Dec, 14 h

QSystemTrayIcon* TrayIcon(const TFrmGerenciadorExecutaveis& w) {
    return Child<QSystemTrayIcon>(&w, "TrayIcon");
}
QMenu* popMenuBandeja(const TFrmGerenciadorExecutaveis& w) {
    return Child<QMenu>(&w, "popMenuBandeja");
}
QTimer* tmAbrirExecutavel(const TFrmGerenciadorExecutaveis& w) {
    return Child<QTimer>(&w, "tmAbrirExecutavel");
}
QTimer* tmDespertador(const TFrmGerenciadorExecutaveis& w) {
    return Child<QTimer>(&w, "tmDespertador");
}
QPlainTextEdit* memLog(const TFrmGerenciadorExecutaveis& w) {
    return Child<QPlainTextEdit>(&w, "memLog");
}
QTimer* tmAtencao(const TFrmGerenciadorExecutaveis& w) {
    return Child<QTimer>(&w, "tmAtencao");
}
// Whether the tray shows the attention icon (red) rather than the program's (light).
bool AttentionShown(const TFrmGerenciadorExecutaveis& w) {
    const QColor centre = TrayIcon(w)->icon().pixmap(16, 16).toImage().pixelColor(5, 10);
    return centre.red() > 150 && centre.green() < 100;
}
QAction* Sair(const TFrmGerenciadorExecutaveis& w) {
    return Child<QAction>(&w, "Sair");
}

// Calls stored in despertar.xml as the editor leaves them, for a window to load.
void StoreCalls(platform::FakePlatform& fake, const std::vector<CamposDespertador>& calls) {
    std::unique_ptr<TClientDataSet> stored;
    CallsFile arquivo(fake);
    arquivo.Carregar(stored);
    for (const CamposDespertador& call : calls) AddCall(*stored, arquivo, call);
}

// The tray window over a despertar.xml of its own that holds `calls`, its table loaded.
struct TrayOverCalls {
    explicit TrayOverCalls(const std::vector<CamposDespertador>& calls, TDateTime now = kAgora)
        : clock(now) {
        fake.exePath = folder.file("tresmon");
        StoreCalls(fake, calls);
        window = std::make_unique<TFrmGerenciadorExecutaveis>(fake, clock, true);
        window->CriarCDSDespertador();
    }
    TempFolder folder;
    platform::FakePlatform fake;
    MockClock clock;
    std::unique_ptr<TFrmGerenciadorExecutaveis> window;  // last: it goes first
};

void DoubleClickTheTrayIcon(const TFrmGerenciadorExecutaveis& w) {
    emit TrayIcon(w)->activated(QSystemTrayIcon::DoubleClick);
}

// One tick of a timer, without waiting for its interval.
void Tick(QTimer* timer) {
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
}

// The box that carries calls titled `title`, open now; null when there is none.
QMessageBox* CallBox(const QString& title) {
    for (QMessageBox* box : OpenCallBoxes())
        if (box->windowTitle() == title) return box;
    return nullptr;
}

// Answers the call box titled `title` with its button, once it is open.
void AnswerCallBox(const QString& title) {
    QTRY_VERIFY2(CallBox(title), qPrintable(title));
    CallBox(title)->button(QMessageBox::Ok)->click();
}

// The error box of a check, open beside the windows; null when there is none.
QMessageBox* CheckErrorBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("caixaDeErro"))
            return qobject_cast<QMessageBox*>(w);
    return nullptr;
}

// What a box showed.
struct Seen {
    QString title, text;
};

// Runs the window's loop: the start-up's missed-calls box is looked at (`look`), kept in
// `seen` and answered, then "&Sair" with the hour's password ends the loop.
void AnswerTheMissedBoxThenExit(TFrmGerenciadorExecutaveis& w, ModalAnswers& answers, Seen& seen,
                                const std::function<void(QWidget*)>& look = {}) {
    QTimer::singleShot(0, [&w, &seen, look] {
        QTRY_VERIFY(!OpenCallBoxes().isEmpty());
        QMessageBox* box = OpenCallBoxes().first();
        seen = {box->windowTitle(), box->text()};
        if (look) look(box);
        box->button(QMessageBox::Ok)->click();
        Sair(w)->trigger();
    });
    answers.then(ModalAnswers::type(kSenhaAgora));
    LoopDeadline deadline;
    w.ShowModal();
    QVERIFY2(!deadline.expired(), "the window's loop did not end");
}

}  // namespace

class FrmGerenciadorTest : public QObject {
    Q_OBJECT

private slots:
    void init() { formats_.emplace(); }
    void cleanup() { formats_.reset(); }

    void layoutMenuAndTimers() {
        platform::FakePlatform fake;
        MockClock clock(kAgora);
        TFrmGerenciadorExecutaveis w(fake, clock, true);
        QCOMPARE(w.windowTitle(), QStringLiteral("Gerencia de Aplicativos ZELKO"));
        QCOMPARE(w.size(), QSize(344, 221));
        QCOMPARE(TrayIcon(w)->toolTip(), QStringLiteral("Gerente de Aplicativos ZELKO"));
        QVERIFY(TrayIcon(w)->isVisible());
        QVERIFY(!w.isVisible());
        QStringList entries;
        for (QAction* a : popMenuBandeja(w)->actions())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(entries, (QStringList{"&Despertador", "&Lista de Processos", "-", "&Sair"}));
        QVERIFY(tmAbrirExecutavel(w)->isActive());
        QCOMPARE(tmAbrirExecutavel(w)->interval(), 30000);
        QVERIFY(tmDespertador(w)->isActive());
        QCOMPARE(tmDespertador(w)->interval(), 12000);
        // The clock drawn at whatever size the tray or the title bar asks: the face's colour
        // in its middle, its rim's towards the edge, nothing in the corners.
        for (const int size : {16, 22, 32, 64}) {
            const QImage image = TrayIcon(w)->icon().pixmap(size, size).toImage();
            QCOMPARE(image.size(), QSize(size, size));
            QCOMPARE(image.pixelColor(size / 4, size / 4).rgb(), QColor(235, 242, 250).rgb());
            QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
            if (size >= 32)  // a rim wide enough to hold a whole pixel
                QCOMPARE(image.pixelColor(size / 2, size / 16).rgb(), QColor(20, 60, 110).rgb());
        }
        QCOMPARE(w.windowIcon().availableSizes().size(), 5);
    }

    void startLine_data() {
        QTest::addColumn<double>("moment");
        QTest::addColumn<QString>("line");
        QTest::newRow("afternoon") << kAgora << "Gerenciador iniciado 09/12/2024 14:30:05";
        QTest::newRow("midnight") << EncodeDate(2024, 12, 9) << "Gerenciador iniciado 09/12/2024";
    }
    void startLine() {
        QFETCH(double, moment);
        QFETCH(QString, line);
        platform::FakePlatform fake;
        MockClock clock(moment);
        TFrmGerenciadorExecutaveis w(fake, clock, true);
        QCOMPARE(memLog(w)->toPlainText().split('\n').first(), line);
    }

    // One run of the modal loop through the visibility rules, ending with the password.
    void modalLoopVisibilityAndExit() {
        platform::FakePlatform fake;
        MockClock clock(kAgora);
        TFrmGerenciadorExecutaveis w(fake, clock, true);
        const QString logBefore = memLog(w)->toPlainText();
        bool steps = false;
        QTimer::singleShot(0, [&] {
            QVERIFY(!w.isVisible());  // shown, then hidden at once
            QVERIFY(TrayIcon(w)->isVisible());

            DoubleClickTheTrayIcon(w);
            QVERIFY(w.isVisible());
            QVERIFY(!w.isMinimized());
            QVERIFY(!TrayIcon(w)->isVisible());

            w.close();  // close button: refused, back to the tray
            QVERIFY(!w.isVisible());
            QVERIFY(TrayIcon(w)->isVisible());

            DoubleClickTheTrayIcon(w);
            w.setWindowState(Qt::WindowMinimized);
            QVERIFY(!w.isVisible());
            QVERIFY(TrayIcon(w)->isVisible());

            ModalAnswers answers;
            answers.then(ModalAnswers::cancel());
            Sair(w)->trigger();
            QCOMPARE(answers.titles, QStringList{"Informe a senha de Supervisor"});
            QVERIFY(!w.isVisible());
            QVERIFY(tmAbrirExecutavel(w)->isActive());
            QVERIFY(tmDespertador(w)->isActive());
            steps = true;

            answers.then(ModalAnswers::type("000000")).then(ModalAnswers::type(kSenhaAgora));
            Sair(w)->trigger();  // the loop ends once this handler returns
        });
        LoopDeadline deadline;
        w.ShowModal();
        QVERIFY2(!deadline.expired(), "the window's loop did not end");
        QVERIFY(steps);
        QCOMPARE(memLog(w)->toPlainText(), logBefore);  // the loop itself logs nothing
    }

    // Shown from the tray, the window needs no password to exit: its tray menu is out of reach.
    void exitWhileTheWindowIsShownAsksNoPassword() {
        platform::FakePlatform fake;
        MockClock clock(kAgora);
        TFrmGerenciadorExecutaveis w(fake, clock, true);
        QStringList boxes;
        QTimer::singleShot(0, [&] {
            DoubleClickTheTrayIcon(w);
            ModalAnswers answers;  // no box is expected
            Sair(w)->trigger();
            boxes = answers.unexpected;
            answers.unexpected.clear();  // read here
            if (!boxes.isEmpty()) {      // the box was closed unanswered: end the run anyway
                answers.then(ModalAnswers::type(kSenhaAgora));
                Sair(w)->trigger();
            }
        });
        LoopDeadline deadline;
        w.ShowModal();
        QVERIFY2(!deadline.expired(), "the window's loop did not end");
        QCOMPARE(boxes, QStringList{});
    }

    void exitChosenInsideAnotherBoxEndsAfterIt() {
        platform::FakePlatform fake;
        MockClock clock(kAgora);
        TFrmGerenciadorExecutaveis w(fake, clock, true);
        bool boxClosed = false;
        QTimer::singleShot(0, [&] {
            ModalAnswers answers;
            answers.then([&](QWidget* box) {
                ModalAnswers inner;
                inner.then(ModalAnswers::type(kSenhaAgora));
                Sair(w)->trigger();  // nested inside the box's loop
                QVERIFY(box->isVisible());
                ModalAnswers::click(QMessageBox::Ok)(box);
            });
            TFuncao::MsgAtencao("alerta", "Despertar");
            boxClosed = true;
        });
        LoopDeadline deadline;
        w.ShowModal();
        QVERIFY2(!deadline.expired(), "the window's loop did not end");
        QVERIFY(boxClosed);
    }

    void watchdogTickAppendsItsLinesToTheLog() {
        TempFolder folder;
        folder.write("setup.ini", "[EXECUTAVEL]\r\nCAMINHOS=/opt/a/leitor|/opt/b/caixa\r\n");
        folder.write("despertar.wav", WaveBytes());
        platform::FakePlatform fake;
        fake.exePath = folder.file("tresmon");
        fake.processes = std::vector<platform::RunningName>{"caixa"};
        MockClock clock(kAgora);
        TFrmGerenciadorExecutaveis w(fake, clock, true);
        Tick(tmAbrirExecutavel(w));  // the pass runs from the event loop, after the tick
        QTRY_COMPARE(memLog(w)->toPlainText(),
                     QStringLiteral("Gerenciador iniciado 09/12/2024 14:30:05\n"
                                    "leitor foi aberto 09/12/2024 14:30:05"));
        QCOMPARE(fake.opened.size(), size_t(1));
        QCOMPARE(fake.opened[0].folder, std::string("/opt/a/"));
    }

    // The pane keeps the newest 5,000 lines; the start line goes only once it is full.
    void logPaneKeepsTheNewestLines_data() {
        QTest::addColumn<int>("missing");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("startLineKept");
        QTest::newRow("100 entries") << 100 << 101 << true;
        QTest::newRow("5,100 entries") << 5100 << 5000 << false;
    }
    void logPaneKeepsTheNewestLines() {
        QFETCH(int, missing);
        QFETCH(int, lines);
        QFETCH(bool, startLineKept);
        TempFolder folder;
        std::string list;
        for (int i = 0; i < missing; ++i) {
            if (i) list += '|';
            list += folder.file("falta" + std::to_string(i));
        }
        folder.write("setup.ini", "[EXECUTAVEL]\r\nCAMINHOS=" + list + "\r\n");
        folder.write("despertar.wav", WaveBytes());
        platform::FakePlatform fake;
        fake.exePath = folder.file("tresmon");
        for (int i = 0; i < missing; ++i)
            fake.failingPaths.insert(folder.file("falta" + std::to_string(i)));
        MockClock clock(kAgora);
        TFrmGerenciadorExecutaveis w(fake, clock, true);
        Tick(tmAbrirExecutavel(w));
        QTRY_VERIFY(memLog(w)->toPlainText().contains(QStringLiteral("falta%1 ").arg(missing - 1)));
        QCOMPARE(memLog(w)->blockCount(), lines);
        QCOMPARE(memLog(w)->toPlainText().startsWith(QStringLiteral("Gerenciador iniciado")),
                 startLineKept);
    }

    // A log line of 400 characters shows whole; one of 401 is cut to 400, "…" the last.
    void aLogLineOfFourHundredCharactersShowsWhole_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("whole");
        QTest::newRow("400") << 400 << true;
        QTest::newRow("401") << 401 << false;
    }
    void aLogLineOfFourHundredCharactersShowsWhole() {
        QFETCH(int, length);
        QFETCH(bool, whole);
        const QString after =
            QStringLiteral(" não pôde ser aberto 09/12/2024 14:30:05 (arquivo não encontrado)");
        const std::string name(static_cast<std::size_t>(length - after.size()), 'x');
        TempFolder folder;
        folder.write("setup.ini", "[EXECUTAVEL]\r\nCAMINHOS=/opt/" + name + "\r\n");
        folder.write("despertar.wav", WaveBytes());
        platform::FakePlatform fake;
        fake.exePath = folder.file("tresmon");
        fake.failingPaths.insert("/opt/" + name);
        MockClock clock(kAgora);
        TFrmGerenciadorExecutaveis w(fake, clock, true);
        Tick(tmAbrirExecutavel(w));
        QTRY_COMPARE(memLog(w)->blockCount(), 2);
        const QString line = memLog(w)->toPlainText().split('\n').last();
        if (whole) {
            QCOMPARE(line, QString::fromStdString(name) + after);
        } else {
            QCOMPARE(line.size(), 400);
            QVERIFY(line.endsWith(QChar(0x2026)));
        }
    }

    // A listed program that ends as soon as it starts, started again at each pass (30 s apart
    // on the injected clock): the sixth start in ten minutes is told once in the log pane, and
    // the starts after it tell nothing more.
    void aProgramThatKeepsEndingIsToldOnceInTheLogPane() {
        TempFolder folder;
        std::filesystem::copy_file("/bin/true", folder.file("caindo"));
        folder.write("setup.ini", "[EXECUTAVEL]\r\nCAMINHOS=" + folder.file("caindo") + "\r\n");
        folder.write("despertar.wav", WaveBytes());
        PlatformInFolder platform(folder.path());
        MockClock clock(kAgora);
        TFrmGerenciadorExecutaveis w(platform, clock, true);
        const auto count = [&](const QString& what) {
            return int(memLog(w)->toPlainText().count(what));
        };
        // A pass starts it again once what it was started with has ended.
        for (int starts = 0; starts < 8;) {
            Tick(tmAbrirExecutavel(w));
            if (count(QStringLiteral("caindo foi aberto")) > starts) {
                ++starts;
                clock.AdvanceSeconds(30);
            } else {
                QTest::qWait(100);
            }
            QVERIFY2(count(QStringLiteral("caindo foi aberto")) < 20, "started too often");
        }
        QCOMPARE(count(QStringLiteral("reiniciado")), 1);
        QVERIFY(memLog(w)->toPlainText().contains(
            QStringLiteral("caindo reiniciado 6 vezes em 10 minutos")));
    }

    // A line is cut short with "…": a listed path of a megabyte costs the pane no more than a
    // short one, and a character is never cut in half.
    void aLongLineIsCutShortInTheLogPane_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kept");  // how the pane's line starts
        QTest::newRow("a megabyte") << QString(1'000'000, 'a') << QString(399, 'a');
        QTest::newRow("a character of two halves at the cut")
            << QString(398, 'a') + QString::fromUtf8("\xF0\x9F\x98\x80") + QString(10, 'b')
            << QString(398, 'a');
        QTest::newRow("short") << QStringLiteral("leitor") << QStringLiteral("leitor foi aberto ");
    }
    void aLongLineIsCutShortInTheLogPane() {
        QFETCH(QString, name);
        QFETCH(QString, kept);
        TempFolder folder;
        folder.write("setup.ini", "[EXECUTAVEL]\r\nCAMINHOS=/opt/" + name.toStdString() + "\r\n");
        folder.write("despertar.wav", WaveBytes());
        platform::FakePlatform fake;
        fake.exePath = folder.file("tresmon");
        MockClock clock(kAgora);
        TFrmGerenciadorExecutaveis w(fake, clock, true);
        Tick(tmAbrirExecutavel(w));
        QTRY_COMPARE(memLog(w)->blockCount(), 2);
        const QString line = memLog(w)->document()->lastBlock().text();
        QVERIFY2(line.startsWith(kept), qPrintable(line.left(40)));
        if (name.size() > 300) {
            QVERIFY(line.size() <= 400);
            QVERIFY(line.endsWith(QChar(0x2026)));
            QVERIFY(!line.at(line.size() - 2).isHighSurrogate());
        }
    }

    // 25 missed calls: the box's text is its heading and every call is in the scrolling list
    // under it, newest first.
    void manyMissedCallsAreAllListedNewestFirst() {
        TempFolder folder;
        folder.write("despertar.wav", WaveBytes());
        platform::FakePlatform fake;
        fake.exePath = folder.file("tresmon");
        std::vector<CamposDespertador> calls;
        for (int i = 0; i < 25; ++i)
            calls.push_back({EncodeDate(2024, 12, 9),
                             FormatDateTime("hh:nn", EncodeTime(13, i, 0, 0)),
                             std::to_string(100 + i), "", ""});
        StoreCalls(fake, calls);
        MockClock clock(kAgora);
        TFrmGerenciadorExecutaveis w(fake, clock, true);
        w.CriarCDSDespertador();
        QStringList listed;
        ModalAnswers answers;
        Seen seen;
        AnswerTheMissedBoxThenExit(w, answers, seen, [&](QWidget* box) {
            if (auto* lista = box->findChild<QPlainTextEdit*>("lista"))
                listed = lista->toPlainText().split('\n');
        });
        QCOMPARE(seen.text, QStringLiteral("Estes despertadores venceram com o programa fechado:"));
        QCOMPARE(listed.size(), 25);
        QCOMPARE(listed.first(), QStringLiteral("09/12/2024 13:24  Apto 124"));
        QCOMPARE(listed.last(), QStringLiteral("09/12/2024 13:00  Apto 100"));
    }

    // At start the desk hears of calls that fell due while the program was closed (they stay
    // pending) and of an alarm that will be silent.
    void startUpTellsMissedCallsAndASilentAlarm() {
        TempFolder folder;
        platform::FakePlatform fake;
        fake.exePath = folder.file("tresmon");
        fake.audioOutput = false;  // no sound device either
        StoreCalls(fake, {{EncodeDate(2024, 12, 9), "13:30", "305", "", "CAFE"}});
        MockClock clock(kAgora);
        TFrmGerenciadorExecutaveis w(fake, clock, true);
        w.CriarCDSDespertador();
        ModalAnswers answers;
        Seen seen;
        AnswerTheMissedBoxThenExit(w, answers, seen);
        QCOMPARE(seen.title, QStringLiteral("Despertadores não dados"));
        QCOMPARE(seen.text, QStringLiteral("Estes despertadores venceram com o programa fechado:\n"
                                           "09/12/2024 13:30  Apto 305  Obs.: CAFE"));
        const QStringList log = memLog(w)->toPlainText().split('\n');
        QCOMPARE(log.value(1), QStringLiteral("Som do despertador indisponível: ") +
                                   QString::fromStdString(folder.file("despertar.wav")) +
                                   " (arquivo não encontrado)");
        QCOMPARE(log.value(2),
                 QStringLiteral("Nenhuma saída de áudio: os despertadores virão sem som"));
        QCOMPARE(log.value(3), QStringLiteral("Despertadores não dados com o programa fechado: 1"));
        QVERIFY(folder.read("despertar.xml").find("DesStatus=\"0\"") != std::string::npos);
    }

    // A UTF-8 file holding bytes that are no UTF-8 (an overlong NUL, an encoded surrogate)
    // loads, and the pane says once how many were read as the replacement sign.
    void invalidCharactersAreToldOnceAtStart() {
        TempFolder folder;
        platform::FakePlatform fake;
        fake.exePath = folder.file("tresmon");
        std::string file = TRESMON_CALLS_HEAD;
        file.insert(file.find("standalone"), "encoding=\"utf-8\" ");
        file +=
            "<ROW DesCodigo=\"1\" DesData=\"20991231\" DesHora=\"07:00:00000\" "
            "DesApto=\"305\" DesPlaca=\"\xC0\x80\" DesObs=\"\xED\xA0\x80\" "
            "DesStatus=\"0\"/></ROWDATA></DATAPACKET>";
        folder.write("despertar.xml", file);
        MockClock clock(kAgora);
        TFrmGerenciadorExecutaveis w(fake, clock, true);
        w.CriarCDSDespertador();
        const QStringList told =
            memLog(w)->toPlainText().split('\n').filter(QStringLiteral("Caracteres inválidos"));
        QCOMPARE(told,
                 QStringList{QStringLiteral("Caracteres inválidos em %1 lidos como \"\uFFFD\": 5")
                                 .arg(QString::fromStdString(folder.file("despertar.xml")))});
    }

    void wakeupTickRingsADueCallAndSavesIt() {
        TrayOverCalls desk({{kAgora, "14:30", "305", "", ""}});  // for this minute
        TempFolder& folder = desk.folder;
        TFrmGerenciadorExecutaveis& w = *desk.window;
        Tick(tmDespertador(w));
        QTRY_VERIFY(CallBox("Despertar Apto 305"));
        QMessageBox* box = CallBox("Despertar Apto 305");
        QCOMPARE(box->text(), QStringLiteral("Data e Hora: 09/12/2024 14:30 Obs.: "));
        QCOMPARE(box->informativeText(), QStringLiteral("Apto 305"));  // below, in large type
        QVERIFY(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Saved as given once on screen, after the box shows.
        QTRY_VERIFY(folder.read("despertar.xml").find("DesStatus=\"1\"") != std::string::npos);
        box->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(OpenCallBoxes().isEmpty());
    }

    // A call that rings while the call editor is open shows as given in the editor's grid once
    // its box is on screen, not left to the grid's next repaint; both windows stay usable.
    void aCallRungWhileTheEditorIsOpenShowsGivenInItsGrid() {
        TrayOverCalls desk({{kAgora, "14:30", "305", "", ""}});
        TFrmGerenciadorExecutaveis& w = *desk.window;
        QString mark;
        QTimer::singleShot(0, [&] {
            QVERIFY(FrmCadDespertador != nullptr);  // the editor is open
            const QAbstractItemModel* grid = Child<QTableView>(FrmCadDespertador, "Grid")->model();
            Tick(tmDespertador(w));
            QTRY_VERIFY(CallBox("Despertar Apto 305"));
            QTRY_COMPARE(grid->data(grid->index(0, cCOL_APTO), Qt::ToolTipRole).toString(),
                         QStringLiteral("Dado"));
            mark = grid->data(grid->index(0, cCOL_APTO), Qt::ToolTipRole).toString();
            FrmCadDespertador->close();
        });
        popMenuBandeja(w)->actions().value(0)->trigger();  // "&Despertador"; back once closed
        QCOMPARE(mark, QStringLiteral("Dado"));
        QVERIFY2(CallBox("Despertar Apto 305"), "the box went with the editor");
        AnswerCallBox("Despertar Apto 305");
    }

    // After each check the next pending call's minute is waited for to the moment: the call
    // rings as its minute starts, not at the 12-second tick after, and the wait is set again
    // for the call after it; with nothing to come, nothing waits.
    void aCallRingsAsItsMinuteStarts() {
        const TDateTime dia = EncodeDate(2024, 12, 9);
        TrayOverCalls desk({{dia, "14:31", "431", "", ""}, {dia, "14:45", "445", "", ""}},
                           dia + EncodeTime(14, 30, 59, 600));
        MockClock& clock = desk.clock;
        TFrmGerenciadorExecutaveis& w = *desk.window;
        QTimer* proximo = Child<QTimer>(&w, "tmProximoDespertador");
        QVERIFY(!proximo->isActive());  // no check yet
        // Only the wait for the minute can ring it: the 12-second tick is stopped.
        tmDespertador(w)->stop();
        Tick(tmDespertador(w));
        QTRY_VERIFY(proximo->isActive());
        QCOMPARE(proximo->interval(), 400 + 50);  // to 14:31:00, and a little into it
        clock.Set(dia + EncodeTime(14, 31, 0, 100));
        QTRY_VERIFY(CallBox("Despertar Apto 431"));
        QTRY_VERIFY(proximo->isActive());
        QCOMPARE(proximo->interval(), 14 * 60 * 1000 - 100 + 50);  // from 14:31:00.1 to 14:45
        clock.Set(dia + EncodeTime(14, 45, 0, 100));
        Tick(tmDespertador(w));
        QTRY_VERIFY(CallBox("Despertar Apto 445"));
        QVERIFY(CallBox("Despertar Apto 431"));
        QTRY_VERIFY(!proximo->isActive());
        AnswerCallBox("Despertar Apto 431");
        AnswerCallBox("Despertar Apto 445");
    }

    // A call's box waiting: the tray icon alternates with the attention icon until the box is
    // answered, and the record has the ring and the answer.
    void anUnansweredCallAlternatesTheTrayIconUntilAnswered() {
        TempFolder folder;
        folder.write("despertar.wav", WaveBytes());
        platform::FakePlatform fake;
        fake.exePath = folder.file("tresmon");
        MockClock clock(kAgora);
        StoreCalls(fake, {{kAgora, "14:30", "305", "", ""}});
        TFrmGerenciadorExecutaveis w(fake, clock, true);
        w.CriarCDSDespertador();
        QVERIFY(!AttentionShown(w));
        Tick(tmDespertador(w));
        QTRY_VERIFY(CallBox("Despertar Apto 305"));
        QTRY_VERIFY(AttentionShown(w));
        QTRY_VERIFY(!AttentionShown(w));
        QTRY_VERIFY(AttentionShown(w));
        clock.AdvanceSeconds(42);
        AnswerCallBox("Despertar Apto 305");
        QTRY_VERIFY(!tmAtencao(w)->isActive());
        QVERIFY(!AttentionShown(w));
        const std::string record = folder.read("registro-2024-12.csv");
        QVERIFY2(
            record.find("09/12/2024 14:30:05;tocou;1;09/12/2024;14:30;305;") != std::string::npos,
            record.c_str());
        QVERIFY2(record.find("09/12/2024 14:30:47;atendido;1;09/12/2024;14:30;305;;;42 s;") !=
                     std::string::npos,
                 record.c_str());
    }

    // Six calls of one minute, nobody answering: one check opens all six boxes, with no loop
    // of their own (nothing modal), each given and saved, the sound played once; answered in
    // any order, each is recorded once with its own wait.
    void sixCallsOfOneMinuteRingAtOnceAndAnswerInAnyOrder() {
        std::vector<CamposDespertador> calls;
        for (const char* apto : {"101", "102", "103", "104", "105", "106"})
            calls.push_back({kAgora, "14:30", apto, "", ""});
        TrayOverCalls desk(calls);
        desk.folder.write("despertar.wav", WaveBytes());
        TFrmGerenciadorExecutaveis& w = *desk.window;
        Tick(tmDespertador(w));
        QTRY_COMPARE(OpenCallBoxes().size(), 6);
        QVERIFY2(QApplication::activeModalWidget() == nullptr, "a box runs a loop of its own");
        QTRY_VERIFY(desk.folder.read("despertar.xml").find("DesStatus=\"0\"") == std::string::npos);
        QCOMPARE(desk.fake.alarmsPlayed, 1);
        for (const char* apto : {"104", "101", "106", "102", "105", "103"}) {
            desk.clock.AdvanceSeconds(3);
            AnswerCallBox(QStringLiteral("Despertar Apto ") + apto);
        }
        QTRY_VERIFY(OpenCallBoxes().isEmpty());
        const std::string record = desk.folder.read("registro-2024-12.csv");
        for (const char* apto : {"101", "102", "103", "104", "105", "106"}) {
            const std::string line = std::string(";09/12/2024;14:30;") + apto + ";";
            std::size_t tocou = 0, atendido = 0;
            for (std::size_t at = record.find(line); at != std::string::npos;
                 at = record.find(line, at + 1)) {
                const std::size_t start = record.rfind('\n', at) + 1;
                const std::string head = record.substr(start, at - start);
                tocou += head.find(";tocou;") != std::string::npos;
                atendido += head.find(";atendido;") != std::string::npos;
            }
            QCOMPARE(tocou, 1u);
            QCOMPARE(atendido, 1u);
        }
        QVERIFY(record.find("14:30;104;;;3 s;") != std::string::npos);
        QVERIFY(record.find("14:30;103;;;18 s;") != std::string::npos);
    }

    // A call whose box was on screen when the program ended is told at the next start under
    // its own heading, and only at that one.
    void aCallThatRangUnansweredIsToldAtTheNextStart() {
        TempFolder folder;
        folder.write("despertar.wav", WaveBytes());
        platform::FakePlatform fake;
        fake.exePath = folder.file("tresmon");
        StoreCalls(fake, {{EncodeDate(2024, 12, 9), "13:30", "305", "", "CAFE"}});
        std::unique_ptr<TClientDataSet> given;
        CriarCDSDespertador(given, fake);
        given->First();
        given->Edit();
        given->FieldByName("DesStatus").SetAsInteger(1);
        given->Post();
        SalvarDados(*given, fake);
        folder.write("registro-2024-12.csv",
                     "\xEF\xBB\xBF" + registro::Cabecalho() +
                         "09/12/2024 13:30:02;tocou;1;09/12/2024;13:30;305;;CAFE;;PC;clerk\r\n");
        for (int start = 0; start < 2; ++start) {
            MockClock clock(kAgora + start / 1440.0);
            TFrmGerenciadorExecutaveis w(fake, clock, true);
            w.CriarCDSDespertador();
            ModalAnswers answers;
            if (start == 0) {
                Seen seen;
                AnswerTheMissedBoxThenExit(w, answers, seen);
                QCOMPARE(seen.text,
                         QStringLiteral("Tocaram sem resposta:\n09/12/2024 13:30  Apto 305  "
                                        "Obs.: CAFE"));
                QVERIFY(memLog(w)->toPlainText().contains(
                    QStringLiteral("Despertadores que tocaram sem resposta: 1")));
            } else {
                QCoreApplication::processEvents();  // the start's queued look runs
                QVERIFY(OpenCallBoxes().isEmpty());
            }
        }
        QVERIFY(
            folder.read("registro-2024-12.csv")
                .find(";avisado como não dado;1;09/12/2024;13:30;305;;CAFE;tocou sem resposta;") !=
            std::string::npos);
    }

    // Qt asks the application to quit when a close message reaches one of its hidden windows
    // (the tray icon's, on Windows): that ends nothing, nor does a close of the window; the
    // loop, the timers and the tray go on until a confirmed "&Sair".
    void onlyAConfirmedExitEndsTheLoop_data() {
        QTest::addColumn<QString>("request");
        QTest::newRow("quit event from the window system") << "event";
        QTest::newRow("close of the window") << "close";
    }
    void onlyAConfirmedExitEndsTheLoop() {
        QFETCH(QString, request);
        platform::FakePlatform fake;
        MockClock clock(kAgora);
        TFrmGerenciadorExecutaveis w(fake, clock, true);
        bool ranOn = false;
        QTimer::singleShot(0, [&] {
            if (request == "event") {
                QEvent quit(QEvent::Quit);
                QCoreApplication::sendEvent(qApp, &quit);
            } else {
                w.close();
            }
            QTimer::singleShot(50, [&] {
                ranOn = true;
                QVERIFY(TrayIcon(w)->isVisible());
                QVERIFY(tmDespertador(w)->isActive());
                ModalAnswers answers;
                answers.then(ModalAnswers::type(kSenhaAgora));
                Sair(w)->trigger();
            });
        });
        LoopDeadline deadline;
        w.ShowModal();
        QVERIFY2(!deadline.expired(), "the window's loop did not end");
        QVERIFY2(ranOn, "the loop ended before the password");
    }

    // A save of the given calls refused: one error box, beside the call boxes and blocking
    // nothing; the checks go on, ring the next call, and its own refusal goes to the log
    // instead of a second box.
    void aCheckErrorOpensOneBoxWhileTheChecksGoOn() {
        TrayOverCalls desk({{kAgora, "14:30", "305", "", ""},
                            {kAgora, "14:30", "410", "", ""},
                            {kAgora, "14:31", "512", "", ""},
                            {kAgora, "14:32", "613", "", ""}});
        platform::FakePlatform& fake = desk.fake;
        MockClock& clock = desk.clock;
        TFrmGerenciadorExecutaveis& w = *desk.window;
        fake.failReplaceFile = true;  // the file is held by another program
        Tick(tmDespertador(w));
        QTRY_VERIFY(CheckErrorBox());
        QVERIFY2(CheckErrorBox()->text().startsWith("Unable to write to"),
                 qPrintable(CheckErrorBox()->text()));
        QVERIFY(CallBox("Despertar Apto 305") && CallBox("Despertar Apto 410"));
        QVERIFY2(QApplication::activeModalWidget() == nullptr, "a box runs a loop of its own");

        clock.Set(kAgora + 1.0 / 1440);
        Tick(tmDespertador(w));
        QTRY_VERIFY(CallBox("Despertar Apto 512"));
        QTRY_VERIFY(memLog(w)->toPlainText().contains("Unable to write to"));
        const QStringList logged =
            memLog(w)->toPlainText().split('\n').filter(QStringLiteral("Unable to write to"));
        QCOMPARE(logged.size(), 1);
        QVERIFY2(logged[0].startsWith(QStringLiteral("Erro (aviso anterior ainda aberto): ")),
                 qPrintable(logged[0]));
        int errorBoxes = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            errorBoxes += top->isVisible() && top->objectName() == QLatin1String("caixaDeErro");
        QCOMPARE(errorBoxes, 1);
        CheckErrorBox()->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(!CheckErrorBox());
        // Once the file takes it, the next box's save writes every call given.
        fake.failReplaceFile = false;
        clock.Set(kAgora + 2.0 / 1440);
        Tick(tmDespertador(w));
        QTRY_VERIFY(CallBox("Despertar Apto 613"));
        QTRY_VERIFY(desk.folder.read("despertar.xml").find("DesStatus=\"0\"") == std::string::npos);
    }

    // A call's box waits for the clerk without blocking the program's other windows: a click on
    // another window goes through while it is open.
    void anOpenAlertBoxBlocksNoOtherWindow() {
        TrayOverCalls desk({{kAgora, "14:30", "305", "", ""}});
        TFrmGerenciadorExecutaveis& w = *desk.window;
        QPushButton other(QStringLiteral("Outra janela"));
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        bool clicked = false;
        connect(&other, &QPushButton::clicked, [&] { clicked = true; });
        Tick(tmDespertador(w));
        QTRY_VERIFY(CallBox("Despertar Apto 305"));
        QVERIFY(QTest::qWaitForWindowExposed(CallBox("Despertar Apto 305")));
        QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, other.rect().center());
        QTRY_VERIFY(clicked);
        AnswerCallBox("Despertar Apto 305");
    }

    // The call editor, the password box and call boxes open together: each box is answered by
    // a click while the editor and the password box wait; both timers keep their pace
    // meanwhile, and a call that falls due then rings beside them.
    void boxesEditorAndPasswordBoxOpenTogether() {
        TrayOverCalls desk({{kAgora, "14:30", "305", "", ""},
                            {kAgora, "14:30", "410", "", ""},
                            {kAgora, "14:31", "512", "", ""}});
        desk.folder.write("setup.ini",
                          "[EXECUTAVEL]\r\nCAMINHOS=" + desk.folder.file("leitor") + "\r\n");
        MockClock& clock = desk.clock;
        TFrmGerenciadorExecutaveis& w = *desk.window;
        QStringList clicked;
        bool passwordAsked = false;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(FrmCadDespertador != nullptr);
            Tick(tmDespertador(w));
            QTRY_COMPARE(OpenCallBoxes().size(), 2);
            QTimer::singleShot(0, [&] {
                QTRY_VERIFY(QApplication::activeModalWidget() &&
                            QApplication::activeModalWidget()->windowTitle() ==
                                QStringLiteral("Informe a senha de Supervisor"));
                passwordAsked = true;
                // Both timers run in here: the watchdog starts the missing program, the next
                // minute's call rings.
                Tick(tmAbrirExecutavel(w));
                QTRY_VERIFY(memLog(w)->toPlainText().contains(QStringLiteral("leitor foi aberto")));
                clock.Set(kAgora + 1.0 / 1440);
                Tick(tmDespertador(w));
                QTRY_VERIFY(CallBox("Despertar Apto 512"));
                // The clerk's clicks, through the window system, on the oldest box first.
                for (QMessageBox* box : OpenCallBoxes()) {
                    QVERIFY(QTest::qWaitForWindowExposed(box));
                    clicked << box->windowTitle();
                    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                }
                QTRY_VERIFY(OpenCallBoxes().isEmpty());
                QApplication::activeModalWidget()
                    ->findChild<QDialogButtonBox*>()
                    ->button(QDialogButtonBox::Cancel)
                    ->click();
            });
            Sair(w)->trigger();  // the password box, over the editor
            QVERIFY(FrmCadDespertador != nullptr);
            FrmCadDespertador->close();
        });
        popMenuBandeja(w)->actions().value(0)->trigger();  // "&Despertador"
        QVERIFY(passwordAsked);
        QCOMPARE(clicked,
                 (QStringList{"Despertar Apto 305", "Despertar Apto 410", "Despertar Apto 512"}));
    }

    // A double-click on the icon, with each of the program's windows open: the icon stays (or
    // the log pane shows, and the icon comes back when it hides), and the menu still opens.
    void theTrayStaysWithinReachOverEveryWindow_data() {
        QTest::addColumn<QString>("open");
        QTest::newRow("a call's box") << "box";
        QTest::newRow("the call editor") << "editor";
        QTest::newRow("the list editor") << "list";
        QTest::newRow("the password box") << "password";
    }
    void theTrayStaysWithinReachOverEveryWindow() {
        QFETCH(QString, open);
        TrayOverCalls desk({{kAgora, "14:30", "305", "", ""}});
        TFrmGerenciadorExecutaveis& w = *desk.window;
        bool checked = false;
        QTimer::singleShot(0, [&] {
            QWidget* other = nullptr;
            if (open == "box") {
                Tick(tmDespertador(w));
                QTRY_VERIFY(CallBox("Despertar Apto 305"));
                other = CallBox("Despertar Apto 305");
            } else {
                QTRY_VERIFY(QApplication::activeModalWidget());
                other = QApplication::activeModalWidget();
            }
            QVERIFY(QTest::qWaitForWindowExposed(other));
            DoubleClickTheTrayIcon(w);
            QTest::qWait(300);  // the focus settles
            QVERIFY2(TrayIcon(w)->isVisible() || w.isVisible(), "neither the icon nor the pane");
            QVERIFY(other->isVisible());
            // A pane under a window that blocks it could never be closed by the clerk.
            QVERIFY2(!w.isVisible() || QApplication::activeModalWidget() == nullptr,
                     "the pane shown under a window that blocks it");
            if (open == "box") {
                // The pane blocks no box: the box's button takes the clerk's click.
                QTest::mouseClick(CallBox("Despertar Apto 305")->button(QMessageBox::Ok),
                                  Qt::LeftButton);
                QTRY_VERIFY(!CallBox("Despertar Apto 305"));
            }
            if (w.isVisible()) {
                QVERIFY(!TrayIcon(w)->isVisible());
                w.close();
                QVERIFY(TrayIcon(w)->isVisible());
            }
            // The menu opens.
            popMenuBandeja(w)->popup(QPoint(10, 10));
            QTRY_VERIFY(popMenuBandeja(w)->isVisible());
            popMenuBandeja(w)->hide();
            checked = true;
            if (open != "box")
                if (auto* dialog = qobject_cast<QDialog*>(other)) {
                    dialog->close();
                    if (dialog->isVisible()) dialog->reject();
                }
        });
        if (open == "editor") {
            popMenuBandeja(w)->actions().value(0)->trigger();
        } else if (open == "list") {
            popMenuBandeja(w)->actions().value(1)->trigger();
        } else if (open == "password") {
            Sair(w)->trigger();
        } else {
            QTRY_VERIFY(checked);
        }
        QVERIFY(checked);
        QVERIFY(TrayIcon(w)->isVisible());
    }

    // The pane on screen, a call's box open: the clerk clicks the box, then the pane again.
    // The pane goes back to the tray as the focus passes to it from the box, and the icon comes
    // back with it.
    void thePaneSentBackByTheFocusBringsTheIconBack() {
        TrayOverCalls desk({{kAgora, "14:30", "305", "", ""}});
        TFrmGerenciadorExecutaveis& w = *desk.window;
        bool checked = false;
        QTimer::singleShot(0, [&] {
            DoubleClickTheTrayIcon(w);
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QVERIFY(!TrayIcon(w)->isVisible());
            Tick(tmDespertador(w));
            QTRY_VERIFY(CallBox("Despertar Apto 305"));
            QMessageBox* box = CallBox("Despertar Apto 305");
            box->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(box));
            w.activateWindow();
            QTRY_VERIFY(!w.isVisible());
            QVERIFY2(TrayIcon(w)->isVisible(), "the pane went and the icon with it");
            checked = true;
            AnswerCallBox("Despertar Apto 305");
        });
        QTRY_VERIFY(checked);
    }

    void withoutANotificationAreaTheWindowStaysUsable() {
        platform::FakePlatform fake;
        MockClock clock(kAgora);
        TFrmGerenciadorExecutaveis w(fake, clock, false);
        QTimer::singleShot(0, [&] {
            QVERIFY(w.isVisible());
            w.close();
            QVERIFY(w.isVisible());
            ModalAnswers answers;  // visible, yet the password is still asked
            answers.then(ModalAnswers::type(kSenhaAgora));
            Sair(w)->trigger();
            QCOMPARE(answers.pending(), 0);
        });
        LoopDeadline deadline;
        w.ShowModal();
        QVERIFY2(!deadline.expired(), "the window's loop did not end");
    }

private:
    std::optional<FreshFormats> formats_;
};

QTEST_MAIN(FrmGerenciadorTest)
#include "FrmGerenciadorTest.moc"
