#include "watchdog/ui/uFrmCadProcesso.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>

#include "base/Formats.h"
#include "base/ui/ErrorBox.h"
#include "base/ui/ModalWindows.h"
#include "base/ui/OpenOnce.h"
#include "base/ui/PressOnEnter.h"
#include "base/ui/WindowLook.h"
#include "base/ui/uFuncaoMsg.h"
#include "watchdog/CadProcessoLogic.h"
#include "watchdog/ExecutableListFile.h"
#include "watchdog/ProcessCheck.h"
#include "watchdog/ui/FileNameEdit.h"

TFrmCadProcesso* FrmCadProcesso = nullptr;

namespace {

constexpr int kBytesRole = Qt::UserRole;  // a row's path as stored
constexpr int kRefreshMs = 2000;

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

TFrmCadProcesso::TFrmCadProcesso(platform::Platform& platform, const watchdog::ProcessCheck* check,
                                 QWidget* parent)
    : QDialog(parent, FixedWindowFlags(Qt::Dialog)), platform_(platform), check_(check) {
    setWindowTitle(QStringLiteral("Executáveis a serem monitorados"));
    setFixedSize(478, 300);
    setFont(Roboto(13));
    BuildLayout();
    Mostrar({std::string()});
    connect(ui.btnIncluir, &QPushButton::clicked, this, &TFrmCadProcesso::btnIncluirClick);
    connect(ui.popMenuGrid, &QMenu::aboutToShow, this, &TFrmCadProcesso::popMenuGridPopup);
    connect(ui.popExcluir, &QAction::triggered, this, &TFrmCadProcesso::popExcluirClick);
    connect(ui.Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        ui.popMenuGrid->exec(ui.Grid->viewport()->mapToGlobal(at));
    });
    ui.btnIncluir->setFocus();
    if (check_ != nullptr) {
        ui.tmrEstados = new QTimer(this);
        ui.tmrEstados->setObjectName(QStringLiteral("tmrEstados"));
        connect(ui.tmrEstados, &QTimer::timeout, this,
                [this] { RunGuarded([this] { MostrarEstados(); }); });
        ui.tmrEstados->start(kRefreshMs);
    }
}

void TFrmCadProcesso::BuildLayout() {
    auto* topo = new QFrame(this);
    topo->setFrameShape(QFrame::NoFrame);
    topo->setGeometry(0, 0, 478, 40);
    auto* label = new QLabel(QStringLiteral("Caminho do executável"), topo);
    ui.btnIncluir = new QPushButton(QStringLiteral("&Incluir"), topo);
    ui.btnIncluir->setObjectName(QStringLiteral("btnIncluir"));
    ui.btnIncluir->setFixedSize(57, 25);
    ui.btnIncluir->setAutoDefault(false);
    PressOnEnter(ui.btnIncluir);
    ui.edtCaminhoExecutavel =
        new FileNameEdit(QString::fromStdString(platform_.executableFilter()), topo);
    ui.edtCaminhoExecutavel->setObjectName(QStringLiteral("edtCaminhoExecutavel"));
    ui.edtCaminhoExecutavel->setFixedHeight(23);
    // Laid out, not placed: the label's width follows its font and the screen's scale, and
    // the field takes what is left.
    auto* linha = new QHBoxLayout(topo);
    linha->setContentsMargins(7, 7, 8, 8);
    linha->setSpacing(6);
    linha->addWidget(label);
    linha->addWidget(ui.edtCaminhoExecutavel, 1);
    linha->addWidget(ui.btnIncluir);
    setTabOrder(ui.btnIncluir, ui.edtCaminhoExecutavel);

    ui.Grid = new QTableWidget(1, 1, this);
    ui.Grid->setObjectName(QStringLiteral("Grid"));
    ui.Grid->setGeometry(0, 40, 478, 260);
    ui.Grid->setFont(Roboto(16));
    ui.Grid->horizontalHeader()->hide();
    ui.Grid->verticalHeader()->hide();
    ui.Grid->horizontalHeader()->setStretchLastSection(true);
    ui.Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    ui.Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui.Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui.Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Tab leaves the grid (back to the path field) instead of walking its one column.
    ui.Grid->setTabKeyNavigation(false);

    ui.popMenuGrid = new QMenu(this);
    ui.popMenuGrid->setObjectName(QStringLiteral("popMenuGrid"));
    ui.popExcluir = ui.popMenuGrid->addAction(QStringLiteral("&Excluir"));
    ui.popExcluir->setObjectName(QStringLiteral("popExcluir"));
}

void TFrmCadProcesso::Abrir(platform::Platform& platform, const watchdog::ProcessCheck* check) {
    OpenOnce(FrmCadProcesso, [&] { return new TFrmCadProcesso(platform, check); });
}

void TFrmCadProcesso::Preparar() {
    watchdog::CriarArquivoIni(platform_);
    CarregarGrid();
}

void TFrmCadProcesso::CarregarGrid() {
    Mostrar(watchdog::LinhasDaLista(TFuncao::GetDadosIni(platform_)));
}

