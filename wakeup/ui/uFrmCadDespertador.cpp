/*
 * The call-registration window. A fixed-size form of date, time, room, plate and notes sits on
 * top, with a search field and a grid of calls below and a context menu for editing, deleting,
 * removing past calls, printing and the day's record. The grid's model is built over
 * cdsDespertador, the table passed in. Changes go through wakeup functions given that table and
 * arquivo_, and CarregarGrid resets the model afterwards. FMetodoIncluirEditar switches between
 * adding and editing one call; during an edit, FCodigoEdicao, FAptoEdicao and FComoEra hold that
 * call's code, room and earlier state while the grid hides its row.
 */
#include "wakeup/ui/uFrmCadDespertador.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QSysInfo>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "base/Formats.h"
#include "base/ScopeExit.h"
#include "base/uFuncao.h"
#include "base/ui/ErrorBox.h"
#include "base/ui/OpenOnce.h"
#include "base/ui/PressOnEnter.h"
#include "base/ui/WindowLook.h"
#include "base/ui/uFuncaoMsg.h"
#include "wakeup/CallMinute.h"
#include "wakeup/ListaDoDia.h"
#include "wakeup/ui/DateFieldEdit.h"
#include "wakeup/ui/EditHora.h"
#include "wakeup/ui/ImpressaoDespertadores.h"
#include "wakeup/ui/RegistroDoDiaDialog.h"

// Set through OpenOnce in Abrir; null until the window is first made.
TFrmCadDespertador* FrmCadDespertador = nullptr;

namespace {

// The grid's selection colour, applied to its palette in BuildLayout.
const QColor kSelecao(204, 228, 247);

// The application's short date format in Qt's notation.
QString QtDateFormat(const FormatSettings& f) {
    QString out;
    // Maps the application's pattern character by character. For example, "dd/mm/yyyy" with '.' as
    // separator gives "dd.MM.yyyy": the month letter 'm' becomes Qt's 'M' (in Qt 'm' means
    // minutes), '/' becomes the separator, and every other character passes unchanged.
    for (const char c : f.ShortDateFormat) {
        switch (c) {
            case 'm':
                out += QLatin1Char('M');
                break;
            case '/':
                out += QLatin1Char(f.DateSeparator);
                break;
            default:
                out += QLatin1Char(c);
        }
    }
    return out;
}

QDate ToQDate(TDateTime value) {
    // Only the date parts are used; any time of day in the value is dropped.
    const DateParts d = DecodeDateTime(value).date;
    return QDate(d.year, d.month, d.day);
}

TDateTime FromQDate(const QDate& date) {
    // The result carries no time of day, that is, the start of the date.
    return EncodeDate(date.year(), date.month(), date.day());
}

// Rows keep their text colour (red for past calls) when selected; the active cell is bold.
class PastRowDelegate : public QStyledItemDelegate {
public:
    explicit PastRowDelegate(QTableView* grid) : QStyledItemDelegate(grid), grid_(grid) {}

protected:
    // Both the normal and the highlighted text colours are set to the model's foreground colour,
    // so a selected past call stays red instead of turning to the style's highlight text colour.
    // The current cell's font alone is replaced with a bold one.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor color = index.data(Qt::ForegroundRole).value<QColor>();
        option->palette.setColor(QPalette::Text, color);
        option->palette.setColor(QPalette::HighlightedText, color);
        if (index == grid_->currentIndex()) option->font = Roboto(13, true);
    }

private:
    QTableView* grid_;
};

// Labels sit at y 7, 15 pixels high, above the fields placed at y 28 on the same panel.
QLabel* Label(const char* text, QWidget* parent, int left, int width) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setFont(Roboto(13, true));
    // At least the laid-out width; wider where the font in use needs it.
    label->setGeometry(left, 7, std::max(width, label->sizeHint().width()), 15);
    return label;
}

QLineEdit* UpperCaseEdit(QWidget* parent, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    // textEdited fires only on the user's typing, not on setText, so the setText below does not
    // re-enter this handler. Text already in capitals returns early, and restoring the cursor
    // keeps a letter typed mid-text from sending the cursor to the end.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int position = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(position);
    });
    return edit;
}

}  // namespace

// The table, file and clock are held by reference and must outlive the window; registro may be
// null, and the record-reading code below then works with an empty event list.
TFrmCadDespertador::TFrmCadDespertador(wakeup::TClientDataSet& table, wakeup::CallsFile& arquivo,
                                       const Clock& clock, QWidget* parent,
                                       registro::Registro* registro)
    : QDialog(parent, FixedWindowFlags(Qt::Dialog)),
      cdsDespertador(table),
      arquivo_(arquivo),
      platform_(arquivo.Platform()),
      clock_(clock),
      registro_(registro) {
    BuildLayout();
}

