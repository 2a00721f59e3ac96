/*
 * Opens the program's critical error box, captioned with the application's display name, its text
 * ended by a full stop. ShowErrorBox runs it window-modal through ExecModal; OpenErrorBox shows a
 * non-modal heap box and returns at once.
 */
#include "base/ui/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

#include "base/ui/ModalWindows.h"

namespace {

QString Mensagem(const std::string& texto) {
    QString mensagem = QString::fromStdString(texto);
    // So "Falhou" becomes "Falhou."; a text already ending in one is kept as it is.
    if (!mensagem.endsWith(QLatin1Char('.'))) mensagem += QLatin1Char('.');
    return mensagem;
}

}  // namespace

void ShowErrorBox(const std::string& texto) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), Mensagem(texto),
                    QMessageBox::Ok);
    ExecModal(box);
}

QMessageBox* OpenErrorBox(const std::string& texto, std::function<void()> closed) {
    auto* box = new QMessageBox(QMessageBox::Critical, QApplication::applicationDisplayName(),
                                Mensagem(texto), QMessageBox::Ok);
    box->setObjectName(QStringLiteral("caixaDeErro"));
    box->setWindowModality(Qt::NonModal);  // a message box is made application-modal
    // The box is the context, so the connection goes with it; deleteLater frees it only after this
    // slot returns.
    QObject::connect(box, &QDialog::finished, box, [box, closed = std::move(closed)] {
        if (closed) closed();
        box->deleteLater();
    });
    box->show();
    return box;
}