void TFrmCadProcesso::Mostrar(const std::vector<std::string>& linhas) {
    const int atual = ui.Grid->currentRow();
    ui.Grid->setRowCount(static_cast<int>(linhas.size()));
    for (int r = 0; r < static_cast<int>(linhas.size()); ++r) {
        const std::string& linha = linhas[static_cast<std::size_t>(r)];
        auto* item = new QTableWidgetItem(QString::fromStdString(linha));
        // The row keeps the stored bytes: a path is bytes, and not every one of them is text
        // (a Latin-1 name on Linux) that the shown text could give back.
        item->setData(kBytesRole, QByteArray::fromStdString(linha));
        ui.Grid->setItem(r, 0, item);
    }
    if (atual >= 0) ui.Grid->setCurrentCell(std::min(atual, ui.Grid->rowCount() - 1), 0);
    MostrarEstados();
}

// Shown beside each row, never stored: the icon and tooltip are no part of the list.
void TFrmCadProcesso::MostrarEstados() {
    if (check_ == nullptr) return;
    const auto estados = check_->Estados(Linhas());
    if (!estados) return;  // the process list could not be read: the last states stay
    static const QIcon rodando = StateIcon(QColor(40, 167, 69));
    static const QIcon parado = StateIcon(QColor(160, 160, 160));
    static const QIcon semArquivo = StateIcon(QColor(220, 53, 69));
    static const QIcon reiniciando = StateIcon(QColor(255, 140, 0));
    for (int r = 0; r < ui.Grid->rowCount() && r < static_cast<int>(estados->size()); ++r) {
        QTableWidgetItem* item = ui.Grid->item(r, 0);
        if (item == nullptr) continue;
        const auto& estado = (*estados)[static_cast<std::size_t>(r)];
        if (!estado) {
            item->setIcon(QIcon());
            item->setToolTip(QString());
            continue;
        }
        switch (estado->situacao) {
            case watchdog::Situacao::Rodando:
                item->setIcon(rodando);
                break;
            case watchdog::Situacao::Parado:
                item->setIcon(parado);
                break;
            case watchdog::Situacao::SemArquivo:
                item->setIcon(semArquivo);
                break;
            case watchdog::Situacao::Reiniciando:
                item->setIcon(reiniciando);
                break;
        }
        item->setToolTip(StateText(*estado));
    }
}

std::vector<std::string> TFrmCadProcesso::Linhas() const {
    std::vector<std::string> linhas;
    for (int r = 0; r < ui.Grid->rowCount(); ++r) {
        const QTableWidgetItem* item = ui.Grid->item(r, 0);
        linhas.push_back(item ? item->data(kBytesRole).toByteArray().toStdString() : std::string());
    }
    return linhas;
}

void TFrmCadProcesso::btnIncluirClick() {
    RunGuarded([this] {
        const auto texto =
            watchdog::TextoParaIncluir(ui.edtCaminhoExecutavel->text().toStdString());
        if (!texto || texto->find('|') != std::string::npos) {
            // "|" joins the stored paths: one holding it would come back as two.
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Inclusão de executável"),
                            texto ? QStringLiteral("O caminho não pode conter |")
                                  : QStringLiteral("Preencha o campo para incluir!"),
                            QMessageBox::Ok, this);
            ExecModal(box);
            return;
        }
        std::vector<std::string> linhas = Linhas();
        watchdog::IncluirLinha(linhas, *texto);
        Mostrar(linhas);
        ui.edtCaminhoExecutavel->clear();
        ui.edtCaminhoExecutavel->setFocus();
    });
}

void TFrmCadProcesso::popMenuGridPopup() {
    RunGuarded([this] {
        const QTableWidgetItem* item = ui.Grid->item(ui.Grid->currentRow(), 0);
        ui.popExcluir->setEnabled(item != nullptr && !item->text().isEmpty());
    });
}

void TFrmCadProcesso::popExcluirClick() {
    RunGuarded([this] {
        if (!TFuncao::MsgConfirma("Deseja realmente excluir o registro selecionado?")) return;
        const int row = ui.Grid->currentRow();
        const QTableWidgetItem* item = ui.Grid->item(row, 0);
        if (item == nullptr || item->text().isEmpty()) return;
        std::vector<std::string> linhas = Linhas();
        watchdog::ExcluirLinha(linhas, static_cast<std::size_t>(row));
        Mostrar(linhas);
    });
}

// Every closing stores the rows; when that fails the window stays open with them, and the
// next closing tries again, unless the clerk chooses to close without them.
void TFrmCadProcesso::closeEvent(QCloseEvent* event) {
    try {
        watchdog::IncluiExecutaveisNoIni(platform_, Linhas());
    } catch (const std::exception& e) {
        ShowErrorBox(e.what());
        // Where the list can never be written, the clerk may still close, knowingly.
        if (!TFuncao::MsgConfirma("Não foi possível gravar a lista. Fechar assim mesmo? As "
                                  "alterações serão perdidas.",
                                  false)) {
            event->ignore();
            return;
        }
    }
    event->accept();
    QDialog::done(QDialog::Rejected);
}

void TFrmCadProcesso::reject() {
    close();
}

void TFrmCadProcesso::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return;  // closed through the title bar only
    QDialog::keyPressEvent(event);
}
