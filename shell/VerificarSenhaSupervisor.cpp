#include "shell/VerificarSenhaSupervisor.h"

#include <QInputDialog>
#include <QLineEdit>

#include "base/uFuncao.h"
#include "base/uFuncoesSenhaZelko.h"
#include "base/ui/ModalWindows.h"

namespace {

bool Blank(const std::string& texto) {
    return texto.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

bool VerificarSenhaSupervisor(const std::string& pMsg, const Clock& clock,
                              const std::function<bool()>& trayWindowShown) {
    std::string caption = Blank(pMsg) ? "Informe senha de Supervisor" : pMsg;
    for (;;) {
        if (trayWindowShown && trayWindowShown()) return true;

        QInputDialog box;
        box.setWindowTitle(QString::fromStdString(caption));
        box.setLabelText(QStringLiteral("Senha"));
        box.setInputMode(QInputDialog::TextInput);
        box.setTextEchoMode(QLineEdit::Password);
        if (auto* campo = box.findChild<QLineEdit*>()) {
            campo->setMaxLength(255);
            campo->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
        }
        if (ExecModal(box) != QDialog::Accepted) return false;

        const std::string digitada = AsciiUpper(box.textValue().toStdString());
        if (digitada == SenhaSupervisor(clock.Now())) return true;
        caption = "Senha incorreta! Supervisor";
    }
}
