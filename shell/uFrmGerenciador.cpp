#include "shell/uFrmGerenciador.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>
#include <utility>

#include "base/Formats.h"
#include "base/ScopeExit.h"
#include "base/uFuncao.h"
#include "base/ui/AppIcon.h"
#include "base/ui/CallBox.h"
#include "base/ui/ErrorBox.h"
#include "base/ui/ModalWindows.h"
#include "base/ui/WindowLook.h"
#include "base/ui/uFuncaoMsg.h"
#include "shell/VerificarSenhaSupervisor.h"
#include "wakeup/AlarmSoundFile.h"
#include "wakeup/MissedCalls.h"
#include "wakeup/WakeupTable.h"
#include "wakeup/ui/uFrmCadDespertador.h"
#include "watchdog/ui/uFrmCadProcesso.h"

TFrmGerenciadorExecutaveis* FrmGerenciadorExecutaveis = nullptr;

namespace {

constexpr int cIntervaloAbrirExecutavel = 30000;
constexpr int cIntervaloDespertador = 12000;
constexpr int cIntervaloAtencao = 700;
// The next call's check comes this long into its minute, so the clock reads that minute.
constexpr double cMargemDoMinuto = 50;
// Further off than this, the ticks on the way set it again nearer the time.
constexpr double cAntecedenciaMaxima = 3'600'000;
constexpr std::size_t cLinhasDoLog = 5000;
constexpr qsizetype cCaracteresPorLinha = 400;
const char* const cMarcaInstancia = "TFrmGerenciadorExecutaveis";

}  // namespace

TFrmGerenciadorExecutaveis::TFrmGerenciadorExecutaveis(platform::Platform& platform,
                                                       const Clock& clock, bool trayAvailable,
                                                       QWidget* parent)
    : QWidget(parent, FixedWindowFlags(Qt::Window)),
      platform_(platform),
      clock_(clock),
      trayAvailable_(trayAvailable),
      inicio_(clock.Now()),
      registro_(platform, clock, TFuncao::GetCaminhoExeGerenciador(platform),
                [this](const std::string& aviso) { AppendLog(aviso); }),
      processCheck_(platform, clock, &registro_,
                    [this](const std::string& aviso) { AvisarReinicio(aviso); }),
      arquivoDespertador_(platform,
                          [this](const std::string& aviso) { dueCallCheckErrors_.Show(aviso); }),
      processCheckErrors_([this](const std::string& linha) { AppendLog(linha); }),
      dueCallCheckErrors_([this](const std::string& linha) { AppendLog(linha); }),
      alertUi_(platform, this,
               {[this](const std::string& linha) { AppendLog(linha); },
                [this](const std::string& erro) { dueCallCheckErrors_.Show(erro); },
                [this](bool ligada) { Atencao(ligada); },
                [this](std::uint64_t id) {
                    if (cdsDespertador) dueCallCheck_.AlertaNaTela(*cdsDespertador, id);
                    givenSaveRun_.Request();
                },
                [this](std::uint64_t id) { dueCallCheck_.AlertaRespondido(id); },
                [this] { dueCallCheckErrors_.Run([this] { dueCallCheck_.Insistir(); }); }}),
      dueCallCheck_(arquivoDespertador_, clock, alertUi_, inicio_, &registro_),
      processCheckRun_(this, [this] { processCheckErrors_.Run([this] { ProgramaAberto(); }); }),
      dueCallCheckRun_(this,
                       [this] {
                           dueCallCheckErrors_.Run([this] { VerificarDespertador(); });
                           ArmarProximoDespertador();
                       }),
      // The boxes that came on screen in one turn of the loop are saved in one go.
      givenSaveRun_(this, [this] {
          if (cdsDespertador) dueCallCheck_.SalvarChamadasDadas(*cdsDespertador);
      }) {
    BuildLayout();
    BuildTray();

    ui.tmAbrirExecutavel = new QTimer(this);
    ui.tmAbrirExecutavel->setObjectName(QStringLiteral("tmAbrirExecutavel"));
    ui.tmAbrirExecutavel->setInterval(cIntervaloAbrirExecutavel);
    connect(ui.tmAbrirExecutavel, &QTimer::timeout, this,
            &TFrmGerenciadorExecutaveis::tmAbrirExecutavelTimer);
    ui.tmDespertador = new QTimer(this);
    ui.tmDespertador->setObjectName(QStringLiteral("tmDespertador"));
    ui.tmDespertador->setInterval(cIntervaloDespertador);
    connect(ui.tmDespertador, &QTimer::timeout, this,
            &TFrmGerenciadorExecutaveis::tmDespertadorTimer);
    ui.tmProximoDespertador = new QTimer(this);
    ui.tmProximoDespertador->setObjectName(QStringLiteral("tmProximoDespertador"));
    ui.tmProximoDespertador->setSingleShot(true);
    ui.tmProximoDespertador->setTimerType(Qt::PreciseTimer);  // never before the minute
    connect(ui.tmProximoDespertador, &QTimer::timeout, this,
            &TFrmGerenciadorExecutaveis::tmDespertadorTimer);
    ui.tmAtencao = new QTimer(this);
    ui.tmAtencao->setObjectName(QStringLiteral("tmAtencao"));
    ui.tmAtencao->setInterval(cIntervaloAtencao);
    connect(ui.tmAtencao, &QTimer::timeout, this, [this] {
        iconeDeAtencao_ = !iconeDeAtencao_;
        ui.TrayIcon->setIcon(iconeDeAtencao_ ? AttentionIcon() : AppIcon());
    });

    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            &TFrmGerenciadorExecutaveis::FocusWindowChanged);
