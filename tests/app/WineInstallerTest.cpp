// The desk's installer, tresmon-setup-<version>.exe, under Wine in a fresh prefix per case:
// installed, run, upgraded, refused while the program runs, and removed, the desk's data files
// kept throughout; and its pages, in Portuguese, for a person to look at.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

#include "support/DeskCalls.h"
#include "support/VirtualDesk.h"
#include "support/WineDesk.h"

namespace {

const QString kSetup = QStringLiteral(TRESMON_WINDOWS_APP "/tresmon-setup-" TRESMON_VERSION ".exe");
const QString kUninstallKey =
    QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tresmon");
const QStringList kDataFiles{"setup.ini", "despertar.xml", "despertar.wav"};

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

class WineInstallerTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY2(QFile::exists(kSetup), "no installer: scripts/build-windows-installer.sh");
        display_ = std::make_unique<VirtualDesk>(VirtualDesk::NotificationArea::OwnDesktop);
        QVERIFY2(display_->error().isEmpty(), qPrintable(display_->error()));
        wine_ = std::make_unique<WineDesk>(*display_, TRESMON_WINE_PREFIX, TRESMON_WINE_LISTER);
        QVERIFY2(wine_->error().isEmpty(), qPrintable(wine_->error()));
    }

    void cleanup() {
        if (program_ && program_->state() != QProcess::NotRunning) {
            program_->kill();
            program_->waitForFinished(5000);
        }
        program_.reset();
        wine_.reset();
        display_.reset();
    }

    // Silent install into C:\Tresmon: the program and its font, the Start-menu and start-at-
    // logon shortcuts to it, the uninstall entry with the version. Silent uninstall: all of it
    // gone, the desk's data files beside it byte for byte.
    void silentInstallAndUninstallKeepTheDesksData() {
        QCOMPARE(install(), 0);
        for (const char* file : {"tresmon.exe", "uninstall.exe", "fonts/Roboto-Regular.ttf",
                                 "fonts/LICENSE-Roboto-Apache-2.0.txt", "platforms/qwindows.dll"})
            QVERIFY2(QFile::exists(installed(file)), file);
        QCOMPARE(Read(installed("tresmon.exe")), Read(TRESMON_WINDOWS_APP "/deploy/tresmon.exe"));
        const QStringList shortcuts = findShortcuts();
        QCOMPARE(shortcuts.size(), 2);  // Start menu, and Startup
        QVERIFY(shortcuts.filter("StartUp", Qt::CaseInsensitive).size() == 1);
        for (const QString& shortcut : shortcuts)
            QVERIFY2(Read(shortcut).contains("C:\\Tresmon\\tresmon.exe"), qPrintable(shortcut));
        const QString entry = registry();
        for (const char* value : {"Tresmon - Gerente de Aplicativos", TRESMON_VERSION,
                                  "C:\\Tresmon\\tresmon.exe", "C:\\Tresmon\\uninstall.exe"})
            QVERIFY2(entry.contains(QLatin1String(value)), qPrintable(entry));
        // Nothing for IT to run by mistake: NSIS's own uninstaller ends at once with 0, so it
        // is no .exe; only uninstall.exe, which waits and tells, is.
        QCOMPARE(QDir(installed("")).entryList({"*.exe"}, QDir::Files),
                 QStringList({"tresmon.exe", "uninstall.exe"}));
        // The file's description as Windows' Properties reads it (UTF-16): "balcão", not
        // "balcÃ£o".
        QVERIFY(Read(installed("tresmon.exe")).contains(QByteArray("b\0a\0l\0c\0\xe3\0o\0", 12)));
        const auto data = writeData();

        // The README's command: it returns once the program is gone, with 0; uninstall.exe
        // itself, which waited, goes a moment after.
        QCOMPARE(wine({"C:\\Tresmon\\uninstall.exe", "/S"}), 0);
        QVERIFY(!QFile::exists(installed("tresmon.exe")));
        QVERIFY(registry().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(installed("uninstall.exe")), 60000);
        QVERIFY(findShortcuts().isEmpty());
        QVERIFY(!QFile::exists(installed("fonts")));
        QCOMPARE(QDir(installed("")).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList({"despertar.wav", "despertar.xml", "setup.ini"}));
        for (const QString& name : kDataFiles) QCOMPARE(Read(installed(name)), data.value(name));
    }

    // IT's /D= in quotes (NSIS takes the rest of the line as the folder): refused with exit
    // code 1, nothing installed anywhere, nothing registered. Typed in a command prompt, as IT
    // would, through a batch file.
    void aQuotedFolderIsRefused() {
        // Wine's Z: is the root of this machine's files.
        const QString setup = "Z:" + QString(kSetup).replace('/', '\\');
        QVERIFY(Write(wine_->prefix() + "/drive_c/instalar.bat",
                      "@\"" + setup.toUtf8() + "\" /S /D=\"C:\\Tres mon\"\r\n"));
        QCOMPARE(wine({"cmd", "/c", "C:\\instalar.bat"}), 1);
        QVERIFY(registry().isEmpty());
        QDirIterator it(wine_->prefix() + "/drive_c", {"tresmon.exe"}, QDir::Files,
                        QDirIterator::Subdirectories);
        QVERIFY2(!it.hasNext(), "installed somewhere");
    }

    // IT's install for every account of the desk, silent (/TODOS, no folder given): into a
    // folder every user may write (C:\ProgramData\Tresmon), the shortcuts in every user's Start
    // menu and Startup, the uninstall entry the machine's. Over this user's own install, that
    // one's program, shortcuts and entry go; its data files stay where they were, and come
    // along only when asked (/MOVERDADOS). Uninstalled silently, the data stays.
    void anInstallForEveryUserOfTheComputer() {
        const QString todos = wine_->prefix() + "/drive_c/ProgramData/Tresmon/";
        const QString machineKey = QString(kUninstallKey).replace("HKCU", "HKLM");
        for (const bool moverDados : {false, true}) {
            qInfo("/MOVERDADOS: %s", moverDados ? "yes" : "no");
            QCOMPARE(install(), 0);  // this user's own, in C:\Tresmon
            const auto data = writeData();
            QStringList args{kSetup, "/S", "/TODOS"};
            if (moverDados) args << "/MOVERDADOS";
            QCOMPARE(wine(args), 0);
            QCOMPARE(Read(todos + "tresmon.exe"), Read(TRESMON_WINDOWS_APP "/deploy/tresmon.exe"));
            QVERIFY(registry().isEmpty());
            QVERIFY2(registry(machineKey).contains("C:\\ProgramData\\Tresmon\\uninstall.exe"),
                     qPrintable(registry(machineKey)));
            QVERIFY2(findShortcuts().isEmpty(), qPrintable(findShortcuts().join(", ")));
            const QStringList forAll = findShortcuts(wine_->prefix() + "/drive_c/ProgramData");
            QCOMPARE(forAll.size(), 2);
            for (const QString& shortcut : forAll)
                QVERIFY(Read(shortcut).contains("C:\\ProgramData\\Tresmon\\tresmon.exe"));
            // The first folder keeps the desk's data, and only that.
            QCOMPARE(QDir(installed("")).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                     QStringList({"despertar.wav", "despertar.xml", "setup.ini"}));
            for (const QString& name : kDataFiles) {
                QCOMPARE(Read(installed(name)), data.value(name));
                QCOMPARE(QFile::exists(todos + name), moverDados);
                if (moverDados) QCOMPARE(Read(todos + name), data.value(name));
            }

            // An upgrade of it, silent, as IT runs it again: in place, for everyone, the data
            // kept.
            QVERIFY(Write(todos + "despertar.xml", "chamadas de todos"));
            QCOMPARE(wine({kSetup, "/S"}), 0);
            QCOMPARE(Read(todos + "despertar.xml"), QByteArray("chamadas de todos"));
            QDirIterator mine(wine_->prefix() + "/drive_c/users", {"tresmon.exe"}, QDir::Files,
                              QDirIterator::Subdirectories);
            QVERIFY2(!mine.hasNext(), "upgraded into this user's own folder");
            QVERIFY(registry().isEmpty());
            QVERIFY(!registry(machineKey).isEmpty());
            QCOMPARE(findShortcuts(wine_->prefix() + "/drive_c/ProgramData").size(), 2);
            QFile::remove(todos + "despertar.xml");
            if (moverDados) QVERIFY(Write(todos + "despertar.xml", data.value("despertar.xml")));

            QCOMPARE(wine({"C:\\ProgramData\\Tresmon\\uninstall.exe", "/S"}), 0);
            QVERIFY(registry(machineKey).isEmpty());
            QVERIFY(findShortcuts(wine_->prefix() + "/drive_c/ProgramData").isEmpty());
            QVERIFY(!QFile::exists(todos + "tresmon.exe"));
            for (const QString& name : kDataFiles)
                if (moverDados) QCOMPARE(Read(todos + name), data.value(name));
            for (const QString& name : kDataFiles) QFile::remove(todos + name);
            for (const QString& name : kDataFiles) QFile::remove(installed(name));
        }
    }

    // An install over an earlier one replaces the program and keeps the data files.
    void anUpgradeReplacesTheProgramAndKeepsTheData() {
        QCOMPARE(install(), 0);
        const auto data = writeData();
        QVERIFY(Write(installed("tresmon.exe"), "an earlier build"));
        QCOMPARE(install(), 0);
        QCOMPARE(Read(installed("tresmon.exe")), Read(TRESMON_WINDOWS_APP "/deploy/tresmon.exe"));
        for (const QString& name : kDataFiles) QCOMPARE(Read(installed(name)), data.value(name));
        QVERIFY(registry().contains(TRESMON_VERSION));
    }

    // An install over an earlier version that shipped files this one no longer has: those go
    // with the upgrade, and the uninstall then leaves nothing but the desk's data files.
    void anUpgradeLeavesNoFileOfTheEarlierVersion() {
        QTemporaryDir earlier;
        QVERIFY(earlier.isValid());
        const QString deploy = earlier.filePath("deploy");
        QCOMPARE(QProcess::execute("cp", {"-a", TRESMON_WINDOWS_APP "/deploy", deploy}), 0);
        QVERIFY(Write(deploy + "/obsoleto.dll", "a library the next version drops"));
        QVERIFY(QDir(deploy).mkpath("velho"));
        QVERIFY(Write(deploy + "/velho/velho.dat", "a folder the next version drops"));
        QProcess build;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DEPLOY", deploy);
        env.insert("VERSION", "0.0.9");
        env.insert("OUTFILE", earlier.filePath("tresmon-setup-0.0.9.exe"));
        build.setProcessEnvironment(env);
        build.setProcessChannelMode(QProcess::ForwardedChannels);
        build.start("bash", {TRESMON_SOURCE_DIR "/scripts/build-windows-installer.sh"});
        QVERIFY(build.waitForFinished(300000) && build.exitCode() == 0);

        QCOMPARE(wine({earlier.filePath("tresmon-setup-0.0.9.exe"), "/S", "/D=C:\\Tresmon"}), 0);
        QVERIFY(QFile::exists(installed("obsoleto.dll")));
        const auto data = writeData();
        QCOMPARE(install(), 0);
        QVERIFY(!QFile::exists(installed("obsoleto.dll")));
        QVERIFY(!QFile::exists(installed("velho")));
        QVERIFY(registry().contains(TRESMON_VERSION));
        QCOMPARE(Read(installed("tresmon.exe")), Read(TRESMON_WINDOWS_APP "/deploy/tresmon.exe"));

        QCOMPARE(wine({"C:\\Tresmon\\uninstall.exe", "/S"}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(
            QDir(installed("")).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
            QStringList({"despertar.wav", "despertar.xml", "setup.ini"}), 60000);
        for (const QString& name : kDataFiles) QCOMPARE(Read(installed(name)), data.value(name));
    }

    // Installed into another folder while a copy is registered (silent, /D= given): the
    // program moves there with the desk's data files, the first folder keeps only those, and
    // the shortcuts and the one uninstall entry name the new folder.
    void installingIntoAnotherFolderMovesTheProgram() {
        QCOMPARE(install(), 0);
        const auto data = writeData();
        QCOMPARE(wine({kSetup, "/S", "/D=C:\\OutraPasta"}), 0);
        const QString other = wine_->prefix() + "/drive_c/OutraPasta/";
        QVERIFY(QFile::exists(other + "tresmon.exe"));
        for (const QString& name : kDataFiles) {
            QCOMPARE(Read(other + name), data.value(name));
            QCOMPARE(Read(installed(name)), data.value(name));  // left where it was, too
        }
        QCOMPARE(QDir(installed("")).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList({"despertar.wav", "despertar.xml", "setup.ini"}));
        QVERIFY(registry().contains("C:\\OutraPasta\\uninstall.exe"));
        for (const QString& shortcut : findShortcuts())
            QVERIFY2(Read(shortcut).contains("C:\\OutraPasta\\tresmon.exe"), qPrintable(shortcut));
    }

    // Started from its shortcut's target, the installed program rings a call and keeps a
    // listed program running. While it runs, neither an install nor an uninstall touches
    // anything: silent, they end with a non-zero code.
    void theInstalledProgramRunsAndCannotBeReplacedWhileItRuns() {
        QCOMPARE(install(), 0);
        const QDateTime minute = desk::MinuteWithRoom(desk::kTick / 1000 + 30);
        QVERIFY(Write(installed("despertar.xml"), desk::CallsFile({{minute, "305"}})));
        QVERIFY(QDir(installed("")).mkdir("vigiado"));
        QVERIFY(QFile::copy(TRESMON_WINE_SLEEPER, installed("vigiado/vigiado.exe")));
        QVERIFY(Write(installed("setup.ini"),
                      "[EXECUTAVEL]\r\nCAMINHOS=C:\\Tresmon\\vigiado\\vigiado.exe\r\n"));
        program_ = std::make_unique<QProcess>();
        program_->setProcessEnvironment(wine_->environment());
        program_->start(WineDesk::wine(), {"C:\\Tresmon\\tresmon.exe"});
        QVERIFY(program_->waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(wine_->trayIcon().has_value(), 40000);
        QTRY_VERIFY_WITH_TIMEOUT(wine_->window("Despertar Apto 305"), desk::kTick + 20000);

        QVERIFY(QFile::remove(installed("fonts/LICENSE-Roboto-Apache-2.0.txt")));
        QCOMPARE(install(), 2);
        QVERIFY2(!QFile::exists(installed("fonts/LICENSE-Roboto-Apache-2.0.txt")),
                 "the refused install wrote files");
        // IT's silent uninstall, as the README gives it and with NSIS's own "_?=": refused
        // with 2, nothing removed.
        QCOMPARE(wine({"C:\\Tresmon\\uninstall.exe", "/S"}), 2);
        QCOMPARE(wine({"C:\\Tresmon\\uninstall.exe", "/S", "_?=C:\\Tresmon"}), 2);
        QVERIFY2(QFile::exists(installed("tresmon.exe")), "the refused uninstall removed files");
        QVERIFY(QFile::exists(installed("uninstall.exe")));
        QVERIFY(!registry().isEmpty());

        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(installed("vigiado/starts.txt")), 40000);
        Write(installed("vigiado/stop"), "");
        QCOMPARE(program_->state(), QProcess::Running);
    }

    // The installer and the uninstaller as a person goes through them: each page in
    // Portuguese, photographed (wine-screenshots/installerPages-*.png), Enter taking the
    // default button; "Iniciar agora" left checked starts the program.
    void installerPages() {
        QProcess setup;
        setup.setProcessEnvironment(wine_->environment());
        setup.start(WineDesk::wine(), {kSetup, "/D=C:\\Tresmon"});
        QVERIFY(setup.waitForStarted(5000));
        answerPages({{"1-boas-vindas", "Bem-vindo ao Instalador"},
                     {"2-quem-usa", "Para todos os usuários deste computador"},
                     {"3-pasta", "Escolha o Local da Instalação"},
                     {"4-componentes", "Escolher Componentes"},
                     {"5-concluido", "Completando a instalação"}},
                    "Return");
        if (QTest::currentTestFailed()) return;
        QVERIFY(setup.waitForFinished(60000));
        QCOMPARE(setup.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(wine_->trayIcon().has_value(), 40000);  // "Iniciar agora"
        shoot("6-programa-iniciado");

        // Again while the program runs: the installer says so and offers to try again.
        QProcess again;
        again.setProcessEnvironment(wine_->environment());
        again.start(WineDesk::wine(), {kSetup});
        QVERIFY(again.waitForStarted(5000));
        answerPages({{"7-em-execucao", "está em execução"}}, "Escape");  // "Cancelar"
        if (QTest::currentTestFailed()) return;
        QVERIFY(again.waitForFinished(30000));
        QVERIFY(QFile::exists(installed("tresmon.exe")));

        // Closed, then removed through its uninstaller's pages.
        QCOMPARE(wine({"taskkill", "/f", "/im", "tresmon.exe"}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!wine_->trayIcon().has_value(), 20000);
        QProcess uninstall;
        uninstall.setProcessEnvironment(wine_->environment());
        uninstall.start(WineDesk::wine(), {"C:\\Tresmon\\uninstall.exe"});
        QVERIFY(uninstall.waitForStarted(5000));
        answerPages({{"8-desinstalar", "Desinstalar o Tresmon"},
                     {"9-desinstalado", "Desinstalação Completa"}},
                    "Return");
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(installed("tresmon.exe")), 30000);
    }

private:
    // For each page of the installer's window, known by a text it shows (a page that is still
    // being worked on may stand still for a moment): photographed once drawn, then answered
    // with `key`.
    void answerPages(const QList<std::pair<QString, QString>>& pages, const QString& key) const {
        for (const auto& [page, shows] : pages) {
            QTRY_VERIFY2_WITH_TIMEOUT(installerPage(shows).has_value(),
                                      qPrintable("no page showing \"" + shows + "\""), 60000);
            settle();
            shoot(page);
            const auto window = installerPage(shows);
            QVERIFY(window && wine_->keyboardTo(*window));
            display_->key(key);
        }
    }
    std::optional<WineDesk::Window> installerPage(const QString& shows) const {
        for (const WineDesk::Window& w : wine_->windows())
            if (w.title.contains("Tresmon") &&
                std::any_of(w.texts.begin(), w.texts.end(),
                            [&](const QString& text) { return text.contains(shows); }))
                return w;
        return std::nullopt;
    }
    int wine(const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(wine_->environment());
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(WineDesk::wine(), args);
        if (!p.waitForFinished(120000)) return -1;
        return p.exitCode();
    }
    int install() const { return wine({kSetup, "/S", "/D=C:\\Tresmon"}); }
    QString installed(const QString& name) const {
        return wine_->prefix() + "/drive_c/Tresmon/" + name;
    }
    QStringList findShortcuts(const QString& under = {}) const {
        QStringList found;
        QDirIterator it(under.isEmpty() ? wine_->prefix() + "/drive_c/users" : under,
                        {"Tresmon.lnk"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) found << it.next();
        return found;
    }
    // The uninstall entry as `reg query` prints it; empty when there is none.
    QString registry(const QString& key = kUninstallKey) const {
        QProcess p;
        p.setProcessEnvironment(wine_->environment());
        p.start(WineDesk::wine(), {"reg", "query", key});
        p.waitForFinished(60000);
        return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
    }
    // The desk's three data files beside the program, with bytes of their own.
    QMap<QString, QByteArray> writeData() const {
        QMap<QString, QByteArray> data;
        for (const QString& name : kDataFiles) {
            data[name] = "dados do balc\xe3o: " + name.toLatin1() + "\r\n";
            Write(installed(name), data[name]);
        }
        return data;
    }
    // Waits until the screen stops changing: a page is drawn.
    void settle() const {
        QImage last = display_->screenshot();
        for (int i = 0; i < 40; ++i) {
            QTest::qWait(250);
            QImage now = display_->screenshot();
            if (now == last) return;
            last = now;
        }
    }
    void shoot(const QString& what) const {
        QDir().mkpath(TRESMON_WINE_SCREENSHOTS);
        display_->screenshot().save(QStringLiteral(TRESMON_WINE_SCREENSHOTS "/%1-%2.png")
                                        .arg(QTest::currentTestFunction(), what));
    }

    std::unique_ptr<VirtualDesk> display_;
    std::unique_ptr<WineDesk> wine_;
    std::unique_ptr<QProcess> program_;
};

QTEST_GUILESS_MAIN(WineInstallerTest)
#include "WineInstallerTest.moc"
