#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/Clock.h"
#include "platform/Platform.h"
#include "watchdog/StartHistory.h"

namespace watchdog {

// How a listed program stands, for the list editor.
enum class Situacao { Rodando, Parado, SemArquivo };
struct EstadoDoPrograma {
    Situacao situacao = Situacao::Parado;
    std::optional<TDateTime> ultimaAbertura;  // by this program, in this run
    int aberturasHoje = 0;
};

// The watchdog's pass: every listed executable that is not running is started.
class ProcessCheck {
public:
    ProcessCheck(platform::Platform& platform, const Clock& clock)
        : platform_(platform), clock_(clock) {}

    // One pass over the stored list; returns the log lines it produced. One process snapshot
    // at most, none for an empty list; a program is requested at most once per pass.
    std::vector<std::string> ProgramaAberto();

    // True when a process of `snapshot` has the file name `pExecutavel` (letters a to z in any
    // case; the folder of the process's name is ignored).
    bool ListProcess(const std::vector<std::string>& snapshot,
                     const std::string& pExecutavel) const;
    // The same test against the names of RunningNames(snapshot).
    static bool ListProcess(const std::unordered_set<std::string>& running,
                            const std::string& pExecutavel);
    // Every process's name and its file name, upper-cased: built once per pass.
    std::unordered_set<std::string> RunningNames(const std::vector<std::string>& snapshot) const;

    // The state of each of the list editor's rows (stored elements); nothing for an empty row,
    // and nothing at all when the process list cannot be read.
    std::optional<std::vector<std::optional<EstadoDoPrograma>>> Estados(
        const std::vector<std::string>& linhas) const;

    const StartHistory& history() const { return history_; }

private:
    platform::Platform& platform_;
    const Clock& clock_;
    bool running_ = false;
    // setup.ini as the last pass read it, and the paths listed in it.
    bool listRead_ = false;
    std::string listBytes_;
    std::vector<std::string> listPaths_;
    // The paths' distinct running names, each with its first path; kept while the back end's
    // names stay as they were.
    bool namesRead_ = false;
    std::uint64_t namesGeneration_ = 0;
    struct Entrada {
        std::string nome;      // upper-cased running name
        std::size_t primeira;  // its first path
        std::string programa;  // that path's file name and folder
        std::string pasta;
    };
    std::vector<Entrada> distinctNames_;
    std::vector<std::string> wantedNames_;
    StartHistory history_;
};

// A stored element as it is compared and started: up to a NUL, without surrounding blanks and
// one enclosing pair of double quotes.
std::string CleanListedPath(const std::string& element);

}  // namespace watchdog
