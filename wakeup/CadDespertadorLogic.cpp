#include "wakeup/CadDespertadorLogic.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "base/Formats.h"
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

LinhaGrid LinhaDoRegistro(const CamposTabela& f) {
    return {
        f.codigo.AsString(), f.data.AsString(),        FormatDateTime("hh:nn", f.hora.AsDateTime()),
        f.apto.AsString(),   f.placa.AsString(),       f.obs.AsString(),
        f.data.AsDateTime(), f.status.AsInteger() == 1};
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
            ValueAsInteger(value("DesStatus")) == 1};
}

std::vector<LinhaGrid> CarregarGrid(TClientDataSet& cds) {
    std::vector<LinhaGrid> linhas;
    cds.SetIndexName("OrdenarDataHoradx");
    linhas.reserve(static_cast<std::size_t>(cds.RecordCount()));
    const CamposTabela f(cds);
    for (cds.First(); !cds.Eof(); cds.Next()) linhas.push_back(LinhaDoRegistro(f));
    if (linhas.empty()) linhas.emplace_back();
    return linhas;
}

bool VerificarDataHora(TDateTime data, const std::string& hora, TDateTime agora) {
    const std::int64_t dia = DayOf(data), hoje = DayOf(agora);
    return dia > hoje || (dia == hoje && !(hora < HoraAtual(agora)));
}

bool LinhaUltrapassada(const LinhaGrid& linha, TDateTime agora) {
    if (linha.data.empty()) return false;
    const std::int64_t dia = DayOf(linha.dataReal), hoje = DayOf(agora);
    return dia < hoje || (dia == hoje && linha.hora < HoraAtual(agora));
}

void IncluirRegistro(TClientDataSet& cds, platform::Platform& plataforma,
                     const CamposDespertador& campos) {
    IncluirRepetido(cds, plataforma, campos, campos.data);
}

void IncluirRepetido(TClientDataSet& cds, platform::Platform& plataforma,
                     const CamposDespertador& campos, TDateTime ate) {
    CamposDespertador dia = campos;
    const std::int64_t dias = DayOf(ate) - DayOf(campos.data);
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
    }
    SalvarDados(cds, plataforma);
}

std::optional<std::string> RepetirAteRecusado(TDateTime data, TDateTime ate) {
    const std::int64_t primeiro = DayOf(data);
    const std::int64_t ultimo = primeiro + cDiasDeRepeticao;
    if (DayOf(ate) >= primeiro && DayOf(ate) <= ultimo) return std::nullopt;
    return "\"Repetir até\" deve estar entre " + DateToStr(static_cast<TDateTime>(primeiro)) +
           " e " + DateToStr(static_cast<TDateTime>(ultimo)) + ".";
}

bool EditarRegistro(TClientDataSet& cds, platform::Platform& plataforma, int codigo,
                    const CamposDespertador& campos) {
    if (!AcharCodigo(cds, codigo)) return false;
    cds.Edit();
    try {
        EscreverCampos(cds, campos);
    } catch (...) {
        cds.Cancel();
        throw;
    }
    cds.Post();
    SalvarDados(cds, plataforma);
    return true;
}

bool ExcluirRegistro(TClientDataSet& cds, platform::Platform& plataforma, int codigo) {
    if (!AcharCodigo(cds, codigo)) return false;
    cds.Delete();
    SalvarDados(cds, plataforma);
    return true;
}