#if QT_CONFIG(sessionmanager)
    // Asked before the session ends (Windows' WM_QUERYENDSESSION, the X session manager's
    // save request): from then on the platform's quit goes through.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { sessionEnding_ = true; });
#endif
    qApp->installEventFilter(this);
    qApp->installNativeEventFilter(this);

    SetModalRoot(this);
    FormCreate();
    ui.tmAbrirExecutavel->start();
    ui.tmDespertador->start();
}

// FormDestroy: the wake-up call table goes with the window, unsaved, and so do the boxes still
// open.
TFrmGerenciadorExecutaveis::~TFrmGerenciadorExecutaveis() {
    qApp->removeNativeEventFilter(this);
    for (QMessageBox* box : OpenCallBoxes()) delete box;
}

void TFrmGerenciadorExecutaveis::BuildLayout() {
    setWindowTitle(QStringLiteral("Gerencia de Aplicativos ZELKO"));
    setWindowIcon(AppIcon());
    setFixedSize(344, 221);
    setFont(Roboto(13));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    ui.pnlFundo = new QFrame(this);
    ui.pnlFundo->setObjectName(QStringLiteral("pnlFundo"));
    ui.pnlFundo->setFrameShape(QFrame::NoFrame);
    auto* fundo = new QVBoxLayout(this);
    fundo->setContentsMargins(0, 0, 0, 0);
    fundo->addWidget(ui.pnlFundo);

    ui.memLog = new QPlainTextEdit(ui.pnlFundo);
    ui.memLog->setObjectName(QStringLiteral("memLog"));
    ui.memLog->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The program runs for weeks: the pane keeps the newest lines only.
    ui.memLog->setMaximumBlockCount(static_cast<int>(cLinhasDoLog));
    ui.memLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.memLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (!trayAvailable_) ui.memLog->setContextMenuPolicy(Qt::NoContextMenu);
    auto* margem = new QVBoxLayout(ui.pnlFundo);
    margem->setContentsMargins(10, 10, 10, 10);
    margem->addWidget(ui.memLog);
}

void TFrmGerenciadorExecutaveis::BuildTray() {
    ui.popMenuBandeja = new QMenu(this);
    ui.popMenuBandeja->setObjectName(QStringLiteral("popMenuBandeja"));
    ui.Despertador = ui.popMenuBandeja->addAction(QStringLiteral("&Despertador"));
    ui.Despertador->setObjectName(QStringLiteral("Despertador"));
    ui.ListadeProcessos1 = ui.popMenuBandeja->addAction(QStringLiteral("&Lista de Processos"));
    ui.ListadeProcessos1->setObjectName(QStringLiteral("ListadeProcessos1"));
    ui.N1 = ui.popMenuBandeja->addSeparator();
    ui.Sair = ui.popMenuBandeja->addAction(QStringLiteral("&Sair"));
    ui.Sair->setObjectName(QStringLiteral("Sair"));
    connect(ui.Despertador, &QAction::triggered, this,
            &TFrmGerenciadorExecutaveis::DespertadorClick);
    connect(ui.ListadeProcessos1, &QAction::triggered, this,
            &TFrmGerenciadorExecutaveis::ListadeProcessos1Click);
    connect(ui.Sair, &QAction::triggered, this, &TFrmGerenciadorExecutaveis::SairClick);

    ui.TrayIcon = new QSystemTrayIcon(AppIcon(), this);
    ui.TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    ui.TrayIcon->setToolTip(QStringLiteral("Gerente de Aplicativos ZELKO"));
    ui.TrayIcon->setContextMenu(ui.popMenuBandeja);
    connect(ui.TrayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick) TrayIconDblClick();
            });
    if (trayAvailable_) ui.TrayIcon->show();
}

