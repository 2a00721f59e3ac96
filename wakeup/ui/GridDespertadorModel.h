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

// The wake-up call editor's grid rows, six text columns, the code first. Nothing is copied:
// each cell is formatted from the table (in its date and time order) when the view asks for
// it, so opening the editor over many calls costs what the screen shows. The editor tells the
// model what changed in the table: a row added or removed, one hidden while it is edited, or
// everything (a reload). A past call's row has red text; a given call has a check mark
// ("Dado"), a missed one (past and still pending) is bold with a warning sign ("Não dado").
class GridDespertadorModel : public QAbstractTableModel {
    Q_OBJECT

public:
    GridDespertadorModel(const Clock& clock, const wakeup::TClientDataSet& table, QObject* parent)
        : QAbstractTableModel(parent), clock_(clock), table_(table) {}

    // The row shown at `row`, formatted; an empty one for the placeholder.
    wakeup::LinhaGrid Linha(int row) const;
    int Count() const { return Shown() == 0 ? 1 : Shown(); }
    // The table position of the row being edited, which the grid leaves out; -1 for none.
    int HiddenPosition() const { return hidden_; }

    // The table, in its active index, is what the grid shows (a reload).
    void Reset();
    // The table gained the row at `row` (its position in the table): one row more when the
    // view mirrors the rest of the table, else a reload.
    void InsertLinha(int row);
    // The table lost the row shown at `row`.
    void RemoveLinha(int row);
    // The row shown at `row` stays in the table but leaves the grid (while it is edited).
    void HideLinha(int row);
    // A status changed in the table, no row moved: every row's marks and colours again.
    void StatusMudou();
    // Only the rows whose room, plate or notes hold `texto` (any letter case); "" shows all.
    void SetFiltro(const QString& texto);
    // The row that shows the table position `position`; -1 when none does.
    int RowOf(int position) const;
    // The identity of the call shown at `row` (see TClientDataSet::IdAt); 0 for none.
    std::uint64_t IdOf(int row) const {
        return Shown() == 0 || row < 0 || row >= Shown() ? 0 : table_.IdAt(Position(row));
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int Shown() const {
        return filtering_ ? static_cast<int>(filtered_.size()) : rows_ - (hidden_ >= 0 ? 1 : 0);
    }
    // The table position of the row shown at `row`.
    int Position(int row) const {
        if (filtering_) return filtered_[static_cast<std::size_t>(row)];
        return hidden_ >= 0 && row >= hidden_ ? row + 1 : row;
    }
    // The positions the filter lets through, the hidden one left out.
    void Refilter();
    // Everything again, keeping the row being edited hidden.
    void Refresh();

    const Clock& clock_;
    const wakeup::TClientDataSet& table_;
    int rows_ = 0;     // table rows the view knows of
    int hidden_ = -1;  // table position of the row being edited
    QString filtro_;
    bool filtering_ = false;
    std::vector<int> filtered_;  // while filtering: the table positions shown, in order
};
