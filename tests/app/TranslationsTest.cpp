/*
 * Checks that Qt's built-in texts (message-box buttons, the file dialog, the calendar) come out in
 * Brazilian Portuguese. QtTest runs the slots in declaration order, so the missing-file case runs
 * before the real install, while Qt's texts are still English. translationIsInstalled then sets
 * installed_, which the later tests check through RequireTranslation. Each dialog is answered by a
 * ModalAnswers callback that records the texts it shows and then closes the dialog, so the
 * blocking call returns.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "base/ui/Translations.h"
#include "base/ui/uFuncaoMsg.h"
#include "shell/VerificarSenhaSupervisor.h"
#include "support/MockClock.h"
#include "support/ModalAnswers.h"
#include "watchdog/ui/FileNameEdit.h"

namespace {

// The texts of a box's buttons, without their accelerator marks.
QStringList ButtonTexts(QWidget* box) {
    QStringList texts;
    // Hidden buttons are left out, and '&' is stripped, so "&Sim" becomes "Sim".
    for (const QAbstractButton* button : box->findChildren<QAbstractButton*>())
        if (button->isVisible()) texts << button->text().remove(QLatin1Char('&'));
    // Sorted, so the comparison does not depend on the order of the buttons; {"Yes", "No"} becomes
    // {"No", "Yes"}.
    texts.sort();
    return texts;
}

// The buttons of a question box, answered No.
QStringList QuestionButtons() {
    QStringList buttons;
    ModalAnswers answers;
    // The callback runs while MsgConfirma's box is open. Clicking No ends that call, so buttons is
    // filled by the time MsgConfirma returns.
    answers.then([&](QWidget* box) {
        buttons = ButtonTexts(box);
        ModalAnswers::click(QMessageBox::No)(box);
    });
    TFuncao::MsgConfirma("Deseja realmente excluir o registro selecionado?");
    return buttons;
}

}  // namespace

// Qt's own texts as the program shows them: the standard buttons, the file dialog, the calendar.
class TranslationsTest : public QObject {
    Q_OBJECT

private slots:
    // Without the translation file the start goes on: the locale is Brazilian all the same,
    // Qt's own texts stay English.
    void missingTranslationIsNoFailure() {
        // InstallPortuguese finds no file in the given folder and returns false, yet the locale is
        // still switched.
        QVERIFY(!InstallPortuguese(*qApp, {QStringLiteral("/nonexistent")}));
        QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
        QCOMPARE(QuestionButtons(), (QStringList{"No", "Yes"}));
    }

    // The rest under the translation as the program loads it.
    void translationIsInstalled() {
        // If the test skips here, installed_ stays false, and each later test skips instead of
        // failing.
        if (!InstallPortuguese(*qApp))
            QSKIP(
                "Qt's Brazilian Portuguese translation (qtbase_pt_BR.qm, Debian package "
                "qt6-translations-l10n) is not installed here");
        installed_ = true;
    }

    void questionBoxSaysSimAndNao() {
        RequireTranslation();
        QCOMPARE(QuestionButtons(), (QStringList{"Não", "Sim"}));
    }

    void passwordBoxSaysCancelar() {
        RequireTranslation();
        QStringList buttons;
        MockClock clock;
        ModalAnswers answers;
        answers.then([&](QWidget* box) {
            buttons = ButtonTexts(box);
            // Cancelling makes VerificarSenhaSupervisor return false.
            ModalAnswers::cancel()(box);
        });
        QVERIFY(!VerificarSenhaSupervisor("Informe a senha de Supervisor", clock));
        QCOMPARE(buttons, (QStringList{"Cancelar", "OK"}));
    }

    void fileDialogSaysAbrirAndCancelar() {
        RequireTranslation();
        FileNameEdit edit(QStringLiteral("Executáveis (*)"));
        edit.show();
        QString accept;
        QString reject;
        QString folderType;
        ModalAnswers answers;
        answers.then([&](QWidget* dialog) {
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            QVERIFY(buttons);
            accept = buttons->button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&'));
            reject = buttons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'));
            // The "Tipo" column of a folder.
            auto* files = dialog->findChild<QFileSystemModel*>();
            QVERIFY(files);
            // The Type column text for the temporary folder, which is "Pasta" under the
            // translation.
            folderType = files->type(files->index(QDir::tempPath()));
            // Escape closes the dialog, which lets the click below return.
            ModalAnswers::press(Qt::Key_Escape)(dialog);
        });
        // The dialog is modal, so the callback runs inside this click.
        edit.findChild<QToolButton*>()->click();
        QCOMPARE(accept, QStringLiteral("Abrir"));
        QCOMPARE(reject, QStringLiteral("Cancelar"));
        QCOMPARE(folderType, QStringLiteral("Pasta"));
    }

    void calendarNamesMonthsInPortuguese() {
        RequireTranslation();
        QCalendarWidget calendar;
        calendar.setSelectedDate(QDate(2026, 12, 11));
        calendar.show();
        auto* month = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(month);
        // Lowercased, so the month name's capitalisation does not matter.
        QCOMPARE(month->text().toLower(), QStringLiteral("dezembro"));
    }

private:
    void RequireTranslation() {
        if (!installed_) QSKIP("no translation installed");
    }

    // Set only by translationIsInstalled, which runs before every slot that reads it.
    bool installed_ = false;
};

QTEST_MAIN(TranslationsTest)
#include "TranslationsTest.moc"
