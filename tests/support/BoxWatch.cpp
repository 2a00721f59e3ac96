// In every widget test: a message box that comes while no ModalAnswers is there to answer it
// fails the test at once, naming its title and text, and is closed, so no test waits out its
// timeout on a box nobody expected.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "support/ModalAnswers.h"

namespace {

void StartBoxWatch() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;  // no boxes
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (ModalAnswers::Answering()) return;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        QTest::qFail(
            qPrintable(
                QStringLiteral("unexpected box \"%1\": %2").arg(box->windowTitle(), box->text())),
            __FILE__, __LINE__);
        if (!box->buttons().isEmpty())
            box->buttons().last()->click();
        else
            box->reject();
    });
    timer->start();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartBoxWatch)
