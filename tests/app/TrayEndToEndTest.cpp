// The real program on a display of its own with a notification area, driven with the mouse and
// the keyboard: calls ring while boxes wait, and the tray answers over every modal window.
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "support/DeskCalls.h"
#include "support/ProgramCopy.h"
#include "support/TrayIconLooks.h"
#include "support/VirtualDesk.h"
#include "support/WaveBytes.h"

namespace {

const QString kTrayWindow = QStringLiteral("Gerencia de Aplicativos ZELKO");
const QString kEditorDespertador = QStringLiteral("Despertador");
const QString kEditorProcessos = QStringLiteral("Executáveis a serem monitorados");
const QString kSenhaBox = QStringLiteral("Informe a senha de Supervisor");
using desk::CallsFile;
using desk::kTick;
using desk::MinuteWithRoom;
using desk::PasswordNow;
using desk::ReadTheBox;

// A PDF's text as poppler reads it, in its page's layout.
QString PdfText(const QString& pdf) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000)) return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
}

}  // namespace

class TrayEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        desk_ = std::make_unique<VirtualDesk>();
        QVERIFY2(desk_->error().isEmpty(), qPrintable(desk_->error()));
        folder_ = std::make_unique<desk::ProgramFolder>();
        QVERIFY(folder_->isValid());
        QVERIFY(CopyProgramTo(TRESMON_EXECUTABLE, folder_->path()));
    }

    void cleanup() {
        QFile(folder_->path("vigiado/stop")).open(QIODevice::WriteOnly);  // the listed program ends
        if (program_ && program_->state() != QProcess::NotRunning) {
            program_->kill();
            program_->waitForFinished(5000);
        }
        program_.reset();
        desk_.reset();
        folder_.reset();
    }

    // A tour group: six calls of the next minute, nobody answering. Every box is on screen
    // within 3 s of the minute, cascaded so each title shows, above other programs' windows;
    // each is saved as given once; the process check still starts a missing program; then the
    // clerk answers them in any order, by click and by key, and the record has each rung and
    // answered once.
    void sixCallsOfOneMinuteAreAllOnScreenAtTheirMinute() {
        const QDateTime minute = MinuteWithRoom(kTick / 1000 + 14).addSecs(60);
        const QStringList rooms{"101", "102", "103", "104", "105", "106"};
        QList<desk::Call> calls;
        for (const QString& room : rooms) calls.append({minute, room});
        QVERIFY(folder_->write("despertar.xml", CallsFile(calls)));
        QVERIFY(QDir(folder_->path()).mkdir("vigiado"));
        QVERIFY(QFile::copy(TRESMON_SLEEPER, folder_->path("vigiado/vigiado")));
        QVERIFY(folder_->write(
            "setup.ini",
            "[EXECUTAVEL]\r\nCAMINHOS=" + folder_->path("vigiado/vigiado").toUtf8() + "\r\n"));
        start();
        if (QTest::currentTestFailed()) return;

        const auto allOnScreen = [&] {
            for (const QString& room : rooms)
                if (!desk_->window("Despertar Apto " + room)) return false;
            return true;
        };
        QVERIFY2(QTest::qWaitFor(allOnScreen, QDateTime::currentDateTime().msecsTo(minute) + 60000),
                 "not every box came");
        const qint64 late = minute.msecsTo(QDateTime::currentDateTime());
        QVERIFY2(late <= 3000,
                 qPrintable(QStringLiteral("the sixth box came %1 ms into its minute").arg(late)));
        for (int i = 0; i < rooms.size(); ++i) {
            const auto box = desk_->window("Despertar Apto " + rooms[i]);
            QVERIFY(box);
            QVERIFY(desk_->alwaysOnTop(*box));
            QCOMPARE(desk_->count("Despertar Apto " + rooms[i]), 1);
            if (i > 0)
                QCOMPARE(box->geometry.topLeft() -
                             desk_->window("Despertar Apto " + rooms[i - 1])->geometry.topLeft(),
                         QPoint(32, 32));
        }
        QTRY_COMPARE_WITH_TIMEOUT(folder_->read("despertar.xml").count("DesStatus=\"1\""), 6,
                                  20000);
        // The first process check comes 30 s after the start, with the boxes still open.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder_->path("vigiado/cwd.txt")), 40000);

        ReadTheBox();
        for (const QString room : {"104", "101", "106", "102", "105", "103"}) {
            const auto box = desk_->window("Despertar Apto " + room);
            QVERIFY2(box, qPrintable(room));
            if (room.toInt() % 2 == 0) {
                ClickOk("Despertar Apto " + room);
            } else {
                desk_->focus(*box);
                desk_->key("Return");
            }
            QTRY_VERIFY_WITH_TIMEOUT(!desk_->window("Despertar Apto " + room), 20000);
        }
        for (const QString& room : rooms) {
            const QString call = ";" + minute.toString("dd/MM/yyyy;HH:mm") + ";" + room + ";";
            QTRY_COMPARE_WITH_TIMEOUT(RecordLines().filter(";atendido;").filter(call).size(), 1,
                                      20000);
            QCOMPARE(RecordLines().filter(";tocou;").filter(call).size(), 1);
        }
        QCOMPARE(folder_->read("despertar.xml").count("DesStatus=\"1\""), 6);
    }

    // Three boxes of one minute answered oldest first, by a click on its button and by a key
    // aimed at it: each goes at once, the newer ones still open.
    void threeBoxesAnsweredOldestFirstByClickAndByKey() {
        const QDateTime minute = MinuteWithRoom(kTick / 1000 + 8);
        QVERIFY(folder_->write("despertar.xml",
                               CallsFile({{minute, "305"}, {minute, "410"}, {minute, "512"}})));
        start();
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window("Despertar Apto 512"), kTick + 8000);
        QVERIFY(desk_->window("Despertar Apto 305") && desk_->window("Despertar Apto 410"));
        ReadTheBox();
        ClickOk("Despertar Apto 305");
        QTRY_VERIFY_WITH_TIMEOUT(!desk_->window("Despertar Apto 305"), 20000);
        QVERIFY(desk_->window("Despertar Apto 410") && desk_->window("Despertar Apto 512"));
        desk_->focus(*desk_->window("Despertar Apto 410"));
        desk_->key("Return");
        QTRY_VERIFY_WITH_TIMEOUT(!desk_->window("Despertar Apto 410"), 20000);
        QVERIFY(desk_->window("Despertar Apto 512"));
        ClickOk("Despertar Apto 512");
        QTRY_VERIFY_WITH_TIMEOUT(!desk_->window("Despertar Apto 512"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(RecordLines().filter(";atendido;").size(), 3, 20000);
    }

    // The editor opened over three waiting boxes: each box is still answered, one by a click and
    // one by a key aimed at it; meanwhile the clerk adds a call for this minute in the editor,
    // which the 12-second check rings beside them; the editor stays usable throughout.
    void theEditorOpenOverThreeBoxesBlocksNone() {
        const QDateTime minute = MinuteWithRoom(kTick / 1000 + 40);
        QVERIFY(folder_->write("despertar.xml",
                               CallsFile({{minute, "305"}, {minute, "410"}, {minute, "512"}})));
        start();
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window("Despertar Apto 512"), kTick + 8000);

        QVERIFY(chooseFromTray("d"));
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window(kEditorDespertador), 20000);
        ReadTheBox();
        ClickOk("Despertar Apto 305");
        QTRY_VERIFY_WITH_TIMEOUT(!desk_->window("Despertar Apto 305"), 20000);
        desk_->focus(*desk_->window("Despertar Apto 410"));
        desk_->key("Return");
        QTRY_VERIFY_WITH_TIMEOUT(!desk_->window("Despertar Apto 410"), 20000);
        QVERIFY(desk_->window(kEditorDespertador));

        // A call for this very minute, typed in the editor with the box still open.
        desk_->focus(*desk_->window(kEditorDespertador));
        desk_->key("Return");  // date, on to the time
        desk_->key("ctrl+a");
        desk_->type(QTime::currentTime().toString("HHmm"));
        desk_->key("Return");
        desk_->type("999");
        for (int field = 0; field < 3; ++field) desk_->key("Return");  // plate, notes, Incluir
        desk_->key("Return");
        QTRY_VERIFY_WITH_TIMEOUT(folder_->read("despertar.xml").contains("DesApto=\"999\""), 20000);
        if (QDateTime::currentDateTime() >= minute.addSecs(60 - kTick / 1000))
            QSKIP("the minute was nearly over before the call was in: this machine is too busy");
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window("Despertar Apto 999"), kTick + 8000);
        QVERIFY(desk_->window(kEditorDespertador));
        QVERIFY(desk_->window("Despertar Apto 512"));
        ReadTheBox();
        ClickOk("Despertar Apto 512");
        QTRY_VERIFY_WITH_TIMEOUT(!desk_->window("Despertar Apto 512"), 20000);
        ClickOk("Despertar Apto 999");
        QTRY_VERIFY_WITH_TIMEOUT(!desk_->window("Despertar Apto 999"), 20000);
        QVERIFY(desk_->window(kEditorDespertador));
    }

    // A double-click on the icon with each of the program's windows open: the icon or the log
    // pane is on screen, the window that was open stays, and the menu still opens from the icon
    // (once the pane, if it showed, went back to the tray).
    void theTrayStaysWithinReach_data() {
        QTest::addColumn<QString>("key");  // what opens the window: a menu key, or "tick"
        QTest::addColumn<QString>("title");
        QTest::newRow("a call's box") << "tick"
                                      << "Despertar Apto 305";
        QTest::newRow("the call editor") << "d" << kEditorDespertador;
        QTest::newRow("the password box") << "s" << kSenhaBox;
    }
    void theTrayStaysWithinReach() {
        QFETCH(QString, key);
        QFETCH(QString, title);
        // Only the box's row has a call: one ringing as the menu is chosen would take the
        // keyboard from it, as a box does.
        if (key == "tick")
            QVERIFY(folder_->write("despertar.xml",
                                   CallsFile({{MinuteWithRoom(kTick / 1000 + 12), "305"}})));
        start();
        if (QTest::currentTestFailed()) return;
        if (key != "tick") QVERIFY(chooseFromTray(key));
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window(title), kTick + 8000);
        const QPoint icon = *desk_->trayIcon();
        desk_->doubleClick(icon);
        // Whatever the double-click brought, the icon or the pane is there once it settles.
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window(kTrayWindow) || desk_->trayIcon(), 20000);
        QTest::qWait(1000);  // the focus passes, and with it any hiding
        QVERIFY2(desk_->window(kTrayWindow) || desk_->trayIcon(), "the tray is lost");
        QVERIFY(desk_->window(title));
        if (key == "tick" && desk_->window(kTrayWindow)) {
            // The pane blocks no call's box: the box still takes the clerk's click.
            ReadTheBox();
            ClickOk(title);
            QTRY_VERIFY_WITH_TIMEOUT(!desk_->window(title), 20000);
        }
        if (desk_->window(kTrayWindow)) {
            desk_->close(*desk_->window(kTrayWindow));
            QTRY_VERIFY_WITH_TIMEOUT(!desk_->window(kTrayWindow), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(desk_->trayIcon().has_value(), 20000);
        }
        QVERIFY2(chooseFromTray("l"), "no menu on the tray icon");
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window(kEditorProcessos), 20000);
    }

    // The first box left open: the next minute's call still rings within that minute's first
    // tick.
    void callsInConsecutiveMinutesFirstBoxLeftOpen() {
        // Room for the start and the first tick inside this minute: a first tick in the next
        // minute would find both calls due at once, and the second would wait for the tick after.
        const QDateTime minute = MinuteWithRoom(kTick / 1000 + 8);
        const QDateTime next = minute.addSecs(60);
        QVERIFY(folder_->write("despertar.xml", CallsFile({{minute, "305"}, {next, "410"}})));
        start();
        if (QTest::currentTestFailed()) return;

        QTRY_VERIFY_WITH_TIMEOUT(desk_->window("Despertar Apto 305"), kTick + 8000);
        const qint64 untilNext = QDateTime::currentDateTime().msecsTo(next);
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window("Despertar Apto 410"), untilNext + kTick + 8000);
        const qint64 late = next.msecsTo(QDateTime::currentDateTime());
        QVERIFY2(late >= 0 && late <= kTick + 3000,
                 qPrintable(QStringLiteral("rang %1 ms into its minute").arg(late)));
        QVERIFY(desk_->window("Despertar Apto 305"));
    }

    // Started over a file with a call from two minutes earlier: one box tells it, the call
    // stays pending in the file, and this minute's call still rings over that box.
    void missedCallsAreToldAtStart() {
        const QDateTime minute = MinuteWithRoom(kTick / 1000 + 8);
        QVERIFY(folder_->write("despertar.xml",
                               CallsFile({{minute.addSecs(-120), "101"}, {minute, "305"}})));
        start();
        if (QTest::currentTestFailed()) return;

        QTRY_VERIFY_WITH_TIMEOUT(desk_->window(QStringLiteral("Despertadores não dados")), 10000);
        // Above other programs' windows, as the alerts are.
        QVERIFY(desk_->alwaysOnTop(*desk_->window(QStringLiteral("Despertadores não dados"))));
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window("Despertar Apto 305"), kTick + 8000);
        QVERIFY(desk_->window(QStringLiteral("Despertadores não dados")));
        // 305 rang: given in the file once its box showed, which is saved just after.
        QTRY_COMPARE_WITH_TIMEOUT(folder_->read("despertar.xml").count("DesStatus=\"1\""), 1,
                                  60000);
        const QByteArray file = folder_->read("despertar.xml");
        const qsizetype row = file.indexOf("DesApto=\"101\"");
        QVERIFY(row > 0);
        QCOMPARE(file.mid(row, file.indexOf("/>", row) - row).contains("DesStatus=\"0\""), true);
    }

    // The program is killed after its call was marked given, with the sound started, before the
    // box could reach the screen (the display held): the file still has the call pending, and
    // the next start tells it, or rings it in its minute.
    void aCallKilledBeforeItsBoxShowedIsToldAtTheNextStart() {
        const QDateTime minute = MinuteWithRoom(kTick / 1000 + 20);
        QVERIFY(folder_->write("despertar.xml", CallsFile({{minute, "305"}})));
        QVERIFY(folder_->write("despertar.wav", QByteArray::fromStdString(WaveBytes())));
        start();
        if (QTest::currentTestFailed()) return;
        // The hold must find the program idle: a paint of its tray icon under way when the
        // screen is held would wait for the display, and the call would never ring.
        QVERIFY2(IconSettled(), "the tray icon was never painted");
        desk_->holdTheScreen(true);
        const QString maps = QStringLiteral("/proc/%1/maps").arg(program_->processId());
        const auto soundStarted = [&] {
            QFile file(maps);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("libQt6Multimedia");
        };
        const bool rang = QTest::qWaitFor(soundStarted, kTick + 48000);
        program_->kill();
        program_->waitForFinished(10000);
        desk_->holdTheScreen(false);
        QVERIFY2(rang, "the call never rang");
        QVERIFY(folder_->read("despertar.xml").contains("DesStatus=\"0\""));

        start();
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window(QStringLiteral("Despertadores não dados")) ||
                                     desk_->window("Despertar Apto 305"),
                                 kTick + 8000);
    }

    // A call answered after the clerk has read it for a while: while its box waits the tray
    // icon alternates with the attention icon, and stops once it is answered; the record has
    // the ring and the answer with the seconds between them.
    void aCallAnsweredLeavesItsRingAndItsAnswerInTheRecord() {
        const QDateTime minute = MinuteWithRoom(kTick / 1000 + 20);
        QVERIFY(folder_->write("despertar.xml", CallsFile({{minute, "305"}})));
        start();
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window("Despertar Apto 305"), kTick + 8000);
        QElapsedTimer open;
        open.start();
        desk_->moveMouse({20, 700});
        const QPoint icon = *desk_->trayIcon();
        bool alarm = false, calm = false;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         const bool red = AttentionAt(icon);
                         alarm = alarm || red;
                         calm = calm || !red;
                         return alarm && calm;
                     },
                     60000),
                 "the tray icon did not alternate");
        if (open.elapsed() < 5000) QTest::qWait(int(5000 - open.elapsed()));  // the clerk reads
        const qint64 waited = open.elapsed();
        desk_->focus(*desk_->window("Despertar Apto 305"));
        desk_->key("Return");
        QTRY_VERIFY_WITH_TIMEOUT(!desk_->window("Despertar Apto 305"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(RecordLines().join('\n').contains(";atendido;"), 20000);
        QString tocou, atendido;
        for (const QString& line : RecordLines()) {
            if (line.contains(";tocou;1;")) tocou = line;
            if (line.contains(";atendido;1;")) atendido = line;
        }
        QVERIFY2(tocou.contains(minute.toString("dd/MM/yyyy;HH:mm") + ";305;"), qPrintable(tocou));
        const int seconds = atendido.section(';', 8, 8).section(' ', 0, 0).toInt();
        QVERIFY2(qAbs(seconds - waited / 1000.0) <= 3,
                 qPrintable(QStringLiteral("%1 s recorded, %2 ms waited: %3")
                                .arg(seconds)
                                .arg(waited)
                                .arg(atendido)));
        const auto when = [](const QString& line) {
            return QDateTime::fromString(line.section(';', 0, 0), "dd/MM/yyyy HH:mm:ss");
        };
        QVERIFY(qAbs(when(tocou).secsTo(when(atendido)) - seconds) <= 1);
        // Answered, the icon is the program's again and stays so.
        QTRY_VERIFY_WITH_TIMEOUT(!AttentionAt(icon), 20000);
        for (int look = 0; look < 3; ++look) {
            QTest::qWait(700);  // longer than the icon's alternation
            QVERIFY2(!AttentionAt(icon), "the attention icon came back after the answer");
        }
    }

    // The program ends (killed) with a call's box on screen: the record has it rung and not
    // answered, and the next start tells it as rung unanswered, once.
    void aCallWhoseBoxWasOpenWhenTheProgramEndedIsToldAtTheNextStart() {
        const QDateTime minute = MinuteWithRoom(kTick / 1000 + 20);
        QVERIFY(folder_->write("despertar.xml", CallsFile({{minute, "305"}})));
        start();
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window("Despertar Apto 305"), kTick + 8000);
        // Saved as given once on screen: from then on only the record knows it went unanswered.
        QTRY_VERIFY_WITH_TIMEOUT(folder_->read("despertar.xml").contains("DesStatus=\"1\""), 20000);
        program_->kill();
        QVERIFY(program_->waitForFinished(10000));
        QVERIFY(RecordLines().join('\n').contains(";tocou;1;"));
        QVERIFY(!RecordLines().join('\n').contains(";atendido;"));

        start();
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window(QStringLiteral("Despertadores não dados")), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            RecordLines().join('\n').contains(";avisado como não dado;1;" +
                                              minute.toString("dd/MM/yyyy;HH:mm") +
                                              ";305;;;tocou sem resposta;"),
            20000);
    }

    // A listed program that ends as soon as it starts: at its sixth start in ten minutes the
    // tray shows a notification, beside the log's line and the record's.
    void aProgramThatKeepsEndingIsToldFromTheTray() {
        QVERIFY(QDir(folder_->path()).mkdir("caindo"));
        QVERIFY(QFile::copy(QStringLiteral("/bin/true"), folder_->path("caindo/caindo")));
        QVERIFY(folder_->write("setup.ini", "[EXECUTAVEL]\r\nCAMINHOS=" +
                                                folder_->path("caindo/caindo").toUtf8() + "\r\n"));
        start();
        if (QTest::currentTestFailed()) return;
        desk_->moveMouse({20, 700});  // off the icon: no tooltip of its own
        // Six passes 30 s apart, the first 30 s after the start.
        QTRY_VERIFY_WITH_TIMEOUT(!desk_->tooltips().isEmpty(), 300000);
        QVERIFY(RecordLines().join('\n').contains(
            ";reiniciando sem parar;;;;;;;caindo reiniciado 6 vezes em 10 minutos: "));
        QCOMPARE(RecordLines().join('\n').count(";programa aberto;"), 6);
        const VirtualDesk::Window notice = desk_->tooltips().first();
        QVERIFY2(notice.geometry.width() > 150, "a notification, not a tooltip");
    }

    // Each row opens some of our modal windows, then chooses a menu entry through the tray icon:
    // the menu shows, and the entry's window comes out on top of all but the call boxes, never
    // as a second copy.
    void trayMenuAnswersOverModalWindows_data() {
        QTest::addColumn<QStringList>("opened");  // "key=title": a menu entry and its window
        QTest::addColumn<QString>("choose");
        QTest::addColumn<QString>("onTop");
        QTest::newRow("alert box")
            << QStringList{"tick=Despertar Apto 305"} << "d" << kEditorDespertador;
        QTest::newRow("wake-up editor")
            << QStringList{"d=" + kEditorDespertador} << "l" << kEditorProcessos;
        QTest::newRow("list editor")
            << QStringList{"l=" + kEditorProcessos} << "d" << kEditorDespertador;
        QTest::newRow("wake-up editor again")
            << QStringList{"d=" + kEditorDespertador, "l=" + kEditorProcessos} << "d"
            << kEditorDespertador;
        QTest::newRow("password box") << QStringList{"s=" + kSenhaBox} << "l" << kEditorProcessos;
    }
    void trayMenuAnswersOverModalWindows() {
        QFETCH(QStringList, opened);
        QFETCH(QString, choose);
        QFETCH(QString, onTop);
        const QDateTime minute = MinuteWithRoom(20);
        QVERIFY(folder_->write("despertar.xml", CallsFile({{minute, "305"}})));
        start();
        if (QTest::currentTestFailed()) return;

        QStringList titles;
        for (const QString& step : opened) {
            const QString key = step.section('=', 0, 0);
            const QString title = step.section('=', 1);
            if (key != "tick") QVERIFY2(chooseFromTray(key), qPrintable(step));
            QTRY_VERIFY_WITH_TIMEOUT(desk_->window(title), kTick + 8000);
            titles << title;
        }
        QVERIFY2(chooseFromTray(choose), "no menu on the tray icon");
        // On top of every window but the call boxes, which stay above all.
        const auto topmost = [&] {
            for (const auto& window : desk_->windows())
                if (!window.name.startsWith(QStringLiteral("Despertar "))) return window.name;
            return QString();
        };
        QTRY_COMPARE(topmost(), onTop);
        QCOMPARE(desk_->count(onTop), 1);
        for (const QString& title : titles) QVERIFY2(desk_->window(title), qPrintable(title));
    }

    // "&Sair" with the right password while the editor is open: the program ends once the
    // editor is closed, with exit code 0.
    void exitChosenInsideTheEditorEndsWhenItCloses() {
        start();
        if (QTest::currentTestFailed()) return;
        QVERIFY(chooseFromTray("d"));
        QTRY_VERIFY(desk_->window(kEditorDespertador));
        QVERIFY(chooseFromTray("s"));
        QTRY_VERIFY(desk_->window(kSenhaBox));
        desk_->focus(*desk_->window(kSenhaBox));
        desk_->type(PasswordNow());
        desk_->key("Return");
        QTRY_VERIFY(!desk_->window(kSenhaBox));
        QVERIFY(desk_->window(kEditorDespertador));
        QCOMPARE(program_->state(), QProcess::Running);

        desk_->close(*desk_->window(kEditorDespertador));
        QVERIFY(program_->waitForFinished(10000));
        QCOMPARE(program_->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program_->exitCode(), 0);
    }

    // A close message to each of the program's windows, the tray icon's own included, as a
    // tool that closes programs politely sends: at start, when only the icon has a window, and
    // again once the tray window has been shown from the icon and so has one too: nothing
    // ends, the tray window goes back to the tray, the one icon stays, and the next call still
    // rings.
    void closeMessagesFromOutsideEndNothing() {
        const QDateTime minute = MinuteWithRoom(kTick / 1000 + 12);
        QVERIFY(folder_->write("despertar.xml", CallsFile({{minute, "305"}})));
        start();
        if (QTest::currentTestFailed()) return;
        QList<unsigned long> windows = desk_->windowsOf(program_->processId());
        QVERIFY2(!windows.isEmpty(), "the icon's window");
        for (const unsigned long id : windows) desk_->close({id, {}, {}, false});
        QTest::qWait(1000);  // time for the messages to be handled
        QCOMPARE(program_->state(), QProcess::Running);
        const auto icon = desk_->trayIcon();
        QVERIFY(icon.has_value());
        desk_->doubleClick(*icon);
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window(kTrayWindow), 10000);
        windows = desk_->windowsOf(program_->processId());
        QVERIFY2(windows.contains(desk_->window(kTrayWindow)->id), "the tray window's own");
        for (const unsigned long id : windows) desk_->close({id, {}, {}, false});
        QTRY_VERIFY_WITH_TIMEOUT(!desk_->window(kTrayWindow), 10000);
        QTest::qWait(1000);  // time for the messages to be handled
        QCOMPARE(program_->state(), QProcess::Running);
        QVERIFY(desk_->trayIcon().has_value());
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window("Despertar Apto 305"), kTick + 8000);
        QCOMPARE(program_->state(), QProcess::Running);
        QVERIFY(desk_->trayIcon().has_value());

        // The session's end (SIGTERM) still ends it at once, with a box open.
        program_->terminate();
        QVERIFY(program_->waitForFinished(5000));
    }

    // The clerk is typing in the editor, pressing Enter again and again, as a call's box opens
    // and takes the keyboard: the box stays open, the call rang once; a fresh Enter once the
    // box has been read answers it.
    void anEnterTypedAsTheBoxOpensClosesNothing() {
        const QDateTime minute = MinuteWithRoom(kTick / 1000 + 20);
        QVERIFY(folder_->write("despertar.xml", CallsFile({{minute, "808"}})));
        start();
        if (QTest::currentTestFailed()) return;
        QVERIFY(chooseFromTray("d"));
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window(kEditorDespertador), 20000);
        desk_->focus(*desk_->window(kEditorDespertador));
        // Enter walks the editor's fields until the box comes, and goes on a moment after.
        QElapsedTimer typing;
        typing.start();
        while (!desk_->window("Despertar Apto 808") && typing.elapsed() < kTick + 20000)
            desk_->key("Return");
        QVERIFY2(desk_->window("Despertar Apto 808"), "the call never rang");
        for (int i = 0; i < 5; ++i) desk_->key("Return");
        QVERIFY2(desk_->window("Despertar Apto 808"), "an Enter meant for the editor closed it");
        ReadTheBox();
        QCOMPARE(desk_->count("Despertar Apto 808"), 1);
        QTRY_VERIFY_WITH_TIMEOUT(RowOf("808").contains("DesStatus=\"1\""), 20000);
        desk_->focus(*desk_->window("Despertar Apto 808"));
        desk_->key("Return");
        QTRY_VERIFY_WITH_TIMEOUT(!desk_->window("Despertar Apto 808"), 20000);
    }

    // Enter held down (the keyboard repeating it) across two calls' boxes: neither closes, and
    // each call rings once.
    void anEnterHeldDownClosesNoBox() {
        const QDateTime minute = MinuteWithRoom(kTick / 1000 + 30);
        QVERIFY(folder_->write("despertar.xml", CallsFile({{minute, "305"}, {minute, "410"}})));
        start();
        if (QTest::currentTestFailed()) return;
        desk_->keyDown("Return");
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window("Despertar Apto 305"), kTick + 8000);
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window("Despertar Apto 410"), kTick + 8000);
        ReadTheBox();  // still held, repeating into the newest box
        desk_->keyUp("Return");
        QVERIFY2(desk_->window("Despertar Apto 305"), "the held key closed the first box");
        QVERIFY2(desk_->window("Despertar Apto 410"), "the held key closed the second box");
        QCOMPARE(desk_->count("Despertar Apto 305"), 1);
        QCOMPARE(desk_->count("Despertar Apto 410"), 1);
    }

    // Two copies of the program in one folder, on two displays (two Windows accounts at one
    // desk): a call typed at one copy rings at the other too, at its minute; each copy rings
    // every call, a box on each display; the file keeps every call, each given once, none
    // erased by the other copy's save.
    void twoCopiesOnTwoDisplaysShareOneList() {
        const QDateTime minute = MinuteWithRoom(10).addSecs(120);
        QVERIFY(folder_->write("despertar.xml", CallsFile({{minute, "305"}})));
        start();
        if (QTest::currentTestFailed()) return;
        VirtualDesk other;
        QVERIFY2(other.error().isEmpty(), qPrintable(other.error()));
        QProcess second;
        second.setProcessEnvironment(other.environment());
        second.setWorkingDirectory(folder_->path());
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(folder_->path("tresmon"), {});
        QVERIFY(second.waitForStarted(5000));
        const auto endSecond = qScopeGuard([&] {
            second.kill();
            second.waitForFinished(5000);
        });
        QTRY_VERIFY_WITH_TIMEOUT(other.trayIcon().has_value(), 60000);

        // At the first copy, a call for room 777 at the same minute, by keyboard.
        QVERIFY(chooseFromTray("d"));
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window(kEditorDespertador), 60000);
        desk_->focus(*desk_->window(kEditorDespertador));
        desk_->key("Return");
        desk_->type(minute.toString(QStringLiteral("HH'h'mm")));
        desk_->key("Return");
        desk_->type("777");
        for (int i = 0; i < 4; ++i) desk_->key("Return");
        QTRY_VERIFY_WITH_TIMEOUT(folder_->read("despertar.xml").contains("DesApto=\"777\""), 60000);
        QVERIFY2(QDateTime::currentDateTime() < minute.addSecs(-15), "typed too late to tell");

        const auto rang = [&](VirtualDesk& d) {
            return d.window("Despertar Apto 305") && d.window("Despertar Apto 777");
        };
        const qint64 until = QDateTime::currentDateTime().msecsTo(minute) + 60000;
        QVERIFY2(QTest::qWaitFor([&] { return rang(*desk_) && rang(other); }, until),
                 "a copy did not ring both calls");
        const qint64 late = minute.msecsTo(QDateTime::currentDateTime());
        QVERIFY2(late <= kTick + 3000, qPrintable(QStringLiteral("rang %1 ms late").arg(late)));
        QCOMPARE(desk_->count("Despertar Apto 777"), 1);
        QCOMPARE(other.count("Despertar Apto 777"), 1);
        // Both calls in the file, each given, written by whichever copy saved last.
        QTRY_COMPARE_WITH_TIMEOUT(folder_->read("despertar.xml").count("DesStatus=\"1\""), 2,
                                  60000);
        QCOMPARE(folder_->read("despertar.xml").count("<ROW "), 2);
        QCOMPARE(program_->state(), QProcess::Running);
        QCOMPARE(second.state(), QProcess::Running);
    }

    // A busy night by keyboard alone, over 300 calls: a call added as "23h59", found with
    // "Localizar", edited and the edit cancelled with Esc, deleted with the Delete key, and the
    // day's list saved as a PDF from the print preview.
    void theWholeCallCycleByKeyboard() {
        QList<desk::Call> calls;
        const QDateTime tomorrow = QDateTime(QDate::currentDate().addDays(1), QTime(6, 0));
        for (int i = 0; i < 300; ++i)
            calls.append({tomorrow.addSecs(60 * (i % 240)), QString::number(100 + i)});
        QVERIFY(folder_->write("despertar.xml", CallsFile(calls)));
        start();
        if (QTest::currentTestFailed()) return;
        QVERIFY(chooseFromTray("d"));
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window(kEditorDespertador), 20000);
        desk_->focus(*desk_->window(kEditorDespertador));
        const auto keys = [&](const QStringList& list) {
            for (const QString& k : list) desk_->key(k);
        };
        // Add: date, then the time as a clerk writes it, the room, through to the button.
        desk_->key("Return");
        desk_->type("23h59");
        desk_->key("Return");
        desk_->type("777");
        keys({"Return", "Return", "Return", "Return"});
        QTRY_VERIFY_WITH_TIMEOUT(folder_->read("despertar.xml").contains("DesApto=\"777\""), 20000);
        QVERIFY(folder_->read("despertar.xml").contains("DesHora=\"23:59:00000\" DesApto=\"777\""));
        // Find it: Tab to "Localizar" (past Repetir até's box and the button).
        keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"});
        desk_->type("777");
        desk_->key("Return");  // into the grid
        desk_->key("Down");
        // Edit it, then think better of it.
        desk_->key("Return");

        QTRY_VERIFY_WITH_TIMEOUT(desk_->window(QStringLiteral("Confirmação!")), 20000);
        desk_->key("Return");  // "Sim"
        QTRY_VERIFY_WITH_TIMEOUT(!desk_->window(QStringLiteral("Confirmação!")), 20000);
        desk_->focus(*desk_->window(kEditorDespertador));  // the keys back to the editor
        desk_->key("Escape");
        // Delete it from the grid.
        keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"});
        desk_->key("Down");
        desk_->key("Delete");
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window(QStringLiteral("Confirmação!")), 20000);
        desk_->key("Return");
        QTRY_VERIFY_WITH_TIMEOUT(!folder_->read("despertar.xml").contains("DesApto=\"777\""),
                                 20000);
        desk_->focus(*desk_->window(kEditorDespertador));
        QCOMPARE(folder_->read("despertar.xml").count("<ROW "), 300);
        // The day's list: the grid's menu from the keyboard, its next to last entry, today,
        // Ctrl+S.
        desk_->key("Menu");
        QTRY_VERIFY_WITH_TIMEOUT(desk_->windows().value(0).menu, 20000);
        keys({"Up", "Up", "Return"});
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window(QStringLiteral("Imprimir despertadores")), 20000);
        desk_->focus(*desk_->window(QStringLiteral("Imprimir despertadores")));
        desk_->key("Return");
        QTRY_VERIFY_WITH_TIMEOUT(
            desk_->window(QStringLiteral("Imprimir despertadores")) &&
                desk_->window(QStringLiteral("Imprimir despertadores"))->geometry.width() > 400,
            30000);
        desk_->focus(*desk_->window(QStringLiteral("Imprimir despertadores")));
        desk_->key("ctrl+s");
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window(QStringLiteral("Salvar em PDF")), 20000);
        desk_->focus(*desk_->window(QStringLiteral("Salvar em PDF")));
        const QString pdf = folder_->path("noite.pdf");
        desk_->key("ctrl+a");
        desk_->type(pdf);
        desk_->key("Return");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pdf).size() > 0, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!desk_->window(QStringLiteral("Salvar em PDF")), 20000);
        QVERIFY2(PdfText(pdf).contains(QStringLiteral("Situação Tocou Atendido")),
                 qPrintable(PdfText(pdf).left(400)));
        desk_->focus(*desk_->window(QStringLiteral("Imprimir despertadores")));
        desk_->key("Escape");
        QTRY_VERIFY_WITH_TIMEOUT(!desk_->window(QStringLiteral("Imprimir despertadores")), 20000);

        // The day's record: the menu's last entry, today, "Imprimir…" (Alt+I), Ctrl+S.
        desk_->focus(*desk_->window(kEditorDespertador));
        desk_->key("Menu");
        QTRY_VERIFY_WITH_TIMEOUT(desk_->windows().value(0).menu, 20000);
        keys({"Up", "Return"});
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window(QStringLiteral("Registro do dia")), 20000);
        desk_->focus(*desk_->window(QStringLiteral("Registro do dia")));
        desk_->key("Return");
        const QString registroDoDia =
            QStringLiteral("Registro do dia ") + QDate::currentDate().toString("dd/MM/yyyy");
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window(registroDoDia), 20000);
        desk_->focus(*desk_->window(registroDoDia));
        desk_->key("alt+i");
        QTRY_VERIFY_WITH_TIMEOUT(
            desk_->window(QStringLiteral("Registro do dia")) &&
                desk_->window(QStringLiteral("Registro do dia"))->geometry.width() > 400,
            30000);
        desk_->focus(*desk_->window(QStringLiteral("Registro do dia")));
        desk_->key("ctrl+s");
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window(QStringLiteral("Salvar em PDF")), 20000);
        desk_->focus(*desk_->window(QStringLiteral("Salvar em PDF")));
        const QString registroPdf = folder_->path("registro.pdf");
        desk_->key("ctrl+a");
        desk_->type(registroPdf);
        desk_->key("Return");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(registroPdf).size() > 0, 30000);
        const QString registro = PdfText(registroPdf).simplified();
        QVERIFY2(registro.contains(QStringLiteral("incluído 777 Despertar de ")) &&
                     registro.contains(QStringLiteral("excluído 777 Despertar de ")),
                 qPrintable(registro.left(600)));
    }

    // A close message from another program to the boxes that carry calls (a call's alert and
    // the calls not given while it was closed) closes neither: nobody saw them. The clerk's
    // own key still answers them.
    void aCloseFromOutsideClosesNoCallBox() {
        const QDateTime minute = MinuteWithRoom(kTick / 1000 + 12);
        QVERIFY(folder_->write("despertar.xml",
                               CallsFile({{minute.addSecs(-120), "101"}, {minute, "305"}})));
        start();
        if (QTest::currentTestFailed()) return;
        const QString naoDados = QStringLiteral("Despertadores não dados");
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window(naoDados), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window("Despertar Apto 305"), kTick + 8000);
        desk_->close(*desk_->window(naoDados));
        desk_->close(*desk_->window("Despertar Apto 305"));
        // The closes reach the program before the right-click on its icon: once the menu
        // shows, both were handled.
        desk_->rightClick(*desk_->trayIcon());
        QTRY_VERIFY_WITH_TIMEOUT(desk_->windows().value(0).menu, 20000);
        desk_->key("Escape");
        QTRY_VERIFY_WITH_TIMEOUT(!desk_->windows().value(0).menu, 20000);
        QVERIFY2(desk_->window("Despertar Apto 305"), "the alert was closed from outside");
        QVERIFY2(desk_->window(naoDados), "the missed calls' box was closed from outside");

        ReadTheBox();
        desk_->focus(*desk_->window("Despertar Apto 305"));
        desk_->key("Return");
        QTRY_VERIFY_WITH_TIMEOUT(!desk_->window("Despertar Apto 305"), 20000);
        QVERIFY(desk_->window(naoDados));
    }

    // A despertar.xml lacking one of its seven fields stops the start: an error box, no tray
    // icon, exit code 1 once it is answered, and the file as it was.
    void aTableLackingAFieldStopsTheStart() {
        QByteArray calls = CallsFile({{QDateTime::currentDateTime().addSecs(3600), "305"}});
        calls.replace("<FIELD attrname=\"DesStatus\" fieldtype=\"i4\"/>", "");
        QVERIFY(folder_->write("despertar.xml", calls));
        program_ = std::make_unique<QProcess>();
        program_->setProcessEnvironment(desk_->environment());
        program_->setWorkingDirectory(folder_->path());
        program_->start(folder_->path("tresmon"), {});
        QVERIFY(program_->waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window("tresmon"), 10000);
        QVERIFY(!desk_->trayIcon());
        desk_->focus(*desk_->window("tresmon"));
        desk_->key("Return");
        QVERIFY(program_->waitForFinished(10000));
        QCOMPARE(program_->exitCode(), 1);
        QCOMPARE(folder_->read("despertar.xml"), calls);
    }

    // A despertar.xml marked read-only is read, its call rings, and the save that follows is
    // refused with the reason; the file stays as it was.
    void aReadOnlyFileRingsAndItsSaveIsRefused() {
        const QDateTime minute = MinuteWithRoom(kTick / 1000 + 8);
        const QByteArray calls = CallsFile({{minute, "305"}});
        QVERIFY(folder_->write("despertar.xml", calls));
        QVERIFY(QFile::setPermissions(folder_->path("despertar.xml"),
                                      QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        start();
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window("Despertar Apto 305"), kTick + 8000);
        ReadTheBox();
        desk_->focus(*desk_->window("Despertar Apto 305"));
        desk_->key("Return");
        QTRY_VERIFY(!desk_->window("Despertar Apto 305"));
        QTRY_VERIFY(desk_->window("tresmon"));  // the error box, under the program's name
        QCOMPARE(folder_->read("despertar.xml"), calls);
        QCOMPARE(program_->state(), QProcess::Running);
    }

    // Started with the clock an hour fast (libfaketime, its offset read from a file at every
    // look), then set right: this minute's call, told as missed at the start, rings in its
    // minute.
    void aClockSetRightAfterAFastStartRingsTheCall() {
        const QString faketime = QStringLiteral(TRESMON_LIBFAKETIME);
        QVERIFY2(QFile::exists(faketime), "libfaketime is missing: scripts/install-deps.sh");
        const QDateTime minute = MinuteWithRoom(kTick / 1000 + 12);
        QVERIFY(folder_->write("despertar.xml", CallsFile({{minute, "305"}})));
        QVERIFY(folder_->write("relogio", "+1h\n"));
        QProcessEnvironment env = desk_->environment();
        env.insert("LD_PRELOAD", faketime);
        env.insert("FAKETIME_TIMESTAMP_FILE", folder_->path("relogio"));
        env.insert("FAKETIME_NO_CACHE", "1");
        env.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");  // the timers keep their pace
        start(env);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window(QStringLiteral("Despertadores não dados")), 10000);
        QVERIFY(!desk_->window("Despertar Apto 305"));

        QVERIFY(folder_->write("relogio", "+0\n"));
        QTRY_VERIFY_WITH_TIMEOUT(desk_->window("Despertar Apto 305"), kTick + 8000);
        QVERIFY2(QDateTime::currentDateTime() < minute.addSecs(60), "rang after its minute");
    }

