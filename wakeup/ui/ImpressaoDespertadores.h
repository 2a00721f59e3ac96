#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "base/DateTime.h"
#include "wakeup/ListaDoDia.h"

class QPrinter;
class QWidget;

// The day's calls on paper or PDF: the day asked, then Qt's print preview, from which the desk
// prints or saves a PDF.
namespace impressao {

// The list as a document one page wide: a heading with the day and the desk's computer, the
// calls (when each rang and was answered, from the record), and when it was printed.
QString DocumentoDaLista(const std::vector<wakeup::LinhaDaLista>& lista, const QDate& dia,
                         const QString& computador, TDateTime impresso);
void Imprimir(const QString& documento, QPrinter* printer);

// Asks which day to print, `hoje` first, in a box titled `titulo`; nothing when cancelled.
std::optional<QDate> EscolherDia(QWidget* parent, const QDate& hoje,
                                 const QString& titulo = QStringLiteral("Imprimir despertadores"));

// Writes `documento` to `arquivo` with Qt's own PDF writer; false when nothing was written.
bool SalvarPdf(const QString& documento, const QString& arquivo);

// Shows the preview of `documento`, modally, titled `titulo`: from it the system's print
// dialog, or "Salvar em PDF…" (its file dialog opening on `arquivoDoPdf`, a folder and a file
// name).
void Visualizar(QWidget* parent, const QString& documento, const QString& arquivoDoPdf,
                const QString& titulo = QStringLiteral("Imprimir despertadores"));

// Where the day's PDF is offered: "<nome>-<aaaa-mm-dd>.pdf" in the user's Documents folder when
// there is one, otherwise in `pastaDoPrograma`.
QString ArquivoDoPdf(const QDate& dia, const QString& documentos, const QString& pastaDoPrograma,
                     const QString& nome = QStringLiteral("despertadores"));

}  // namespace impressao
