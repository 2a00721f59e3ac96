/*
 * Exposes the wake-up table as a six-column Qt model without copying it. Each request maps a grid
 * row to a table position, past the one hidden row or through the filter's ascending position
 * list, and formats that row on the spot. The model expects the table's watcher hooks in pairs
 * around each insert, removal or reset. It answers them with Qt's matching begin/end calls, or
 * with a full reset when it cannot follow one row at a time. When nothing is shown, one empty
 * placeholder row remains.
 */
#include "wakeup/ui/GridDespertadorModel.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QStyle>
#include <algorithm>

namespace {

// Any column past the plate, cCOL_OBS or an out-of-range one, gives the notes; the reference
// points into `l`, so it must be read while that line still exists.
const std::string& Cell(const wakeup::LinhaGrid& l, int column) {
    switch (column) {
        case cCOL_CODIGO:
            return l.codigo;
        case cCOL_DATA:
            return l.data;
        case cCOL_HORA:
            return l.hora;
        case cCOL_APTO:
            return l.apto;
        case cCOL_PLACAVEICULO:
            return l.placa;
        default:
            return l.obs;
    }
}

}  // namespace

GridDespertadorModel::GridDespertadorModel(const Clock& clock, wakeup::TClientDataSet& table,
                                           QObject* parent)
    : QAbstractTableModel(parent), clock_(clock), table_(table) {
    // From here on the table reports each of its changes through the TableWatcher hooks below.
    table_.Watch(this);
}

GridDespertadorModel::~GridDespertadorModel() {
    // Detached only while it is still the table's watcher, so a watcher set since then is left in
    // place.
    if (table_.Watcher() == this) table_.Watch(nullptr);
}

wakeup::LinhaGrid GridDespertadorModel::Linha(int row) const {
    // Count() is 1 when nothing is shown: that row is the placeholder and reads as an empty line.
    if (Shown() == 0 || row < 0 || row >= Shown()) return {};
    return wakeup::LinhaNaPosicao(table_, Position(row));
}

int GridDespertadorModel::RowOf(int position) const {
    // Position() read backwards: the filter's positions are in ascending order, and without a
    // filter a row is its position, less one past the hidden row.
    if (filtering_) {
        // Example: filtered_ {1, 4, 7} gives row 1 for position 4 and -1 for position 5.
        const auto found = std::lower_bound(filtered_.begin(), filtered_.end(), position);
        return found != filtered_.end() && *found == position
                   ? static_cast<int>(found - filtered_.begin())
                   : -1;
    }
    if (position < 0 || position >= rows_ || position == hidden_) return -1;
    // Example, with no filter and hidden_ 2: position 3 is row 2, position 1 is row 1, and
    // position 2 is -1.
    return hidden_ >= 0 && position > hidden_ ? position - 1 : position;
}

bool GridDespertadorModel::Matches(int position) const {
    // The whole row is formatted just to test three of its fields, so a refilter costs one
    // formatting per table row.
    const wakeup::LinhaGrid linha = wakeup::LinhaNaPosicao(table_, position);
    for (const std::string* campo : {&linha.apto, &linha.placa, &linha.obs})
        if (QString::fromStdString(*campo).contains(filtro_, Qt::CaseInsensitive)) return true;
    return false;
}

void GridDespertadorModel::Refilter() {
    filtered_.clear();
    // Positions are pushed in ascending order, which the binary search in RowOf relies on.
    for (int position = 0; position < rows_; ++position)
        if (position != hidden_ && Matches(position)) filtered_.push_back(position);
}

void GridDespertadorModel::FindHidden() {
    // With nothing hidden there is nothing to find. Otherwise a full scan by identity gives the
    // row's new position, and the identity is dropped once the row is gone.
    if (hidden_ < 0) return;
    hidden_ = -1;
    for (int position = 0; position < table_.RecordCount(); ++position)
        if (table_.IdAt(position) == hiddenId_) hidden_ = position;
    if (hidden_ < 0) hiddenId_ = 0;
}

void GridDespertadorModel::Refresh() {
    beginResetModel();
    rows_ = table_.RecordCount();
    FindHidden();
    if (filtering_) Refilter();
    endResetModel();
}

void GridDespertadorModel::SetFiltro(const QString& texto) {
    filtro_ = texto.trimmed();
    filtering_ = !filtro_.isEmpty();
    Refresh();
}

void GridDespertadorModel::Reset() {
    // Cleared before Refresh, so FindHidden has nothing to look for and the edited row shows
    // again.
    hidden_ = -1;
    hiddenId_ = 0;
    Refresh();
}

