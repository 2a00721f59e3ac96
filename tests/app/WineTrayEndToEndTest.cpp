// The Windows program, tresmon.exe from its deploy folder, under Wine on Wine's own Windows
// desktop, with its taskbar and notification area, driven with the mouse and the keyboard.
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
#include "support/VirtualDesk.h"
#include "support/WineDesk.h"

namespace {

const QString kEditorDespertador = QStringLiteral("Despertador");
const QString kSenhaBox = QStringLiteral("Informe a senha de Supervisor");
const QString kEditorProcessos = QStringLiteral("Executáveis a serem monitorados");
const QString kImprimir = QStringLiteral("Imprimir despertadores");
using desk::CallsFile;
using desk::kTick;
using desk::MinuteWithRoom;
using desk::PasswordNow;
// A Windows program's first start in a fresh prefix takes seconds under Wine.
constexpr int kStart = 40'000;
// Room in a minute for the start and the first tick.
constexpr int kRoom = kTick / 1000 + 20;

int IndexOf(const QList<WineDesk::Window>& windows, const QString& title) {
    for (int i = 0; i < windows.size(); ++i)
        if (windows[i].title == title) return i;
    return -1;
}

bool IsMenu(const WineDesk::Window& w) {
    return w.className.contains("Popup");  // Qt's class for its popup windows
}

}  // namespace

class WineTrayEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // This case's pictures of an earlier run go.
        QDir shots(TRESMON_WINE_SCREENSHOTS);
        for (const QString& old : shots.entryList({QTest::currentTestFunction() + QString("-*")}))
            shots.remove(old);
        display_ = std::make_unique<VirtualDesk>(VirtualDesk::NotificationArea::OwnDesktop);
        QVERIFY2(display_->error().isEmpty(), qPrintable(display_->error()));
        wine_ = std::make_unique<WineDesk>(*display_, TRESMON_WINE_PREFIX, TRESMON_WINE_LISTER);
        QVERIFY2(wine_->error().isEmpty(), qPrintable(wine_->error()));
        QVERIFY2(QFile::exists(TRESMON_WINDOWS_DEPLOY "/tresmon.exe"),
                 "no Windows program: scripts/build-windows-program.sh builds it");
        folder_ = std::make_unique<desk::ProgramFolder>();
        QVERIFY(folder_->isValid());
        // The whole deploy folder: the program keeps its files beside itself.
        QCOMPARE(QProcess::execute("cp", {"-a", TRESMON_WINDOWS_DEPLOY "/.", folder_->path()}), 0);
    }

    void cleanup() {
        if (QTest::currentTestFailed()) shoot("failed");
        if (folder_) folder_->write("lanca/stop", {});  // a started test program ends
        if (program_ && program_->state() != QProcess::NotRunning) {
            program_->kill();
            program_->waitForFinished(5000);
        }
        program_.reset();
        wine_.reset();
        display_.reset();
        folder_.reset();
    }

    // Started: the icon in the taskbar's notification area, and no window, no taskbar button.
    void startShowsOnlyTheTrayIcon() {
        start();
        if (QTest::currentTestFailed()) return;
        QVERIFY2(!wine_->trayIcon(1), "more than one icon");
        // The tray window shows to run its loop and hides itself at once; then nothing comes up
        // while the start settles.
        QTRY_VERIFY_WITH_TIMEOUT(wine_->windows().isEmpty(), 10000);
        QElapsedTimer settling;
        settling.start();
        while (settling.elapsed() < 5000) {
            const auto windows = wine_->windows();
            QVERIFY2(windows.isEmpty(), qPrintable("a window came up: " + windows.value(0).title));
            QTest::qWait(500);
        }
        shoot("started");
    }

    // A tour group: six calls of one minute, nobody answering. One check brings all six boxes
    // on screen together, cascaded so each title shows, above other programs' windows, each
    // with a taskbar button of its own (to flash, and to bring it back when something covers
    // it); all six are saved as given.
    void sixCallsOfOneMinuteEachWithItsTaskbarButton_data() {
        QTest::addColumn<int>("dpi");
        QTest::newRow("96 dpi") << 96;
        QTest::newRow("144 dpi") << 144;
    }
    void sixCallsOfOneMinuteEachWithItsTaskbarButton() {
        QFETCH(int, dpi);
        if (dpi != 96) QVERIFY(wine_->setDpi(dpi));
        const QDateTime minute = MinuteWithRoom(kRoom);
        const QStringList rooms{"101", "102", "103", "104", "105", "106"};
        QList<desk::Call> calls;
        for (const QString& room : rooms) calls.append({minute, room});
        QVERIFY(folder_->write("despertar.xml", CallsFile(calls)));
        start();
        if (QTest::currentTestFailed()) return;

        QTRY_VERIFY_WITH_TIMEOUT(wine_->window("Despertar Apto 101"), kTick + 20000);
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        const auto allOnScreen = [&] {
            const auto windows = wine_->windows();
            for (const QString& room : rooms)
                if (IndexOf(windows, "Despertar Apto " + room) < 0) return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(allOnScreen(), 60000);
        QVERIFY2(sinceFirst.elapsed() < kTick - 2000,
                 qPrintable(QStringLiteral("the last box came %1 ms after the first")
                                .arg(sinceFirst.elapsed())));
        const auto screen = wine_->screen();
        QVERIFY(screen);
        const auto windows = wine_->windows();  // one look: each takes a while under Wine
        const auto boxOf = [&](const QString& room) {
            return windows.value(IndexOf(windows, "Despertar Apto " + room));
        };
        for (int i = 0; i < rooms.size(); ++i) {
            const WineDesk::Window box = boxOf(rooms[i]);
            QVERIFY(box.topmost);
            QVERIFY2(screen->contains(box.geometry),
                     qPrintable(QStringLiteral("box %1 off the %2x%3 screen")
                                    .arg(rooms[i])
                                    .arg(screen->width())
                                    .arg(screen->height())));
            if (i > 0) {
                // Below and right of the one before, by a title bar's height or more (the
                // screen's scale decides how many pixels).
                const QPoint step = box.geometry.topLeft() - boxOf(rooms[i - 1]).geometry.topLeft();
                QVERIFY2(step.x() == step.y() && step.y() >= 32 && step.y() <= 64,
                         qPrintable(QStringLiteral("%1,%2").arg(step.x()).arg(step.y())));
            }
        }
        // Beside the start button, one button for each box (the only windows of the desk).
        // Each look runs a Windows program: a deadline on the clock, not on a count of looks.
        const auto buttons = [&] { return wine_->taskbarButtons().size() == 1 + rooms.size(); };
        QVERIFY2(
            QTest::qWaitFor(buttons, 30000),
            qPrintable(QStringLiteral("%1 taskbar buttons").arg(wine_->taskbarButtons().size())));
        QTRY_COMPARE_WITH_TIMEOUT(folder_->read("despertar.xml").count("DesStatus=\"1\""), 6,
                                  30000);
        shoot(QStringLiteral("six-calls-%1dpi").arg(dpi));
    }

    // The editor opened over a call's box: the box stays above it (in Windows' own order of
    // the windows), the editor comes out above every other window, once, and the box is
    // answered by a click on its button while the editor stays open. Wine draws the editor over
    // the box all the same; the clerk's click on the box's taskbar button brings it forward, as
    // it would a box that another program's window covered.
    void theEditorOverABoxBlocksNeither() {
        const QDateTime minute = MinuteWithRoom(kRoom);
        QVERIFY(folder_->write("despertar.xml", CallsFile({{minute, "305"}})));
        start();
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(wine_->window("Despertar Apto 305"), kTick + 20000);

        QVERIFY2(chooseFromTray("d"), "no menu on the tray icon");
        QTRY_VERIFY_WITH_TIMEOUT(wine_->window(kEditorDespertador), 30000);
        QCOMPARE(wine_->count(kEditorDespertador), 1);
        const auto windows = wine_->windows();
        QVERIFY2(IndexOf(windows, "Despertar Apto 305") < IndexOf(windows, kEditorDespertador),
                 "the editor is above the box");
        QVERIFY(windows.value(IndexOf(windows, "Despertar Apto 305")).topmost);
        shoot("editor-over-box");
        // The box's taskbar button: the one beside the start button (the editor has none).
        const QList<QRect> buttons = wine_->taskbarButtons();
        QCOMPARE(buttons.size(), 2);
        display_->click(buttons[1].center());
        QTest::qWait(1200);  // the box's first second, when it takes no key
        std::optional<QPoint> button;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         const auto box = wine_->window("Despertar Apto 305");
                         return box && (button = display_->boxButton(box->geometry));
                     },
                     30000),
                 "no button on the box");
        display_->click(*button);
        QTRY_VERIFY_WITH_TIMEOUT(!wine_->window("Despertar Apto 305"), 30000);
        QVERIFY(wine_->window(kEditorDespertador));
        QTRY_COMPARE_WITH_TIMEOUT(folder_->read("despertar.xml").count("DesStatus=\"1\""), 1,
                                  30000);
    }

    // A second start while one runs ends at once with exit code 0 and adds no icon.
    void secondStartEndsAtOnce() {
        start();
        if (QTest::currentTestFailed()) return;
        QProcess second;
        second.setProcessEnvironment(wine_->environment());
        second.setWorkingDirectory(folder_->path());
        second.start(WineDesk::wine(), {folder_->path("tresmon.exe")});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(program_->state(), QProcess::Running);
        QVERIFY(wine_->trayIcon(0));
        QVERIFY2(!wine_->trayIcon(1), "the second start added an icon");
        QVERIFY(wine_->windows().isEmpty());
    }

    // "&Sair" and the hour's password: the program ends with exit code 0 and its icon goes.
    void exitWithThePasswordEndsWithCodeZero() {
        start();
        if (QTest::currentTestFailed()) return;
        QVERIFY2(chooseFromTray("s"), "no menu on the tray icon");
        QTRY_VERIFY(wine_->window(kSenhaBox));
        shoot("password");
        const auto box = wine_->window(kSenhaBox);
        QVERIFY(box && wine_->keyboardTo(*box));
        // A wrong entry first: the box comes back titled so, its title whole on screen.
        display_->type("errada");
        display_->key("Return");
        const QString wrong = QStringLiteral("Senha incorreta! Supervisor");
        QTRY_VERIFY_WITH_TIMEOUT(wine_->window(wrong), 10000);
        shoot("wrong-password");
        const auto again = wine_->window(wrong);
        QVERIFY(again && wine_->keyboardTo(*again));
        display_->type(PasswordNow());
        display_->key("Return");
        QVERIFY(program_->waitForFinished(20000));
        QCOMPARE(program_->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program_->exitCode(), 0);
        QTRY_VERIFY(!wine_->trayIcon());
    }

    // taskkill without /f sends a close message to every window of the program, the hidden
    // one Qt keeps for the tray icon and the single-instance marker included: nothing ends,
    // the one icon stays, and the next call still rings.
    void closeRequestsFromOutsideEndNothing() {
        const QDateTime minute = MinuteWithRoom(kRoom);
        QVERIFY(folder_->write("despertar.xml", CallsFile({{minute, "305"}})));
        start();
        if (QTest::currentTestFailed()) return;
        QProcess taskkill;
        taskkill.setProcessEnvironment(wine_->environment());
        taskkill.setProcessChannelMode(QProcess::ForwardedChannels);
        taskkill.start(WineDesk::wine(), {"taskkill", "/im", "tresmon.exe"});
        QVERIFY(taskkill.waitForFinished(30000));
        QTest::qWait(3000);  // time for the messages to be handled
        QCOMPARE(program_->state(), QProcess::Running);
        QVERIFY(wine_->trayIcon(0));
        QVERIFY2(!wine_->trayIcon(1), "more than one icon");
        QTRY_VERIFY_WITH_TIMEOUT(wine_->window("Despertar Apto 305"), kTick + 8000);
        QCOMPARE(program_->state(), QProcess::Running);
        shoot("after-taskkill");
    }

    // The boxes that carry calls (an alert, the calls not given while it was closed) stay open
    // under every close from outside: taskkill without /f, and WM_CLOSE sent by another
    // program. The call stays as the ring left it; the clerk's own key answers the box.
    void aCloseFromOutsideClosesNoCallBox() {
        const QDateTime minute = MinuteWithRoom(kRoom);
        QVERIFY(folder_->write("despertar.xml",
                               CallsFile({{minute.addSecs(-120), "101"}, {minute, "305"}})));
        start();
        if (QTest::currentTestFailed()) return;
        const QString naoDados = QStringLiteral("Despertadores não dados");
        QTRY_VERIFY_WITH_TIMEOUT(wine_->window(naoDados), kStart);
        QTRY_VERIFY_WITH_TIMEOUT(wine_->window("Despertar Apto 305"), kTick + 20000);
        QTRY_VERIFY_WITH_TIMEOUT(folder_->read("despertar.xml").contains("DesStatus=\"1\""), 20000);

        QProcess taskkill;
        taskkill.setProcessEnvironment(wine_->environment());
        taskkill.setProcessChannelMode(QProcess::ForwardedChannels);
        taskkill.start(WineDesk::wine(), {"taskkill", "/im", "tresmon.exe"});
        QVERIFY(taskkill.waitForFinished(30000));
        QTest::qWait(3000);  // taskkill posts its messages: time for them to be handled
        QVERIFY(wine_->closeFromOutside("Despertar Apto 305"));  // returns once handled
        QVERIFY(wine_->closeFromOutside(naoDados));
        shoot("after-closes");
        QVERIFY2(wine_->window("Despertar Apto 305"), "the alert was closed from outside");
        QVERIFY2(wine_->window(naoDados), "the missed calls' box was closed from outside");
        QCOMPARE(program_->state(), QProcess::Running);
        const QByteArray file = folder_->read("despertar.xml");
        QCOMPARE(file.count("DesStatus=\"1\""), 1);  // 305 rang; 101 stays pending

        const auto box = wine_->window("Despertar Apto 305");
        QVERIFY(box && wine_->keyboardTo(*box));
        display_->key("Return");
        QTRY_VERIFY_WITH_TIMEOUT(!wine_->window("Despertar Apto 305"), 20000);
        QVERIFY(wine_->window(naoDados));
    }

    // A call rung and answered on Windows: the record has both lines, with the computer's and
    // the user's names as Windows gives them, accents and all.
    void aCallRungAndAnsweredIsInTheRecordWithTheDesksNames() {
        const QDateTime minute = MinuteWithRoom(kRoom);
        QVERIFY(folder_->write("despertar.xml", CallsFile({{minute, "305"}})));
        QProcessEnvironment env = wine_->environment();
        env.insert("USER", QStringLiteral("Recepção"));  // Wine's user name
        env.insert("LOGNAME", QStringLiteral("Recepção"));
        start(env);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(wine_->window("Despertar Apto 305"), kTick + 20000);
        desk::ReadTheBox();
        const auto box = wine_->window("Despertar Apto 305");
        QVERIFY(box && wine_->keyboardTo(*box));
        display_->key("Return");
        QTRY_VERIFY_WITH_TIMEOUT(!wine_->window("Despertar Apto 305"), 20000);
        const QString file =
            QStringLiteral("registro-%1.csv").arg(QDate::currentDate().toString("yyyy-MM"));
        QTRY_VERIFY_WITH_TIMEOUT(folder_->read(file).contains(";atendido;"), 20000);
        const QByteArray bytes = folder_->read(file);
        QVERIFY(
            bytes.startsWith("\xEF\xBB\xBF"
                             "Data e hora;Evento;"));
        QStringList tocou, atendido;
        for (const QString& line : QString::fromUtf8(bytes).split(QStringLiteral("\r\n"))) {
            if (line.contains(";tocou;1;")) tocou = line.split(';');
            if (line.contains(";atendido;1;")) atendido = line.split(';');
        }
        QCOMPARE(tocou.size(), 11);
        QCOMPARE(atendido.size(), 11);
        QCOMPARE(tocou.value(5), QStringLiteral("305"));
        QVERIFY2(!tocou.value(9).isEmpty(), "no computer name");
        QCOMPARE(tocou.value(10), QStringLiteral("Recepção"));
        QCOMPARE(atendido.value(10), QStringLiteral("Recepção"));
        QVERIFY2(atendido.value(8).endsWith(QStringLiteral(" s")), qPrintable(atendido.join(';')));
    }

    // The user logs off: Windows asks every program whether the session may end and then
    // ends it; the program neither asks for the password nor holds the log-off up.
    void theEndOfTheSessionEndsIt() {
        start();
        if (QTest::currentTestFailed()) return;
        QProcess wineboot;
        wineboot.setProcessEnvironment(wine_->environment());
        wineboot.setProcessChannelMode(QProcess::ForwardedChannels);
        wineboot.start(WineDesk::wine(), {"wineboot", "--end-session"});
        QVERIFY(wineboot.waitForFinished(30000));
        QVERIFY(program_->waitForFinished(20000));
        QVERIFY(!wine_->window(kSenhaBox));
    }

    // Another program holds despertar.xml open while the clerk adds calls. Let go within a
    // second or so, the save waits for it and goes through. Held on, the save is refused with
    // the reason after trying for a while, the call stays listed and the fields are cleared;
    // once the file is free, the next call saves them all, the refused one once.
    void aCallAddedWhileAnotherProgramHoldsTheFileIsSavedOnce() {
        QVERIFY(folder_->write("despertar.xml", CallsFile({})));
        start();
        if (QTest::currentTestFailed()) return;
        QVERIFY2(chooseFromTray("d"), "no menu on the tray icon");
        QTRY_VERIFY(wine_->window(kEditorDespertador));

        QProcess briefly;
        holdFile(briefly, "1500");
        if (QTest::currentTestFailed()) return;
        addCallTonight("502");
        QTRY_VERIFY_WITH_TIMEOUT(folder_->read("despertar.xml").contains("DesApto=\"502\""), 10000);
        QVERIFY(!wine_->window("tresmon"));

        QProcess holder;
        holdFile(holder);
        if (QTest::currentTestFailed()) return;
        addCallTonight("503");
        QTRY_VERIFY_WITH_TIMEOUT(wine_->window("tresmon"), 20000);  // the error box
        shoot("file-held");
        QVERIFY(!folder_->read("despertar.xml").contains("503"));

        holder.kill();
        QVERIFY(holder.waitForFinished(10000));
        const auto box = wine_->window("tresmon");
        QVERIFY(box && wine_->keyboardTo(*box));
        display_->key("Return");
        QTRY_VERIFY(!wine_->window("tresmon"));
        addCallTonight("504");
        QTRY_VERIFY_WITH_TIMEOUT(folder_->read("despertar.xml").contains("DesApto=\"504\""), 10000);
        const QByteArray file = folder_->read("despertar.xml");
        QVERIFY2(file.count("DesApto=\"503\"") == 1 && file.count("<ROW ") == 3, file.constData());
        QVERIFY(!wine_->window("tresmon"));
    }

    // Two Windows accounts at one desk: two copies of the program, each in a session (a Wine
    // prefix, with its own server) and on a display of its own, over one folder. A call typed
    // at the first rings at the second too, at its minute, a box on each display; the file
    // keeps both calls, each given, none erased by the other copy's save.
    void twoCopiesInTwoSessionsShareOneFolder() {
        const QDateTime minute = desk::MinuteWithRoom(10).addSecs(120);
        QVERIFY(folder_->write("despertar.xml", CallsFile({{minute, "305"}})));
        start();
        if (QTest::currentTestFailed()) return;
        VirtualDesk otherDisplay(VirtualDesk::NotificationArea::OwnDesktop);
        QVERIFY2(otherDisplay.error().isEmpty(), qPrintable(otherDisplay.error()));
        WineDesk other(otherDisplay, TRESMON_WINE_PREFIX, TRESMON_WINE_LISTER);
        QVERIFY2(other.error().isEmpty(), qPrintable(other.error()));
        QProcess second;
        second.setProcessEnvironment(other.environment());
        second.setWorkingDirectory(folder_->path());
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(WineDesk::wine(), {folder_->path("tresmon.exe")});
        QVERIFY(second.waitForStarted(5000));
        const auto endSecond = qScopeGuard([&] {
            second.kill();
            second.waitForFinished(5000);
        });
        QTRY_VERIFY_WITH_TIMEOUT(other.trayIcon().has_value(), kStart);

        QVERIFY2(chooseFromTray("d"), "no menu on the tray icon");
        QTRY_VERIFY_WITH_TIMEOUT(wine_->window(kEditorDespertador), 60000);
        const auto editor = wine_->window(kEditorDespertador);
        QVERIFY(editor && wine_->keyboardTo(*editor));
        display_->key("Return");
        display_->type(minute.toString(QStringLiteral("HHmm")));
        display_->key("Return");
        display_->type("777");
        display_->key("alt+i");
        QTRY_VERIFY_WITH_TIMEOUT(folder_->read("despertar.xml").contains("DesApto=\"777\""), 60000);
        QVERIFY2(QDateTime::currentDateTime() < minute.addSecs(-15), "typed too late to tell");

        const auto rang = [](const WineDesk& d) {
            return d.window("Despertar Apto 305") && d.window("Despertar Apto 777");
        };
        const qint64 until = QDateTime::currentDateTime().msecsTo(minute) + 90000;
        QVERIFY2(QTest::qWaitFor([&] { return rang(*wine_) && rang(other); }, until),
                 "a copy did not ring both calls");
        shoot("both-rang");
        QTRY_COMPARE_WITH_TIMEOUT(folder_->read("despertar.xml").count("DesStatus=\"1\""), 2,
                                  60000);
        QCOMPARE(folder_->read("despertar.xml").count("<ROW "), 2);
        QCOMPARE(program_->state(), QProcess::Running);
        QCOMPARE(second.state(), QProcess::Running);
    }

    // A batch file that starts the desk's program and ends, listed before one that counts the
    // passes: one copy of the program over two passes, a new one after `taskkill /f`, and no
    // more in the pass after that.
    void aBatchLauncherStartsItsProgramOnce() {
        QVERIFY(QDir(folder_->path()).mkpath("lanca"));
        QVERIFY(QDir(folder_->path()).mkpath("passo"));
        QVERIFY(QFile::copy(TRESMON_WINE_SLEEPER, folder_->path("lanca/prog_bat.exe")));
        QVERIFY(
            folder_->write("lanca/lanca.bat", "@echo off\r\nstart \"\" \"%~dp0prog_bat.exe\"\r\n"));
        QVERIFY(folder_->write("passo/passo.bat", "@echo x>>passes.txt\r\n"));
        QVERIFY(folder_->write(
            "setup.ini", "[EXECUTAVEL]\r\nCAMINHOS=" + WindowsPath("lanca/lanca.bat").toUtf8() +
                             "|" + WindowsPath("passo/passo.bat").toUtf8() + "\r\n"));
        start();
        if (QTest::currentTestFailed()) return;
        const auto starts = [&] { return int(folder_->read("lanca/starts.txt").count('\n')); };
        const auto afterPass = [&](int pass) {
            const auto passes = [&] { return int(folder_->read("passo/passes.txt").count('\n')); };
            QTRY_VERIFY_WITH_TIMEOUT(passes() >= pass, 75000);
            QTest::qWait(3000);  // the program comes a moment after its batch file
            QCOMPARE(passes(), pass);
        };
        afterPass(2);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(starts(), 1);

        QProcess taskkill;
        taskkill.setProcessEnvironment(wine_->environment());
        taskkill.start(WineDesk::wine(), {"taskkill", "/f", "/im", "prog_bat.exe"});
        QVERIFY(taskkill.waitForFinished(30000));
        afterPass(3);
        afterPass(4);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(starts(), 2);
    }

    // setup.ini with a path in the system's code page and a byte that page leaves undefined:
    // the list editor opened and closed (it stores the list on closing) gives every byte back.
    void theListEditorKeepsStoredBytes() {
        const QByteArray ini =
            "[EXECUTAVEL]\r\nCAMINHOS=C:\\Recep\xE7\xE3o\\leitor.exe|"
            "C:\\x\x81y\\z.exe\r\n";
        QVERIFY(folder_->write("setup.ini", ini));
        QFile stored(folder_->path("setup.ini"));
        const QDateTime written = QDateTime::currentDateTime().addDays(-1);
        QVERIFY(stored.open(QIODevice::ReadWrite) &&
                stored.setFileTime(written, QFileDevice::FileModificationTime));
        stored.close();
        start();
        if (QTest::currentTestFailed()) return;
        QVERIFY2(chooseFromTray("l"), "no menu on the tray icon");
        QTRY_VERIFY(wine_->window(kEditorProcessos));
        shoot("list-editor");
        const auto editor = wine_->window(kEditorProcessos);
        QVERIFY(editor && wine_->keyboardTo(*editor));
        display_->key("alt+F4");
        QTRY_VERIFY_WITH_TIMEOUT(!wine_->window(kEditorProcessos), 10000);
        QVERIFY2(QFileInfo(stored).lastModified() > written.addSecs(60), "the list was not stored");
        QCOMPARE(folder_->read("setup.ini"), ini);
    }

    // The day's calls on paper: from the call grid's menu, the day asked, then Qt's print
    // preview of the Windows program (its print module deployed beside it), closed again.
    void theDaysCallsOpenInThePrintPreview() {
        QVERIFY(folder_->write("despertar.xml", CallsFile({})));
        start();
        if (QTest::currentTestFailed()) return;
        QVERIFY2(chooseFromTray("d"), "no menu on the tray icon");
        QTRY_VERIFY(wine_->window(kEditorDespertador));
        addCallTonight("305");
        QTRY_VERIFY_WITH_TIMEOUT(folder_->read("despertar.xml").contains("DesApto=\"305\""), 10000);

        const auto editor = wine_->window(kEditorDespertador);
        QVERIFY(editor && wine_->keyboardTo(*editor));
        display_->rightClick(editor->geometry.center());
        const auto menu = [&]() -> std::optional<WineDesk::Window> {
            const auto windows = wine_->windows();
            if (windows.isEmpty() || !IsMenu(windows.first())) return std::nullopt;
            return windows.first();
        };
        QTRY_VERIFY_WITH_TIMEOUT(menu().has_value(), 10000);
        display_->key("Up");  // the next to last entry
        display_->key("Up");
        display_->key("Return");
        QTRY_VERIFY_WITH_TIMEOUT(wine_->window(kImprimir), 10000);  // the day asked
        const auto asked = wine_->window(kImprimir);
        QVERIFY(asked && wine_->keyboardTo(*asked));
        display_->key("Return");
        const auto preview = [&]() -> std::optional<WineDesk::Window> {
            const auto shown = wine_->window(kImprimir);
            if (!shown || shown->geometry.width() < 400) return std::nullopt;
            return shown;
        };
        QTRY_VERIFY_WITH_TIMEOUT(preview().has_value(), 30000);
        shoot("print-preview");              // "Salvar em PDF…" first in its toolbar, in sight
        QVERIFY(!wine_->window("tresmon"));  // no error box

        // Ctrl+S: the system's file dialog; the PDF written there, in the program's typeface.
        QVERIFY(wine_->keyboardTo(*preview()));
        display_->key("ctrl+s");
        QTRY_VERIFY_WITH_TIMEOUT(wine_->window("Salvar em PDF"), 30000);
        shoot("salvar-em-pdf");
        const auto saveAs = wine_->window("Salvar em PDF");
        QVERIFY(saveAs && wine_->keyboardTo(*saveAs));
        const QString pdf = folder_->path("dia.pdf");
        // The name offered (despertadores-<day>.pdf) selected whole, so the typed path replaces
        // it.
        display_->key("End");
        display_->key("shift+Home");
        display_->type("Z:" + QString(pdf).replace(QLatin1Char('/'), QLatin1Char('\\')));
        display_->key("Return");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pdf).size() > 0, 30000);
        QProcess pdffonts;
        pdffonts.start("pdffonts", {pdf});
        QVERIFY(pdffonts.waitForFinished(30000));
        const QString fonts = QString::fromUtf8(pdffonts.readAllStandardOutput());
        QVERIFY2(fonts.contains("Roboto"), qPrintable(fonts));

        QTRY_VERIFY_WITH_TIMEOUT(!wine_->window("Salvar em PDF"), 20000);
        QVERIFY(wine_->keyboardTo(*preview()));
        display_->key("alt+F4");
        QTRY_VERIFY_WITH_TIMEOUT(!wine_->window(kImprimir), 10000);
        QVERIFY(wine_->window(kEditorDespertador));
    }

