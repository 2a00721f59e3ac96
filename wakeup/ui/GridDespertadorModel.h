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
// it, so opening the editor over many calls costs what the screen shows. The model watches the
// table: whoever changes it (the editor, the purge, the 12 s check marking a call given), the
// grid follows, a row at a time where it can. The editor itself says only which row leaves the
// grid while it is edited, and when the grid is reloaded. A past call's row has red text; a
// given call has a check mark ("Dado"), a missed one (past and still pending) is bold with a
// warning sign ("Não dado").
class GridDespertadorModel : public QAbstractTableModel, private wakeup::TableWatcher {
    Q_OBJECT

public:
    GridDespertadorModel(const Clock& clock, wakeup::TClientDataSet& table, QObject* parent);
    ~GridDespertadorModel() override;

    // The row shown at `row`, formatted; an empty one for the placeholder.
    wakeup::LinhaGrid Linha(int row) const;
    int Count() const { return Shown() == 0 ? 1 : Shown(); }
    // The table position of the row being edited, which the grid leaves out; -1 for none.
    int HiddenPosition() const { return hidden_; }

    // The table, in its active index, is what the grid shows (a reload); nothing hidden. A
    // reload of the table itself (another copy's save read in) keeps the row being edited
    // hidden, while it is there.
    void Reset();
    // The row shown at `row` stays in the table but leaves the grid (while it is edited).
    void HideLinha(int row);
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
    // Whether the filter lets the row at table position `position` through.
    bool Matches(int position) const;
    // The grid cannot follow a row added or removed one at a time while a row is hidden, a
    // filter is on or the placeholder shows: a reload, as after Reset, instead.
    bool FollowsRowByRow() const { return !filtering_ && hidden_ < 0 && Shown() > 0; }

    void AboutToInsert(int position) override;
    void Inserted(int position) override;
    void AboutToRemove(int position) override;
    void Removed(int position) override;
    void Changed(int position) override;
    void AboutToReset() override;
    void WasReset() override;
    // The second half of a row's change told as a reload.
    void WasReloaded();

    const Clock& clock_;
    wakeup::TClientDataSet& table_;
    int rows_ = 0;     // table rows the view knows of
    int hidden_ = -1;  // table position of the row being edited
    // Its identity: the row is found again after the table changed around it (another copy's
    // save read in, a row added or removed).
    std::uint64_t hiddenId_ = 0;
    // hidden_ set again from hiddenId_; -1 when the row is gone.
    void FindHidden();
    QString filtro_;
    bool filtering_ = false;
    std::vector<int> filtered_;  // while filtering: the table positions shown, in order
    bool reloading_ = false;     // a row's change told as a reload, between its two halves
};
