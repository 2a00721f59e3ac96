#include "wakeup/RegistroDasChamadas.h"

#include "wakeup/WakeupTable.h"

namespace wakeup {

registro::Evento EventoDaChamada(const TClientDataSet& cds, const Row& row, const char* evento,
                                 std::string detalhes) {
    const std::vector<FieldDef>& defs = cds.FieldDefs();
    const auto valor = [&](const char* campo) -> const FieldValue* {
        const int i = cds.FieldIndex(campo);
        return i < 0 ? nullptr : &row[static_cast<std::size_t>(i)];
    };
    const auto texto = [&](const char* campo) {
        const int i = cds.FieldIndex(campo);
        return i < 0 ? std::string()
                     : ValueAsString(row[static_cast<std::size_t>(i)],
                                     defs[static_cast<std::size_t>(i)].type);
    };
    const auto momento = [&](const char* campo, std::string (*formato)(TDateTime)) {
        const FieldValue* v = valor(campo);
        return v == nullptr || std::holds_alternative<std::monostate>(*v)
                   ? std::string()
                   : formato(ValueAsDateTime(*v));
    };
    registro::Evento e;
    e.evento = evento;
    e.codigo = texto("DesCodigo");
    e.data = momento("DesData", registro::Data);
    e.hora = momento("DesHora", registro::Hora);
    e.apto = texto("DesApto");
    e.placa = texto("DesPlaca");
    e.obs = texto("DesObs");
    e.detalhes = std::move(detalhes);
    return e;
}

registro::Evento EventoDaChamada(const TClientDataSet& cds, const char* evento,
                                 std::string detalhes) {
    return EventoDaChamada(cds, cds.RowAt(cds.RecNo() - 1), evento, std::move(detalhes));
}

ChaveDaChamada Chave(const registro::Evento& evento) {
    return {evento.codigo, evento.data, evento.hora};
}

void Anotar(registro::Registro* registro, const registro::Evento& evento) {
    if (registro != nullptr) registro->Anotar(evento);
}

void Salvar(const TClientDataSet& cds, platform::Platform& plataforma, registro::Registro* registro,
            const std::string& ordem) {
    try {
        if (ordem.empty())
            SalvarDados(cds, plataforma);
        else
            SalvarDados(cds, plataforma, ordem);
    } catch (const ErroAoGravar& e) {
        registro::Evento recusa;
        recusa.evento = registro::kGravacaoRecusada;
        recusa.detalhes = e.what();
        Anotar(registro, recusa);
        throw;
    }
}

std::string Mudancas(const registro::Evento& antes, const registro::Evento& depois) {
    std::string mudancas;
    const auto campo = [&](const char* nome, const std::string& de, const std::string& para) {
        if (de == para) return;
        if (!mudancas.empty()) mudancas += "; ";
        mudancas.append(nome).append(": ").append(de).append(" \xE2\x86\x92 ").append(para);
    };
    campo("Data", antes.data, depois.data);
    campo("Hora", antes.hora, depois.hora);
    campo("Apto", antes.apto, depois.apto);
    campo("Placa", antes.placa, depois.placa);
    campo("Obs.", antes.obs, depois.obs);
    return mudancas.empty() ? "nada mudou" : mudancas;
}

}  // namespace wakeup