private:
    // The ROW element of the call of room `apto` in despertar.xml, as the file holds it now.
    QByteArray RowOf(const QByteArray& apto) const {
        const QByteArray file = folder_->read("despertar.xml");
        const qsizetype at = file.indexOf("DesApto=\"" + apto + "\"");
        if (at < 0) return {};
        const qsizetype begin = file.lastIndexOf("<ROW", at);
        return file.mid(begin, file.indexOf("/>", at) + 2 - begin);
    }
    // A clerk's answer by the mouse: a click on the box's corner that newer boxes leave in
    // sight brings it forward, then a click on its button.
    void ClickOk(const QString& title) const {
        const auto box = desk_->window(title);
        QVERIFY2(box, qPrintable(title));
        desk_->click(box->geometry.topLeft() + QPoint(8, 8));
        QTRY_VERIFY_WITH_TIMEOUT(desk_->windows().value(0).name == title, 20000);
        const auto button = desk_->boxButton(desk_->window(title)->geometry);
        QVERIFY2(button, qPrintable("no button on " + title));
        desk_->click(*button);
    }
    // The lines of this month's record, the names first.
    QStringList RecordLines() const {
        const QString file =
            QStringLiteral("registro-%1.csv").arg(QDate::currentDate().toString("yyyy-MM"));
        return QString::fromUtf8(folder_->read(file))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // Once the tray icon is painted (its blue rim shows, or the attention icon's red) and stays
    // as it is: the program has laid out and painted what its start shows.
    bool IconSettled() const {
        const auto icon = desk_->trayIcon();
        if (!icon) return false;
        const QRect around(icon->x() - 12, icon->y() - 12, 25, 25);
        QImage before;
        return QTest::qWaitFor(
            [&] {
                const QImage now = desk_->screenshot().copy(around);
                int rim = 0;
                for (int y = 0; y < now.height(); ++y)
                    for (int x = 0; x < now.width(); ++x) {
                        const QColor c = now.pixelColor(x, y);
                        rim += c.blue() > 80 && c.red() < 60 && c.blue() > c.red() + 50;
                    }
                const bool painted =
                    rim > 10 || AttentionIconAt(now, QPoint(now.width() / 2, now.height() / 2));
                const bool settled = painted && now == before;
                before = now;
                if (!settled) QTest::qWait(300);  // the next look, a while later
                return settled;
            },
            60000);
    }
    // Whether the tray shows the attention icon (red) at `icon`.
    bool AttentionAt(const QPoint& icon) const {
        return AttentionIconAt(desk_->screenshot(), icon);
    }

    void start(const QProcessEnvironment& environment = {}) {
        program_ = std::make_unique<QProcess>();
        program_->setProcessEnvironment(environment.isEmpty() ? desk_->environment() : environment);
        program_->setWorkingDirectory(folder_->path());
        program_->setProcessChannelMode(QProcess::ForwardedChannels);
        program_->start(folder_->path("tresmon"), {});
        QVERIFY(program_->waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(desk_->trayIcon().has_value(), 10000);
    }

    // Right-click on the tray icon, wait for its menu, then press the entry's access key. The
    // waits are for conditions, with deadlines a loaded machine meets (a first menu builds its
    // fonts and style; the entry's window comes after it); a miss says which step it was.
    bool chooseFromTray(const QString& key) {
        const auto icon = desk_->trayIcon();
        if (!icon) return false;
        // A click before the icon is embedded and painted reaches no menu.
        if (!IconSettled()) {
            qWarning("chooseFromTray(%s): the tray icon was never painted", qPrintable(key));
            return false;
        }
        desk_->rightClick(*icon);
        const auto menuShown = [&] { return desk_->windows().value(0).menu; };
        if (!QTest::qWaitFor(menuShown, 20000)) {
            qWarning("chooseFromTray(%s): no menu after the right-click", qPrintable(key));
            return false;
        }
        desk_->key(key);
        desk_->moveMouse({20, 700});  // off the icon, so no tooltip comes
        if (QTest::qWaitFor([&] { return !menuShown(); }, 20000)) return true;
        qWarning("chooseFromTray(%s): the menu stayed after the key", qPrintable(key));
        return false;
    }

    std::unique_ptr<VirtualDesk> desk_;
    std::unique_ptr<desk::ProgramFolder> folder_;
    std::unique_ptr<QProcess> program_;
};

QTEST_GUILESS_MAIN(TrayEndToEndTest)
#include "TrayEndToEndTest.moc"
