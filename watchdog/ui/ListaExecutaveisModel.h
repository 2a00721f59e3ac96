#pragma once

#include <QAbstractListModel>
#include <optional>
#include <string>
#include <vector>

#include "watchdog/ProcessCheck.h"

// The list editor's rows: one entry a row, kept as the stored bytes (a path is bytes, and not
// every one of them is text that the shown text could give back), and beside each, how its
// program stands (a coloured dot and a tooltip) once the watchdog has said. Every change goes
// through the model, which tells its views; the list's own rules decide what changes.
class ListaExecutaveisModel : public QAbstractListModel {
    Q_OBJECT

public:
    using Estados = std::vector<std::optional<watchdog::EstadoDoPrograma>>;

    explicit ListaExecutaveisModel(QObject* parent = nullptr);

    const std::vector<std::string>& Linhas() const { return linhas_; }
    // Another list: every row again, no states.
    void SetLinhas(std::vector<std::string> linhas);
    // "&Incluir": the entry in the bottom row, or in a new one below it (IncluirLinha).
    void Incluir(const std::string& texto);
    // Removes a row, the rows below moving up (ExcluirLinha).
    void Excluir(int row);
    // How each row's program stands, row by row; the list stays as it is.
    void SetEstados(const Estados& estados);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<std::string> linhas_;
    Estados estados_;  // beside linhas_, row by row
};