void TFrmCadDespertador::BuildLayout() {
    setWindowTitle(QStringLiteral("Despertador"));
    // The fixed 695 by 461 matches the absolute pixel geometry given to every panel and field
    // below.
    setFixedSize(695, 461);
    setFont(Roboto(13));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    ui.pnlFundo = new QFrame(this);
    ui.pnlFundo->setObjectName(QStringLiteral("pnlFundo"));
    ui.pnlFundo->setFrameShape(QFrame::NoFrame);
    ui.pnlFundo->setGeometry(0, 0, 695, 461);
    ui.pnlTopo = new QFrame(ui.pnlFundo);
    ui.pnlTopo->setObjectName(QStringLiteral("pnlTopo"));
    ui.pnlTopo->setFrameShape(QFrame::NoFrame);
    ui.pnlTopo->setGeometry(0, 0, 695, 86);

    Label("Data", ui.pnlTopo, 8, 28);
    Label("Hora", ui.pnlTopo, 119, 28);
    Label("Apto", ui.pnlTopo, 175, 27);
    Label("Placa veículo", ui.pnlTopo, 250, 77);
    Label("Observações", ui.pnlTopo, 354, 77);

    ui.dtpData = new DateFieldEdit(ui.pnlTopo);
    ui.dtpData->setObjectName(QStringLiteral("dtpData"));
    ui.dtpData->setCalendarPopup(true);
    ui.dtpData->setDisplayFormat(QtDateFormat(AppFormats()));
    ui.dtpData->setGeometry(8, 28, 103, 23);

    ui.mskHora = new TEditHora(ui.pnlTopo);
    ui.mskHora->setObjectName(QStringLiteral("mskHora"));
    ui.mskHora->setMaxLength(5);
    // A starting text only; LimparOsCampos replaces it with the current time.
    ui.mskHora->setText(QStringLiteral("09:53"));
    ui.mskHora->SetafHora(EncodeTime(9, 53, 48, 0));
    ui.mskHora->SetFormato("hh:nn");
    ui.mskHora->setGeometry(119, 28, 48, 23);

    ui.edtApto = UpperCaseEdit(ui.pnlTopo, 10);
    ui.edtApto->setObjectName(QStringLiteral("edtApto"));
    ui.edtApto->setGeometry(175, 28, 67, 23);
    ui.edtPlacaVeiculo = UpperCaseEdit(ui.pnlTopo, 20);
    ui.edtPlacaVeiculo->setObjectName(QStringLiteral("edtPlacaVeiculo"));
    ui.edtPlacaVeiculo->setGeometry(250, 28, 96, 23);
    ui.edtObs = UpperCaseEdit(ui.pnlTopo, 84);
    ui.edtObs->setObjectName(QStringLiteral("edtObs"));
    ui.edtObs->setGeometry(354, 28, 246, 23);

    // Below the date: empty by default, one call as ever; ticked, one call a day up to its date.
    ui.chkRepetir = new QCheckBox(QStringLiteral("Repetir até"), ui.pnlTopo);
    ui.chkRepetir->setObjectName(QStringLiteral("chkRepetir"));
    ui.chkRepetir->setGeometry(8, 58, 100, 23);
    ui.dtpRepetirAte = new DateFieldEdit(ui.pnlTopo);
    ui.dtpRepetirAte->setObjectName(QStringLiteral("dtpRepetirAte"));
    ui.dtpRepetirAte->setCalendarPopup(true);
    ui.dtpRepetirAte->setDisplayFormat(QtDateFormat(AppFormats()));
    ui.dtpRepetirAte->setGeometry(112, 58, 103, 23);
    ui.dtpRepetirAte->setEnabled(false);
    // Ticking keeps an end date already later than the call's and otherwise moves it to the day
    // after; for example, a call on day D with the end also on D gets D+1. RepetirAteRecusado
    // still checks the pair on save.
    connect(ui.chkRepetir, &QCheckBox::toggled, this, [this](bool on) {
        ui.dtpRepetirAte->setEnabled(on);
        if (on && ui.dtpRepetirAte->date() <= ui.dtpData->date())
            ui.dtpRepetirAte->setDate(ui.dtpData->date().addDays(1));
    });
    // Unticked, it shows what ticking it offers: the day after the call's.
    connect(ui.dtpData, &QDateEdit::dateChanged, this, [this](const QDate& dia) {
        // Once ticked, the chosen end date is left alone even if the call's date later moves past
        // it.
        if (!ui.chkRepetir->isChecked()) ui.dtpRepetirAte->setDate(dia.addDays(1));
    });

    ui.btnIncluir = new QPushButton(QStringLiteral("&Incluir"), ui.pnlTopo);
    ui.btnIncluir->setObjectName(QStringLiteral("btnIncluir"));
    ui.btnIncluir->setGeometry(609, 28, 75, 23);
    // Not auto-default, so Enter in a field does not press this button through the dialog's
    // default handling.
    ui.btnIncluir->setAutoDefault(false);
    PressOnEnter(ui.btnIncluir);
    connect(ui.btnIncluir, &QPushButton::clicked, this, &TFrmCadDespertador::btnIncluirClick);

    // Above the grid: the search, and which call is being edited.
    auto* lblLocalizar = new QLabel(QStringLiteral("Localizar"), ui.pnlFundo);
    lblLocalizar->setFont(Roboto(13, true));
    lblLocalizar->setGeometry(8, 90, std::max(60, lblLocalizar->sizeHint().width()), 23);
    ui.edtLocalizar = new QLineEdit(ui.pnlFundo);
    ui.edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    ui.edtLocalizar->setPlaceholderText(QStringLiteral("Apto, placa ou observação"));
    ui.edtLocalizar->setClearButtonEnabled(true);
    ui.edtLocalizar->setGeometry(lblLocalizar->geometry().right() + 6, 90, 180, 23);
    // model_ is assigned further down in this method; the lambda reads it only when the text
    // changes, by which time it is set. The filter follows every keystroke.
    connect(ui.edtLocalizar, &QLineEdit::textChanged, this,
            [this](const QString& texto) { model_->SetFiltro(texto); });
    ui.lblEdicao = new QLabel(ui.pnlFundo);
    ui.lblEdicao->setObjectName(QStringLiteral("lblEdicao"));
    ui.lblEdicao->setFont(Roboto(13, true));
    // The label takes the rest of the row up to x 687, 8 pixels short of the window's edge.
    ui.lblEdicao->setGeometry(ui.edtLocalizar->geometry().right() + 12, 90,
                              687 - ui.edtLocalizar->geometry().right() - 12, 23);

    // Tab walks the fields as they stand, "Repetir até" before the button, then the search
    // and the grid; Enter walks date, time, room, plate, notes and the button (TrocarCampo).
    setTabOrder(ui.dtpData, ui.mskHora);
    setTabOrder(ui.mskHora, ui.edtApto);
    setTabOrder(ui.edtApto, ui.edtPlacaVeiculo);
    setTabOrder(ui.edtPlacaVeiculo, ui.edtObs);
    setTabOrder(ui.edtObs, ui.chkRepetir);
    setTabOrder(ui.chkRepetir, ui.dtpRepetirAte);
    setTabOrder(ui.dtpRepetirAte, ui.btnIncluir);
    setTabOrder(ui.btnIncluir, ui.edtLocalizar);
    // The filter routes Enter in these fields to TrocarCampo, and Esc and Enter in the search to
    // their own handling. The repeat box and its date are not in the list, so Enter there does not
    // move the focus.
    for (QWidget* w : {static_cast<QWidget*>(ui.dtpData), static_cast<QWidget*>(ui.mskHora),
                       static_cast<QWidget*>(ui.edtApto), static_cast<QWidget*>(ui.edtPlacaVeiculo),
                       static_cast<QWidget*>(ui.edtObs), static_cast<QWidget*>(ui.edtLocalizar)})
        w->installEventFilter(this);

    ui.Grid = new QTableView(ui.pnlFundo);
    ui.Grid->setObjectName(QStringLiteral("Grid"));
    // Parented to the dialog, and built over the same table the form writes to.
    model_ = new GridDespertadorModel(clock_, cdsDespertador, this);
    ui.Grid->setModel(model_);
    ui.Grid->setGeometry(0, 118, 695, 343);
    // A click on a row puts the keys in the grid (arrows, Enter, Delete, the menu key), never
    // in the date field.
    ui.Grid->setFocusPolicy(Qt::StrongFocus);
    ui.Grid->installEventFilter(this);
    setTabOrder(ui.edtLocalizar, ui.Grid);
    ui.Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected at once; ExcluirClick deletes them all with one question.
    ui.Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui.Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ui.Grid->verticalHeader()->hide();
    ui.Grid->horizontalHeader()->setFont(Roboto(15, true));
    ui.Grid->setMouseTracking(true);
    // Parented to the grid and given the grid so that it can bold the current cell.
    ui.Grid->setItemDelegate(new PastRowDelegate(ui.Grid));
    // A light selection, so black and red text both stay readable on it.
    QPalette palette = ui.Grid->palette();
    palette.setColor(QPalette::Highlight, kSelecao);
    ui.Grid->setPalette(palette);
    ui.Grid->setContextMenuPolicy(Qt::CustomContextMenu);

    ui.popMenuGrid = new QMenu(this);
    ui.popMenuGrid->setObjectName(QStringLiteral("popMenuGrid"));
    ui.Editar = ui.popMenuGrid->addAction(QStringLiteral("&Editar"));
    ui.Editar->setObjectName(QStringLiteral("Editar"));
    ui.Excluir = ui.popMenuGrid->addAction(QStringLiteral("E&xcluir"));
    ui.Excluir->setObjectName(QStringLiteral("Excluir"));
    ui.N1 = ui.popMenuGrid->addSeparator();
    ui.RemoverUltrapassados = ui.popMenuGrid->addAction(QStringLiteral("&Remover Ultrapassados"));
    ui.RemoverUltrapassados->setObjectName(QStringLiteral("RemoverUltrapassados"));
    ui.N2 = ui.popMenuGrid->addSeparator();
    ui.ImprimirDespertadores = ui.popMenuGrid->addAction(QStringLiteral("Imprimir despertadores…"));
    ui.ImprimirDespertadores->setObjectName(QStringLiteral("ImprimirDespertadores"));
    connect(ui.ImprimirDespertadores, &QAction::triggered, this,
            &TFrmCadDespertador::ImprimirDespertadoresClick);
    ui.RegistroDoDia = ui.popMenuGrid->addAction(QStringLiteral("Registro do dia…"));
    ui.RegistroDoDia->setObjectName(QStringLiteral("RegistroDoDia"));
    connect(ui.RegistroDoDia, &QAction::triggered, this, &TFrmCadDespertador::RegistroDoDiaClick);
    connect(ui.Editar, &QAction::triggered, this, &TFrmCadDespertador::EditarClick);
    connect(ui.Excluir, &QAction::triggered, this, &TFrmCadDespertador::ExcluirClick);
    connect(ui.RemoverUltrapassados, &QAction::triggered, this,
            &TFrmCadDespertador::RemoverUltrapassadosClick);
    // The enabled states are worked out again each time the menu opens, by mouse or by the
    // keyboard through GridKey.
    connect(ui.popMenuGrid, &QMenu::aboutToShow, this, &TFrmCadDespertador::popMenuGridPopup);
    connect(ui.Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The point arrives in the viewport's coordinates and the menu needs global ones.
        ui.popMenuGrid->exec(ui.Grid->viewport()->mapToGlobal(at));
    });
}

