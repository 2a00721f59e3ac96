// The real program's watchdog over launchers: each listed entry is started once however it hands
// over to its program, again once its program is killed, and never for a program of another
// user; a listed link re-pointed between passes starts what it points at now, once.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "support/DeskCalls.h"
#include "support/ProgramCopy.h"
#include "support/VirtualDesk.h"

namespace {

// One listed entry: the file the list names, and the program whose starts are counted (each
// start adds a line to starts.txt in the row's folder).
struct Row {
    QString name;
    QString entry;    // listed, relative to the row's folder
    QString program;  // what is killed, relative to the row's folder
    QByteArray script;
};

QString Output(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace

class LaunchersEndToEndTest : public QObject {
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
        for (const QString& row :
             QDir(folder_->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            folder_->write(row + "/stop", {});
        if (other_) QFile(other_->filePath("stop")).open(QIODevice::WriteOnly);
        for (QProcess* p : {program_.get(), byHand_.get(), otherUsers_.get()}) {
            if (p && p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        // What the program started may not have seen its stop file yet: nothing started from the
        // test's folder outlives it (a script polling a folder that is gone would run on).
        if (folder_) killOwn(folder_->path());
        program_.reset();
        byHand_.reset();
        otherUsers_.reset();
        other_.reset();
        desk_.reset();
        folder_.reset();
    }

    // Rows, all in one list, each watched over four passes of the real 30 s check:
    //  - exec: a script that execs its program;
    //  - fundo: a script that starts its program in the background and ends;
    //  - leitor: a script the clerk started by hand with a relative path, before the program;
    //  - outro: a program of this name runs for another user, from that user's folder.
    // Each is started once in the first pass, not again in the second, once more in the pass
    // after its program is killed, and not again in the pass after that. A script that ends at
    // once, listed last, counts the passes.
    void eachLauncherIsStartedOnceAndAgainAfterAKill() {
        const QString sleeper = QStringLiteral(TRESMON_SLEEPER);
        QList<Row> rows{
            {"exec", "exec.sh", "prog_exec", "#!/bin/sh\nexec \"$(dirname \"$0\")/prog_exec\"\n"},
            {"fundo", "fundo.sh", "prog_fundo", "#!/bin/sh\n\"$(dirname \"$0\")/prog_fundo\" &\n"},
            {"leitor", "leitor.sh", "leitor.sh",
             "#!/bin/sh\necho started >> starts.txt\n"
             "while [ ! -e stop ]; do sleep 0.2; done\n"},
        };
        // ligacao: a link to a program outside every listed folder, pointed at another program
        // (outside too) while the passes run: each pass asks afresh what it runs.
        rows.append({"ligacao", "lnk", "lnk", {}});
        const bool root = Output("id", {"-u"}) == "0";
        if (root)
            rows.append({"outro", "prog_outro", "prog_outro", {}});
        else
            qWarning(
                "Row \"outro\" skipped: a second user's process needs the test to run as root");

        QByteArray list;
        for (const Row& row : rows) {
            QVERIFY(QDir(folder_->path()).mkdir(row.name));
            const QString dir = folder_->path(row.name) + "/";
            if (!row.script.isEmpty())
                QVERIFY(folder_->write(row.name + "/" + row.entry, row.script));
            if (row.name == "ligacao") {
                QVERIFY(QDir().mkpath(folder_->path("alvos/a")));
                QVERIFY(QDir().mkpath(folder_->path("alvos/b")));
                QVERIFY(QFile::copy(sleeper, folder_->path("alvos/a/prog_ligacao")));
                QVERIFY(QFile::copy(sleeper, folder_->path("alvos/b/outro_nome")));
                QVERIFY(QFile::link(folder_->path("alvos/a/prog_ligacao"), dir + row.entry));
                list += (dir + row.entry).toUtf8() + "|";
                continue;
            }
            if (row.program != row.entry) QVERIFY(QFile::copy(sleeper, dir + row.program));
            if (row.script.isEmpty()) QVERIFY(QFile::copy(sleeper, dir + row.entry));
            QVERIFY(QFile::setPermissions(dir + row.entry, QFile::ReadOwner | QFile::WriteOwner |
                                                               QFile::ExeOwner | QFile::ExeGroup |
                                                               QFile::ExeOther | QFile::ReadOther));
            list += (dir + row.entry).toUtf8() + "|";
        }
        QVERIFY(QDir(folder_->path()).mkdir("passo"));
        QVERIFY(folder_->write("passo/passo.sh", "#!/bin/sh\necho x >> passes.txt\n"));
        QVERIFY(QFile::setPermissions(folder_->path("passo/passo.sh"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        list += folder_->path("passo/passo.sh").toUtf8();
        QVERIFY(folder_->write("setup.ini", "[EXECUTAVEL]\r\nCAMINHOS=" + list + "\r\n"));

        // Started by hand, as a clerk types it in a terminal in that folder.
        byHand_ = std::make_unique<QProcess>();
        byHand_->setWorkingDirectory(folder_->path("leitor"));
        byHand_->start("/bin/sh", {"./leitor.sh"});
        QVERIFY(byHand_->waitForStarted(5000));
        QTRY_COMPARE(starts("leitor"), 1);
        if (root) startForAnotherUser();
        if (QTest::currentTestFailed()) return;

        start();
        if (QTest::currentTestFailed()) return;
        const auto afterPass = [&](int pass) {
            QTRY_VERIFY_WITH_TIMEOUT(passes() >= pass, 75000);
            QTest::qWait(2000);  // a launcher's program comes a moment after the launcher
            QCOMPARE(passes(), pass);
        };
        afterPass(2);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(startCounts(rows), expected(rows, 1));
        if (root) QCOMPARE(otherUsers_->state(), QProcess::Running);

        QVERIFY(QFile::remove(folder_->path("ligacao/lnk")));
        QVERIFY(QFile::link(folder_->path("alvos/b/outro_nome"), folder_->path("ligacao/lnk")));
        byHand_->kill();
        for (const Row& row : rows) killOwn(folder_->path(row.name + "/" + row.program));
        afterPass(3);
        afterPass(4);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(startCounts(rows), expected(rows, 2));
    }

private:
    void start() {
        program_ = std::make_unique<QProcess>();
        program_->setProcessEnvironment(desk_->environment());
        program_->setWorkingDirectory(folder_->path());
        program_->setProcessChannelMode(QProcess::ForwardedChannels);
        program_->start(folder_->path("tresmon"), {});
        QVERIFY(program_->waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(desk_->trayIcon().has_value(), 10000);
    }

    // A copy of the test's sleeper under the listed program's name, in another user's folder,
    // run by an ordinary user id that is not this one.
    void startForAnotherUser() {
        other_ = std::make_unique<QTemporaryDir>();
        QVERIFY(other_->isValid());
        QVERIFY(QFile::copy(TRESMON_SLEEPER, other_->filePath("prog_outro")));
        const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                         QFile::WriteOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(other_->path(), all));
        QVERIFY(QFile::setPermissions(other_->filePath("prog_outro"), all));
        otherUsers_ = std::make_unique<QProcess>();
        otherUsers_->setWorkingDirectory(other_->path());
        otherUsers_->start("setpriv", {"--reuid=4321", "--regid=4321", "--clear-groups",
                                       other_->filePath("prog_outro")});
        QVERIFY(otherUsers_->waitForStarted(5000));
        QTRY_VERIFY(QFile::exists(other_->filePath("starts.txt")));
    }

    // Ends this user's processes started from `path` (or from within it, when it is a folder)
    // at once, as a crash would.
    static void killOwn(const QString& path) {
        QProcess::execute("pkill", {"-KILL", "-U", Output("id", {"-u"}), "-f",
                                    "^(/bin/sh )?" + QRegularExpression::escape(path)});
    }

    // "row=starts" for every row, so a failure names each row that went wrong.
    QString startCounts(const QList<Row>& rows) const {
        QStringList counts;
        for (const Row& row : rows) counts << row.name + "=" + QString::number(starts(row.name));
        return counts.join(' ');
    }
    static QString expected(const QList<Row>& rows, int starts) {
        QStringList counts;
        for (const Row& row : rows) counts << row.name + "=" + QString::number(starts);
        return counts.join(' ');
    }

    int starts(const QString& row) const {
        return int(folder_->read(row + "/starts.txt").count('\n'));
    }
    int passes() const { return int(folder_->read("passo/passes.txt").count('\n')); }

    std::unique_ptr<VirtualDesk> desk_;
    std::unique_ptr<desk::ProgramFolder> folder_;
    std::unique_ptr<QTemporaryDir> other_;
    std::unique_ptr<QProcess> program_;
    std::unique_ptr<QProcess> byHand_;
    std::unique_ptr<QProcess> otherUsers_;
};

QTEST_GUILESS_MAIN(LaunchersEndToEndTest)
#include "LaunchersEndToEndTest.moc"
