#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "support/FakePlatform.h"
#include "support/ModalAnswers.h"
#include "wakeup/ui/QtAlertUi.h"

namespace {

QMessageBox* Box(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w);
            box && box->isVisible() && box->windowTitle() == title)
            return box;
    return nullptr;
}

}  // namespace

class QtAlertUiTest : public QObject {
    Q_OBJECT

private slots:
    // Unanswered calls' boxes cascade: each opens below and right of the newest one, so every
    // title shows, the third too.
    void unansweredBoxesCascade() {
        ModalAnswers::HandledHere answeredBelow;  // the boxes here are the ones meant
        platform::FakePlatform fake;
        QObject owner;
        QList<bool> attention;
        QtAlertUi ui(
            fake, &owner, [](const std::string&) {}, [](const std::string&) {},
            [&](bool on) { attention << on; });
        QList<QPoint> places;
        std::function<void(int)> open = [&](int n) {
            ui.MsgAtencao(
                "Data e Hora: 10/05/24 07:30 Obs.: ", "Despertar Apto " + std::to_string(n),
                [&, n] {
                    places << Box(QStringLiteral("Despertar Apto %1").arg(n))->pos();
                    if (n < 3) {
                        QTimer::singleShot(0, [&, n] { open(n + 1); });
                        return;
                    }
                    // All three open: answered, newest first, by a click.
                    for (int k = 3; k >= 1; --k)
                        QTimer::singleShot(0, [k] {
                            if (QMessageBox* box = Box(QStringLiteral("Despertar Apto %1").arg(k)))
                                box->buttons().first()->click();
                        });
                },
                {});
        };
        QTimer::singleShot(20000, [] {  // a box left open fails the test instead of holding it
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w)) box->buttons().first()->click();
        });
        open(1);
        QTRY_COMPARE(places.size(), 3);
        QCOMPARE(places[1] - places[0], QPoint(32, 32));
        QCOMPARE(places[2] - places[1], QPoint(32, 32));
        // The desk's attention is called while any of them waits, and let go with the last.
        QTRY_COMPARE(attention, (QList<bool>{true, false}));
    }

    // A waiting box looks at the clock about every second (the check's insisting), and no more
    // once answered.
    void aWaitingBoxLooksAtTheClockUntilAnswered() {
        ModalAnswers::HandledHere answeredBelow;
        platform::FakePlatform fake;
        QObject owner;
        QtAlertUi ui(
            fake, &owner, [](const std::string&) {}, [](const std::string&) {});
        int looks = 0, atAnswer = -1;
        QTimer answer;
        answer.setInterval(50);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (looks < 2) return;
            if (QMessageBox* box = Box(QStringLiteral("Despertar Apto 7"))) {
                atAnswer = looks;
                box->buttons().first()->click();
            }
        });
        answer.start();
        QElapsedTimer open;
        open.start();
        ui.MsgAtencao("Data e Hora: 10/05/24 07:30 Obs.: ", "Despertar Apto 7", {},
                      [&] { ++looks; });
        QVERIFY(atAnswer >= 2);
        QCOMPARE(looks, atAnswer);
        QVERIFY2(open.elapsed() >= 1500, "looked more often than each second");
        for (const QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(w->findChild<QTimer*>(QStringLiteral("tmInsistir")) == nullptr);
    }
};

QTEST_MAIN(QtAlertUiTest)
#include "QtAlertUiTest.moc"