void TFrmCadDespertador::Abrir(wakeup::TClientDataSet& pDespertador, wakeup::CallsFile& arquivo,
                               const Clock& clock, registro::Registro* registro) {
    // The factory makes a window with no parent, a top-level window of its own.
    OpenOnce(FrmCadDespertador, [&] {
        return new TFrmCadDespertador(pDespertador, arquivo, clock, nullptr, registro);
    });
}

// The order matters: the fields first, then the column widths, then the rows, and the scroll last,
// since it needs the loaded model's rows.
void TFrmCadDespertador::Preparar() {
    LimparOsCampos();
    MontarGrid();
    CarregarGrid();
    RolarParaAgora();
}

void TFrmCadDespertador::RolarParaAgora() {
    // Integer division floors the minute count to the hour; for example 605 (10:05) gives 600
    // (10:00), so calls from earlier in the current hour still show at the top.
    const std::int64_t desta = wakeup::MinuteOf(clock_.Now()) / 60 * 60;  // this hour's start
    const std::optional<int> position = wakeup::PrimeiraChamadaDesde(cdsDespertador, desta);
    // No call from this hour on: the grid keeps its position and current row.
    if (!position) return;
    const QModelIndex at = model_->index(model_->RowOf(*position), cCOL_DATA);
    ui.Grid->scrollTo(at, QAbstractItemView::PositionAtTop);
    ui.Grid->setCurrentIndex(at);
}

