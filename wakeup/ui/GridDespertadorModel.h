#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "base/Clock.h"
#include "wakeup/CadDespertadorLogic.h"

constexpr int cCOL_CODIGO = 0;
constexpr int cCOL_DATA = 1;
constexpr int cCOL_HORA = 2;
constexpr int cCOL_APTO = 3;
constexpr int cCOL_PLACAVEICULO = 4;
constexpr int cCOL_OBS = 5;

// The wake-up call editor's grid rows, six text columns, the code first. The grid shows them
// through a view, so a change touches one row, and a reload is one reset. A past call's row
// has red text; a given call has a check mark ("Dado"), a missed one (past and still pending)
// is bold with a warning sign ("Não dado").
class GridDespertadorModel : public QAbstractTableModel {
    Q_OBJECT

public:
    GridDespertadorModel(const Clock& clock, QObject* parent)
        : QAbstractTableModel(parent), clock_(clock) {}

    const std::vector<wakeup::LinhaGrid>& Linhas() const { return linhas_; }
    const wakeup::LinhaGrid& Linha(int row) const { return linhas_[static_cast<std::size_t>(row)]; }
    int Count() const { return static_cast<int>(linhas_.size()); }

    void Reset(std::vector<wakeup::LinhaGrid> linhas);
    void InsertLinha(int row, wakeup::LinhaGrid linha);
    void RemoveLinha(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const Clock& clock_;
    std::vector<wakeup::LinhaGrid> linhas_;
};
