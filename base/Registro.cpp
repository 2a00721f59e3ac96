#include "base/Registro.h"

#include "base/FileIO.h"
#include "base/Formats.h"
#include "base/uFuncao.h"

namespace registro {

namespace {

const std::string kBom = "\xEF\xBB\xBF";
constexpr std::size_t kCampos = 11;
// The record's own formats, whatever the desk's: a Brazilian spreadsheet reads them as dates.
const FormatSettings kFormato{"dd/mm/yyyy", "hh:nn:ss", '/', ':'};

// A field as written: quoted where it holds what would end it, or blanks a reader would trim.
std::string Quoted(const std::string& field) {
    if (field.empty() || (field.find_first_of(";\"\r\n") == std::string::npos &&
                          field.front() != ' ' && field.back() != ' '))
        return field;
    std::string out = "\"";
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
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
        // One line, quoted fields possibly holding line breaks; a line never ended is torn.
        std::vector<std::string> campos(1);
        bool quoted = false, ended = false;
        std::size_t i = at;
        for (; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (quoted) {
                if (c == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"') {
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
            } else if (c == '\n') {
                ended = true;
                break;
            } else if (c != '\r') {
                campos.back() += c;
            }
        }
        at = i + 1;
        if (!ended) break;
        if (primeira) {  // the names of the fields
            primeira = false;
            continue;
        }
        if (campos.size() != kCampos) continue;
        const auto quando = Momento(campos[0]);
        if (!quando) continue;
        eventos.push_back({*quando, campos[1], campos[2], campos[3], campos[4], campos[5],
                           campos[6], campos[7], campos[8], campos[9], campos[10]});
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
        // A new file begins with its names; a line a crash left torn is ended first, so it
        // never takes these with it.
        std::string bytes;
        const std::optional<char> ultimo = LastByteOf(arquivo);
        if (!ultimo)
            bytes = kBom + Cabecalho();
        else if (*ultimo != '\n')
            bytes = "\r\n";
        std::size_t n = 0;
        for (; n < pendentes_.size() && pendentes_[n].arquivo == arquivo; ++n)
            bytes += pendentes_[n].linha;
        std::string motivo;
        if (!platform_.appendToFile(arquivo, bytes, motivo)) {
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
