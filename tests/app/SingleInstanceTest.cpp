// Starts copies of the real program side by side: exactly one may run per user and display.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "platform/posix/PosixPlatform.h"

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    // Copies the built program into a temporary folder and makes a "run" folder that only the
    // owner can read, write and enter. Every start hands that folder to the program as
    // XDG_RUNTIME_DIR.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        program_ = dir_.filePath("tresmon");
        QVERIFY(QFile::copy(TRESMON_EXECUTABLE, program_));
        QVERIFY(QDir(dir_.path()).mkdir("run"));
        QFile::setPermissions(dir_.filePath("run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Runs after each test function. It kills every copy still running, so the next test starts
    // with no lock holder. Clearing the vector deletes the QProcess objects, which ends the
    // pointers that start() handed out.
    void cleanup() {
        for (auto& p : processes_) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        processes_.clear();
    }

    void aSecondStartEndsAtOnceWithZero() {
        QProcess* first = start();
        // The test waits for the lock rather than for a fixed delay. The second copy must start
        // only once the first holds the lock, or both could race for it.
        QTRY_VERIFY_WITH_TIMEOUT(LockHeld(), 10000);
        QCOMPARE(first->state(), QProcess::Running);
        QProcess* second = start();
        QVERIFY(second->waitForFinished(10000));
        // A refused start still ends normally and with code 0, not as a crash or an error.
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);
    }

    // The lock does not follow the environment: the same user on the same display is refused
    // however the second start names the display or its runtime folder.
    void theEnvironmentDoesNotMakeASecondInstance_data() {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");  // empty: unset
        // An empty value makes the row remove the variable instead of setting it (see the lambda
        // below).
        QTest::newRow("no XDG_RUNTIME_DIR") << "XDG_RUNTIME_DIR"
                                            << "";
        QTest::newRow("another XDG_RUNTIME_DIR") << "XDG_RUNTIME_DIR"
                                                 << "/nonexistent";
        // display_ is ":7" followed by this test's pid. With pid 4242 these rows start the second
        // copy with ":74242.0" and "unix:74242", while the first copy has ":74242".
        QTest::newRow("display with its screen") << "DISPLAY" << display_ + ".0";
        QTest::newRow("display through unix") << "DISPLAY"
                                              << "unix" + display_;
    }
    void theEnvironmentDoesNotMakeASecondInstance() {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QProcess* first = start();
        QTRY_VERIFY_WITH_TIMEOUT(LockHeld(), 10000);
        QCOMPARE(first->state(), QProcess::Running);
        // The lambda captures by reference, which is sound because start() calls it before
        // returning.
        QProcess* second = start([&](QProcessEnvironment& env) {
            if (value.isEmpty())
                env.remove(variable);
            else
                env.insert(variable, value);
        });
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);
    }

    void aMarkerLeftByAKilledInstanceDoesNotBlock() {
        QProcess* crashed = start();
        QTRY_VERIFY_WITH_TIMEOUT(LockHeld(), 10000);
        crashed->kill();  // SIGKILL: no clean-up runs
        QVERIFY(crashed->waitForFinished(5000));
        // After SIGKILL the lock file stays on disk, but the kernel drops the flock with the
        // process. The test waits for that before starting the next copy.
        QTRY_VERIFY(!LockHeld());
        QProcess* next = start();
        QTRY_VERIFY_WITH_TIMEOUT(LockHeld(), 10000);
        QCOMPARE(next->state(), QProcess::Running);
        QProcess* refused = start();
        QVERIFY(refused->waitForFinished(10000));
        QCOMPARE(refused->exitCode(), 0);
    }

    void manySimultaneousStartsLeaveExactlyOne() {
        constexpr int kStarts = 8;
        for (int i = 0; i < kStarts; ++i) start();
        QElapsedTimer clock;
        clock.start();
        while (running() > 1 && clock.elapsed() < 20000) QTest::qWait(50);
        QTRY_VERIFY_WITH_TIMEOUT(LockHeld(), 10000);
        QCOMPARE(running(), 1);
        // Every copy that ended must have been a normal refusal, with exit code 0.
        for (auto& p : processes_) {
            if (p->state() == QProcess::NotRunning) {
                QCOMPARE(p->exitStatus(), QProcess::NormalExit);
                QCOMPARE(p->exitCode(), 0);
            }
        }
    }

private:
    // A display name of this test's own (the offscreen platform ignores it): the lock is per
    // display, so other tests and a running program are left alone.
    QProcess* start(const std::function<void(QProcessEnvironment&)>& change = {}) {
        // processes_ owns each QProcess, so the returned raw pointer stays valid until cleanup().
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform needs no real display. DISPLAY is set only to choose the lock,
        // and removing WAYLAND_DISPLAY leaves DISPLAY as the only display name the program is
        // given.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", dir_.filePath("run"));
        env.insert("DISPLAY", display_);
        env.remove("WAYLAND_DISPLAY");
        // Applied last, so a row can override or remove any of the values above.
        if (change) change(env);
        p->setProcessEnvironment(env);
        p->setProgram(program_);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start();
        const bool started = p->waitForStarted(5000);
        // The process is stored before any failure is reported, so cleanup() still kills it. The
        // pointer is returned even when the start failed.
        processes_.push_back(std::move(p));
        if (!started) QTest::qFail("the program did not start", __FILE__, __LINE__);
        return processes_.back().get();
    }

    // Whether a process holds the instance lock of this test's display: read from the kernel's
    // table of locks, without taking it.
    bool LockHeld() const {
        // This name must match the one the program builds from the same user id and DisplayKey. If
        // the two differ, LockHeld() is always false and the waits time out.
        const std::string path = platform::PosixPlatform().LockFolder() +
                                 "/TFrmGerenciadorExecutaveis-" + std::to_string(::getuid()) + "-" +
                                 platform::DisplayKey(display_.toStdString()) + ".lock";
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return false;
        QFile locks(QStringLiteral("/proc/locks"));
        if (!locks.open(QIODevice::ReadOnly)) return false;
        // /proc/locks names a file as major:minor:inode, so ":" + inode + " " matches the whole
        // inode field. Inode 1234 gives ":1234 ", which does not match inode 12345. The device is
        // not checked.
        const QByteArray inode = ":" + QByteArray::number(qulonglong(st.st_ino)) + " ";
        for (const QByteArray& line : locks.readAll().split('\n'))
            if (line.contains("FLOCK") && line.contains(inode)) return true;
        return false;
    }

    int running() const {
        int n = 0;
        // Copies still starting or already finished are not counted.
        for (const auto& p : processes_) n += p->state() == QProcess::Running;
        return n;
    }

    QTemporaryDir dir_;
    QString program_;
    const QString display_ = QStringLiteral(":7%1").arg(QCoreApplication::applicationPid());
    std::vector<std::unique_ptr<QProcess>> processes_;
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
