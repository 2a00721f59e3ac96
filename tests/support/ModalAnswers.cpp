/*
 * Answers the application's modal widgets in the order the test queued answers with then(). A 5 ms
 * timer polls for the active modal widget, records its title and, for message boxes, its text, and
 * hands each newly seen widget to the next answer. When no answer is left, the box is recorded as
 * unexpected, the test fails and the box is dismissed. A counter shared by every ModalAnswers and
 * HandledHere lets Answering() report whether anything handles boxes now.
 */
#include "support/ModalAnswers.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {
// Living ModalAnswers and HandledHere objects are counted together, so Answering() stays true
// until the last of any overlapping ones ends.
int alive = 0;
}  // namespace

bool ModalAnswers::Answering() {
    return alive > 0;
}

ModalAnswers::HandledHere::HandledHere() {
    ++alive;
}

ModalAnswers::HandledHere::~HandledHere() {
    --alive;
}

ModalAnswers::ModalAnswers() {
    ++alive;
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, &ModalAnswers::poll);
    timer_.start();
}

ModalAnswers::~ModalAnswers() {
    --alive;
    if (!unexpected.isEmpty())
        QTest::qFail(qPrintable("unexpected boxes: " + unexpected.join(QStringLiteral(", "))),
                     __FILE__, __LINE__);
}

ModalAnswers& ModalAnswers::then(Answer answer) {
    answers_.append(std::move(answer));
    return *this;
}

void ModalAnswers::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // last_ is a QPointer and goes null once the answered widget is destroyed. A widget still
    // showing after its answer is skipped rather than answered twice, while a later box is always
    // seen afresh.
    if (modal == nullptr || modal == last_ || !modal->isVisible()) return;
    last_ = modal;
    titles << modal->windowTitle();
    auto* box = qobject_cast<QMessageBox*>(modal);
    texts << (box ? box->text() : QString());
    if (!answers_.isEmpty()) {
        // One answer is used per new box; an answer that leaves its box open is not retried by
        // later polls.
        answers_.takeFirst()(modal);
        return;
    }
    // A box nobody expected: the test fails now, naming it, and the box is closed rather than
    // left to hold the test.
    unexpected << modal->windowTitle();
    QTest::qFail(
        qPrintable(
            QStringLiteral("unexpected box \"%1\": %2").arg(modal->windowTitle(), texts.last())),
        __FILE__, __LINE__);
    if (box && !box->buttons().isEmpty())
        box->buttons().last()->click();
    else if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

ModalAnswers::Answer ModalAnswers::click(int standardButton) {
    return [standardButton](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        QAbstractButton* button =
            box->button(static_cast<QMessageBox::StandardButton>(standardButton));
        QVERIFY(button);
        button->click();
    };
}

ModalAnswers::Answer ModalAnswers::press(int key) {
    return [key](QWidget* w) { QTest::keyClick(w, static_cast<Qt::Key>(key)); };
}

ModalAnswers::Answer ModalAnswers::type(const QString& text) {
    return [text](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>();
        QVERIFY(edit);
        QTest::keyClicks(edit, text);
        auto* buttons = w->findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        buttons->button(QDialogButtonBox::Ok)->click();
    };
}

ModalAnswers::Answer ModalAnswers::cancel() {
    return [](QWidget* w) {
        auto* buttons = w->findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        buttons->button(QDialogButtonBox::Cancel)->click();
    };
}

ModalAnswers::Answer ModalAnswers::closeWindow() {
    return [](QWidget* w) { w->close(); };
}
