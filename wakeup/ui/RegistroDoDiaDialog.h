#pragma once

#include <QDate>
#include <QDialog>
#include <vector>

#include "base/Clock.h"
#include "base/Registro.h"
#include "wakeup/RegistroDoDia.h"

class QPushButton;
class QTableWidget;

namespace impressao {

// The day's record as a document one page wide, like the day's list: heading, the events, when
// it was printed.
QString DocumentoDoRegistro(const std::vector<wakeup::LinhaDoRegistro>& linhas, const QDate& dia,
                            const QString& computador, TDateTime impresso);

}  // namespace impressao

// "Registro do dia": what the record holds for a day (calls added, changed, deleted, rung,
// answered; programs started), read-only, with the same print preview and PDF as the day's
// list.
class RegistroDoDiaDialog : public QDialog {
    Q_OBJECT

public:
    RegistroDoDiaDialog(const std::vector<registro::Evento>& eventos, const QDate& dia,
                        const Clock& clock, const QString& pastaDoPrograma,
                        QWidget* parent = nullptr);

    // Shows it modally over the window it opens from.
    void Abrir();

private slots:
    void ImprimirClick();

private:
    struct Widgets {
        QTableWidget* Grid = nullptr;
        QPushButton* btnImprimir = nullptr;
        QPushButton* btnFechar = nullptr;
    };

    Widgets ui;
    std::vector<wakeup::LinhaDoRegistro> linhas_;
    QDate dia_;
    const Clock& clock_;
    QString pastaDoPrograma_;
};
