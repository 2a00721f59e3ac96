#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Registro.h"
#include "base/SharedFile.h"
#include "platform/Platform.h"
#include "wakeup/ClientDataSet.h"

namespace wakeup {

// A change meant for one call that another copy of the program changed or deleted meanwhile:
// refused, the clerk told which call, and nothing overwritten.
class Conflito : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// despertar.xml as every copy of the program over one folder shares it: this copy's table
// follows the file, and each change is applied to the file as it is at that moment, under its
// lock, then saved. A change the file refused waits in the table and is applied again to each
// newer file until a save takes it.
class CallsFile {
public:
    // A change: applies itself to the table it is given, writing its record lines when given a
    // record (the first time; when applied again to a newer file, none). Throws Conflito when
    // the call it is for was changed or deleted meanwhile.
    using Mudanca = std::function<void(TClientDataSet&, registro::Registro*)>;
    // Told of a waiting change that a newer file made impossible (Conflito's text).
    using Aviso = std::function<void(const std::string&)>;

    explicit CallsFile(platform::Platform& platform, Aviso avisar = {});

    platform::Platform& Platform() { return platform_; }

    // Defines the table and loads the file (CriarCDSDespertador), under the lock when it can be
    // had.
    void Carregar(std::unique_ptr<TClientDataSet>& cds);

    // Takes in what another copy saved since this copy last read or wrote the file, and saves
    // the changes still waiting. Returns whether the table's rows changed. Throws when the
    // file cannot be read or refuses the save; the table then keeps what it holds.
    bool Atualizar(TClientDataSet& cds);

    // Applies `mudanca` to the table as the file holds it now, and saves (the rows in the order
    // of the index `ordem`, or of the active one). Conflito: nothing changed. When the file is
    // held past the wait or refuses the save (ErroAoGravar), the change stays in the table and
    // waits, and the error goes on to the caller.
    void Mudar(TClientDataSet& cds, const Mudanca& mudanca, registro::Registro* registro,
               const std::string& ordem = {});
    // Applies `mudanca` to the table now; it reaches the file with the next Salvar, Mudar or
    // Atualizar.
    void Aplicar(TClientDataSet& cds, const Mudanca& mudanca, registro::Registro* registro);
    // Saves the waiting changes on the latest file; nothing when none waits.
    void Salvar(TClientDataSet& cds, registro::Registro* registro);

    // Changes applied to the table that the file does not have yet.
    std::size_t Esperando() const { return esperando_.size(); }

private:
    // Under `trava`: the file read again into the table when it changed, the waiting changes
    // applied again. Returns whether the rows changed.
    bool Recarregar(TClientDataSet& cds, SharedFile::Trava& trava);
    void Gravar(TClientDataSet& cds, SharedFile::Trava& trava, registro::Registro* registro,
                const std::string& ordem);

    // The shared file at despertar.xml's path as the platform tells it now.
    SharedFile& Arquivo();

    platform::Platform& platform_;
    std::optional<SharedFile> arquivo_;
    Aviso avisar_;
    std::vector<Mudanca> esperando_;
};

}  // namespace wakeup
