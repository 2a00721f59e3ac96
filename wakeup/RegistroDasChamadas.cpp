/*
 * Turns calls into record lines and ties record lines back to calls by code, date and time text.
 * It writes lines only when a record exists, saves the table with any refusal noted first in the
 * record, and words what an edit changed.
 */
#include "wakeup/RegistroDasChamadas.h"

#include "wakeup/WakeupTable.h"

namespace wakeup {

registro::Evento EventoDaChamada(const Chamada& c, const char* evento, std::string detalhes) {
    // An empty date or time is written empty; one that does not read, as the program's zero.
    const auto momento = [](const std::optional<TDateTime>& lido, std::string_view naoLido,
                            std::string (*formato)(TDateTime)) {
        // Three cases: a date or time read is formatted; one present but unreadable is formatted
        // as zero; one absent and with no unread text is written empty.
        return lido || !naoLido.empty() ? formato(lido.value_or(0)) : std::string();
    };
    registro::Evento e;
    e.evento = evento;
    e.codigo = CodigoTexto(c);
    e.data = momento(c.data, c.dataNaoLida, registro::Data);
    e.hora = momento(c.hora, c.horaNaoLida, registro::Hora);
    e.apto = c.apto;
    e.placa = c.placa;
    e.obs = c.obs;
    e.detalhes = std::move(detalhes);
    return e;
}

registro::Evento EventoDaChamada(const TClientDataSet& cds, const char* evento,
                                 std::string detalhes) {
    // Reads the current record into a call, then builds the line as above.
    return EventoDaChamada(LerChamadaAtual(cds), evento, std::move(detalhes));
}

ChaveDaChamada Chave(const registro::Evento& evento) {
    // The strings as written, so two lines tie only when their fields were formatted alike.
    return {evento.codigo, evento.data, evento.hora};
}

void Anotar(registro::Registro* registro, const registro::Evento& evento) {
    // With no record, the line is dropped without a word.
    if (registro != nullptr) registro->Anotar(evento);
}

void Salvar(const TClientDataSet& cds, platform::Platform& plataforma, registro::Registro* registro,
            const std::string& ordem) {
    try {
        // An empty order saves through the active index.
        if (ordem.empty())
            SalvarDados(cds, plataforma);
        else
            SalvarDados(cds, plataforma, ordem);
    } catch (const ErroAoGravar& e) {
        registro::Evento recusa;
        recusa.evento = registro::kGravacaoRecusada;
        recusa.detalhes = e.what();
        Anotar(registro, recusa);
        // Rethrows the same exception after noting it; other exception types pass on without a
        // record line.
        throw;
    }
}

std::string Mudancas(const registro::Evento& antes, const registro::Evento& depois) {
    std::string mudancas;
    // Each changed field becomes "Name: before, arrow, after", joined by "; " in the fixed order
    // Data, Hora, Apto, Placa, Obs. Codes and details are not compared.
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
