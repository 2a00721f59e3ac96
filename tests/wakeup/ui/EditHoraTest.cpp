/*
 * Drives TEditHora, a time field, inside a shown window next to a plain QLineEdit that takes the
 * focus away from it. The field starts at 09:53:48, and a typed time is taken in only when the
 * field is left. Only the hours and minutes change, so every expected time keeps the 48 seconds. A
 * time out of range brings up an "Erro" box, answered through ModalAnswers, and the focus returns
 * to the field.
 */
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>
#include <optional>

#include "base/Formats.h"
#include "support/FreshFormats.h"
#include "support/ModalAnswers.h"
#include "wakeup/ui/EditHora.h"

namespace {

const TDateTime k095348 = EncodeTime(9, 53, 48, 0);

}  // namespace

class EditHoraTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        formats_.emplace();
        window_ = new QWidget;
        auto* layout = new QVBoxLayout(window_);
        field_ = new TEditHora(window_);
        other_ = new QLineEdit(window_);
        layout->addWidget(field_);
        layout->addWidget(other_);
        field_->SetafHora(k095348);
        window_->show();
        // Qt delivers focus-in and focus-out events only within the active window, and leaving the
        // field is what these tests drive, so the window must be active before each test.
        QApplication::setActiveWindow(window_);
        QVERIFY(QTest::qWaitForWindowActive(window_));
    }
    void cleanup() {
        // The window deletes its child field and line edit along with itself.
        delete window_;
        formats_.reset();
    }

    void leavingTheField_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("hora");
        QTest::addColumn<bool>("refused");
        QTest::newRow("all blank") << ""
                                   << "09:53" << k095348 << false;
        // Blanks take the digit shown before in their place: "1 :3 " over 09:53 keeps the 9 and
        // the 3, which gives 19:33.
        QTest::newRow("first digits only") << "1 :3 "
                                           << "19:33" << EncodeTime(19, 33, 48, 0) << false;
        QTest::newRow("23:59") << "23:59"
                               << "23:59" << EncodeTime(23, 59, 48, 0) << false;
        // A refused time stays in the text as it was typed, while Hora() keeps the last accepted
        // value.
        QTest::newRow("24:00") << "24:00"
                               << "24:00" << k095348 << true;
        QTest::newRow("12:60") << "12:60"
                               << "12:60" << k095348 << true;
    }
    void leavingTheField() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, hora);
        QFETCH(bool, refused);
        field_->setFocus();
        field_->setText(typed);
        QCOMPARE(field_->Hora(), k095348);  // the text alone changes nothing
        ModalAnswers answers;
        // An OK answer is queued only when a box is expected, and pending() at zero shows that the
        // answer was used.
        if (refused) answers.then(ModalAnswers::click(QMessageBox::Ok));
        other_->setFocus();
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(answers.titles, refused ? QStringList{"Erro"} : QStringList{});
        if (refused) QCOMPARE(answers.texts, QStringList{"Hora inválida."});
        QCOMPARE(field_->displayText(), shown);
        QCOMPARE(field_->Hora(), hora);
        // Polled with QTRY so the event loop can run while the focus settles, either back on the
        // field or on the other widget.
        QTRY_COMPARE(field_->hasFocus(), refused);
    }

    // Keys as a clerk types them into the field as it stands ("" blank, or the time the editor
    // shows), then the field is left: "→" is the right arrow key.
    void typedKeys_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("hora");
        QTest::newRow("1:30 in a blank field") << ""
                                               << "1:30"
                                               << "01:30" << EncodeTime(1, 30, 48, 0);
        // The keys overwrite the shown time from its first digit, so 1 followed by a colon gives
        // hour 01, whatever was there before.
        QTest::newRow("1:30 over the shown time") << "16:13"
                                                  << "1:30"
                                                  << "01:30" << EncodeTime(1, 30, 48, 0);
        QTest::newRow("2:15") << ""
                              << "2:15"
                              << "02:15" << EncodeTime(2, 15, 48, 0);
        QTest::newRow("12:15, the colon passed over") << ""
                                                      << "12:15"
                                                      << "12:15" << EncodeTime(12, 15, 48, 0);
        QTest::newRow("1215") << ""
                              << "1215"
                              << "12:15" << EncodeTime(12, 15, 48, 0);
        // An hour alone is that full hour: no minutes nobody typed.
        QTest::newRow("9: and no minutes") << ""
                                           << "9:"
                                           << "09:00" << EncodeTime(9, 0, 48, 0);
        QTest::newRow("6 alone") << ""
                                 << "6"
                                 << "06:00" << EncodeTime(6, 0, 48, 0);
        QTest::newRow("19 alone") << ""
                                  << "19"
                                  << "19:00" << EncodeTime(19, 0, 48, 0);
        // Three digits read as one hour digit and two minute digits, so 730 becomes 07:30, just as
        // 7h30 does.
        QTest::newRow("730") << ""
                             << "730"
                             << "07:30" << EncodeTime(7, 30, 48, 0);
        QTest::newRow("7h30") << ""
                              << "7h30"
                              << "07:30" << EncodeTime(7, 30, 48, 0);
        QTest::newRow("7h") << ""
                            << "7h"
                            << "07:00" << EncodeTime(7, 0, 48, 0);
        QTest::newRow("12h15") << ""
                               << "12h15"
                               << "12:15" << EncodeTime(12, 15, 48, 0);
        // The right arrow skips the second hour digit, and as with "1 :3 " above, the skipped
        // place is filled from 09:53.
        QTest::newRow("1, skipped, 3: completed") << ""
                                                  << "1→3"
                                                  << "19:33" << EncodeTime(19, 33, 48, 0);
        QTest::newRow("nothing typed") << ""
                                       << ""
                                       << "09:53" << k095348;
    }
    void typedKeys() {
        QFETCH(QString, before);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(double, hora);
        other_->setFocus();
        field_->setText(before);
        field_->setFocus();
        // The field moves its caret to the start when entered, and this may happen after setFocus
        // returns, so the test waits for it before typing any key.
        QTRY_COMPARE(field_->cursorPosition(), 0);
        for (const QChar key : keys) {
            if (key == QChar(0x2192))
                QTest::keyClick(field_, Qt::Key_Right);
            else
                QTest::keyClicks(field_, QString(key));
        }
        // No answer is queued, so an empty titles list shows that no box appeared.
        ModalAnswers answers;  // none expected
        other_->setFocus();
        QCOMPARE(answers.titles, QStringList{});
        QCOMPARE(field_->displayText(), shown);
        QCOMPARE(field_->Hora(), hora);
    }

    // Enter into the field and the time typed at once, the first digit before the field's
    // own start-up work runs: every digit lands where it was typed.
    void keysTypedAtOnceAfterEntering() {
        field_->setText("21:26");
        other_->setFocus();
        field_->setFocus();
        QTest::keyClick(field_, Qt::Key_0);
        QCoreApplication::processEvents();  // what a loaded machine runs between two keys
        QTest::keyClicks(field_, "730");
        // All four digits land in order from the first place, so 0730 reads 07:30 and nothing of
        // 21:26 is left.
        QCOMPARE(field_->displayText(), QStringLiteral("07:30"));
    }

    void aRefusedTimeCanBeCorrected() {
        field_->setFocus();
        field_->setText("12:60");
        ModalAnswers answers;
        answers.then(ModalAnswers::click(QMessageBox::Ok));
        other_->setFocus();
        // HoraTexto() gives the refused text with the kept seconds added, while Hora() keeps
        // 09:53:48 until 12:59 is accepted.
        QCOMPARE(field_->HoraTexto(), std::string("12:60:48"));
        QTRY_VERIFY(field_->hasFocus());
        field_->setText("12:59");
        other_->setFocus();
        QCOMPARE(field_->Hora(), EncodeTime(12, 59, 48, 0));
    }

    void formatTakesEffectAtTheNextAssignment() {
        field_->SetFormato("hh:nn:ss");
        // SetFormato alone leaves the shown text as it was. The test clears the input mask itself
        // before the next SetafHora writes the time in the new format.
        QCOMPARE(field_->text(), QStringLiteral("09:53"));
        field_->setInputMask(QString());
        field_->SetafHora(EncodeTime(7, 15, 20, 0));
        QCOMPARE(field_->text(), QStringLiteral("07:15:20"));
    }

    void enteringPutsTheCaretFirstWithNothingSelected() {
        field_->setText("10:30");
        other_->setFocus();
        QTest::keyClick(other_, Qt::Key_Backtab);
        QTRY_VERIFY(field_->hasFocus());
        // A short wait lets any work the field queues on entering run before the caret and the
        // selection are checked.
        QTest::qWait(10);
        QCOMPARE(field_->cursorPosition(), 0);
        QVERIFY(!field_->hasSelectedText());
    }

private:
    // window_ owns field_ and other_ as Qt children. formats_ is created fresh in init and dropped
    // in cleanup, after the window is deleted.
    QWidget* window_ = nullptr;
    TEditHora* field_ = nullptr;
    QLineEdit* other_ = nullptr;
    std::optional<FreshFormats> formats_;
};

QTEST_MAIN(EditHoraTest)
#include "EditHoraTest.moc"