void TFrmCadDespertador::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Closed only through the title bar; Esc ends an edit under way.
        if (FMetodoIncluirEditar == taEditar) RunGuarded([this] { CancelarEdicao(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmCadDespertador::MostrarModo() {
    // While editing, the button saves instead of adding, and repetition is disabled because an
    // edit changes one call.
    const bool editando = FMetodoIncluirEditar == taEditar;
    ui.btnIncluir->setText(editando ? QStringLiteral("&Gravar") : QStringLiteral("&Incluir"));
    ui.chkRepetir->setEnabled(!editando);
    if (!editando) ui.lblEdicao->clear();
}

void TFrmCadDespertador::CancelarEdicao() {
    // The mode is reset before the fields are cleared, so LimparOsCampos sees adding mode and
    // enables the repeat box again.
    FMetodoIncluirEditar = taIncluir;
    FCodigoEdicao.clear();
    FAptoEdicao.clear();
    FComoEra.reset();
    MostrarModo();
    CarregarGrid();
    LimparOsCampos();
    ui.dtpData->setFocus();
}

void TFrmCadDespertador::LimparOsCampos() {
    // Now is read once, so the date and the time shown come from the same instant.
    const TDateTime agora = clock_.Now();
    ui.dtpData->setDate(ToQDate(agora));
    ui.mskHora->setText(QString::fromStdString(FormatDateTime("hh:nn", agora)));
    ui.edtApto->clear();
    ui.edtPlacaVeiculo->clear();
    ui.edtObs->clear();
    ui.chkRepetir->setChecked(false);
    ui.chkRepetir->setEnabled(FMetodoIncluirEditar != taEditar);
}

// Column 0 is the hidden code column, so its width is 0. For the others, a header whose text
// measures 90 pixels in a column laid out at 80 gets 106: the text width plus 16.
void TFrmCadDespertador::MontarGrid() {
    // The laid-out widths, wider where a header's text needs it in the font and scale in use.
    const int widths[] = {0, 100, 80, 80, 100, 150};
    const QFontMetrics header(ui.Grid->horizontalHeader()->font());
    for (int c = 0; c < 6; ++c) {
        const QString title = model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        ui.Grid->setColumnWidth(
            c, c == cCOL_CODIGO ? 0 : std::max(widths[c], header.horizontalAdvance(title) + 16));
    }
    ui.Grid->setColumnHidden(cCOL_CODIGO, true);
    ui.Grid->verticalHeader()->setDefaultSectionSize(25);
    ui.Grid->horizontalHeader()->setFixedHeight(25);
    ui.Grid->horizontalHeader()->setStretchLastSection(true);
}

void TFrmCadDespertador::CarregarGrid() {
    cdsDespertador.SetIndexName("OrdenarDataHoradx");
    model_->Reset();
}

int TFrmCadDespertador::LinhaSelecionada() const {
    // No current index gives row -1; a row at or past Count() is not taken as a call, and -1 is
    // returned for it too.
    const int row = ui.Grid->currentIndex().row();
    if (row < 0 || row >= model_->Count()) return -1;
    return row;
}

void TFrmCadDespertador::popMenuGridPopup() {
    RunGuarded([this] {
        const int row = LinhaSelecionada();
        // A call whose code the file holds as other text is shown, never edited or deleted.
        const bool hasCall = row >= 0 && !model_->Linha(row).vazia() &&
                             wakeup::CodigoNumerico(model_->Linha(row).codigo);
        ui.Editar->setEnabled(hasCall);
        ui.Excluir->setEnabled(hasCall);
        ui.RemoverUltrapassados->setEnabled(true);
    });
}

wakeup::CamposDespertador TFrmCadDespertador::Campos() const {
    // The time is taken from the field's displayed text, e.g. "09:05", which VerificarDataHora and
    // the save also read.
    return {FromQDate(ui.dtpData->date()), ui.mskHora->displayText().toStdString(),
            ui.edtApto->text().toStdString(), ui.edtPlacaVeiculo->text().toStdString(),
            ui.edtObs->text().toStdString()};
}

bool TFrmCadDespertador::VerificarDataHora() const {
    return wakeup::VerificarDataHora(FromQDate(ui.dtpData->date()),
                                     ui.mskHora->displayText().toStdString(), clock_.Now());
}

void TFrmCadDespertador::AvisarDataHora() {
    TFuncao::MsgAtencao("Informe uma data ou horário maior ou igual ao atual!", "Atenção!");
    // The focus goes to the field that needs changing: the date when it names an earlier day than
    // today, otherwise the time.
    if (DayOf(clock_.Now()) > DayOf(FromQDate(ui.dtpData->date())))
        ui.dtpData->setFocus();
    else
        ui.mskHora->setFocus();
}

void TFrmCadDespertador::btnIncluirClick() {
    RunGuarded([this] {
        // Pressed through its accelerator, the time field has not been left: check it now.
        if (ui.mskHora->hasFocus() && !ui.mskHora->ConfirmarHora()) return;
        // Dispatches on the mode: Incluir adds new calls, Gravar saves the call under edit.
        if (FMetodoIncluirEditar == taIncluir)
            IncluirRegistro();
        else
            EditarRegistro();
    });
}

void TFrmCadDespertador::IncluirRegistro() {
    // Restores adding mode on every way out, including the early returns and the throw from
    // NaoGravado.
    const ScopeExit backToAdding([this] { FMetodoIncluirEditar = taIncluir; });
    if (!VerificarDataHora()) {
        AvisarDataHora();
        return;
    }
    const wakeup::CamposDespertador campos = Campos();
    // Without repetition, the end date equals the call's date, and one call is added.
    TDateTime ate = campos.data;
    if (ui.chkRepetir->isChecked()) {
        ate = FromQDate(ui.dtpRepetirAte->date());
        // When RepetirAteRecusado returns a message, it is shown, the focus goes to the end date
        // and nothing is added.
        if (const auto recusa = wakeup::RepetirAteRecusado(campos.data, ate)) {
            TFuncao::MsgAtencao(*recusa, "Atenção!");
            ui.dtpRepetirAte->setFocus();
            return;
        }
    }
    try {
        // A failed write goes to NaoGravado, which clears the form and rethrows, so the two lines
        // after the try run only after a successful save.
        wakeup::IncluirRepetido(cdsDespertador, arquivo_, campos, ate, registro_);
    } catch (const wakeup::ErroAoGravar& e) {
        NaoGravado(e);
    }
    LimparOsCampos();
    ui.dtpData->setFocus();
}

// The file refused a change that the table holds (the next save writes it): the grid shows
// it and the fields are cleared, as after a save, so "&Incluir" pressed again cannot add the
// call a second time.
void TFrmCadDespertador::NaoGravado(const wakeup::ErroAoGravar& e) {
    // Always ends by throwing the message with its added note, so no line after a call to it runs.
    FMetodoIncluirEditar = taIncluir;
    MostrarModo();
    CarregarGrid();
    LimparOsCampos();
    ui.dtpData->setFocus();
    throw ComAviso(e);
}

// Unlike NaoGravado, this does not throw: the form is reset, the grid reloaded, and the refusal
// shown as a warning.
void TFrmCadDespertador::Recusado(const wakeup::Conflito& e) {
    FMetodoIncluirEditar = taIncluir;
    MostrarModo();
    CarregarGrid();
    LimparOsCampos();
    ui.dtpData->setFocus();
    TFuncao::MsgAtencao(e.what(), "Atenção!");
}

wakeup::ErroAoGravar TFrmCadDespertador::ComAviso(const wakeup::ErroAoGravar& e) {
    // Adds the note to the error's text: a message "X" becomes "X. A alteração ficou na lista…".
    return wakeup::ErroAoGravar(
        std::string(e.what()) +
        ". A alteração ficou na lista e será gravada no próximo salvamento");
}

void TFrmCadDespertador::EditarRegistro() {
    if (!VerificarDataHora()) {
        AvisarDataHora();
        return;
    }
    // Another room in an edited call is asked once: more likely a new call typed over it.
    const std::string apto = ui.edtApto->text().toStdString();
    // FAptoEdicao is the room the call had when the edit began. Answering no leaves the edit under
    // way, with the fields as typed.
    if (apto != FAptoEdicao &&
        !TFuncao::MsgConfirma(
            "Trocar o Apto " + FAptoEdicao + " pelo Apto " + apto + " neste despertador?", false))
        return;
    // A code that does not parse gives nullopt, so found stays false and the call is reported as
    // gone without the table being touched.
    const auto codigo = wakeup::CodigoNumerico(FCodigoEdicao);
    bool found = false;
    try {
        found = codigo && wakeup::EditarRegistro(cdsDespertador, arquivo_, *codigo, Campos(),
                                                 registro_, FComoEra);
    } catch (const wakeup::ErroAoGravar& e) {
        NaoGravado(e);
    } catch (const wakeup::Conflito& e) {
        Recusado(e);
        return;
    }
    // After a successful save the edit is over: back to adding mode and the Incluir button.
    CarregarGrid();  // the edited call shows again, in its place
    FMetodoIncluirEditar = taIncluir;
    MostrarModo();
    // EditarRegistro found no call with that code, for example because it was deleted while the
    // edit was open; the fields keep what was typed.
    if (!found) {
        TFuncao::MsgAtencao("O despertador que estava sendo editado não existe mais.", "Atenção!");
        return;
    }
    LimparOsCampos();
    ui.dtpData->setFocus();
}

void TFrmCadDespertador::ImprimirDespertadoresClick() {
    RunGuarded([this] {
        // Offers today, read from the injected clock, as the starting day.
        const std::optional<QDate> dia = impressao::EscolherDia(this, ToQDate(clock_.Now()));
        if (!dia) return;
        const TDateTime agora = clock_.Now();
        const TDateTime qual = FromQDate(*dia);
        // The events come from the window between InicioDosEventos and FimDosEventos for the day;
        // with no record, the list is built from the table alone.
        const std::vector<registro::Evento> eventos =
            registro_
                ? registro_->Entre(wakeup::InicioDosEventos(qual), wakeup::FimDosEventos(qual))
                : std::vector<registro::Evento>();
        impressao::Visualizar(
            this,
            impressao::DocumentoDaLista(wakeup::ListaDoDia(cdsDespertador, qual, agora, eventos),
                                        *dia, QSysInfo::machineHostName(), agora),
            impressao::ArquivoDoPdf(
                *dia, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                QString::fromStdString(TFuncao::GetCaminhoExeGerenciador(platform_))));
    });
}

void TFrmCadDespertador::RegistroDoDiaClick() {
    RunGuarded([this] {
        const std::optional<QDate> dia =
            impressao::EscolherDia(this, ToQDate(clock_.Now()), QStringLiteral("Registro do dia"));
        if (!dia) return;
        const TDateTime qual = FromQDate(*dia);
        const std::vector<registro::Evento> eventos =
            registro_ ? registro_->Entre(qual, qual + 1) : std::vector<registro::Evento>();
        RegistroDoDiaDialog dialog(
            eventos, *dia, clock_,
            QString::fromStdString(TFuncao::GetCaminhoExeGerenciador(platform_)), this);
        // Modal; the dialog lives on this stack and goes when the lambda ends.
        dialog.Abrir();
    });
}

void TFrmCadDespertador::EditarClick() {
    RunGuarded([this] {
        int row = LinhaSelecionada();
        // Empty rows and rows whose code is not numeric are left alone, matching the menu's
        // disabled items.
        if (row < 0 || model_->Linha(row).vazia() ||
            !wakeup::CodigoNumerico(model_->Linha(row).codigo))
            return;
        if (!TFuncao::MsgConfirma("Deseja realmente editar o registro selecionado?")) return;
        // Another call's edit under way ends first, that call back unchanged in its place.
        const std::uint64_t id = model_->IdOf(row);
        if (FMetodoIncluirEditar == taEditar) {
            CancelarEdicao();
            const int position = cdsDespertador.GotoId(id) ? cdsDespertador.RecNo() - 1 : -1;
            row = model_->RowOf(position);
            if (row < 0) return;
        }
        const wakeup::LinhaGrid linha = model_->Linha(row);
        FMetodoIncluirEditar = taEditar;
        FCodigoEdicao = linha.codigo;
        FAptoEdicao = linha.apto;
        // The earlier state is kept for EditarRegistro. The dereference is covered, since this
        // row's code was checked as numeric above.
        FComoEra = wakeup::ComoEsta(cdsDespertador, *wakeup::CodigoNumerico(linha.codigo));
        ui.chkRepetir->setChecked(false);  // an edit changes one call
        MostrarModo();
        ui.lblEdicao->setText(
            QStringLiteral("Alterando o despertador do Apto %1, %2 %3 — Esc cancela")
                .arg(QString::fromStdString(linha.apto), QString::fromStdString(linha.data).left(5),
                     QString::fromStdString(linha.hora)));
        ui.dtpData->setDate(ToQDate(linha.dataReal));
        ui.mskHora->setText(QString::fromStdString(linha.hora));
        ui.edtApto->setText(QString::fromStdString(linha.apto));
        ui.edtPlacaVeiculo->setText(QString::fromStdString(linha.placa));
        ui.edtObs->setText(QString::fromStdString(linha.obs));
        // The call stays in the table; the grid hides it until the edit is done.
        model_->HideLinha(row);
        ui.dtpData->setFocus();
    });
}

std::vector<int> TFrmCadDespertador::LinhasSelecionadas() const {
    std::vector<int> rows;
    // Rows past Count(), empty rows and rows with non-numeric codes are dropped from the
    // selection.
    for (const QModelIndex& index : ui.Grid->selectionModel()->selectedRows()) {
        const int row = index.row();
        if (row < model_->Count() && !model_->Linha(row).vazia() &&
            wakeup::CodigoNumerico(model_->Linha(row).codigo))
            rows.push_back(row);
    }
    // Ascending order, so the ids below follow the grid's order.
    std::sort(rows.begin(), rows.end());
    // With nothing usable selected, the current row alone is used, when it is a valid call.
    if (rows.empty() && LinhaSelecionada() >= 0 && !model_->Linha(LinhaSelecionada()).vazia() &&
        wakeup::CodigoNumerico(model_->Linha(LinhaSelecionada()).codigo))
        rows.push_back(LinhaSelecionada());
    return rows;
}

void TFrmCadDespertador::ExcluirClick() {
    RunGuarded([this] {
        const std::vector<int> rows = LinhasSelecionadas();
        if (rows.empty()) return;
        // Several selected: asked once, deleted in one save.
        const std::string pergunta =
            rows.size() == 1
                ? "Deseja realmente excluir o registro selecionado?"
                : "Excluir os " + std::to_string(rows.size()) + " despertadores selecionados?";
        if (!TFuncao::MsgConfirma(pergunta)) return;
        std::vector<std::uint64_t> ids;
        // Rows become ids before anything is deleted, since deleting shifts the rows.
        for (const int row : rows) ids.push_back(model_->IdOf(row));
        try {
            wakeup::ExcluirRegistros(cdsDespertador, arquivo_, ids, registro_);
        } catch (const wakeup::ErroAoGravar& e) {
            // Rethrown with the note, for RunGuarded to deal with.
            throw ComAviso(e);  // the calls are gone from the table; the next save writes that
        } catch (const wakeup::Conflito& e) {
            // A conflict is shown as a warning and not rethrown.
            TFuncao::MsgAtencao(e.what(), "Atenção!");
        }
    });
}

void TFrmCadDespertador::RemoverUltrapassadosClick() {
    RunGuarded([this] {
        // Also after a failed save: the calls went.
        const ScopeExit reload([this] { CarregarGrid(); });
        if (TFuncao::MsgConfirma("Deseja realmente excluir os registros ultrapassados?"))
            wakeup::RemoverUltrapassados(cdsDespertador, arquivo_, clock_.Now(),
                                         model_->HiddenPosition(), registro_);
    });
}

bool TFrmCadDespertador::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys that GridKey does not take go on to the grid's own handling (arrows, selection).
        if (watched == ui.Grid) return GridKey(key) || QDialog::eventFilter(watched, event);
        if (watched == ui.edtLocalizar) {
            // Esc clears the search (and so shows every call again).
            if (key->key() == Qt::Key_Escape && !ui.edtLocalizar->text().isEmpty()) {
                ui.edtLocalizar->clear();
                return true;
            }
            // Enter in the search moves into the grid rather than passing the key to the form.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                ui.Grid->setFocus(Qt::TabFocusReason);
                return true;
            }
            return QDialog::eventFilter(watched, event);
        }
        // In the form's fields Enter moves the focus but is not consumed; the event still reaches
        // the base filter.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            TrocarCampo(qobject_cast<QWidget*>(watched));
    }
    return QDialog::eventFilter(watched, event);
}

