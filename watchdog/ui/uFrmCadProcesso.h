#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "platform/Platform.h"

class FileNameEdit;
class QAction;
class QMenu;
class QPushButton;
class QTableWidget;

// "Executáveis a serem monitorados": edits the list of monitored programs, read from setup.ini
// when it opens and written back whole at every closing.
class TFrmCadProcesso : public QDialog {
    Q_OBJECT

public:
    // Opens the editor modally; while one is open, brings it to the front.
    static void Abrir(platform::Platform& platform);

    explicit TFrmCadProcesso(platform::Platform& platform, QWidget* parent = nullptr);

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
        QTableWidget* Grid = nullptr;
        QMenu* popMenuGrid = nullptr;
        QAction* popExcluir = nullptr;
    };

    void BuildLayout();
    void CarregarGrid();
    void Mostrar(const std::vector<std::string>& linhas);
    std::vector<std::string> Linhas() const;

    Widgets ui;
    platform::Platform& platform_;
};

// The open editor, or null.
extern TFrmCadProcesso* FrmCadProcesso;
