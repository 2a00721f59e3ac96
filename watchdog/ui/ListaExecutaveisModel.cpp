/*
 * Keeps the list editor's rows as stored bytes, with an optional state for each row, and turns
 * each state into a small painted dot and a multi-line tooltip. Rows change through SetLinhas,
 * Incluir and Excluir. Incluir and Excluir run the list rules on a copy and then pick the Qt
 * notification that matches how the size changed. estados_ always has as many entries as linhas_,
 * and data relies on that when it reads both with the same row.
 */
#include "watchdog/ui/ListaExecutaveisModel.h"

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "base/Formats.h"
#include "watchdog/CadProcessoLogic.h"

namespace {

// Paints a 12×12 transparent pixmap with an antialiased disc inset by one pixel, outlined in the
// fill colour darkened by a factor of 1.5.
QIcon StateIcon(const QColor& color) {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(color.darker(150));
    painter.setBrush(color);
    painter.drawEllipse(1, 1, 10, 10);
    return QIcon(pixmap);
}

// Each icon is painted once, on the first call, and then reused; a Situacao outside the four cases
// gets an empty icon.
QIcon IconOf(watchdog::Situacao situacao) {
    static const QIcon rodando = StateIcon(QColor(40, 167, 69));
    static const QIcon parado = StateIcon(QColor(160, 160, 160));
    static const QIcon semArquivo = StateIcon(QColor(220, 53, 69));
    static const QIcon reiniciando = StateIcon(QColor(255, 140, 0));
    switch (situacao) {
        case watchdog::Situacao::Rodando:
            return rodando;
        case watchdog::Situacao::Parado:
            return parado;
        case watchdog::Situacao::SemArquivo:
            return semArquivo;
        case watchdog::Situacao::Reiniciando:
            return reiniciando;
    }
    return {};
}

// The tooltip has three parts: the situation, the last opening by this program (or that there was
// none), and today's count, e.g. "Parado", "Não foi aberto por este programa desde que ele
// iniciou", "Aberturas hoje: 0".
QString StateText(const watchdog::EstadoDoPrograma& estado) {
    QString text;
    switch (estado.situacao) {
        case watchdog::Situacao::Rodando:
            // Kept only by what its start left behind (a helper of a script that ended): said
            // so, or a program that crashed would look up.
            text = estado.mantidoPor.empty()
                       ? QStringLiteral("Em execução")
                       : QStringLiteral("Em execução (%1, iniciado por este programa)")
                             .arg(QString::fromStdString(estado.mantidoPor));
            break;
        case watchdog::Situacao::Parado:
            text = QStringLiteral("Parado");
            break;
        case watchdog::Situacao::SemArquivo:
            text = QStringLiteral("Arquivo não encontrado");
            break;
        case watchdog::Situacao::Reiniciando:
            text = QStringLiteral("Reiniciando sem parar");
            break;
    }
    text += estado.ultimaAbertura
                ? QStringLiteral("\nÚltima abertura por este programa: ") +
                      QString::fromStdString(DateTimeToStr(*estado.ultimaAbertura))
                : QStringLiteral("\nNão foi aberto por este programa desde que ele iniciou");
    text += QStringLiteral("\nAberturas hoje: %1").arg(estado.aberturasHoje);
    return text;
}

}  // namespace

// Starts with one empty row and no state, the same shape Excluir leaves when the last entry is
// removed.
ListaExecutaveisModel::ListaExecutaveisModel(QObject* parent)
    : QAbstractListModel(parent), linhas_(1), estados_(1) {}

void ListaExecutaveisModel::SetLinhas(std::vector<std::string> linhas) {
    beginResetModel();
    linhas_ = std::move(linhas);
    // Every state is dropped, since old states would sit beside the wrong rows.
    estados_.assign(linhas_.size(), std::nullopt);
    endResetModel();
}

void ListaExecutaveisModel::Incluir(const std::string& texto) {
    std::vector<std::string> depois = linhas_;
    watchdog::IncluirLinha(depois, texto);
    const int antes = static_cast<int>(linhas_.size());
    // An unchanged size means the entry went into the existing bottom row, so only that row is
    // reported: 3 rows before and after marks row 2.
    if (static_cast<int>(depois.size()) == antes) {
        linhas_ = std::move(depois);
        emit dataChanged(index(antes - 1), index(antes - 1));
        return;
    }
    // Otherwise the new rows run from the old count to the new count minus one, and estados_ grows
    // with empty states to match.
    beginInsertRows({}, antes, static_cast<int>(depois.size()) - 1);
    linhas_ = std::move(depois);
    estados_.resize(linhas_.size());
    endInsertRows();
}

void ListaExecutaveisModel::Excluir(int row) {
    if (row < 0 || row >= rowCount()) return;
    std::vector<std::string> depois = linhas_;
    watchdog::ExcluirLinha(depois, static_cast<std::size_t>(row));
    if (depois.size() == linhas_.size()) {  // the one row left, emptied
        linhas_ = std::move(depois);
        estados_[static_cast<std::size_t>(row)].reset();
        emit dataChanged(index(row), index(row));
        return;
    }
    beginRemoveRows({}, row, row);
    linhas_ = std::move(depois);
    estados_.erase(estados_.begin() + row);
    endRemoveRows();
}

void ListaExecutaveisModel::SetEstados(const Estados& estados) {
    // Matches by position: rows past the end of `estados` lose their state and extra entries are
    // ignored, so a shorter answer clears the last rows' dots.
    for (std::size_t r = 0; r < estados_.size(); ++r)
        estados_[r] = r < estados.size() ? estados[r] : std::nullopt;
    if (!linhas_.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole, Qt::ToolTipRole});
}

int ListaExecutaveisModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(linhas_.size());
}

QVariant ListaExecutaveisModel::data(const QModelIndex& index, int role) const {
    // The text shows whether or not a state is known, while the dot and tooltip wait for one.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (role == Qt::DisplayRole) return QString::fromStdString(linhas_[row]);
    const auto& estado = estados_[row];
    if (!estado) return {};
    if (role == Qt::DecorationRole) return IconOf(estado->situacao);
    if (role == Qt::ToolTipRole) return StateText(*estado);
    return {};
}