void GridDespertadorModel::AboutToInsert(int position) {
    // The choice is kept for Inserted, because after the insert FollowsRowByRow may answer
    // otherwise (a first row replacing the placeholder). Both halves must be the same kind of
    // change.
    reloading_ = !FollowsRowByRow();
    if (reloading_) return beginResetModel();
    beginInsertRows({}, position, position);
}

void GridDespertadorModel::Inserted(int) {
    if (reloading_) return WasReloaded();
    ++rows_;
    endInsertRows();
}

void GridDespertadorModel::AboutToRemove(int position) {
    // The placeholder takes the last row's place.
    reloading_ = !FollowsRowByRow() || Shown() <= 1;
    // With one row shown, removing it leaves the count at 1 (the placeholder), which a row removal
    // cannot express, so the grid reloads.
    if (reloading_) return beginResetModel();
    beginRemoveRows({}, position, position);
}

void GridDespertadorModel::Removed(int) {
    if (reloading_) return WasReloaded();
    --rows_;
    endRemoveRows();
}

void GridDespertadorModel::WasReloaded() {
    reloading_ = false;
    // As in WasReset, the count, the hidden row and the filter are rebuilt from the table before
    // the reset ends.
    rows_ = table_.RecordCount();
    FindHidden();
    if (filtering_) Refilter();
    endResetModel();
}

void GridDespertadorModel::Changed(int position) {
    // -1 for the hidden row and for a row the filter keeps out.
    const int row = RowOf(position);
    // A row that enters or leaves the filter's rows: the filter again.
    if (filtering_ && position != hidden_ && (row >= 0) != Matches(position)) return Refresh();
    if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void GridDespertadorModel::AboutToReset() {
    beginResetModel();
}

void GridDespertadorModel::WasReset() {
    rows_ = table_.RecordCount();
    FindHidden();
    if (filtering_) Refilter();
    endResetModel();
}

void GridDespertadorModel::HideLinha(int row) {
    // Another row hidden before shows again as this one goes: no single row's removal.
    if (!FollowsRowByRow() || Shown() <= 1) {
        // Taken before hidden_ changes, since Position reads the previous hidden row and the
        // filter.
        const int position = Position(row);
        beginResetModel();
        hidden_ = position;
        hiddenId_ = table_.IdAt(position);
        if (filtering_) Refilter();
        endResetModel();
        return;
    }
    // Here no row is hidden and no filter is on, so Position(row) is `row` itself.
    beginRemoveRows({}, row, row);
    hidden_ = Position(row);
    hiddenId_ = table_.IdAt(hidden_);
    endRemoveRows();
}

int GridDespertadorModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Count();
}

int GridDespertadorModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 6;
}

QVariant GridDespertadorModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Count()) return {};
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    // Other roles return before a row is formatted; each role answered formats the row again, with
    // nothing cached.
    if (role != Qt::DisplayRole && role != Qt::ForegroundRole && role != Qt::ToolTipRole &&
        role != Qt::DecorationRole && role != Qt::FontRole)
        return {};
    const wakeup::LinhaGrid linha = Linha(index.row());
    if (role == Qt::DisplayRole) return QString::fromStdString(Cell(linha, index.column()));
    if (role == Qt::ForegroundRole)
        return wakeup::LinhaUltrapassada(linha, clock_.Now()) ? QColor(255, 0, 0)
                                                              : QColor(Qt::black);
    // Given and missed calls told apart at a glance: a given one shows that it rang; a past
    // one still pending (it fell due with the program closed) stands out.
    const bool perdido = wakeup::LinhaNaoDada(linha, clock_.Now());
    // A pending call not yet due gets no tooltip, icon or font.
    if (!linha.dado && !perdido) return {};
    switch (role) {
        case Qt::ToolTipRole:
            return linha.dado ? QStringLiteral("Dado") : QStringLiteral("Não dado");
        case Qt::DecorationRole:
            // The icon appears only in the date column, so each row shows it once.
            if (index.column() != cCOL_DATA) return {};
            return QApplication::style()->standardIcon(linha.dado ? QStyle::SP_DialogApplyButton
                                                                  : QStyle::SP_MessageBoxWarning);
        case Qt::FontRole: {
            if (!perdido) return {};
            QFont negrito;
            negrito.setBold(true);
            return negrito;
        }
        default:
            return {};
    }
}

QVariant GridDespertadorModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kTitulos[] = {"Código", "Data",          "Hora",
                                           "Apto",   "Placa Veículo", "Observações"};
    if (section < 0 || section >= 6) return {};
    return QString::fromUtf8(kTitulos[section]);
}
