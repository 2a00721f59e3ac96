/*
 * Runs the watchdog's pass and reports each editor row's state. ProgramaAberto reads setup.ini at
 * every call, parses the list again only when its bytes changed, asks the platform what each path
 * runs as, and merges duplicates with Distintas. It takes one process snapshot for those names and
 * starts each entry that a RunningIndex built from that snapshot does not find, recording each
 * outcome in the log, the registro and StartHistory. Estados uses a full snapshot and the same
 * history to classify rows. running_ keeps a pass from starting while another is under way.
 */
#include "watchdog/ProcessCheck.h"

#include <optional>
#include <unordered_set>
#include <utility>

#include "base/FileIO.h"
#include "base/Formats.h"
#include "base/ScopeExit.h"
#include "base/uFuncao.h"
#include "watchdog/ExecutableListFile.h"
#include "watchdog/RunningIndex.h"

namespace watchdog {

// Example: `  "C:\Apps\a.exe"  ` gives `C:\Apps\a.exe`; blanks are cut before the quotes are
// checked, only one pair is removed, a lone quote stays, and an empty or all-blank entry gives the
// empty string.
std::string CleanListedPath(const std::string& listed) {
    // A NUL ends the entry, for its name as for its start.
    const std::string element = listed.substr(0, listed.find('\0'));
    const std::size_t first = element.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    std::string path = element.substr(first, element.find_last_not_of(" \t") - first + 1);
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
        path = path.substr(1, path.size() - 2);
    return path;
}

// Each distinct running name with its first entry, in the list's order: a program is requested
// at most once a pass, by the first entry it is listed under.
std::vector<ProcessCheck::Entrada> ProcessCheck::Distintas(
    const std::vector<platform::RunningName>& names) const {
    // The key is the kind letter plus the upper-cased whole text, so a script and a program with
    // the same text stay apart, while names that differ only in case merge; `i` indexes `names`,
    // which ProgramaAberto uses as an index into listPaths_, so `names` must follow listPaths_ one
    // to one.
    std::vector<Entrada> distintas;
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool script = names[i].kind == platform::RunningName::Kind::Script;
        std::string key(1, script ? 'S' : 'P');
        key += AsciiUpper(names[i].text);
        if (seen.insert(std::move(key)).second) distintas.push_back({names[i], i});
    }
    return distintas;
}

