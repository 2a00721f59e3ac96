/*
 * Turns the day's call list into an HTML table, lays that table out on any QPrinter, and runs the
 * preview and PDF output around it. DocumentoDaLista produces the HTML string that Visualizar and
 * SalvarPdf consume. Imprimir is where HTML becomes pages; the preview's paintRequested signal
 * calls it, and so does SalvarPdf. EscolherDia asks for the day before a document is built, and
 * ArquivoDoPdf gives the path that the preview's "Salvar em PDF…" dialog opens on. Each dialog,
 * printer and text document lives on its own function's stack, so nothing carries over from one
 * call to the next.
 */
#include "wakeup/ui/ImpressaoDespertadores.h"

#include <algorithm>

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFormLayout>
#include <QKeySequence>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QToolBar>

#include "base/Formats.h"
#include "base/ui/ModalWindows.h"
#include "base/ui/WindowLook.h"
#include "base/ui/uFuncaoMsg.h"
#include "wakeup/ui/DateFieldEdit.h"

namespace impressao {

namespace {

// Escapes the text so that a room or note containing '<' or '&' prints as typed instead of
// breaking the table markup.
QString Celula(const std::string& text) {
    return QStringLiteral("<td>%1</td>").arg(QString::fromStdString(text).toHtmlEscaped());
}

}  // namespace

// Every row has seven cells, and the heading cell and the empty-day row span seven through
// colspan. Changing the column count means changing the titles, the cells below and both colspans
// together.
QString DocumentoDaLista(const std::vector<wakeup::LinhaDaLista>& lista, const QDate& dia,
                         const QString& computador, TDateTime impresso) {
    // The heading and the column titles are the table's header rows: every page repeats them.
    QString html = QStringLiteral(
                       "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"4\">"
                       "<thead><tr><td colspan=\"7\"><h2>Despertadores de %1</h2>"
                       "<p>Computador: %2</p></td></tr>"
                       "<tr><th>Hora</th><th>Apto</th><th>Placa</th><th>Observações</th>"
                       "<th>Situação</th><th>Tocou</th><th>Atendido</th></tr></thead>")
                       .arg(dia.toString(QStringLiteral("dd/MM/yyyy")), computador.toHtmlEscaped());
    for (const wakeup::LinhaDaLista& linha : lista) {
        // A call that did not ring stands out on paper too.
        const bool naoDado = linha.situacao == "Não dado";
        // The cells follow the order of the column titles: time, room, plate, notes, situation,
        // rang, answered.
        html += QStringLiteral("<tr>") + Celula(linha.hora) + Celula(linha.apto) +
                Celula(linha.placa) + Celula(linha.obs) +
                (naoDado ? QStringLiteral("<td><b>Não dado</b></td>") : Celula(linha.situacao)) +
                Celula(linha.tocou) + Celula(linha.atendido) + QStringLiteral("</tr>");
    }
    // Without this row an empty day would print only the headings, which reads like a failed
    // print.
    if (lista.empty())
        html += QStringLiteral("<tr><td colspan=\"7\">Nenhum despertador neste dia.</td></tr>");
    // The footer sits after the closing table tag, so it prints once below the last row rather
    // than on every page as the thead rows do.
    html += QStringLiteral("</table><p>Impresso em %1</p>")
                .arg(QString::fromStdString(FormatDateTime("dd/mm/yyyy hh:nn", impresso)));
    return html;
}

void Imprimir(const QString& documento, QPrinter* printer) {
    // A fresh document per call, laid out for the printer it is given, so the preview and a PDF
    // each paginate for their own page size.
    QTextDocument document;
    // The windows' own typeface (shipped beside the program where the system lacks it), so a
    // page looks the same from every desk; read at arm's length on paper.
    QFont font = Roboto(15);
    // Roboto(15) supplies the family and any other font settings; only the size is replaced, 15
    // for the windows becoming 11 points on paper.
    font.setPointSize(11);
    document.setDefaultFont(font);
    document.setHtml(documento);
    document.print(printer);
}

// The date field and the buttons are children of the stack dialog and die with it; the date is
// read only after an accepted run, while the dialog still exists.
std::optional<QDate> EscolherDia(QWidget* parent, const QDate& hoje, const QString& titulo) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgDiaDaLista"));
    dialog.setWindowTitle(titulo);
    auto* dia = new DateFieldEdit(&dialog);
    dia->setObjectName(QStringLiteral("dtpDiaDaLista"));
    dia->setCalendarPopup(true);
    dia->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dia->setDate(hoje);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QFormLayout(&dialog);
    layout->addRow(QStringLiteral("Data"), dia);
    layout->addRow(botoes);
    // Wide enough for its whole title, beside the title bar's buttons.
    dialog.setMinimumWidth(dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) + 140);
    if (ExecModal(dialog) != QDialog::Accepted) return std::nullopt;
    return dia->date();
}

