#include "wakeup/CallsFile.h"

#include <optional>

#include "base/FileIO.h"
#include "wakeup/Chamada.h"
#include "wakeup/RegistroDasChamadas.h"
#include "wakeup/WakeupTable.h"

namespace wakeup {

CallsFile::CallsFile(platform::Platform& platform, Aviso avisar)
    : platform_(platform), avisar_(std::move(avisar)) {}

SharedFile& CallsFile::Arquivo() {
    const std::string path = WakeupFilePath(platform_);
    if (!arquivo_ || arquivo_->Path() != path) arquivo_.emplace(platform_, path);
    return *arquivo_;
}

void CallsFile::Carregar(std::unique_ptr<TClientDataSet>& cds) {
    std::optional<SharedFile::Trava> trava;
    try {
        trava.emplace(Arquivo().Travar());
    } catch (const SharedFile::Ocupado&) {
        // Read all the same: another copy's save replaces the file whole, so what is read is
        // one save or the other; the first check reads it again under the lock.
    }
    CriarCDSDespertador(cds, platform_);
    if (trava)
        trava->Lido();
    else
        Arquivo().Esquecer();
}

bool CallsFile::Recarregar(TClientDataSet& cds, SharedFile::Trava& trava) {
    if (!trava.Mudou()) return false;
    // A file gone (deleted by hand, a restore half done) is no copy's save: the calls this copy
    // holds stay, and its next save writes them back.
    bool mudou = false;
    if (FileExists(Arquivo().Path())) {
        TClientDataSet fresh;
        CarregarArquivo(fresh, Arquivo().Path());
        mudou = cds.TakeRowsOf(std::move(fresh), kCampoCodigo);
    }
    trava.Lido();
    // This copy's waiting changes, on the newer rows; one that no longer fits is told and
    // dropped.
    std::vector<Mudanca> esperando;
    esperando.swap(esperando_);
    for (Mudanca& mudanca : esperando) {
        try {
            mudanca(cds, nullptr);
            esperando_.push_back(std::move(mudanca));
            mudou = true;
        } catch (const Conflito& e) {
            if (avisar_) avisar_(e.what());
        }
    }
    return mudou;
}

void CallsFile::Gravar(TClientDataSet& cds, SharedFile::Trava& trava, registro::Registro* registro,
                       const std::string& ordem) {
    wakeup::Salvar(cds, platform_, registro, ordem);
    esperando_.clear();
    trava.Gravado();
}

bool CallsFile::Atualizar(TClientDataSet& cds) {
    if (esperando_.empty() && !Arquivo().Mudou()) return false;
    std::optional<SharedFile::Trava> trava;
    try {
        trava.emplace(Arquivo().Travar());
    } catch (const SharedFile::Ocupado&) {
        return false;  // another copy is saving: its save is read at the next look
    }
    const bool mudou = Recarregar(cds, *trava);
    if (!esperando_.empty()) Gravar(cds, *trava, nullptr, {});
    return mudou;
}

void CallsFile::Mudar(TClientDataSet& cds, const Mudanca& mudanca, registro::Registro* registro,
                      const std::string& ordem) {
    std::optional<SharedFile::Trava> trava;
    try {
        trava.emplace(Arquivo().Travar());
    } catch (const SharedFile::Ocupado& e) {
        // Kept in the table, and tried again at the next save.
        Aplicar(cds, mudanca, registro);
        throw ErroAoGravar(e.what());
    }
    Recarregar(cds, *trava);
    mudanca(cds, registro);
    esperando_.push_back(mudanca);
    Gravar(cds, *trava, registro, ordem);
}

void CallsFile::Aplicar(TClientDataSet& cds, const Mudanca& mudanca, registro::Registro* registro) {
    mudanca(cds, registro);
    esperando_.push_back(mudanca);
}

void CallsFile::Salvar(TClientDataSet& cds, registro::Registro* registro) {
    if (esperando_.empty()) return;
    std::optional<SharedFile::Trava> trava;
    try {
        trava.emplace(Arquivo().Travar());
    } catch (const SharedFile::Ocupado& e) {
        throw ErroAoGravar(e.what());
    }
    Recarregar(cds, *trava);
    if (!esperando_.empty()) Gravar(cds, *trava, registro, {});
}

}  // namespace wakeup
