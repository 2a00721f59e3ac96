/*
 * Tests of the program's message boxes under Qt Test. Most cases queue a handler on ModalAnswers
 * that gets the modal box as a widget, checks its icon and buttons, and answers it by a click, a
 * key or a close. The case then calls the box function (TFuncao::MsgConfirma, MsgAtencao,
 * RunGuarded) and compares its result and the titles and texts ModalAnswers recorded. The call-box
 * cases open boxes through AvisoDeDespertadores or OpenCallBox instead, and reach them through
 * OpenCallBoxes. They check that such a box ignores an early key, sits beside modal windows
 * without blocking them, and runs its callback when answered.
 */
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include "base/ui/CallBox.h"
#include "base/ui/ErrorBox.h"
#include "base/ui/uFuncaoMsg.h"
#include "support/ModalAnswers.h"

class MsgBoxesTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a focus, a key and a button as ints, with 0 for none; the handler applies
    // them in that order. The Escape row pairs the key with a later click on No, so the handler
    // can see the key left the box open before the click answers it.
    void msgConfirma_data() {
        QTest::addColumn<int>("focus");   // button given the focus first, 0 for none
        QTest::addColumn<int>("key");     // key pressed on the focused widget, 0 for none
        QTest::addColumn<int>("button");  // clicked afterwards, 0 for none
        QTest::addColumn<bool>("expected");
        QTest::newRow("Yes button") << 0 << 0 << int(QMessageBox::Yes) << true;
        QTest::newRow("No button") << 0 << 0 << int(QMessageBox::No) << false;
        QTest::newRow("Enter on a fresh box") << 0 << int(Qt::Key_Return) << 0 << true;
        QTest::newRow("Enter with the focus on No")
            << int(QMessageBox::No) << int(Qt::Key_Return) << 0 << false;
        QTest::newRow("Escape does nothing")
            << 0 << int(Qt::Key_Escape) << int(QMessageBox::No) << false;
    }
    void msgConfirma() {
        QFETCH(int, focus);
        QFETCH(int, key);
        QFETCH(int, button);
        QFETCH(bool, expected);
        ModalAnswers answers;
        answers.then([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            QCOMPARE(box->icon(), QMessageBox::Question);
            // Yes being the default button is what lets a bare Enter on a fresh box return true.
            QVERIFY(box->defaultButton() == box->button(QMessageBox::Yes));
            QWidget* target = box;
            // With a focus given, the key goes to that button rather than the box, so Enter on No
            // answers No despite the default.
            if (focus != 0) {
                target = box->button(QMessageBox::StandardButton(focus));
                target->setFocus();
            }
            if (key != 0) QTest::keyClick(target, Qt::Key(key));
            // A row with a button checks the box is still shown before clicking, so a key that
            // closed it fails here instead of clicking a hidden button.
            if (button != 0) {
                QVERIFY2(box->isVisible(), "the key alone must not have closed the box");
                box->button(QMessageBox::StandardButton(button))->click();
            }
        });
        // MsgConfirma returns only once the queued handler has answered the box; Yes gives true
        // and No gives false.
        QCOMPARE(TFuncao::MsgConfirma("Deseja realmente excluir o registro selecionado?"),
                 expected);
        // Exactly one box must have opened, with this title, whatever way it was answered.
        QCOMPARE(answers.titles, QStringList{QStringLiteral("Confirmação!")});
        QCOMPARE(answers.texts.first(),
                 QStringLiteral("Deseja realmente excluir o registro selecionado?"));
    }

    // A close request is refused while the question shows: the box stays visible, so Yes must
    // still be clicked to end the call.
    void msgConfirmaIgnoresTheCloseButton() {
        ModalAnswers answers;
        answers.then([](QWidget* w) {
            w->close();
            QVERIFY(w->isVisible());
            qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click();
        });
        QVERIFY(TFuncao::MsgConfirma("?"));
    }

    // how: 0 clicks OK, 1 presses Enter, 2 presses Escape, any other value closes the box.
    void msgAtencao_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("OK") << 0;
        QTest::newRow("Enter") << 1;
        QTest::newRow("Escape") << 2;
        QTest::newRow("close button") << 3;
    }
    void msgAtencao() {
        QFETCH(int, how);
        ModalAnswers answers;
        answers.then([how](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            QCOMPARE(box->icon(), QMessageBox::Warning);
            switch (how) {
                case 0:
                    box->button(QMessageBox::Ok)->click();
                    break;
                case 1:
                    QTest::keyClick(box, Qt::Key_Return);
                    break;
                case 2:
                    QTest::keyClick(box, Qt::Key_Escape);
                    break;
                default:
                    box->close();
                    break;
            }
        });
        TFuncao::MsgAtencao("Informe uma data ou horário maior ou igual ao atual!", "Atenção!");
        // A count of 0 shows the queued handler was used, so the box opened and each way of
        // answering ended it.
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(answers.titles, QStringList{QStringLiteral("Atenção!")});
    }

    // A box that carries calls takes no key in its first second: one Enter typed then, at a
    // clerk's pace (nothing held, nothing before it), closes nothing; the same Enter once the
    // second has passed answers it. The key's times are the window system's, set here.
    void aCallBoxTakesNoKeyInItsFirstSecond() {
        TFuncao::AvisoDeDespertadores("Estes despertadores venceram com o programa fechado:",
                                      "Despertadores não dados");
        QCOMPARE(OpenCallBoxes().size(), 1);
        // The QPointer turns null if the box is deleted once answered, so every later use tests it
        // first.
        QPointer<QMessageBox> box = OpenCallBoxes().first();
        QElapsedTimer shown;
        shown.start();  // it was shown on its way out
        QVERIFY(box->isVisible());
        // Press and release go straight to the focused widget (or the box), 80 ms apart, with the
        // timestamps given. The second Enter is stamped 1400 ms after the first, past a full
        // second.
        const auto enter = [&box](ulong at) {
            QWidget* target = box->focusWidget() ? box->focusWidget() : box.data();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            press.setTimestamp(at);
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            release.setTimestamp(at + 80);
            QApplication::sendEvent(target, &release);
        };
        enter(100000);
        // The first-second check means something only if the first Enter went in within 500 ms of
        // the box showing.
        const bool early = shown.elapsed() < 500;
        // 700 ms plus the 600 ms below makes 1300 ms on the wall clock before the second Enter.
        QTest::qWait(700);  // longer than a tap takes to be acted on
        const bool stayed = box && box->isVisible();
        QTest::qWait(600);  // the first second is over
        if (box) enter(101400);
        const bool answeredByKey =
            QTest::qWaitFor([&box] { return !box || !box->isVisible(); }, 5000);
        // A box the key did not answer is closed through OK, so no call box outlives the case.
        if (box && box->isVisible()) box->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(OpenCallBoxes().isEmpty());
        // The skip comes only after cleanup, so a slow start still leaves no box open.
        if (!early) QSKIP("the box's first half second had passed before a key could be typed");
        QVERIFY2(stayed, "an Enter in the box's first second closed it");
        QVERIFY2(answeredByKey, "an Enter after the first second did not answer the box");
    }

    // Boxes that carry calls open beside a modal window that was open before them (the
    // editor) and one that opens over that (a question): each is answered by a click on its
    // button, oldest first, while both modal windows stay open and usable.
    void callBoxesAnswerBesideModalWindows() {
        ModalAnswers::HandledHere answeredHere;  // the question is answered below
        QWidget root;
        root.resize(200, 100);
        root.show();
        QDialog editor(&root);
        editor.setWindowTitle(QStringLiteral("Despertador"));
        editor.resize(300, 200);
        editor.open();  // window-modal, as the editor runs
        QStringList answered;
        // Three call boxes open after the window-modal editor; each callback appends its room to
        // `answered`.
        for (const QString& apto :
             {QStringLiteral("305"), QStringLiteral("410"), QStringLiteral("512")})
            OpenCallBox(new QMessageBox(QMessageBox::Warning, "Despertar Apto " + apto,
                                        QStringLiteral("Data e Hora: "), QMessageBox::Ok),
                        [&answered, apto] { answered << apto; });
        // The question belongs to the editor and is opened with open(), so the test goes on while
        // it shows.
        QMessageBox question(QMessageBox::Question, QStringLiteral("Confirmação!"),
                             QStringLiteral("?"), QMessageBox::Yes | QMessageBox::No, &editor);
        question.open();
        // Through the window system, as a clerk's click, which a blocked window never gets.
        for (QMessageBox* box : OpenCallBoxes()) {
            QVERIFY(QTest::qWaitForWindowExposed(box));
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        }
        // The rooms must come back in the order the boxes were clicked, which is OpenCallBoxes'
        // order.
        QTRY_COMPARE(answered, (QStringList{"305", "410", "512"}));
        // Both modal windows must still be shown after the call boxes are gone.
        QVERIFY(question.isVisible());
        QVERIFY(editor.isVisible());
        QTest::mouseClick(question.button(QMessageBox::No), Qt::LeftButton);
        QTRY_VERIFY(!question.isVisible());
        QTRY_VERIFY(OpenCallBoxes().isEmpty());
    }

    // The same the other way: a call box open, the editor still takes the clerk's clicks.
    void aCallBoxBlocksNoOtherWindow() {
        QWidget root;
        root.show();
        QDialog editor(&root);
        auto* button = new QPushButton(QStringLiteral("&Incluir"), &editor);
        int clicks = 0;
        // The counter shows whether the editor's button really took the click while a call box was
        // open.
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        editor.open();
        bool answered = false;
        OpenCallBox(new QMessageBox(QMessageBox::Warning, QStringLiteral("Despertar Apto 305"),
                                    QStringLiteral("Data e Hora: "), QMessageBox::Ok),
                    [&answered] { answered = true; });
        QVERIFY(QTest::qWaitForWindowExposed(OpenCallBoxes().value(0)));
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(clicks, 1);
        // The click on the editor must not have answered the call box.
        QVERIFY(!answered);
        OpenCallBoxes().value(0)->button(QMessageBox::Ok)->click();
        // Without a wait, the callback must have run during the click itself.
        QVERIFY(answered);
        editor.reject();
    }

    // A 10 ms timer must tick at least three times while the handler waits inside the box, so the
    // box's event loop keeps timers running.
    void timersKeepRunningUnderABox() {
        int ticks = 0;
        QTimer timer;
        timer.setInterval(10);
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start();
        ModalAnswers answers;
        answers.then([&](QWidget* w) {
            QTRY_VERIFY(ticks >= 3);
            qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
        });
        TFuncao::MsgAtencao("texto", "título");
    }

    // A text without a closing full stop gets one; a text that already ends with one is shown
    // unchanged.
    void errorBoxAddsAFullStopAndUsesTheApplicationTitle_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "Unable to write to /x/setup.ini"
                               << "Unable to write to /x/setup.ini.";
        QTest::newRow("already ends with a stop") << "Falhou."
                                                  << "Falhou.";
    }
    void errorBoxAddsAFullStopAndUsesTheApplicationTitle() {
        QFETCH(QString, error);
        QFETCH(QString, shown);
        ModalAnswers answers;
        answers.then([](QWidget* w) {
            QCOMPARE(qobject_cast<QMessageBox*>(w)->icon(), QMessageBox::Critical);
            // click returns a handler, which is called at once on the same box.
            ModalAnswers::click(QMessageBox::Ok)(w);
        });
        // RunGuarded catches the runtime_error and shows its text in a Critical box titled with
        // the application's display name.
        RunGuarded([&] { throw std::runtime_error(error.toStdString()); });
        QCOMPARE(answers.texts, QStringList{shown});
        QCOMPARE(answers.titles, QStringList{QApplication::applicationDisplayName()});
    }
};

QTEST_MAIN(MsgBoxesTest)
#include "MsgBoxesTest.moc"
