/*
 * Qt Test cases for VerificarSenhaSupervisor that script each modal box with ModalAnswers (typed
 * and confirmed, or cancelled) and drive time with MockClock. They check the returned bool, the
 * title of every box shown, the box's width and its edit settings, and the change to
 * AppFormats().ShortDateFormat. init() and cleanup() hold a FreshFormats for each case, so a
 * format one case changes never reaches the next.
 */
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>
#include <optional>

#include "base/Formats.h"
#include "base/uFuncoesSenhaZelko.h"
#include "shell/VerificarSenhaSupervisor.h"
#include "support/FreshFormats.h"
#include "support/MockClock.h"
#include "support/ModalAnswers.h"

namespace {

// Thirty seconds before eleven, so a case can move the clock across the hour while a box is open.
const TDateTime kTenFiftyNine = EncodeDate(2024, 7, 9) + EncodeTime(10, 59, 30, 0);
const TDateTime kEleven = EncodeDate(2024, 7, 9) + EncodeTime(11, 0, 0, 0);
// The passwords the cases expect to be accepted in the hour of kTenFiftyNine and in the hour of
// kEleven.
const QString kSenhaDez = QStringLiteral("EF437F");
const QString kSenhaOnze = QStringLiteral("1A531A");
// Marker in an entries list: that box is cancelled instead of answered.
const QString kCancel = QStringLiteral("<cancel>");
// Title of each box shown again after a refused entry.
const QString kWrong = QStringLiteral("Senha incorreta! Supervisor");

}  // namespace

class VerificarSenhaTest : public QObject {
    Q_OBJECT

private slots:
    // FreshFormats puts the earlier formats back in its destructor, which reset() in cleanup()
    // runs.
    void init() { formats_.emplace(); }
    void cleanup() { formats_.reset(); }

    // Each row scripts the boxes in order, and captions holds one title per box shown. For
    // example, "two wrong then cancel" shows the prompt, then kWrong twice, and returns false.
    void answers_data() {
        QTest::addColumn<QString>("pMsg");
        QTest::addColumn<QStringList>("entries");  // each typed and confirmed, or kCancel
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QStringList>("captions");
        const QString msg = QStringLiteral("Informe a senha de Supervisor");
        QTest::newRow("cancel") << msg << QStringList{kCancel} << false << QStringList{msg};
        QTest::newRow("right") << msg << QStringList{kSenhaDez} << true << QStringList{msg};
        // Lower case passes, so case is ignored, while the blank rows below show that spaces are
        // not trimmed.
        QTest::newRow("lower case")
            << msg << QStringList{kSenhaDez.toLower()} << true << QStringList{msg};
        QTest::newRow("two wrong then cancel") << msg << QStringList{"000000", "ABCDEF", kCancel}
                                               << false << QStringList{msg, kWrong, kWrong};
        QTest::newRow("wrong then right")
            << msg << QStringList{"x", kSenhaDez} << true << QStringList{msg, kWrong};
        QTest::newRow("leading blank")
            << msg << QStringList{" " + kSenhaDez, kCancel} << false << QStringList{msg, kWrong};
        QTest::newRow("trailing blank")
            << msg << QStringList{kSenhaDez + " ", kCancel} << false << QStringList{msg, kWrong};
        QTest::newRow("empty entry")
            << msg << QStringList{"", kCancel} << false << QStringList{msg, kWrong};
        // A caption of blanks only is replaced by a default title that differs from msg.
        QTest::newRow("blank caption")
            << "   " << QStringList{kCancel} << false << QStringList{"Informe senha de Supervisor"};
    }
    void answers() {
        QFETCH(QString, pMsg);
        QFETCH(QStringList, entries);
        QFETCH(bool, expected);
        QFETCH(QStringList, captions);
        MockClock clock(kTenFiftyNine);
        ModalAnswers answers;
        for (const QString& entry : entries)
            answers.then(entry == kCancel ? ModalAnswers::cancel() : ModalAnswers::type(entry));
        QCOMPARE(VerificarSenhaSupervisor(pMsg.toStdString(), clock), expected);
        // Zero left means the function showed exactly as many boxes as there were scripted
        // answers.
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(answers.titles, captions);
    }