// QTextDocument::print reports nothing, so success is judged afterwards by the file's size: a file
// that is missing or empty gives false.
bool SalvarPdf(const QString& documento, const QString& arquivo) {
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(arquivo);
    Imprimir(documento, &pdf);
    return QFileInfo(arquivo).size() > 0;
}

// The Documents folder is used only when it is non-empty and exists. For example, with nome
// "registro" the result is "registro-yyyy-MM-dd.pdf" in that folder, with the day's digits in
// place of the pattern.
QString ArquivoDoPdf(const QDate& dia, const QString& documentos, const QString& pastaDoPrograma,
                     const QString& nome) {
    const QString pasta =
        !documentos.isEmpty() && QDir(documentos).exists() ? documentos : pastaDoPrograma;
    return QDir(pasta).filePath(
        QStringLiteral("%1-%2.pdf").arg(nome, dia.toString(QStringLiteral("yyyy-MM-dd"))));
}

// The printer and preview live on the stack. The paint lambda holds documento by reference, which
// stays valid because ExecModal below returns only once the preview has closed.
void Visualizar(QWidget* parent, const QString& documento, const QString& arquivoDoPdf,
                const QString& titulo) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Portrait);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("dlgVisualizarImpressao"));
    preview.setWindowTitle(titulo);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&documento](QPrinter* target) { Imprimir(documento, target); });
    // A PDF through Qt's own writer, the same on every system, whatever printers there are:
    // first in the toolbar, so it shows at any width, and on Ctrl+S.
    if (auto* barra = preview.findChild<QToolBar*>()) {
        // Parented to the preview, so the action goes when the preview does.
        auto* pdf = new QAction(QStringLiteral("Salvar em PDF…"), &preview);
        pdf->setObjectName(QStringLiteral("SalvarPdf"));
        pdf->setShortcut(QKeySequence::Save);
        // A window-wide shortcut: Ctrl+S works wherever the focus is inside the preview, not only
        // when the toolbar has it.
        pdf->setShortcutContext(Qt::WindowShortcut);
        // value(0) is null on an empty toolbar, and inserting before null appends, so the action
        // goes first, or is alone. value(1) is then the action that followed it, so the separator
        // falls between the new action and Qt's own.
        barra->insertAction(barra->actions().value(0), pdf);
        barra->insertSeparator(barra->actions().value(1));
        // Reached with Tab too, as a button of the window.
        if (QWidget* botao = barra->widgetForAction(pdf)) botao->setFocusPolicy(Qt::TabFocus);
        // The lambda captures preview, documento and arquivoDoPdf by reference; all of them
        // outlive it because it can only fire while the modal preview runs.
        QObject::connect(pdf, &QAction::triggered, &preview, [&] {
            QFileDialog dialog(&preview, QStringLiteral("Salvar em PDF"), arquivoDoPdf,
                               QStringLiteral("PDF (*.pdf)"));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setDefaultSuffix(QStringLiteral("pdf"));
            // Cancelled, or with no file chosen, the preview just stays open and nothing is
            // written.
            if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
            const QString arquivo = dialog.selectedFiles().constFirst();
            // On failure the warning names the file in the system's separators, and the preview
            // stays open so the user can try another place.
            if (!SalvarPdf(documento, arquivo))
                TFuncao::MsgAtencao("Não foi possível gravar " +
                                        QDir::toNativeSeparators(arquivo).toStdString() + ".",
                                    "Salvar em PDF");
        });
    }
    // Wide enough for the whole toolbar: no action hides behind its "»".
    if (const auto* barra = preview.findChild<QToolBar*>())
        preview.resize(std::max(preview.sizeHint().width(), barra->sizeHint().width() + 24),
                       std::max(preview.sizeHint().height(), 600));
    // Printing from the preview's own print button also goes through paintRequested and Imprimir.
    ExecModal(preview);
}

}  // namespace impressao
