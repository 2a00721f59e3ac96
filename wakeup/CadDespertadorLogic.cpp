#include "wakeup/CadDespertadorLogic.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <vector>

#include "base/Formats.h"
#include "wakeup/CallMinute.h"
#include "wakeup/Chamada.h"
#include "wakeup/RegistroDasChamadas.h"
#include "wakeup/WakeupTable.h"

namespace wakeup {

namespace {

void EscreverCampos(TClientDataSet& cds, const CamposDespertador& campos) {
    cds.FieldByName(kCampoData).SetAsDateTime(campos.data);
    cds.FieldByName(kCampoHora).SetAsString(campos.hora);
    cds.FieldByName(kCampoApto).SetAsString(campos.apto);
    cds.FieldByName(kCampoPlaca).SetAsString(campos.placa);
    cds.FieldByName(kCampoObs).SetAsString(campos.obs);
    cds.FieldByName(kCampoStatus).SetAsInteger(0);
}

// Found by a scan: switching to the code index would sort the whole table, and the reload
// would sort it back.
bool AcharCodigo(TClientDataSet& cds, int codigo) {
    return cds.Locate(kCampoCodigo, static_cast<std::int32_t>(codigo));
}

std::string HoraAtual(TDateTime agora) {
    return FormatDateTime("hh:nn", agora);
}

}  // namespace

std::optional<std::int32_t> CodigoNumerico(const std::string& codigo) {
    std::int32_t numero = 0;
    const char* end = codigo.data() + codigo.size();
    const auto [stop, error] = std::from_chars(codigo.data(), end, numero);
    if (error != std::errc() || stop != end) return std::nullopt;
    return numero;
}

LinhaGrid LinhaNaPosicao(const TClientDataSet& cds, int position) {
    return LinhaDaChamada(LerChamada(cds, position));
}

LinhaGrid LinhaDaChamada(const Chamada& c) {
    return {CodigoTexto(c),
            DataTexto(c),
            HoraTexto(c),
            std::string(c.apto),
            std::string(c.placa),
            std::string(c.obs),
            c.data.value_or(0),
            c.minuto,
            Dada(c)};
}

std::optional<int> PrimeiraChamadaDesde(const TClientDataSet& cds, std::int64_t minuto) {
    const CamposDaChamada campos(cds);
    if (campos.data < 0 || campos.hora < 0) return std::nullopt;
    // The order puts empty dates first, then the dates by day, then those that do not read:
    // every row before the first of that minute's day has no minute or an earlier one.
    const std::int64_t dia = minuto >= 0 ? minuto / 1440 : (minuto - 1439) / 1440;
    int first = 0, count = cds.RecordCount();
    while (count > 0) {
        const int step = count / 2, middle = first + step;
        const Chamada c = LerChamada(cds.RowAt(middle), campos);
        const bool vazia = !c.data && c.dataNaoLida.empty();
        const bool antes = vazia || (c.data && DayOf(*c.data) < dia);
        if (antes) {
            first = middle + 1;
            count -= step + 1;
        } else {
            count = step;
        }
    }
    for (int position = first; position < cds.RecordCount(); ++position) {
        const Chamada c = LerChamada(cds.RowAt(position), campos);
        if (c.minuto && !IsPast(*c.minuto, minuto)) return position;
    }
    return std::nullopt;
}

bool VerificarDataHora(TDateTime data, const std::string& hora, TDateTime agora) {
    const std::int64_t dia = DayOf(data), hoje = DayOf(agora);
    return dia > hoje || (dia == hoje && !(hora < HoraAtual(agora)));
}

namespace {

// What a grid row keeps of its call's standing.
Chamada SituacaoDa(const LinhaGrid& linha) {
    Chamada c;
    c.minuto = linha.minuto;
    c.status = linha.dado ? 1 : 0;
    return c;
}

}  // namespace

bool LinhaUltrapassada(const LinhaGrid& linha, TDateTime agora) {
    return Ultrapassada(SituacaoDa(linha), MinuteOf(agora));
}

bool LinhaNaoDada(const LinhaGrid& linha, TDateTime agora) {
    return NaoDada(SituacaoDa(linha), MinuteOf(agora));
}

void IncluirRepetido(TClientDataSet& cds, platform::Platform& plataforma,
                     const CamposDespertador& campos, TDateTime ate, registro::Registro* registro) {
    CamposDespertador dia = campos;
    const std::int64_t dias = DayOf(ate) - DayOf(campos.data);
    std::string serie;
    if (dias > 0) serie.append("repetido até ").append(registro::Data(ate));
    for (std::int64_t d = 0; d <= dias; ++d) {
        dia.data = campos.data + static_cast<TDateTime>(d);
        const int vDesCodigo = CodigoGenerator(cds);
        cds.Insert();
        try {
            cds.FieldByName(kCampoCodigo).SetAsInteger(vDesCodigo);
            EscreverCampos(cds, dia);
        } catch (...) {
            cds.Cancel();  // no half-written record stays behind
            throw;
        }
        cds.Post();
        Anotar(registro, EventoDaChamada(cds, registro::kIncluido, serie));
    }
    Salvar(cds, plataforma, registro);
}

std::optional<std::string> RepetirAteRecusado(TDateTime data, TDateTime ate) {
    const std::int64_t primeiro = DayOf(data);
    const std::int64_t ultimo = primeiro + cDiasDeRepeticao;
    if (DayOf(ate) >= primeiro && DayOf(ate) <= ultimo) return std::nullopt;
    return "\"Repetir até\" deve estar entre " + DateToStr(static_cast<TDateTime>(primeiro)) +
           " e " + DateToStr(static_cast<TDateTime>(ultimo)) + ".";
}

bool EditarRegistro(TClientDataSet& cds, platform::Platform& plataforma, int codigo,
                    const CamposDespertador& campos, registro::Registro* registro) {
    if (!AcharCodigo(cds, codigo)) return false;
    const registro::Evento antes = EventoDaChamada(cds, registro::kAlterado);
    cds.Edit();
    try {
        EscreverCampos(cds, campos);
    } catch (...) {
        cds.Cancel();
        throw;
    }
    cds.Post();
    registro::Evento depois = EventoDaChamada(cds, registro::kAlterado);
    depois.detalhes = Mudancas(antes, depois);
    Anotar(registro, depois);
    Salvar(cds, plataforma, registro);
    return true;
}

bool ExcluirRegistro(TClientDataSet& cds, platform::Platform& plataforma, int codigo,
                     registro::Registro* registro) {
    if (!AcharCodigo(cds, codigo)) return false;
    const registro::Evento excluido = EventoDaChamada(cds, registro::kExcluido);
    cds.Delete();
    Anotar(registro, excluido);
    Salvar(cds, plataforma, registro);
    return true;
}

int ExcluirRegistros(TClientDataSet& cds, platform::Platform& plataforma,
                     const std::vector<std::uint64_t>& ids, registro::Registro* registro) {
    int removidos = 0;
    for (const std::uint64_t id : ids) {
        if (!cds.GotoId(id)) continue;
        const registro::Evento excluido = EventoDaChamada(cds, registro::kExcluido);
        cds.Delete();
        Anotar(registro, excluido);
        ++removidos;
    }
    if (removidos > 0) Salvar(cds, plataforma, registro);
    return removidos;
}

int RemoverUltrapassados(TClientDataSet& cds, platform::Platform& plataforma, TDateTime agora,
                         int oculta, registro::Registro* registro) {
    const CamposDaChamada campos(cds);
    if (campos.codigo < 0 || campos.data < 0 || campos.hora < 0)
        throw std::runtime_error("Campo do despertador não encontrado");
    const std::int64_t minutoAgora = MinuteOf(agora);
    // Row by row, in the grid's order: each past row goes itself, and a row that shares its
    // code never stands in for it.
    int position = 0;
    std::vector<registro::Evento> removidas;
    const int removidos = cds.DeleteWhere([&](const Row& row) {
        const int aqui = position++;
        if (aqui == oculta) return false;
        const Chamada c = LerChamada(row, campos);
        // A code that is no number: the editor can neither edit nor delete the call, nor can
        // the purge.
        if (!c.codigo) return false;
        const bool passado = Ultrapassada(c, minutoAgora);
        // Gone from the file, kept in the record.
        if (passado && registro != nullptr)
            removidas.push_back(EventoDaChamada(c, registro::kRemovido));
        return passado;
    });
    for (const registro::Evento& e : removidas) Anotar(registro, e);
    if (removidos == 0) return 0;
    // One save, the purge's file having its rows in code order; written in that order without
    // switching the table to it and back. A failed save leaves
    // the calls removed; the next save writes them.
    Salvar(cds, plataforma, registro, "OrdenarCodigodx");
    cds.SetIndexName("OrdenarDataHoradx");
    return removidos;
}

}  // namespace wakeup
