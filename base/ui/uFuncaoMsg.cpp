#include "base/ui/uFuncaoMsg.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>

#include "base/ui/ModalWindows.h"

namespace {

// A Yes/No box with no way out but its two buttons.
class ConfirmBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->matches(QKeySequence::Cancel)) return;
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

}  // namespace

bool TFuncao::MsgConfirma(const std::string& pTexto, bool padraoSim) {
    ConfirmBox box(QMessageBox::Question, QStringLiteral("Confirmação!"),
                   QString::fromStdString(pTexto), QMessageBox::Yes | QMessageBox::No);
    box.setWindowFlag(Qt::WindowCloseButtonHint, false);
    box.setDefaultButton(padraoSim ? QMessageBox::Yes : QMessageBox::No);
    return ExecModal(box) == QMessageBox::Yes;
}

void TFuncao::MsgAtencao(const std::string& pTexto, const std::string& pTitulo) {
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(pTitulo),
                    QString::fromStdString(pTexto), QMessageBox::Ok);
    ExecModal(box);
}
