#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Registro.h"
#include "platform/Platform.h"
#include "wakeup/CadDespertadorLogic.h"
#include "wakeup/ClientDataSet.h"
#include "wakeup/ui/GridDespertadorModel.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class TEditHora;

constexpr int taIncluir = 0;
constexpr int taEditar = 1;

// The wake-up call editor "Despertador": lists the calls of the table it is given, adds, edits,
// deletes and purges them, saving the table after every change and writing each change in the
// record. Past calls show in red. Its menu prints the day's calls and shows the day's record.
class TFrmCadDespertador : public QDialog {
    Q_OBJECT

public:
    // Opens the editor modally on `pDespertador`; while one is open, brings it to the front.
    static void Abrir(wakeup::TClientDataSet& pDespertador, wakeup::CallsFile& arquivo,
                      const Clock& clock, registro::Registro* registro = nullptr);

    TFrmCadDespertador(wakeup::TClientDataSet& table, wakeup::CallsFile& arquivo,
                       const Clock& clock, QWidget* parent = nullptr,
                       registro::Registro* registro = nullptr);

    // Fields cleared, grid built and filled: what opening does before showing the window.
    void Preparar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void btnIncluirClick();
    void EditarClick();
    void ExcluirClick();
    void RemoverUltrapassadosClick();
    void ImprimirDespertadoresClick();
    void RegistroDoDiaClick();
    void popMenuGridPopup();

private:
    // The widgets, each named after its field for tests and accessibility.
    struct Widgets {
        QFrame* pnlFundo = nullptr;
        QFrame* pnlTopo = nullptr;
        QDateEdit* dtpData = nullptr;
        QCheckBox* chkRepetir = nullptr;  // "Repetir até": a call for several mornings
        QDateEdit* dtpRepetirAte = nullptr;
        TEditHora* mskHora = nullptr;
        QLineEdit* edtApto = nullptr;
        QLineEdit* edtPlacaVeiculo = nullptr;
        QLineEdit* edtObs = nullptr;
        QPushButton* btnIncluir = nullptr;
        QLineEdit* edtLocalizar = nullptr;  // keeps the rows whose room, plate or notes hold it
        QLabel* lblEdicao = nullptr;        // which call is being edited
        QTableView* Grid = nullptr;
        QMenu* popMenuGrid = nullptr;
        QAction* Editar = nullptr;
        QAction* Excluir = nullptr;
        QAction* N1 = nullptr;
        QAction* RemoverUltrapassados = nullptr;
        QAction* N2 = nullptr;
        QAction* ImprimirDespertadores = nullptr;
        QAction* RegistroDoDia = nullptr;
    };

    void BuildLayout();
    void LimparOsCampos();
    void MontarGrid();
    void CarregarGrid();
    void IncluirRegistro();
    void EditarRegistro();
    [[noreturn]] void NaoGravado(const wakeup::ErroAoGravar& e);
    static wakeup::ErroAoGravar ComAviso(const wakeup::ErroAoGravar& e);
    bool VerificarDataHora() const;
    void AvisarDataHora();
    wakeup::CamposDespertador Campos() const;
    int LinhaSelecionada() const;  // table row, -1 for none
    // The grid's selected rows that hold a call that can be changed, in order.
    std::vector<int> LinhasSelecionadas() const;
    void TrocarCampo(QWidget* pSender);
    // The edit under way ends: the call shows again as it was, the fields are cleared.
    void CancelarEdicao();
    // Edit mode shown (the button "&Gravar", the line above the grid) or adding again.
    void MostrarModo();
    // The grid opens on the first call from the current hour on.
    void RolarParaAgora();
    bool GridKey(QKeyEvent* key);

    Widgets ui;
    wakeup::TClientDataSet& cdsDespertador;
    wakeup::CallsFile& arquivo_;
    platform::Platform& platform_;
    const Clock& clock_;
    registro::Registro* registro_;
    int FMetodoIncluirEditar = taIncluir;
    std::string FCodigoEdicao;
    std::string FAptoEdicao;  // the room of the call being edited, as it was
    // The call being edited as the clerk began: a save finds whether another copy changed it.
    std::optional<registro::Evento> FComoEra;
    // Another copy changed or deleted the call: told, the grid as the file is now.
    void Recusado(const wakeup::Conflito& e);
    GridDespertadorModel* model_ = nullptr;
};

// The open editor, or null.
extern TFrmCadDespertador* FrmCadDespertador;
