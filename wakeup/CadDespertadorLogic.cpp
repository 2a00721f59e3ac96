#include "wakeup/CadDespertadorLogic.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <vector>

#include "base/Formats.h"
#include "wakeup/CallMinute.h"
#include "wakeup/RegistroDasChamadas.h"
#include "wakeup/WakeupTable.h"

namespace wakeup {

namespace {

void EscreverCampos(TClientDataSet& cds, const CamposDespertador& campos) {
    cds.FieldByName("DesData").SetAsDateTime(campos.data);
    cds.FieldByName("DesHora").SetAsString(campos.hora);
    cds.FieldByName("DesApto").SetAsString(campos.apto);
    cds.FieldByName("DesPlaca").SetAsString(campos.placa);
    cds.FieldByName("DesObs").SetAsString(campos.obs);
    cds.FieldByName("DesStatus").SetAsInteger(0);
}

// Found by a scan: switching to the code index would sort the whole table, and the reload
// would sort it back.
bool AcharCodigo(TClientDataSet& cds, int codigo) {
    return cds.Locate("DesCodigo", static_cast<std::int32_t>(codigo));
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
    const Row& row = cds.RowAt(position);
    const std::vector<FieldDef>& defs = cds.FieldDefs();
    const auto text = [&](const char* campo) {
        const int i = cds.FieldIndex(campo);
        return i < 0 ? std::string()
                     : ValueAsString(row[static_cast<std::size_t>(i)],
                                     defs[static_cast<std::size_t>(i)].type);
    };
    const auto value = [&](const char* campo) -> const FieldValue& {
        static const FieldValue kEmpty;
        const int i = cds.FieldIndex(campo);
        return i < 0 ? kEmpty : row[static_cast<std::size_t>(i)];
    };
    return {text("DesCodigo"),
            text("DesData"),
            FormatDateTime("hh:nn", ValueAsDateTime(value("DesHora"))),
            text("DesApto"),
            text("DesPlaca"),
            text("DesObs"),
            ValueAsDateTime(value("DesData")),
            CallMinute(value("DesData"), value("DesHora")),
            ValueAsInteger(value("DesStatus")) == 1};
}

std::optional<int> PrimeiraChamadaDesde(const TClientDataSet& cds, std::int64_t minuto) {
    const int data = cds.FieldIndex("DesData"), hora = cds.FieldIndex("DesHora");
    if (data < 0 || hora < 0) return std::nullopt;
    const auto d = static_cast<std::size_t>(data), h = static_cast<std::size_t>(hora);
    // The order puts empty dates first, then the dates by day, then those that do not read:
    // every row before the first of that minute's day has no minute or an earlier one.
    const std::int64_t dia = minuto >= 0 ? minuto / 1440 : (minuto - 1439) / 1440;
    int first = 0, count = cds.RecordCount();
    while (count > 0) {
        const int step = count / 2, middle = first + step;
        const FieldValue& value = cds.RowAt(middle)[d];
        const auto* date = std::get_if<TDateTime>(&value);
        const bool antes = value.index() < FieldValue(TDateTime{}).index() ||
                           (date != nullptr && DayOf(*date) < dia);
        if (antes) {
            first = middle + 1;
            count -= step + 1;
        } else {
            count = step;
        }
    }
    for (int position = first; position < cds.RecordCount(); ++position) {
        const Row& row = cds.RowAt(position);
        const auto inicio = CallMinute(row[d], row[h]);
        if (inicio && *inicio >= minuto) return position;
    }
    return std::nullopt;
}

bool VerificarDataHora(TDateTime data, const std::string& hora, TDateTime agora) {
    const std::int64_t dia = DayOf(data), hoje = DayOf(agora);
    return dia > hoje || (dia == hoje && !(hora < HoraAtual(agora)));
}

bool LinhaUltrapassada(const LinhaGrid& linha, TDateTime agora) {
    return linha.minuto && IsPast(*linha.minuto, MinuteOf(agora));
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
            cds.FieldByName("DesCodigo").SetAsInteger(vDesCodigo);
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
    const int codigo = cds.FieldIndex("DesCodigo"), data = cds.FieldIndex("DesData"),
              hora = cds.FieldIndex("DesHora");
    if (codigo < 0 || data < 0 || hora < 0)
        throw std::runtime_error("Campo do despertador não encontrado");
    const std::int64_t minutoAgora = MinuteOf(agora);
    // Row by row, in the grid's order: each past row goes itself, and a row that shares its
    // code never stands in for it.
    int position = 0;
    std::vector<registro::Evento> removidas;
    const int removidos = cds.DeleteWhere([&](const Row& row) {
        const int aqui = position++;
        if (aqui == oculta) return false;
        // A code that is no number: the editor can neither edit nor delete the call, nor can
        // the purge.
        if (!std::holds_alternative<std::int32_t>(row[static_cast<std::size_t>(codigo)]))
            return false;
        const auto minuto =
            CallMinute(row[static_cast<std::size_t>(data)], row[static_cast<std::size_t>(hora)]);
        const bool passado = minuto && IsPast(*minuto, minutoAgora);
        // Gone from the file, kept in the record.
        if (passado && registro != nullptr)
            removidas.push_back(EventoDaChamada(cds, row, registro::kRemovido));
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
