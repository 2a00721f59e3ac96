#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Clock.h"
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
    TDateTime quando = 0;  // to the second; 0: when it is written
    std::string evento;
    std::string codigo;  // the call's; "" for a program's event
    std::string data;    // the call's date, dd/mm/yyyy
    std::string hora;    // the call's time, hh:nn
    std::string apto, placa, obs;
    std::string detalhes;  // before and after, seconds waited, a program's path, why
    std::string computador, usuario;
    bool operator==(const Evento&) const = default;
};

// A call's date (dd/mm/yyyy) and time (hh:nn) as the record writes them, whatever the desk's
// formats; a moment to the second (hh:nn:ss).
std::string Data(TDateTime dia);
std::string Hora(TDateTime hora);
std::string HoraExata(TDateTime momento);

// The call's moment an event names (its date and time); nothing when they do not read.
std::optional<TDateTime> MomentoDaChamada(const Evento& evento);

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
    using Aviso = std::function<void(const std::string&)>;

    // The computer's and the user's names go on every line; the files lie in `pasta`. A
    // refusal of the file is told to `avisar`, once until the file takes lines again (told
    // too): the desk goes on meanwhile.
    Registro(platform::Platform& platform, const Clock& clock, std::string pasta,
             Aviso avisar = {});

    // Appends the event, flushed to disk. False when the file refused it: what it holds stays,
    // and the line waits, in order, for the next write that goes through (up to kEsperando
    // lines, the oldest dropped beyond them).
    bool Anotar(Evento evento);
    static constexpr std::size_t kEsperando = 10000;

    // The file of the month of `momento`.
    std::string Arquivo(TDateTime momento) const;
    // The events from `desde` (inclusive) to `ate` (exclusive), in the files' order.
    std::vector<Evento> Entre(TDateTime desde, TDateTime ate) const;

private:
    platform::Platform& platform_;
    const Clock& clock_;
    std::string pasta_;
    std::string computador_, usuario_;
    // Writes the waiting lines, file by file in order; false at the first refusal.
    bool Gravar();

    Aviso avisar_;
    bool falhaDita_ = false;
    struct Pendente {
        std::string arquivo, linha;
    };
    std::vector<Pendente> pendentes_;
};

}  // namespace registro
