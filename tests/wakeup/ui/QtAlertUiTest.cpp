#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "base/ui/CallBox.h"
#include "support/FakePlatform.h"
#include "wakeup/ui/QtAlertUi.h"

namespace {

QMessageBox* Box(const QString& title) {
    for (QMessageBox* box : OpenCallBoxes())
        if (box->isVisible() && box->windowTitle() == title) return box;
    return nullptr;
}

}  // namespace

class QtAlertUiTest : public QObject {
    Q_OBJECT

private slots:
    // Three calls rung at once: their boxes are all on screen without a loop of their own
    // (the call returns at once), cascaded so every title shows, each told shown once; answered
    // in any order, each told once; the desk's attention is called while any waits.
    void boxesOpenAtOnceCascadedAndAnswerEachOnItsOwn() {
        platform::FakePlatform fake;
        QObject owner;
        QList<bool> attention;
        QList<std::uint64_t> shown, answered;
        QtAlertUi ui(fake, &owner,
                     {{},
                      {},
                      [&](bool on) { attention << on; },
                      [&](std::uint64_t id) { shown << id; },
                      [&](std::uint64_t id) { answered << id; },
                      {}});
        QElapsedTimer opening;
        opening.start();
        for (int n = 1; n <= 3; ++n)
            ui.AbrirAlerta(
                n, "Data e Hora: 10/05/24 07:30 Obs.: ", "Despertar Apto " + std::to_string(n));
        QVERIFY2(opening.elapsed() < 5000, "a box held the others back");
        QCOMPARE(OpenCallBoxes().size(), 3);
        QTRY_COMPARE(shown.size(), 3);
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, (QList<std::uint64_t>{1, 2, 3}));
        const QPoint first = Box("Despertar Apto 1")->pos();
        QCOMPARE(Box("Despertar Apto 2")->pos() - first, QPoint(32, 32));
        QCOMPARE(Box("Despertar Apto 3")->pos() - first, QPoint(64, 64));
        for (QMessageBox* box : OpenCallBoxes()) {
            QCOMPARE(box->windowModality(), Qt::NonModal);
            QVERIFY(box->parentWidget() == nullptr);
            QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
        }
        QCOMPARE(attention, QList<bool>{true});

        Box("Despertar Apto 2")->buttons().first()->click();
        Box("Despertar Apto 1")->buttons().first()->click();
        QCOMPARE(answered, (QList<std::uint64_t>{2, 1}));
        QCOMPARE(attention, QList<bool>{true});
        Box("Despertar Apto 3")->buttons().first()->click();
        QCOMPARE(answered, (QList<std::uint64_t>{2, 1, 3}));
        QCOMPARE(attention, (QList<bool>{true, false}));
        QTRY_VERIFY(OpenCallBoxes().isEmpty());
    }

    // While any box waits, the check is asked to look at the clock about every second; no more
    // once the last is answered.
    void waitingBoxesLookAtTheClockUntilTheLastIsAnswered() {
        platform::FakePlatform fake;
        QObject owner;
        int looks = 0;
        QtAlertUi ui(fake, &owner, {{}, {}, {}, {}, {}, [&] { ++looks; }});
        QElapsedTimer open;
        open.start();
        ui.AbrirAlerta(7, "Data e Hora: 10/05/24 07:30 Obs.: ", "Despertar Apto 7");
        ui.AbrirAlerta(8, "Data e Hora: 10/05/24 07:30 Obs.: ", "Despertar Apto 8");
        QTRY_VERIFY(looks >= 2);
        QVERIFY2(open.elapsed() >= 1500, "looked more often than each second");
        QVERIFY2(looks <= 3, "looked once per box, not once for all");
        Box("Despertar Apto 7")->buttons().first()->click();
        const int atFirstAnswer = looks;
        QTRY_VERIFY(looks >= atFirstAnswer + 1);
        Box("Despertar Apto 8")->buttons().first()->click();
        const int atLastAnswer = looks;
        QTest::qWait(1500);
        QCOMPARE(looks, atLastAnswer);
    }

    // The boxes still open go with what opened them (the program's end), told nothing.
    void openBoxesGoWithTheirOwner() {
        platform::FakePlatform fake;
        QObject owner;
        int answered = 0;
        {
            QtAlertUi ui(fake, &owner, {{}, {}, {}, {}, [&](std::uint64_t) { ++answered; }, {}});
            ui.AbrirAlerta(1, "Data e Hora: ", "Despertar Apto 1");
            QCOMPARE(OpenCallBoxes().size(), 1);
        }
        QVERIFY(OpenCallBoxes().isEmpty());
        QCOMPARE(answered, 0);
    }
};

QTEST_MAIN(QtAlertUiTest)
#include "QtAlertUiTest.moc"
