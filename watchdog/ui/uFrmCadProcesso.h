#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace watchdog {
class ProcessCheck;
}

class FileNameEdit;
class QAction;
class QMenu;
class QPushButton;
class QTableView;
class ListaExecutaveisModel;
class QTimer;

// "Executáveis a serem monitorados": edits the list of monitored programs, read from setup.ini
// when it opens; at every closing the clerk's changes are applied to the list as stored then
// (another copy of the program may have stored its own meanwhile). Given the watchdog, each row
// shows how its program stands (an icon and a tooltip), refreshed while the window is open.
class TFrmCadProcesso : public QDialog {
    Q_OBJECT

public:
    // Opens the editor modally; while one is open, brings it to the front.
    static void Abrir(platform::Platform& platform, const watchdog::ProcessCheck* check = nullptr);

    explicit TFrmCadProcesso(platform::Platform& platform,
                             const watchdog::ProcessCheck* check = nullptr,
                             QWidget* parent = nullptr);

    // Creates setup.ini when missing and loads the list: what opening does before showing.
    void Preparar();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;  // FormClose
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void btnIncluirClick();
    void popMenuGridPopup();
    void popExcluirClick();

private:
    // The widgets, each named after its field for tests and accessibility.
    struct Widgets {
        FileNameEdit* edtCaminhoExecutavel = nullptr;
        QPushButton* btnIncluir = nullptr;
        QTableView* Grid = nullptr;
        QMenu* popMenuGrid = nullptr;
        QAction* popExcluir = nullptr;
        QTimer* tmrEstados = nullptr;
    };

    void BuildLayout();
    void CarregarGrid();
    void MostrarEstados();
    // The entry of the grid's current row; "" for none.
    const std::string& LinhaAtual() const;

    Widgets ui;
    ListaExecutaveisModel* model_ = nullptr;  // the rows, owned by the window
    // The rows as read when the window opened: a save keeps what another copy of the program
    // stored since, and applies only the clerk's own changes.
    std::vector<std::string> lidas_;
    platform::Platform& platform_;
    const watchdog::ProcessCheck* check_;
};

// The open editor, or null.
extern TFrmCadProcesso* FrmCadProcesso;