std::vector<std::string> ProcessCheck::ProgramaAberto() {
    std::vector<std::string> log;
    // A call made while a pass is running returns an empty log at once; the ScopeExit below clears
    // the flag on every return and on an exception.
    if (running_) return log;  // passes never overlap
    running_ = true;
    const ScopeExit done([this] { running_ = false; });

    // The list is parsed again only when setup.ini's bytes changed, which are read at every
    // pass; what each entry runs as (a link's target, a script) is asked afresh every time.
    std::string bytes = ReadFileBytes(SetupIniPath(platform_)).value_or(std::string());
    // The first pass always parses, even empty bytes; a missing file reads as empty bytes, whose
    // one empty element is cleaned to nothing and dropped.
    if (!listRead_ || bytes != listBytes_) {
        listPaths_.clear();
        for (const std::string& element : ElementosDoIni(bytes))
            if (std::string path = CleanListedPath(element); !path.empty())
                listPaths_.push_back(std::move(path));
        listBytes_ = std::move(bytes);
        listRead_ = true;
    }
    // With no paths the pass ends before any platform query, so no snapshot is taken.
    if (listPaths_.empty()) return log;
    const std::vector<Entrada> entradas = Distintas(platform_.runningNames(listPaths_));
    std::vector<platform::RunningName> wanted;
    wanted.reserve(entradas.size());
    for (const Entrada& entrada : entradas) wanted.push_back(entrada.nome);
    // Only the wanted names are asked for, which keeps to the one snapshot per pass.
    const std::optional<std::vector<platform::RunningName>> snapshot =
        platform_.processNamesFor(wanted);
    if (!snapshot) {
        // Without the list every program would look missing and start twice.
        log.push_back("Lista de processos não pôde ser lida " + DateTimeToStr(clock_.Now()));
        return log;
    }
    const RunningIndex running(*snapshot, platform_.pathSeparators());
    const std::string separators = platform_.pathSeparators();
    for (const Entrada& entrada : entradas) {
        // Find counts a plain match, a cut name and a held process alike as running.
        if (running.Find(entrada.nome).running) continue;
        const std::string& path = listPaths_[entrada.primeira];
        const std::string vExecutavel = FileNamePart(path, separators);
        // Each entry is started by the first path it was listed under, with that path's folder
        // part as the second argument.
        const platform::OpenResult result = platform_.open(path, FolderPart(path, separators));
        const TDateTime agora = clock_.Now();
        if (result.ok) {
            Anotar(registro::kProgramaAberto, agora, path);
            log.push_back(vExecutavel + " foi aberto " + DateTimeToStr(agora));
            // A program that keeps ending is told once, as its starts pile up.
            if (auto aviso = history_.Started(path, vExecutavel, agora)) {
                Anotar(registro::kReiniciando, agora, *aviso + ": " + path);
                // The callback is optional; an empty function is skipped, while the log and the
                // registro still get the line.
                if (aoReiniciarSemParar_) aoReiniciarSemParar_(*aviso);
                log.push_back(std::move(*aviso));
            }
        } else {
            std::string detalhes = path;
            detalhes.append(" (").append(result.reason).append(")");
            Anotar(registro::kProgramaNaoAberto, agora, std::move(detalhes));
            log.push_back(vExecutavel + " não pôde ser aberto " + DateTimeToStr(agora) + " (" +
                          result.reason + ")");
        }
    }
    return log;
}

// Does nothing without a registro, so the pass works the same without one.
void ProcessCheck::Anotar(const char* evento, TDateTime quando, std::string detalhes) {
    if (registro_ == nullptr) return;
    registro::Evento e;
    e.quando = quando;
    e.evento = evento;
    e.detalhes = std::move(detalhes);
    registro_->Anotar(e);
}

// Precedence: a restart loop shows as Reiniciando even while the program runs, then Rodando, then
// SemArquivo when the path does not exist, and otherwise the default Parado; history is keyed by
// the cleaned path, as in ProgramaAberto.
std::optional<std::vector<std::optional<EstadoDoPrograma>>> ProcessCheck::Estados(
    const std::vector<std::string>& linhas) const {
    // Unlike the pass, this asks for the full process list, since it covers rows that may not be
    // stored yet.
    const std::optional<std::vector<platform::RunningName>> snapshot = platform_.processNames();
    if (!snapshot) return std::nullopt;
    const RunningIndex running(*snapshot, platform_.pathSeparators());
    const TDateTime agora = clock_.Now();
    std::vector<std::string> paths;
    // Empty rows keep their place in paths, so paths, names and the result all line up with the
    // rows.
    for (const std::string& linha : linhas) paths.push_back(CleanListedPath(linha));
    const std::vector<platform::RunningName> names = platform_.runningNames(paths);
    std::vector<std::optional<EstadoDoPrograma>> estados;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        if (path.empty()) {
            estados.emplace_back();
            continue;
        }
        EstadoDoPrograma estado;
        if (history_.Looping(path, agora)) {
            estado.situacao = Situacao::Reiniciando;
        } else if (const RunningIndex::Found found = running.Find(names[i]); found.running) {
            estado.situacao = Situacao::Rodando;
            estado.mantidoPor = found.heldBy;
        } else if (!FileExists(path)) {
            estado.situacao = Situacao::SemArquivo;
        }
        estado.ultimaAbertura = history_.LastStart(path);
        estado.aberturasHoje = history_.StartsOnDay(path, agora);
        estados.push_back(estado);
    }
    return estados;
}

}  // namespace watchdog