bool TFrmGerenciadorExecutaveis::JaAberto(platform::Platform& platform,
                                          std::unique_ptr<platform::InstanceLock>& marker) {
    marker = platform.acquireInstanceLock(cMarcaInstancia);
    return marker == nullptr;
}

void TFrmGerenciadorExecutaveis::Abrir(platform::Platform& platform, const Clock& clock) {
    std::unique_ptr<platform::InstanceLock> marker;
    if (JaAberto(platform, marker)) return;
    if (FrmGerenciadorExecutaveis == nullptr)
        FrmGerenciadorExecutaveis = new TFrmGerenciadorExecutaveis(
            platform, clock, QSystemTrayIcon::isSystemTrayAvailable());
    std::unique_ptr<TFrmGerenciadorExecutaveis> janela(FrmGerenciadorExecutaveis);
    // Declared after `janela`, so the global is cleared before the window goes.
    const ScopeExit clearFirst([] { FrmGerenciadorExecutaveis = nullptr; });
    janela->CriarCDSDespertador();
    janela->ShowModal();
}

void TFrmGerenciadorExecutaveis::ShowModal() {
    QEventLoop loop;
    modalLoop_ = &loop;
    FFechar = false;
    // With a tray the window starts hidden: shown only to be hidden again at once, it would
    // cost the start a native window, a layout and a paint for nothing.
    if (!trayAvailable_) show();
    FormActivate();  // the loop starts with this window active
    loop.exec();
    modalLoop_ = nullptr;
}

void TFrmGerenciadorExecutaveis::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (const QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
}

void TFrmGerenciadorExecutaveis::FormCreate() {
    RunGuarded([this] {
        AppendLog("Gerenciador iniciado " + DateTimeToStr(clock_.Now()));
        // Alerts go on without sound; the desk is told once why.
        const std::string som = wakeup::CaminhoDoSom(platform_);
        if (const auto motivo = wakeup::SomIndisponivel(som))
            AppendLog("Som do despertador indisponível: " + som + " (" + *motivo + ")");
        if (!platform_.hasAudioOutput())
            AppendLog("Nenhuma saída de áudio: os despertadores virão sem som");
    });
}

void TFrmGerenciadorExecutaveis::FormActivate() {
    RunGuarded([this] {
        if (trayAvailable_) hide();
    });
}

// Focus passing to this window from another of the program's open windows counts as an
// activation; a window that just closed, or this window being shown from the tray, does not.
void TFrmGerenciadorExecutaveis::FocusWindowChanged(QWindow* now) {
    QWindow* previous = previousFocus_;
    previousFocus_ = now;
    if (now == nullptr || now != windowHandle()) return;
    // The focus that a double-click on the icon gives it is no activation: it stays shown.
    if (std::exchange(mostradoDaBandeja_, false)) return;
    if (previous != nullptr && previous != now && previous->isVisible()) FormActivate();
}

// Qt turns a close message sent to one of its hidden windows (the tray icon's own, on Windows)
// into a request to quit the application, which would end every event loop, this window's
// included; the tray icon's X11 window takes a close message as its own end. Both are
// refused, as a close of this window is.
bool TFrmGerenciadorExecutaveis::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Quit && !FFechar && !sessionEnding_) {
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::Close && watched->isWidgetType() &&
        watched->inherits("QSystemTrayIconSys")) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// On Windows the tray icon is a hidden window of Qt's own, which a close message would destroy
