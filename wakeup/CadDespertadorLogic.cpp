#include "wakeup/CadDespertadorLogic.h"

#include <algorithm>
#include <charconv>
#include <memory>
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

void IncluirRepetido(TClientDataSet& cds, CallsFile& arquivo, const CamposDespertador& campos,
                     TDateTime ate, registro::Registro* registro) {
    arquivo.Mudar(
        cds,
        [campos, ate](TClientDataSet& t, registro::Registro* r) {
            CamposDespertador dia = campos;
            const std::int64_t dias = DayOf(ate) - DayOf(campos.data);
            std::string serie;
            if (dias > 0) serie.append("repetido até ").append(registro::Data(ate));
            for (std::int64_t d = 0; d <= dias; ++d) {
                dia.data = campos.data + static_cast<TDateTime>(d);
                // Drawn from the file as it is under the lock: two copies never give one code
                // twice.
                const int vDesCodigo = CodigoGenerator(t);
                t.Insert();
                try {
                    t.FieldByName(kCampoCodigo).SetAsInteger(vDesCodigo);
                    EscreverCampos(t, dia);
                } catch (...) {
                    t.Cancel();  // no half-written record stays behind
                    throw;
                }
                t.Post();
                Anotar(r, EventoDaChamada(t, registro::kIncluido, serie));
            }
        },
        registro);
}

std::optional<std::string> RepetirAteRecusado(TDateTime data, TDateTime ate) {
    const std::int64_t primeiro = DayOf(data);
    const std::int64_t ultimo = primeiro + cDiasDeRepeticao;
    if (DayOf(ate) >= primeiro && DayOf(ate) <= ultimo) return std::nullopt;
    return "\"Repetir até\" deve estar entre " + DateToStr(static_cast<TDateTime>(primeiro)) +
           " e " + DateToStr(static_cast<TDateTime>(ultimo)) + ".";
}

namespace {

// The call as `antes` had it, made the current record; Conflito when another copy deleted it
// or changed it since (its status aside: a ring is no change of the call).
void ExigirComoEra(TClientDataSet& cds, const registro::Evento& antes) {
    const std::optional<std::int32_t> codigo = CodigoNumerico(antes.codigo);
    const std::string qual =
        "O despertador do apto " + antes.apto + " para " + antes.data + " " + antes.hora;
    if (!codigo || !AcharCodigo(cds, *codigo))
        throw Conflito(qual + " foi excluído em outra cópia do programa.");
    const registro::Evento agora = EventoDaChamada(cds, antes.evento.c_str());
    if (agora.data != antes.data || agora.hora != antes.hora || agora.apto != antes.apto ||
        agora.placa != antes.placa || agora.obs != antes.obs)
        throw Conflito(qual +
                       " foi alterado em outra cópia do programa; veja como ele está agora e "
                       "faça a mudança de novo.");
}

}  // namespace

std::optional<registro::Evento> ComoEsta(TClientDataSet& cds, int codigo) {
    if (!AcharCodigo(cds, codigo)) return std::nullopt;
    return EventoDaChamada(cds, registro::kAlterado);
}

bool EditarRegistro(TClientDataSet& cds, CallsFile& arquivo, int codigo,
                    const CamposDespertador& campos, registro::Registro* registro,
                    const std::optional<registro::Evento>& comoEra) {
    const std::optional<registro::Evento> antes = comoEra ? comoEra : ComoEsta(cds, codigo);
    if (!antes) return false;
    arquivo.Mudar(
        cds,
        [antes = *antes, campos](TClientDataSet& t, registro::Registro* r) {
            ExigirComoEra(t, antes);
            const registro::Evento deAntes = EventoDaChamada(t, registro::kAlterado);
            t.Edit();
            try {
                EscreverCampos(t, campos);
            } catch (...) {
                t.Cancel();
                throw;
            }
            t.Post();
            registro::Evento depois = EventoDaChamada(t, registro::kAlterado);
            depois.detalhes = Mudancas(deAntes, depois);
            Anotar(r, depois);
        },
        registro);
    return true;
}

