#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <functional>

#include "base/Clock.h"
#include "base/Registro.h"
#include "platform/Platform.h"
#include "watchdog/StartHistory.h"

namespace watchdog {

// How a listed program stands, for the list editor.
// Reiniciando: started again and again lately (a restart loop), whether up this moment or not.
enum class Situacao { Rodando, Parado, SemArquivo, Reiniciando };
struct EstadoDoPrograma {
    Situacao situacao = Situacao::Parado;
    std::optional<TDateTime> ultimaAbertura;  // by this program, in this run
    int aberturasHoje = 0;
    // Running only because a process a start of it left in its session runs on: that one.
    std::string mantidoPor;
};

// The watchdog's pass: every listed executable that is not running is started. Each start, a
// start that failed and a restart loop go in `registro` (when there is one); a restart loop is
// also told to `aoReiniciarSemParar`, once per loop.
class ProcessCheck {
public:
    using Aviso = std::function<void(const std::string&)>;

    ProcessCheck(platform::Platform& platform, const Clock& clock,
                 registro::Registro* registro = nullptr, Aviso aoReiniciarSemParar = {})
        : platform_(platform),
          clock_(clock),
          registro_(registro),
          aoReiniciarSemParar_(std::move(aoReiniciarSemParar)) {}

    // One pass over the stored list; returns the log lines it produced. One process snapshot
    // at most, none for an empty list; a program is requested at most once per pass.
    std::vector<std::string> ProgramaAberto();

    // The state of each of the list editor's rows (stored elements); nothing for an empty row,
    // and nothing at all when the process list cannot be read.
    std::optional<std::vector<std::optional<EstadoDoPrograma>>> Estados(
        const std::vector<std::string>& linhas) const;

    const StartHistory& history() const { return history_; }

private:
    void Anotar(const char* evento, TDateTime quando, std::string detalhes);

    platform::Platform& platform_;
    const Clock& clock_;
    registro::Registro* registro_;
    Aviso aoReiniciarSemParar_;
    bool running_ = false;
    // setup.ini as the last pass read it, and the paths listed in it.
    bool listRead_ = false;
    std::string listBytes_;
    std::vector<std::string> listPaths_;
    // What each listed path runs as, asked afresh at every pass.
    struct Entrada {
        platform::RunningName nome;
        std::size_t primeira;  // its first path
    };
    std::vector<Entrada> Distintas(const std::vector<platform::RunningName>& names) const;
    StartHistory history_;
};

// A stored element as it is compared and started: up to a NUL, without surrounding blanks and
// one enclosing pair of double quotes.
std::string CleanListedPath(const std::string& element);

}  // namespace watchdog