// The grid by keyboard: Enter or F2 edits the current call, Delete deletes the selected ones,
// the menu key (or Shift+F10) opens the grid's menu at the current row.
bool TFrmCadDespertador::GridKey(QKeyEvent* key) {
    // The menu key, or Shift+F10, opens the menu before the modifier check below, which would
    // otherwise reject Shift.
    const bool menu = key->key() == Qt::Key_Menu ||
                      (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
    if (menu) {
        const QRect cell = ui.Grid->visualRect(ui.Grid->currentIndex());
        // With no current cell, the menu opens at the viewport's top-left corner.
        const QPoint at = cell.isValid() ? cell.bottomLeft() : QPoint(0, 0);
        ui.popMenuGrid->exec(ui.Grid->viewport()->mapToGlobal(at));
        return true;
    }
    // Keys with any modifier other than the keypad's, such as Shift+Delete or Ctrl+Enter, are left
    // to the grid.
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier) return false;
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F2:
            EditarClick();
            return true;
        case Qt::Key_Delete:
            ExcluirClick();
            return true;
        default:
            return false;
    }
}

// Enter moves the focus along date, time, room, plate, notes and the button; the key goes on
// as it was.
void TFrmCadDespertador::TrocarCampo(QWidget* pSender) {
    const QWidget* const chain[] = {ui.dtpData,         ui.mskHora, ui.edtApto,
                                    ui.edtPlacaVeiculo, ui.edtObs,  ui.btnIncluir};
    // A sender that is not in the chain, or is the last element (the button), leaves the focus
    // where it is.
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i)
        if (chain[i] == pSender) const_cast<QWidget*>(chain[i + 1])->setFocus(Qt::TabFocusReason);
}
