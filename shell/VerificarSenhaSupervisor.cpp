#include "shell/VerificarSenhaSupervisor.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <algorithm>

#include "base/uFuncao.h"
#include "base/uFuncoesSenhaZelko.h"
#include "base/ui/ModalWindows.h"

namespace {

bool Blank(const std::string& texto) {
    return texto.find_first_not_of(" \t\r\n") == std::string::npos;
}

const char* const kSenhaIncorreta = "Senha incorreta! Supervisor";

// Wide enough for either title whole, beside the window's icon and close button: the title
// is the only sign of a wrong entry. One width for both, so the box does not jump.
int LarguraDosTitulos(const std::string& caption) {
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    const int texto = std::max(title.horizontalAdvance(QString::fromStdString(caption)),
                               title.horizontalAdvance(QString::fromLatin1(kSenhaIncorreta)));
    return texto + texto / 8 + 140;
}

}  // namespace

bool VerificarSenhaSupervisor(const std::string& pMsg, const Clock& clock,
                              const std::function<bool()>& trayWindowShown) {
    std::string caption = Blank(pMsg) ? "Informe senha de Supervisor" : pMsg;
    const int largura = LarguraDosTitulos(caption);
    for (;;) {
        if (trayWindowShown && trayWindowShown()) return true;

        QInputDialog box;
        box.setWindowTitle(QString::fromStdString(caption));
        box.setLabelText(QStringLiteral("Senha"));
        box.setInputMode(QInputDialog::TextInput);
        box.setTextEchoMode(QLineEdit::Password);
        if (auto* campo = box.findChild<QLineEdit*>()) {
            // The dialog's layout sets its own minimum from its contents: the field makes it.
            campo->setMinimumWidth(largura - 24);
            campo->setMaxLength(255);
            campo->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
        }
        if (ExecModal(box) != QDialog::Accepted) return false;

        const std::string digitada = AsciiUpper(box.textValue().toStdString());
        if (digitada == SenhaSupervisor(clock.Now())) return true;
        caption = kSenhaIncorreta;
    }
}
