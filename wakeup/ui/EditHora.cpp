#include "wakeup/ui/EditHora.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

#include "base/Formats.h"
#include "base/ui/ModalWindows.h"
#include "wakeup/HoraCheck.h"

namespace {

// Qt's mask: "0" is an optional digit, blanks show as spaces in displayText().
const char* const mkHora = "00:00; ";
const char* const fmtHora = "hh:nn:ss";

}  // namespace

TEditHora::TEditHora(QWidget* parent, TDateTime agora) : QLineEdit(parent) {
    setInputMask(QString::fromLatin1(mkHora));
    SetafHora(static_cast<TDateTime>(MillisecondsOfDay(agora)) / 86'400'000.0);
    resize(50, height());
}

void TEditHora::SetafHora(TDateTime value) {
    fHora = value;
    setText(QString::fromStdString(FormatDateTime(sFormato, value)));
    sHora = FormatDateTime(fmtHora, value).substr(0, 8);
}

bool TEditHora::VerHoraOk() {
    const wakeup::HoraCompletada r = wakeup::VerHoraOk(
        wakeup::HoraDigitada(displayText().toStdString(), separatorTyped_), sHora);
    if (r.ok) return true;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Erro"), QStringLiteral("Hora inválida."),
                    QMessageBox::Ok, window());
    ExecModal(box);
    setText(QString::fromStdString(r.sa.substr(0, 5)));
    // Taken back once the focus change under way has finished.
    QTimer::singleShot(0, this, [this] {
        window()->activateWindow();
        setFocus(Qt::OtherFocusReason);
    });
    return false;
}

bool TEditHora::ConfirmarHora() {
    if (!VerHoraOk()) return false;
    const auto hora = TryStrToTime(sHora, FormatSettings{});
    if (hora) SetafHora(*hora);
    return true;
}

void TEditHora::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // The caret before the first character, nothing selected (also after Qt's own selection).
    deselect();
    setCursorPosition(0);
    touchedSinceFocus_ = false;
    separatorTyped_ = false;
    QTimer::singleShot(0, this, [this] {
        // Not over keys already typed (Enter then the time at once): the caret would jump
        // back after the first digit and "0730" become 73:0x.
        if (hasFocus() && !touchedSinceFocus_) {
            deselect();
            setCursorPosition(0);
        }
    });
}

void TEditHora::mousePressEvent(QMouseEvent* event) {
    touchedSinceFocus_ = true;
    QLineEdit::mousePressEvent(event);
}

void TEditHora::focusOutEvent(QFocusEvent* event) {
    // Focus leaving with the window (another program, a menu) is not leaving the field.
    const bool leaving =
        event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
    if (leaving) ConfirmarHora();
    QLineEdit::focusOutEvent(event);
}

void TEditHora::keyPressEvent(QKeyEvent* event) {
    touchedSinceFocus_ = true;
    // ":" right after one hour digit: the digit is the hour, so it moves right behind a 0.
    // Otherwise the mask jumps over its ":" and the blank beside the digit would be completed
    // from the remembered time ("1:30" read as 16:30).
    // "h" (as in "7h30") is the separator as ":" is; the mask takes neither, it steps over
    // its own ":".
    const QString shown = displayText();
    const bool separator = event->text() == QLatin1String(":") ||
                           event->text().compare(QLatin1String("h"), Qt::CaseInsensitive) == 0;
    if (separator) separatorTyped_ = true;
    if (separator && cursorPosition() == 1 && !hasSelectedText() && shown.size() >= 3 &&
        shown.at(0).isDigit()) {
        setText(QLatin1Char('0') + shown.at(0) + shown.mid(2));
        setCursorPosition(3);
        event->accept();
        return;
    }
    if (separator && cursorPosition() == 2 && !hasSelectedText()) {
        setCursorPosition(3);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