    // Both titles show whole: the box is wider than either title in the title bar's font,
    // with room for the icon and the close button.
    void theBoxIsWideEnoughForItsTitles() {
        MockClock clock(kTenFiftyNine);
        ModalAnswers answers;
        QList<int> widths;
        const auto measure = [&](QWidget* box) {
            QTRY_VERIFY(box->isVisible());
            widths << box->width();
        };
        // Comma operator: the box is measured first, then answered.
        answers.then([&](QWidget* box) { measure(box), ModalAnswers::type("x")(box); });
        answers.then([&](QWidget* box) { measure(box), ModalAnswers::cancel()(box); });
        QVERIFY(!VerificarSenhaSupervisor("Informe a senha de Supervisor", clock));
        const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
        const int needed =
            std::max(title.horizontalAdvance(QStringLiteral("Informe a senha de Supervisor")),
                     title.horizontalAdvance(kWrong)) +
            100;
        QCOMPARE(widths.size(), 2);
        for (const int width : widths)
            QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }

    void passwordIsTakenAtTheMomentOfOk_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("expected");
        QTest::newRow("eleven o'clock password") << kSenhaOnze << true;
        QTest::newRow("ten o'clock password") << kSenhaDez << false;
    }
    void passwordIsTakenAtTheMomentOfOk() {
        QFETCH(QString, typed);
        QFETCH(bool, expected);
        MockClock clock(kTenFiftyNine);
        ModalAnswers answers;
        // The clock reaches eleven only while the box is open, so the eleven o'clock password
        // passing and the ten o'clock one failing shows that the password is worked out at OK. The
        // failing row queues a cancel for the retry box.
        answers.then([&](QWidget* w) {
            clock.Set(kEleven);
            ModalAnswers::type(typed)(w);
        });
        if (!expected) answers.then(ModalAnswers::cancel());
        QCOMPARE(VerificarSenhaSupervisor("Informe a senha de Supervisor", clock), expected);
    }

    void boxMasksAndLimitsTheEntry() {
        MockClock clock(kTenFiftyNine);
        ModalAnswers answers;
        answers.then([](QWidget* w) {
            auto* edit = w->findChild<QLineEdit*>();
            QVERIFY(edit);
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
            QCOMPARE(edit->maxLength(), 255);
            QVERIFY(edit->text().isEmpty());
            QVERIFY(w->isModal());
            ModalAnswers::cancel()(w);
        });
        QVERIFY(!VerificarSenhaSupervisor("Informe a senha de Supervisor", clock));
    }

    void firstOkSwitchesTheShortDateFormat() {
        AppFormats().ShortDateFormat = "dd/mm/yyyy";
        MockClock clock(kTenFiftyNine);
        ModalAnswers answers;
        // Cancelling the first box leaves the short date format as it was.
        answers.then(ModalAnswers::cancel());
        VerificarSenhaSupervisor("x", clock);
        QCOMPARE(AppFormats().ShortDateFormat, std::string("dd/mm/yyyy"));
        // After a confirmed entry, even a wrong one, the format becomes dd/mm/yy.
        answers.then(ModalAnswers::type("wrong")).then(ModalAnswers::cancel());
        VerificarSenhaSupervisor("x", clock);
        QCOMPARE(AppFormats().ShortDateFormat, std::string("dd/mm/yy"));
    }

    void visibleTrayWindowPassesWithoutABox() {
        MockClock clock(kTenFiftyNine);
        // No answers are queued, so a box here would not be answered; the check returning true
        // lets the function pass at once and leaves the formats at their defaults.
        QVERIFY(VerificarSenhaSupervisor("x", clock, [] { return true; }));
        QCOMPARE(AppFormats().ShortDateFormat, FormatSettings{}.ShortDateFormat);
    }

private:
    // Optional, so that init() and cleanup() bound the lifetime of the FreshFormats.
    std::optional<FreshFormats> formats_;
};

QTEST_MAIN(VerificarSenhaTest)
#include "VerificarSenhaTest.moc"
