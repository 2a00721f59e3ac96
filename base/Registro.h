#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "platform/Platform.h"

// The record of what happened to the wake-up calls and the watched programs: a file a month,
// registro-AAAA-MM.csv beside the executable, only ever appended to, each line flushed to disk
// before what it records is shown. It opens as it is in a spreadsheet set to Brazilian
// Portuguese: UTF-8 with a byte-order mark, ";" between the fields, a field quoted where it
// holds ";", a quote or a line break (quotes doubled), CR LF between the lines, and a first
// line naming the fields. A line a crash left torn is never joined to the next one, and a
// reader leaves it out.
namespace registro {

// The events, as the record names them.
inline constexpr const char* kIncluido = "incluído";
inline constexpr const char* kAlterado = "alterado";
inline constexpr const char* kExcluido = "excluído";
inline constexpr const char* kRemovido = "removido como ultrapassado";
inline constexpr const char* kTocou = "tocou";
inline constexpr const char* kAtendido = "atendido";
inline constexpr const char* kNaoDado = "avisado como não dado";
inline constexpr const char* kSomRepetido = "som repetido";
inline constexpr const char* kSemResposta = "sem resposta";
inline constexpr const char* kGravacaoRecusada = "gravação recusada";
inline constexpr const char* kProgramaAberto = "programa aberto";
inline constexpr const char* kProgramaNaoAberto = "programa não pôde ser aberto";
inline constexpr const char* kReiniciando = "reiniciando sem parar";

struct Evento {
    TDateTime quando = 0;  // to the second
    std::string evento;
    std::string codigo;  // the call's; "" for a program's event
    std::string data;    // the call's date, dd/mm/yyyy
    std::string hora;    // the call's time, hh:nn
    std::string apto, placa, obs;
    std::string detalhes;  // before and after, seconds waited, a program's path, why
    std::string computador, usuario;
    bool operator==(const Evento&) const = default;
};

// The line's fields, in the file's order, and the first line of every file.
std::vector<std::string> Campos(const Evento& evento);
std::string Cabecalho();
// One line as the file holds it, CR LF included.
std::string Linha(const Evento& evento);
// The whole lines of a file's bytes, read back; a torn line, or one with other fields, is left
// out.
std::vector<Evento> Ler(const std::string& bytes);

class Registro {
public:
    // `computador` and `usuario` go on every line; the files lie in `pasta`.
    Registro(platform::Platform& platform, std::string pasta);

    // Appends the event, flushed to disk. False when the file refused it: what it holds stays,
    // and the reason is told once (FalhaNaoDita).
    bool Anotar(Evento evento);
    // The first refusal not told yet, in the clerk's words.
    std::optional<std::string> FalhaNaoDita();

    // The file of the month of `momento`.
    std::string Arquivo(TDateTime momento) const;
    // The events from `desde` (inclusive) to `ate` (exclusive), in the files' order.
    std::vector<Evento> Entre(TDateTime desde, TDateTime ate) const;

private:
    platform::Platform& platform_;
    std::string pasta_;
    std::string computador_, usuario_;
    std::optional<std::string> falha_;
    bool falhaDita_ = false;
};

}  // namespace registro
