/*
 * Builds TFuncao's message boxes and runs each through ExecModal or OpenCallBox. The confirmation
 * box ignores Escape and window closing, so only Yes or No answer it. Warnings with more than
 * twenty line breaks go through ListaLonga. It keeps the first line as the box's text and moves
 * the rest into a read-only scrolling pane above the buttons.
 */
#include "base/ui/uFuncaoMsg.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>

#include "base/ui/CallBox.h"
#include "base/ui/ModalWindows.h"

namespace {

constexpr qsizetype kLinhasSemRolagem = 20;

// A Yes/No box with no way out but its two buttons.
class ConfirmBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Escape is swallowed before QMessageBox can map it to a button; closeEvent likewise
        // ignores the title bar's close and Alt+F4.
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

namespace {

// Many lines: the first stays the box's text, the rest scroll in a list of their own, so the
// box fits the screen and none is left out.
void ListaLonga(QMessageBox& box, const QString& texto) {
    const qsizetype quebra = texto.indexOf(QLatin1Char('\n'));
    // Worked case: 25 lines hold 24 breaks, over 20, so the list is made; 21 lines hold exactly 20
    // and stay plain. A break at index 0 would leave an empty first line, so that case also stays
    // plain.
    if (texto.count(QLatin1Char('\n')) <= kLinhasSemRolagem || quebra <= 0) return;
    box.setText(texto.left(quebra));
    auto* lista = new QPlainTextEdit(texto.mid(quebra + 1), &box);
    lista->setObjectName(QStringLiteral("lista"));
    lista->setReadOnly(true);
    lista->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QFontMetrics linha(lista->font());
    // Sixty 'x' widths wide and twenty lines tall, measured in the pane's own font.
    lista->setMinimumSize(linha.horizontalAdvance(QLatin1Char('x')) * 60,
                          linha.lineSpacing() * kLinhasSemRolagem);
    // Above the buttons, which move down a row.
    auto* grade = qobject_cast<QGridLayout*>(box.layout());
    auto* botoes = box.findChild<QDialogButtonBox*>();
    const int onde = grade && botoes ? grade->indexOf(botoes) : -1;
    if (onde >= 0) {
        int linha0 = 0, coluna = 0, linhas = 0, colunas = 0;
        // The buttons' cell is read before they are removed. The pane takes that row across every
        // column, and the buttons return one row lower with their old column and span.
        grade->getItemPosition(onde, &linha0, &coluna, &linhas, &colunas);
        grade->removeWidget(botoes);
        grade->addWidget(lista, linha0, 0, 1, grade->columnCount());
        grade->addWidget(botoes, linha0 + 1, coluna, linhas, colunas);
    } else if (box.layout()) {
        box.layout()->addWidget(lista);
    }
}

}  // namespace

void TFuncao::MsgAtencao(const std::string& pTexto, const std::string& pTitulo) {
    const QString texto = QString::fromStdString(pTexto);
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(pTitulo), texto, QMessageBox::Ok);
    ListaLonga(box, texto);
    ExecModal(box);
}

void TFuncao::AvisoDeDespertadores(const std::string& pTexto, const std::string& pTitulo) {
    const QString texto = QString::fromStdString(pTexto);
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(pTitulo), texto,
                                QMessageBox::Ok);
    ListaLonga(*box, texto);
    OpenCallBox(box, {});
}