bool ExcluirRegistro(TClientDataSet& cds, CallsFile& arquivo, int codigo,
                     registro::Registro* registro) {
    const std::optional<registro::Evento> antes = ComoEsta(cds, codigo);
    if (!antes) return false;
    arquivo.Mudar(
        cds,
        [antes = *antes](TClientDataSet& t, registro::Registro* r) {
            ExigirComoEra(t, antes);
            const registro::Evento excluido = EventoDaChamada(t, registro::kExcluido);
            t.Delete();
            Anotar(r, excluido);
        },
        registro);
    return true;
}

int ExcluirRegistros(TClientDataSet& cds, CallsFile& arquivo, const std::vector<std::uint64_t>& ids,
                     registro::Registro* registro) {
    struct Alvo {
        std::uint64_t id;
        Row row;  // as the clerk saw it
    };
    std::vector<Alvo> alvos;
    for (const std::uint64_t id : ids)
        if (cds.GotoId(id)) alvos.push_back({id, cds.RowAt(cds.RecNo() - 1)});
    if (alvos.empty()) return 0;
    auto removidos = std::make_shared<int>(0);
    auto mudados = std::make_shared<std::vector<std::string>>();
    arquivo.Mudar(
        cds,
        [alvos, removidos, mudados](TClientDataSet& t, registro::Registro* r) {
            *removidos = 0;
            mudados->clear();
            for (const Alvo& alvo : alvos) {
                // Each row itself, whatever code it shares; one another copy changed or
                // deleted stays as that copy left it.
                if (!t.GotoId(alvo.id) || t.RowAt(t.RecNo() - 1) != alvo.row) {
                    const Chamada c = LerChamada(alvo.row, CamposDaChamada(t));
                    mudados->push_back("apto " + std::string(c.apto) + " para " + DataTexto(c) +
                                       " " + HoraTexto(c));
                    continue;
                }
                const registro::Evento excluido = EventoDaChamada(t, registro::kExcluido);
                t.Delete();
                Anotar(r, excluido);
                ++*removidos;
            }
        },
        registro);
    if (!mudados->empty()) {
        std::string lista;
        for (const std::string& m : *mudados) lista += (lista.empty() ? "" : "; ") + m;
        throw Conflito(
            "Não excluídos, pois foram alterados ou excluídos em outra cópia do "
            "programa: " +
            lista + ".");
    }
    return *removidos;
}

int RemoverUltrapassados(TClientDataSet& cds, CallsFile& arquivo, TDateTime agora, int oculta,
                         registro::Registro* registro) {
    const CamposDaChamada campos(cds);
    if (campos.codigo < 0 || campos.data < 0 || campos.hora < 0)
        throw std::runtime_error("Campo do despertador não encontrado");
    // The row being edited, by its values: positions change with the newer file.
    std::optional<Row> editada;
    if (oculta >= 0 && oculta < cds.RecordCount()) editada = cds.RowAt(oculta);
    const std::int64_t minutoAgora = MinuteOf(agora);
    auto removidos = std::make_shared<int>(0);
    arquivo.Mudar(
        cds,
        [editada, minutoAgora, removidos](TClientDataSet& t, registro::Registro* r) {
            const CamposDaChamada campos(t);
            std::vector<registro::Evento> removidas;
            // Row by row, in the grid's order: each past row goes itself, and a row that shares
            // its code never stands in for it.
            *removidos = t.DeleteWhere([&](const Row& row) {
                if (editada && row == *editada) return false;
                const Chamada c = LerChamada(row, campos);
                // A code that is no number: the editor can neither edit nor delete the call,
                // nor can the purge.
                if (!c.codigo) return false;
                const bool passado = Ultrapassada(c, minutoAgora);
                // Gone from the file, kept in the record.
                if (passado && r != nullptr)
                    removidas.push_back(EventoDaChamada(c, registro::kRemovido));
                return passado;
            });
            for (const registro::Evento& e : removidas) Anotar(r, e);
        },
        registro,
        // The purge's file has its rows in code order; written in that order without
        // switching the table to it and back.
        "OrdenarCodigodx");
    return *removidos;
}

}  // namespace wakeup