// (and the icon with it) after asking the application to quit; the single-instance marker is
// another. Such a message never reaches them.
bool TFrmGerenciadorExecutaveis::nativeEventFilter(const QByteArray& eventType, void* message,
                                                   qintptr* result) {
    if (FFechar || sessionEnding_ ||
        !platform_.isCloseOfHiddenWindow(eventType.constData(), message))
        return false;
    if (result) *result = 0;
    return true;
}

void TFrmGerenciadorExecutaveis::closeEvent(QCloseEvent* event) {
    RunGuarded([&] {
        if (!FFechar) event->ignore();
        if (trayAvailable_) {
            hide();
            ui.TrayIcon->show();
        }
        if (FFechar) {
            event->accept();
            if (modalLoop_) modalLoop_->exit(0);
        }
    });
}

void TFrmGerenciadorExecutaveis::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized()) appEventosMinimize();
}

void TFrmGerenciadorExecutaveis::appEventosMinimize() {
    RunGuarded([this] {
        if (!trayAvailable_) return;
        hide();
        setWindowState(windowState() | Qt::WindowMinimized);
        ui.TrayIcon->show();
    });
}

void TFrmGerenciadorExecutaveis::contextMenuEvent(QContextMenuEvent* event) {
    if (trayAvailable_) return QWidget::contextMenuEvent(event);
    ui.popMenuBandeja->exec(event->globalPos());
}

// The log pane, or, while another of the program's windows waits on the clerk (an editor, the
// password box, a question), that window brought forward: shown under it, the pane would be
// sent back to the tray by the focus it cannot take, and the icon with it.
void TFrmGerenciadorExecutaveis::TrayIconDblClick() {
    RunGuarded([this] {
        if (QWidget* aberta = QApplication::activeModalWidget(); aberta && aberta != this) {
            aberta->showNormal();
            aberta->raise();
            aberta->activateWindow();
            return;
        }
        mostradoDaBandeja_ = !isActiveWindow();
        show();
        setWindowState(windowState() & ~Qt::WindowMinimized);
        ui.TrayIcon->hide();
        raise();
        activateWindow();
    });
}

// Whatever hides the pane (a close, a minimise, the focus passing to it from another window),
// the icon comes back: the menu is never out of reach.
void TFrmGerenciadorExecutaveis::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    mostradoDaBandeja_ = false;
    if (trayAvailable_) ui.TrayIcon->show();
}

void TFrmGerenciadorExecutaveis::SairClick() {
    RunGuarded([this] {
        // While this window is on screen over a notification area, its menu is out of reach
        // and no password is asked.
        FFechar = VerificarSenhaSupervisor("Informe a senha de Supervisor", clock_,
                                           [this] { return isVisible() && trayAvailable_; });
        close();
    });
}

void TFrmGerenciadorExecutaveis::DespertadorClick() {
    RunGuarded([this] {
        if (cdsDespertador)
            TFrmCadDespertador::Abrir(*cdsDespertador, arquivoDespertador_, clock_, &registro_);
    });
}

void TFrmGerenciadorExecutaveis::ListadeProcessos1Click() {
    RunGuarded([this] { TFrmCadProcesso::Abrir(platform_, &processCheck_); });
}

void TFrmGerenciadorExecutaveis::tmAbrirExecutavelTimer() {
    processCheckRun_.Request();
}

void TFrmGerenciadorExecutaveis::tmDespertadorTimer() {
    dueCallCheckRun_.Request();
}

void TFrmGerenciadorExecutaveis::ProgramaAberto() {
    AppendLog(processCheck_.ProgramaAberto());
}

void TFrmGerenciadorExecutaveis::VerificarDespertador() {
    if (!cdsDespertador) return;
    // Another copy's changes first (its calls ring here too); a file that cannot be read is
    // told, and the calls this copy holds ring all the same.
    dueCallCheckErrors_.Run([this] { arquivoDespertador_.Atualizar(*cdsDespertador); });
    dueCallCheck_.VerificarDespertador(*cdsDespertador);
}