namespace {

// How many calls of each code are to go: counted in a table over the codes' range when it is
// dense (codes are given one after the other), otherwise in a map.
class CodesToRemove {
public:
    explicit CodesToRemove(const std::vector<std::int32_t>& codigos) {
        if (codigos.empty()) return;
        const auto [low, high] = std::minmax_element(codigos.begin(), codigos.end());
        const std::int64_t span = std::int64_t(*high) - *low + 1;
        if (span <= std::int64_t(codigos.size()) * 4 + 1024) {
            first_ = *low;
            dense_.assign(static_cast<std::size_t>(span), 0);
            for (const std::int32_t c : codigos) ++dense_[static_cast<std::size_t>(c - first_)];
        } else {
            for (const std::int32_t c : codigos) ++sparse_[c];
        }
    }
    // Whether a call of `codigo` is to go; counts it gone.
    bool Take(std::int32_t codigo) {
        if (!dense_.empty()) {
            const std::int64_t at = std::int64_t(codigo) - first_;
            if (at < 0 || at >= std::int64_t(dense_.size()) || dense_[std::size_t(at)] == 0)
                return false;
            --dense_[std::size_t(at)];
            return true;
        }
        const auto found = sparse_.find(codigo);
        if (found == sparse_.end() || found->second == 0) return false;
        --found->second;
        return true;
    }

private:
    std::int32_t first_ = 0;
    std::vector<int> dense_;
    std::unordered_map<std::int32_t, int> sparse_;
};

// Removes, for each code of `codigos`, as many calls with it as it is there (the first in the
// active index's order), and saves once.
int RemoverCodigos(TClientDataSet& cds, platform::Platform& plataforma,
                   const std::vector<std::int32_t>& codigos) {
    if (codigos.empty()) return 0;
    const int indice = cds.FieldIndex("DesCodigo");
    if (indice < 0) throw std::runtime_error("Campo 'DesCodigo' não encontrado");
    const auto campo = static_cast<std::size_t>(indice);
    CodesToRemove aRemover(codigos);
    const int removidos = cds.DeleteWhere([&](const Row& row) {
        const auto* codigo = std::get_if<std::int32_t>(&row[campo]);
        return codigo != nullptr && aRemover.Take(*codigo);
    });
    if (removidos == 0) return 0;
    // One save, with the rows in code order as the removals one by one used to leave them;
    // written in that order without switching the table to it and back. A failed save leaves
    // the calls removed; the next save writes them.
    SalvarDados(cds, plataforma, "OrdenarCodigodx");
    cds.SetIndexName("OrdenarDataHoradx");
    return removidos;
}

}  // namespace

int RemoverUltrapassados(TClientDataSet& cds, platform::Platform& plataforma, TDateTime agora,
                         int oculta) {
    const int fields[] = {cds.FieldIndex("DesCodigo"), cds.FieldIndex("DesData"),
                          cds.FieldIndex("DesHora")};
    if (fields[0] < 0 || fields[1] < 0 || fields[2] < 0)
        throw std::runtime_error("Campo do despertador não encontrado");
    const auto [codigo, data, hora] =
        std::tuple(static_cast<std::size_t>(fields[0]), static_cast<std::size_t>(fields[1]),
                   static_cast<std::size_t>(fields[2]));
    const FieldType tipoCodigo = cds.FieldDefs()[codigo].type;
    const std::int64_t hoje = DayOf(agora);
    const std::int64_t minutoAgora = MillisecondsOfDay(agora) / 60'000;
    // What LinhaUltrapassada says of the row the grid shows, read without formatting it.
    const auto passou = [&](const Row& row) {
        const FieldValue& d = row[data];
        if (std::holds_alternative<std::monostate>(d)) return false;
        if (const auto* texto = std::get_if<std::string>(&d); texto && texto->empty()) return false;
        if (const auto* texto = std::get_if<UnreadText>(&d); texto && texto->text.empty())
            return false;
        const std::int64_t dia = DayOf(ValueAsDateTime(d));
        return dia < hoje || (dia == hoje &&
                              MillisecondsOfDay(ValueAsDateTime(row[hora])) / 60'000 < minutoAgora);
    };
    std::vector<std::int32_t> aRemover;
    for (int position = 0; position < cds.RecordCount(); ++position) {
        if (position == oculta) continue;
        const Row& row = cds.RowAt(position);
        if (!passou(row)) continue;
        if (const auto* numero = std::get_if<std::int32_t>(&row[codigo]))
            aRemover.push_back(*numero);  // as its text would read
        else if (const auto c = CodigoNumerico(ValueAsString(row[codigo], tipoCodigo)))
            aRemover.push_back(*c);
    }
    return RemoverCodigos(cds, plataforma, aRemover);
}

}  // namespace wakeup
