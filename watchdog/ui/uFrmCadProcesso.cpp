/*
 * Implements the editor for monitored programs. Construction builds the widgets and wires the
 * button and context menu; when a watchdog is given, it also starts a two-second state refresh.
 * Preparar creates setup.ini and loads the rows into the model, keeping them in lidas_. Adding and
 * removing rows change only the model and refresh the states; nothing is written until closeEvent
 * hands lidas_ and the current rows to GravarLista. Escape is swallowed and reject is routed
 * through close, so both pass through that save.
 */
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
#include <QPushButton>
#include <QScreen>
#include <QTableView>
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
#include "watchdog/ui/ListaExecutaveisModel.h"

TFrmCadProcesso* FrmCadProcesso = nullptr;

namespace {

constexpr int kRefreshMs = 2000;

}  // namespace

TFrmCadProcesso::TFrmCadProcesso(platform::Platform& platform, const watchdog::ProcessCheck* check,
                                 QWidget* parent)
    : QDialog(parent, FixedWindowFlags(Qt::Dialog)), platform_(platform), check_(check) {
    setWindowTitle(QStringLiteral("Executáveis a serem monitorados"));
    setFixedSize(478, 300);
    setFont(Roboto(13));
    BuildLayout();
    connect(ui.btnIncluir, &QPushButton::clicked, this, &TFrmCadProcesso::btnIncluirClick);
    connect(ui.popMenuGrid, &QMenu::aboutToShow, this, &TFrmCadProcesso::popMenuGridPopup);
    connect(ui.popExcluir, &QAction::triggered, this, &TFrmCadProcesso::popExcluirClick);
    // The request gives a point in viewport coordinates, so it is mapped from the viewport, not
    // the table, to place the menu at the cursor.
    connect(ui.Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        ui.popMenuGrid->exec(ui.Grid->viewport()->mapToGlobal(at));
    });
    ui.btnIncluir->setFocus();
    // Without a watchdog no timer exists, and the rows show text only.
    if (check_ != nullptr) {
        ui.tmrEstados = new QTimer(this);
        ui.tmrEstados->setObjectName(QStringLiteral("tmrEstados"));
        connect(ui.tmrEstados, &QTimer::timeout, this,
                [this] { RunGuarded([this] { MostrarEstados(); }); });
        ui.tmrEstados->start(kRefreshMs);
    }
}

void TFrmCadProcesso::BuildLayout() {
    // The 40-high top strip and the 260-high grid below it fill the fixed 478×300 window exactly.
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
    // The button has the focus at the start, and Tab moves from it to the path field.
    setTabOrder(ui.btnIncluir, ui.edtCaminhoExecutavel);

    model_ = new ListaExecutaveisModel(this);
    ui.Grid = new QTableView(this);
    ui.Grid->setModel(model_);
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
    // The current row survives the reload, clamped to the new count: row 5 with 3 rows loaded
    // becomes row 2.
    const int atual = ui.Grid->currentIndex().row();
    // lidas_ is the base that GravarLista compares against, so it must hold the list as read, not
    // as edited.
    lidas_ = watchdog::LinhasDaLista(TFuncao::GetDadosIni(platform_));
    model_->SetLinhas(lidas_);
    if (atual >= 0)
        ui.Grid->setCurrentIndex(model_->index(std::min(atual, model_->rowCount() - 1)));
    MostrarEstados();
}

// Shown beside each row, never stored: the icon and tooltip are no part of the list.
void TFrmCadProcesso::MostrarEstados() {
    if (check_ == nullptr) return;
    const auto estados = check_->Estados(model_->Linhas());
    if (!estados) return;  // the process list could not be read: the last states stay
    model_->SetEstados(*estados);
}

void TFrmCadProcesso::btnIncluirClick() {
    RunGuarded([this] {
        const auto texto =
            watchdog::TextoParaIncluir(ui.edtCaminhoExecutavel->text().toStdString());
        // An empty result from TextoParaIncluir means there is nothing to add and gets the fill-in
        // message; a path holding | gets the other one.
        if (!texto || texto->find('|') != std::string::npos) {
            // "|" joins the stored paths: one holding it would come back as two.
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Inclusão de executável"),
                            texto ? QStringLiteral("O caminho não pode conter |")
                                  : QStringLiteral("Preencha o campo para incluir!"),
                            QMessageBox::Ok, this);
            ExecModal(box);
            return;
        }
        // The field is cleared only after a successful add, so a refused path stays there to be
        // corrected.
        model_->Incluir(*texto);
        MostrarEstados();
        ui.edtCaminhoExecutavel->clear();
        ui.edtCaminhoExecutavel->setFocus();
    });
}

const std::string& TFrmCadProcesso::LinhaAtual() const {
    // The static empty string lets the method return a reference when there is no row too.
    static const std::string kNenhuma;
    const int row = ui.Grid->currentIndex().row();
    return row < 0 || row >= model_->rowCount() ? kNenhuma
                                                : model_->Linhas()[static_cast<std::size_t>(row)];
}

void TFrmCadProcesso::popMenuGridPopup() {
    // Excluir is disabled both when there is no current row and when the current row is empty,
    // since both read as "".
    RunGuarded([this] { ui.popExcluir->setEnabled(!LinhaAtual().empty()); });
}

void TFrmCadProcesso::popExcluirClick() {
    RunGuarded([this] {
        if (!TFuncao::MsgConfirma("Deseja realmente excluir o registro selecionado?")) return;
        // An empty entry is never removed, even when the clerk confirms.
        if (LinhaAtual().empty()) return;
        model_->Excluir(ui.Grid->currentIndex().row());
        MostrarEstados();
    });
}

// Every closing stores the rows; when that fails the window stays open with them, and the
// next closing tries again, unless the clerk chooses to close without them.
void TFrmCadProcesso::closeEvent(QCloseEvent* event) {
    try {
        // On success the stored list becomes the new base; on an exception lidas_ keeps its old
        // value, so the next closing applies the same changes again.
        lidas_ = watchdog::GravarLista(platform_, lidas_, model_->Linhas());
    } catch (const std::exception& e) {
        ShowErrorBox(e.what());
        // Where the list can never be written, the clerk may still close, knowingly.
        if (!TFuncao::MsgConfirma("Não foi possível gravar a lista. Fechar assim mesmo? As "
                                  "alterações serão perdidas.",
                                  false)) {
            // Ignoring the event keeps the window open with its rows.
            event->ignore();
            return;
        }
    }
    event->accept();
    // Once the event is accepted, done ends the modal loop with Rejected.
    QDialog::done(QDialog::Rejected);
}

void TFrmCadProcesso::reject() {
    // Routing reject through close sends every reject through closeEvent and its save.
    close();
}

void TFrmCadProcesso::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return;  // closed through the title bar only
    QDialog::keyPressEvent(event);
}
