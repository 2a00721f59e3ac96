/*
 * Shows one day's record as a read-only table and prints it through the same preview and PDF path
 * as the day's list. The constructor turns the events into rows once (linhas_), and both the grid
 * and DocumentoDoRegistro read those same rows, so the screen and the paper match. ImprimirClick
 * builds the HTML at the moment of the click, stamped with clock_.Now(), and hands it to
 * impressao::Visualizar with a PDF name beginning "registro". The dialog keeps the clock by
 * reference, so the clock must outlive it.
 */
#include "wakeup/ui/RegistroDoDiaDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/Formats.h"
#include "base/ui/ErrorBox.h"
#include "base/ui/ModalWindows.h"
#include "base/ui/WindowLook.h"
#include "wakeup/ui/ImpressaoDespertadores.h"

namespace impressao {

// Four columns: the heading cell and the empty-day row span all four, and the two thead rows
// repeat on every printed page.
QString DocumentoDoRegistro(const std::vector<wakeup::LinhaDoRegistro>& linhas, const QDate& dia,
                            const QString& computador, TDateTime impresso) {
    // Escapes each value so that '<' or '&' in a detail prints literally instead of breaking the
    // markup.
    const auto celula = [](const std::string& text) {
        return QStringLiteral("<td>%1</td>").arg(QString::fromStdString(text).toHtmlEscaped());
    };
    QString html = QStringLiteral(
                       "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"4\">"
                       "<thead><tr><td colspan=\"4\"><h2>Registro de %1</h2>"
                       "<p>Computador: %2</p></td></tr>"
                       "<tr><th>Hora</th><th>Evento</th><th>Apto</th><th>Detalhes</th></tr>"
                       "</thead>")
                       .arg(dia.toString(QStringLiteral("dd/MM/yyyy")), computador.toHtmlEscaped());
    for (const wakeup::LinhaDoRegistro& linha : linhas)
        html += QStringLiteral("<tr>") + celula(linha.hora) + celula(linha.evento) +
                celula(linha.apto) + celula(linha.detalhes) + QStringLiteral("</tr>");
    // An empty day still prints one row saying so, rather than a bare heading.
    if (linhas.empty())
        html += QStringLiteral("<tr><td colspan=\"4\">Nada registrado neste dia.</td></tr>");
    // Placed after the table, so the print time appears once, below the last row.
    html += QStringLiteral("</table><p>Impresso em %1</p>")
                .arg(QString::fromStdString(FormatDateTime("dd/mm/yyyy hh:nn", impresso)));
    return html;
}

}  // namespace impressao

RegistroDoDiaDialog::RegistroDoDiaDialog(const std::vector<registro::Evento>& eventos,
                                         const QDate& dia, const Clock& clock,
                                         const QString& pastaDoPrograma, QWidget* parent)
    : QDialog(parent),
      linhas_(wakeup::RegistroDoDia(eventos)),
      dia_(dia),
      clock_(clock),
      pastaDoPrograma_(pastaDoPrograma) {
    setObjectName(QStringLiteral("dlgRegistroDoDia"));
    setWindowTitle(
        QStringLiteral("Registro do dia %1").arg(dia.toString(QStringLiteral("dd/MM/yyyy"))));
    setFont(Roboto(13));

    // The row count is fixed up front from linhas_, so each setItem below lands in an existing
    // row.
    ui.Grid = new QTableWidget(static_cast<int>(linhas_.size()), 4, this);
    ui.Grid->setObjectName(QStringLiteral("Grid"));
    ui.Grid->setHorizontalHeaderLabels({QStringLiteral("Hora"), QStringLiteral("Evento"),
                                        QStringLiteral("Apto"), QStringLiteral("Detalhes")});
    ui.Grid->horizontalHeader()->setFont(Roboto(13, true));
    ui.Grid->verticalHeader()->hide();
    ui.Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui.Grid->setWordWrap(false);
    for (int r = 0; r < static_cast<int>(linhas_.size()); ++r) {
        const wakeup::LinhaDoRegistro& l = linhas_[static_cast<std::size_t>(r)];
        // The pointer array keeps the cell order identical to the header labels, with details in
        // column 3.
        const std::string* campos[] = {&l.hora, &l.evento, &l.apto, &l.detalhes};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(*campos[c]));
            // Word wrap is off and the last column stretches, so long details can be cut off; the
            // tooltip shows the whole text.
            if (c == 3) item->setToolTip(item->text());
            ui.Grid->setItem(r, c, item);
        }
    }
    // With no events the table gets one spanning row holding the same message the printed document
    // uses.
    if (linhas_.empty()) {
        ui.Grid->setRowCount(1);
        ui.Grid->setSpan(0, 0, 1, 4);
        ui.Grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Nada registrado neste dia.")));
    }
    // Columns are sized to their contents before the last one is set to stretch, so Details takes
    // whatever width is left.
    ui.Grid->resizeColumnsToContents();
    ui.Grid->horizontalHeader()->setStretchLastSection(true);

    ui.btnImprimir = new QPushButton(QStringLiteral("&Imprimir…"), this);
    ui.btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    ui.btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    ui.btnFechar->setObjectName(QStringLiteral("btnFechar"));
    connect(ui.btnImprimir, &QPushButton::clicked, this, &RegistroDoDiaDialog::ImprimirClick);
    connect(ui.btnFechar, &QPushButton::clicked, this, &QDialog::accept);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ui.btnImprimir);
    botoes->addWidget(ui.btnFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ui.Grid);
    layout->addLayout(botoes);
    // The starting size only; the layouts above let the dialog be resized.
    resize(820, 480);
}

void RegistroDoDiaDialog::Abrir() {
    ExecModal(*this);
}

void RegistroDoDiaDialog::ImprimirClick() {
    RunGuarded([this] {
        // The document is built at click time, so "Impresso em" shows when printing was asked for,
        // not when the dialog opened.
        impressao::Visualizar(
            this,
            impressao::DocumentoDoRegistro(linhas_, dia_, QSysInfo::machineHostName(),
                                           clock_.Now()),
            impressao::ArquivoDoPdf(
                dia_, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                pastaDoPrograma_, QStringLiteral("registro")),
            QStringLiteral("Registro do dia"));
    });
}
