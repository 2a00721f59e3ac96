#include "base/Registro.h"

#include <string_view>

#include "base/FileIO.h"
#include "base/Formats.h"
#include "base/uFuncao.h"

namespace registro {

namespace {

const std::string kBom = "\xEF\xBB\xBF";
constexpr std::size_t kCampos = 11;
// The record's own formats, whatever the desk's: a Brazilian spreadsheet reads them as dates.
const FormatSettings kFormato{"dd/mm/yyyy", "hh:nn:ss", '/', ':'};

// A field as written: quoted where it holds what would end it, or blanks a reader would trim. A
// line break inside a field is written as a blank: a line of the file is always one event, so
// a line a crash cut short can be told from a whole one and takes no other with it.
std::string Quoted(const std::string& field) {
    if (field.empty() || (field.find_first_of(";\"\r\n") == std::string::npos &&
                          field.front() != ' ' && field.back() != ' '))
        return field;
    std::string out = "\"";
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c == '\r' || c == '\n' ? ' ' : c;
    }
    return out + "\"";
}

// The fields of one line (its end taken off); nothing when a quote is left open.
std::optional<std::vector<std::string>> Separados(std::string_view linha) {
    std::vector<std::string> campos(1);
    bool quoted = false;
    for (std::size_t i = 0; i < linha.size(); ++i) {
        const char c = linha[i];
        if (quoted) {
            if (c == '"' && i + 1 < linha.size() && linha[i + 1] == '"') {
                campos.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                campos.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            campos.emplace_back();
        } else {
            campos.back() += c;
        }
    }
    if (quoted) return std::nullopt;
    return campos;
}

std::optional<TDateTime> Momento(const std::string& text) {
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos) return std::nullopt;
    const auto dia = TryStrToDate(text.substr(0, blank), kFormato);
    const auto hora = TryStrToTime(text.substr(blank + 1), kFormato);
    if (!dia || !hora) return std::nullopt;
    return *dia + *hora;
}

}  // namespace

std::string Data(TDateTime dia) {
    return FormatDateTime("dd/mm/yyyy", dia, kFormato);
}

std::string Hora(TDateTime hora) {
    return FormatDateTime("hh:nn", hora, kFormato);
}

std::string HoraExata(TDateTime momento) {
    return FormatDateTime("hh:nn:ss", momento, kFormato);
}

std::optional<TDateTime> MomentoDaChamada(const Evento& evento) {
    return Momento(evento.data + " " + evento.hora + ":00");
}

std::vector<std::string> Campos(const Evento& e) {
    return {FormatDateTime("dd/mm/yyyy hh:nn:ss", e.quando, kFormato),
            e.evento,
            e.codigo,
            e.data,
            e.hora,
            e.apto,
            e.placa,
            e.obs,
            e.detalhes,
            e.computador,
            e.usuario};
}

std::string Cabecalho() {
    return "Data e hora;Evento;Código;Data;Hora;Apto;Placa;Observações;Detalhes;Computador;"
           "Usuário\r\n";
}

std::string Linha(const Evento& evento) {
    const std::vector<std::string> campos = Campos(evento);
    std::string linha;
    for (std::size_t i = 0; i < campos.size(); ++i) {
        if (i > 0) linha += ';';
        linha += Quoted(campos[i]);
    }
    return linha + "\r\n";
}

std::vector<Evento> Ler(const std::string& bytes) {
    std::vector<Evento> eventos;
    std::size_t at = bytes.compare(0, kBom.size(), kBom) == 0 ? kBom.size() : 0;
    bool primeira = true;
    while (at < bytes.size()) {
        const std::size_t fim = bytes.find('\n', at);
        if (fim == std::string::npos) break;  // cut short, never ended
        std::string_view linha(bytes.data() + at, fim - at);
        at = fim + 1;
        if (primeira) {  // the names of the fields
            primeira = false;
            continue;
        }
        // A whole line ends in CR LF; one cut short was ended by the next writer with LF alone.
        if (linha.empty() || linha.back() != '\r') continue;
        linha.remove_suffix(1);
        const auto campos = Separados(linha);
        if (!campos || campos->size() != kCampos) continue;
        const auto quando = Momento((*campos)[0]);
        if (!quando) continue;
        const auto& c = *campos;
        eventos.push_back({*quando, c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10]});
    }
    return eventos;
}

Registro::Registro(platform::Platform& platform, const Clock& clock, std::string pasta,
                   Aviso avisar)
    : platform_(platform),
      clock_(clock),
      pasta_(std::move(pasta)),
      computador_(platform.computerName()),
      usuario_(platform.userName()),
      avisar_(std::move(avisar)) {}

std::string Registro::Arquivo(TDateTime momento) const {
    return JoinPath(pasta_, "registro-" + FormatDateTime("yyyy-mm", momento, kFormato) + ".csv",
                    platform_.pathSeparators());
}

bool Registro::Anotar(Evento evento) {
    if (evento.quando == 0) evento.quando = clock_.Now();
    if (evento.computador.empty()) evento.computador = computador_;
    if (evento.usuario.empty()) evento.usuario = usuario_;
    if (pendentes_.size() >= kEsperando) pendentes_.erase(pendentes_.begin());
    pendentes_.push_back({Arquivo(evento.quando), Linha(evento)});
    return Gravar();
}

bool Registro::Gravar() {
    const bool esperava = falhaDita_;
    while (!pendentes_.empty()) {
        const std::string arquivo = pendentes_.front().arquivo;
        // A new file begins with its names; a line a crash cut short is ended first, with a
        // line feed alone, which the reader knows from a whole line's end. Both are decided
        // where the append is, so another copy's lines never come between.
        std::string bytes;
        std::size_t n = 0;
        for (; n < pendentes_.size() && pendentes_[n].arquivo == arquivo; ++n)
            bytes += pendentes_[n].linha;
        std::string motivo;
        if (!platform_.appendToFile(arquivo, kBom + Cabecalho(), bytes, motivo)) {
            if (!falhaDita_ && avisar_) {
                falhaDita_ = true;
                std::string aviso = "O registro ";
                aviso.append(arquivo)
                    .append(" não pôde ser gravado (")
                    .append(motivo)
                    .append("); os despertadores seguem tocando");
                avisar_(aviso);
            }
            return false;
        }
        pendentes_.erase(pendentes_.begin(), pendentes_.begin() + static_cast<std::ptrdiff_t>(n));
    }
    if (esperava && avisar_) {
        falhaDita_ = false;
        std::string aviso = "O registro voltou a ser gravado em ";
        aviso.append(pasta_);
        avisar_(aviso);
    }
    return true;
}

std::vector<Evento> Registro::Entre(TDateTime desde, TDateTime ate) const {
    std::vector<Evento> eventos;
    // The month of `desde`, and each after it up to `ate`'s.
    std::vector<std::string> arquivos;
    for (TDateTime dia = desde; DayOf(dia) <= DayOf(ate); dia += 1) {
        const std::string arquivo = Arquivo(dia);
        if (arquivos.empty() || arquivos.back() != arquivo) arquivos.push_back(arquivo);
    }
    for (const std::string& arquivo : arquivos) {
        const std::optional<std::string> bytes = ReadFileBytes(arquivo);
        if (!bytes) continue;
        for (Evento& e : Ler(*bytes))
            if (e.quando >= desde && e.quando < ate) eventos.push_back(std::move(e));
    }
    return eventos;
}

}  // namespace registro
