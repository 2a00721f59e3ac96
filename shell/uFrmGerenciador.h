#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "base/Clock.h"
#include "base/Registro.h"
#include "base/ui/CheckErrorReport.h"
#include "platform/Platform.h"
#include "shell/QueuedRun.h"
#include "wakeup/CallsFile.h"
#include "wakeup/ClientDataSet.h"
#include "wakeup/DueCallCheck.h"
#include "wakeup/ui/QtAlertUi.h"
#include "watchdog/ProcessCheck.h"

class QAction;
class QEventLoop;
class QFrame;
class QMenu;
class QPlainTextEdit;
class QSystemTrayIcon;
class QTimer;
class QWindow;

// The main window: tray icon with its menu, the two timers and the log pane. It hides itself
// at once, so the program normally shows only as a tray icon.
class TFrmGerenciadorExecutaveis : public QWidget, private QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // `trayAvailable` false: the desktop has no notification area, so the window never hides
    // itself and offers the tray menu on a right-click instead.
    TFrmGerenciadorExecutaveis(platform::Platform& platform, const Clock& clock, bool trayAvailable,
                               QWidget* parent = nullptr);
    ~TFrmGerenciadorExecutaveis() override;

    // The whole life of the program: single-instance test, window, table, modal loop.
    static void Abrir(platform::Platform& platform, const Clock& clock);

    // Shows the window modally; returns once a confirmed close ended its loop.
    void ShowModal();
    // Loads despertar.xml into the window's wake-up call table.
    void CriarCDSDespertador();

protected:
    // Keeps every way out but a confirmed "&Sair" (and the end of the session) shut.
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void TrayIconDblClick();
    void SairClick();
    void DespertadorClick();
    void ListadeProcessos1Click();
    void tmAbrirExecutavelTimer();
    void tmDespertadorTimer();

private:
    // The widgets, timers and menu entries, each named after its field for tests.
    struct Widgets {
        QFrame* pnlFundo = nullptr;
        QPlainTextEdit* memLog = nullptr;
        QSystemTrayIcon* TrayIcon = nullptr;
        QMenu* popMenuBandeja = nullptr;
        QTimer* tmAbrirExecutavel = nullptr;
        QAction* ListadeProcessos1 = nullptr;
        QAction* N1 = nullptr;
        QAction* Sair = nullptr;
        QAction* Despertador = nullptr;
        QTimer* tmDespertador = nullptr;
        QTimer* tmProximoDespertador = nullptr;  // the next call's minute, to the second
        QTimer* tmAtencao = nullptr;             // the tray icon alternates while a call waits
    };

    // True when another instance runs; otherwise `marker` holds this one's marker.
    static bool JaAberto(platform::Platform& platform,
                         std::unique_ptr<platform::InstanceLock>& marker);

    void ProgramaAberto();
    void VerificarDespertador();
    // Sets tmProximoDespertador to the start of the next pending call's minute: the call rings
    // at its minute, not at the first 12-second tick after it.
    void ArmarProximoDespertador();
    // Calls that fell due while the program was closed, told once the loop runs.
    void AvisarDespertadoresNaoDados();
    // A call's box waits for an answer (or no longer does): the tray icon alternates.
    void Atencao(bool ligada);
    // A watched program keeps ending: a notification from the tray, beside the log's line.
    void AvisarReinicio(const std::string& aviso);
    void AppendLog(const std::string& linha);
    void AppendLog(const std::vector<std::string>& linhas);
    void FormCreate();
    void FormActivate();
    void appEventosMinimize();
    void FocusWindowChanged(QWindow* now);
    void BuildLayout();
    void BuildTray();

    Widgets ui;
    platform::Platform& platform_;
    const Clock& clock_;
    const bool trayAvailable_;
    bool FFechar = false;
    bool sessionEnding_ = false;  // the user logs off or the computer shuts down
    QEventLoop* modalLoop_ = nullptr;
    QPointer<QWindow> previousFocus_;
    const TDateTime inicio_;  // this run's start
    registro::Registro registro_;
    watchdog::ProcessCheck processCheck_;
    std::unique_ptr<wakeup::TClientDataSet> cdsDespertador;  // freed with the window, unsaved
    wakeup::CallsFile arquivoDespertador_;                   // the file the table follows
    CheckErrorReport processCheckErrors_;
    CheckErrorReport dueCallCheckErrors_;
    QtAlertUi alertUi_;
    wakeup::DueCallCheck dueCallCheck_;
    QueuedRun processCheckRun_;
    QueuedRun dueCallCheckRun_;
    QueuedRun givenSaveRun_;
    bool iconeDeAtencao_ = false;     // the attention icon is the one showing
    bool mostradoDaBandeja_ = false;  // shown by a double-click, the focus not yet in
};

// The one tray window; null before Abrir creates it and after Abrir frees it.
extern TFrmGerenciadorExecutaveis* FrmGerenciadorExecutaveis;