void TFrmGerenciadorExecutaveis::ArmarProximoDespertador() {
    const std::optional<std::int64_t> minuto =
        cdsDespertador ? dueCallCheck_.ProximoMinuto(*cdsDespertador) : std::nullopt;
    // The minute's start read off the clock as it is now; a clock set meanwhile, or a table
    // changed, is caught by the next tick, which sets this again.
    const double ate =
        minuto ? (static_cast<double>(*minuto) * 60'000.0 - clock_.Now() * 86'400'000.0) +
                     cMargemDoMinuto
               : -1;
    if (ate <= 0 || ate > cAntecedenciaMaxima) {
        ui.tmProximoDespertador->stop();
        return;
    }
    ui.tmProximoDespertador->start(static_cast<int>(std::ceil(ate)));
}

void TFrmGerenciadorExecutaveis::CriarCDSDespertador() {
    arquivoDespertador_.Carregar(cdsDespertador);
    // Bytes that were no UTF-8 are kept as a sign the desk can see, and told once.
    if (const std::size_t trocados = cdsDespertador->ReplacedOnLoad())
        AppendLog("Caracteres inválidos em " + wakeup::WakeupFilePath(platform_) + " lidos como " +
                  "\"\xEF\xBF\xBD\": " + std::to_string(trocados));
    QMetaObject::invokeMethod(
        this, [this] { RunGuarded([this] { AvisarDespertadoresNaoDados(); }); },
        Qt::QueuedConnection);
}

void TFrmGerenciadorExecutaveis::AvisarDespertadoresNaoDados() {
    if (!cdsDespertador) return;
    const std::vector<wakeup::ChamadaPerdida> perdidas =
        wakeup::DespertadoresNaoDados(*cdsDespertador, inicio_);
    const std::vector<wakeup::ChamadaPerdida> tocaram =
        wakeup::TocaramSemResposta(registro_.Entre(inicio_ - 1, inicio_), perdidas);
    if (perdidas.empty() && tocaram.empty()) return;
    // In the record before the box: a call is told unanswered at one start, not at every one.
    for (const wakeup::ChamadaPerdida& c : perdidas)
        registro_.Anotar(wakeup::EventoNaoDado(c, false));
    for (const wakeup::ChamadaPerdida& c : tocaram)
        registro_.Anotar(wakeup::EventoNaoDado(c, true));
    if (!perdidas.empty())
        AppendLog("Despertadores não dados com o programa fechado: " +
                  std::to_string(perdidas.size()));
    if (!tocaram.empty())
        AppendLog("Despertadores que tocaram sem resposta: " + std::to_string(tocaram.size()));
    TFuncao::AvisoDeDespertadores(wakeup::TextoDespertadoresNaoDados(perdidas, tocaram),
                                  "Despertadores não dados");
}

void TFrmGerenciadorExecutaveis::Atencao(bool ligada) {
    if (ligada) {
        if (!ui.tmAtencao->isActive()) ui.tmAtencao->start();
        return;
    }
    ui.tmAtencao->stop();
    iconeDeAtencao_ = false;
    ui.TrayIcon->setIcon(AppIcon());
}

void TFrmGerenciadorExecutaveis::AvisarReinicio(const std::string& aviso) {
    if (ui.TrayIcon->isVisible() && QSystemTrayIcon::supportsMessages())
        ui.TrayIcon->showMessage(QStringLiteral("Programa reiniciando sem parar"),
                                 QString::fromStdString(aviso), QSystemTrayIcon::Warning);
}

void TFrmGerenciadorExecutaveis::AppendLog(const std::string& linha) {
    AppendLog(std::vector<std::string>{linha});
}

// A pass's lines go in at once: the pane lays itself out once, not once per listed program.
// A line is cut to a length the pane shows at a glance: a listed path of a megabyte would
// otherwise be laid out again at every pass, and the pane's line cap alone would hold
// gigabytes.
void TFrmGerenciadorExecutaveis::AppendLog(const std::vector<std::string>& linhas) {
    if (linhas.empty()) return;
    // Only the lines the pane keeps.
    const std::size_t primeira = linhas.size() > cLinhasDoLog ? linhas.size() - cLinhasDoLog : 0;
    QString texto;
    for (std::size_t i = primeira; i < linhas.size(); ++i) {
        QString linha = QString::fromStdString(linhas[i]);
        if (linha.size() > cCaracteresPorLinha) {
            qsizetype corte = cCaracteresPorLinha - 1;
            if (linha.at(corte - 1).isHighSurrogate()) --corte;  // never half a character
            linha.truncate(corte);
            linha += QChar(0x2026);
        }
        if (i > primeira) texto += QLatin1Char('\n');
        texto += linha;
    }
    ui.memLog->appendPlainText(texto);
}