private:
    // The screen now, for a person to look at: wine-screenshots/<case>-<what>.png in the build.
    void shoot(const QString& what) const {
        if (!display_) return;
        QDir().mkpath(TRESMON_WINE_SCREENSHOTS);
        display_->screenshot().save(QStringLiteral(TRESMON_WINE_SCREENSHOTS "/%1-%2.png")
                                        .arg(QTest::currentTestFunction(), what));
    }

    void start(const QProcessEnvironment& environment = {}) {
        program_ = std::make_unique<QProcess>();
        program_->setProcessEnvironment(environment.isEmpty() ? wine_->environment() : environment);
        program_->setWorkingDirectory(folder_->path());
        program_->setProcessChannelMode(QProcess::ForwardedChannels);
        program_->start(WineDesk::wine(), {folder_->path("tresmon.exe")});
        QVERIFY(program_->waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(wine_->trayIcon().has_value(), kStart);
    }

    // Starts a program that holds despertar.xml open (for `ms`, or until it is ended) and
    // waits until it does.
    void holdFile(QProcess& holder, const QString& ms = {}) {
        holder.setProcessEnvironment(wine_->environment());
        QStringList args{TRESMON_WINE_HOLDER, WindowsPath("despertar.xml")};
        if (!ms.isEmpty()) args << ms;
        holder.start(WineDesk::wine(), args);
        QVERIFY(holder.waitForStarted(5000));
        QByteArray said;
        QTRY_VERIFY2_WITH_TIMEOUT((said += holder.readAllStandardOutput()).contains("held"),
                                  qPrintable(said + holder.readAllStandardError()), 30000);
    }

    // A file of the program's folder as the Windows program names it.
    QString WindowsPath(const QString& name) const {
        return "Z:" + folder_->path(name).replace('/', '\\');
    }

    // In the open call editor, whose date field has the focus: today at 23:59 (no tick of the
    // test rings it), the room, then "&Incluir" through its access key. Enter moves from field
    // to field.
    void addCallTonight(const QString& room) {
        const auto editor = wine_->window(kEditorDespertador);
        QVERIFY(editor && wine_->keyboardTo(*editor));
        display_->key("Return");
        display_->type("2359");
        display_->key("Return");
        display_->type(room);
        display_->key("alt+i");
    }

    // Right-click on the tray icon, wait for its menu, then press the entry's access key.
    bool chooseFromTray(const QString& key) {
        const auto icon = wine_->trayIcon();
        if (!icon) return false;
        display_->rightClick(*icon);
        const auto menu = [&]() -> std::optional<WineDesk::Window> {
            const auto windows = wine_->windows();
            if (windows.isEmpty() || !IsMenu(windows.first())) return std::nullopt;
            return windows.first();
        };
        if (!QTest::qWaitFor([&] { return menu().has_value(); }, 10000)) return false;
        const auto shown = menu();
        if (!shown || !wine_->keyboardTo(*shown)) return false;
        display_->key(key);
        display_->moveMouse({20, 400});  // off the icon, so no tooltip comes
        return QTest::qWaitFor([&] { return !menu(); }, 10000);
    }

    std::unique_ptr<VirtualDesk> display_;
    std::unique_ptr<WineDesk> wine_;
    std::unique_ptr<desk::ProgramFolder> folder_;
    std::unique_ptr<QProcess> program_;
};

QTEST_GUILESS_MAIN(WineTrayEndToEndTest)
#include "WineTrayEndToEndTest.moc"
