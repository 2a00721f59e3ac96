// Kills a process in the middle of its saves again and again: despertar.xml must always load,
// setup.ini always hold a whole list.
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "support/FakePlatform.h"
#include "wakeup/WakeupTable.h"
#include "watchdog/ExecutableListFile.h"

using namespace wakeup;

// Each test runs a helper program that keeps saving into a temporary folder. It kills the helper
// at a random moment, 100 to 499 ms after its file first appears, and checks what was left, twelve
// times over.
class SaveCrashTest : public QObject {
    Q_OBJECT

private slots:
    void killedMidSaveLeavesALoadableFile() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        platform::FakePlatform fake;
        fake.exePath = dir.filePath("tresmon").toStdString();
        int previousCount = 0;
        for (int round = 0; round < 12; ++round) {
            QProcess saver;
            saver.start(TRESMON_SAVE_LOOP, {dir.path()});
            QVERIFY(saver.waitForStarted(5000));
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("despertar.xml")), 10000);
            QTest::qWait(100 + QRandomGenerator::global()->bounded(400));
            saver.kill();
            QVERIFY(saver.waitForFinished(5000));

            std::unique_ptr<TClientDataSet> cds;
            try {
                // The table must load from whatever the killed save left. Any exception fails the
                // test with its message.
                CriarCDSDespertador(cds, fake);
            } catch (const std::exception& e) {
                QFAIL(e.what());
            }
            // A later round's file never holds fewer rows than the one before.
            QVERIFY(cds->RecordCount() >= previousCount);
            previousCount = cds->RecordCount();
        }
        // At least one round left rows behind.
        QVERIFY(previousCount > 0);
    }

    // The same for the monitored-programs list: setup.ini always holds one whole list.
    void killedMidListSaveLeavesAWholeList() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        platform::FakePlatform fake;
        fake.exePath = dir.filePath("tresmon").toStdString();
        for (int round = 0; round < 12; ++round) {
            QProcess saver;
            saver.start(TRESMON_SAVE_LOOP, {dir.path(), "lista"});
            QVERIFY(saver.waitForStarted(5000));
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("setup.ini")), 10000);
            QTest::qWait(100 + QRandomGenerator::global()->bounded(400));
            saver.kill();
            QVERIFY(saver.waitForFinished(5000));

            const TStringArray list = TFuncao::GetDadosIni(fake);
            // A cut list would show as a size that is not a multiple of 100. Each entry must also
            // be the expected path for its index, so no entry is garbled or out of place.
            QVERIFY2(list.size() % 100 == 0, qPrintable(QString::number(list.size())));
            for (std::size_t i = 0; i < list.size(); ++i)
                QCOMPARE(list[i], "/opt/programas/programa_" + std::to_string(i) + ".exe");
        }
    }
};

// Builds a main that runs the slots without a GUI application.
QTEST_GUILESS_MAIN(SaveCrashTest)
#include "SaveCrashTest.moc"
