#include "watchdog/ProcessCheck.h"

#include <optional>
#include <utility>

#include "base/FileIO.h"
#include "base/Formats.h"
#include "base/uFuncao.h"
#include "watchdog/ExecutableListFile.h"

namespace watchdog {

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

std::unordered_set<std::string> ProcessCheck::RunningNames(
    const std::vector<std::string>& snapshot) const {
    const std::string separators = platform_.pathSeparators();
    std::unordered_set<std::string> names;
    names.reserve(snapshot.size() * 2);
    for (const std::string& process : snapshot) {
        std::string upper = AsciiUpper(process);
        // A script's name is a whole path marked "#!": it matches as a whole only.
        if (upper.rfind("#!", 0) != 0) names.insert(FileNamePart(upper, separators));
        names.insert(std::move(upper));
    }
    return names;
}

bool ProcessCheck::ListProcess(const std::unordered_set<std::string>& running,
                               const std::string& pExecutavel) {
    return running.count(AsciiUpper(pExecutavel)) > 0;
}

bool ProcessCheck::ListProcess(const std::vector<std::string>& snapshot,
                               const std::string& pExecutavel) const {
    return ListProcess(RunningNames(snapshot), pExecutavel);
}

std::vector<std::string> ProcessCheck::ProgramaAberto() {
    std::vector<std::string> log;
    if (running_) return log;  // passes never overlap
    running_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{running_};

    // The list is parsed again only when setup.ini's bytes changed, and its names (under what
    // each entry's start runs: a link's target, a script's interpreter) asked for again only
    // when the back end says they may have changed: a pass over a long list nobody edited reads
    // one file, and looks up each distinct name once.
    std::string bytes = ReadFileBytes(SetupIniPath(platform_)).value_or(std::string());
    if (!listRead_ || bytes != listBytes_) {
        listPaths_.clear();
        for (const std::string& element : ElementosDoIni(bytes))
            if (std::string path = CleanListedPath(element); !path.empty())
                listPaths_.push_back(std::move(path));
        listBytes_ = std::move(bytes);
        listRead_ = true;
        namesRead_ = false;
    }
    if (listPaths_.empty()) return log;
    if (!namesRead_ || platform_.runningNamesGeneration() != namesGeneration_) {
        const std::vector<std::string> names = platform_.runningNames(listPaths_);
        namesGeneration_ = platform_.runningNamesGeneration();
        namesRead_ = true;
        // Each distinct name with its first entry, in the list's order: a program is requested
        // at most once a pass, by the first entry it is listed under.
        distinctNames_.clear();
        wantedNames_.clear();
        const std::string separators = platform_.pathSeparators();
        std::unordered_set<std::string> seen;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (!seen.insert(AsciiUpper(names[i])).second) continue;
            const std::string& path = listPaths_[i];
            distinctNames_.push_back({AsciiUpper(names[i]), i, FileNamePart(path, separators),
                                      FolderPart(path, separators)});
            wantedNames_.push_back(names[i]);
        }
    }
    const std::optional<std::vector<std::string>> snapshot =
        platform_.processNamesFor(wantedNames_);
    if (!snapshot) {
        // Without the list every program would look missing and start twice.
        log.push_back("Lista de processos não pôde ser lida " + DateTimeToStr(clock_.Now()));
        return log;
    }
    const std::unordered_set<std::string> running = RunningNames(*snapshot);
    for (const Entrada& entrada : distinctNames_) {
        if (running.count(entrada.nome)) continue;
        const std::string& path = listPaths_[entrada.primeira];
        const std::string& vExecutavel = entrada.programa;
        const platform::OpenResult result = platform_.open(path, entrada.pasta);
        if (result.ok) {
            const TDateTime agora = clock_.Now();
            log.push_back(vExecutavel + " foi aberto " + DateTimeToStr(agora));
            // A program that keeps ending is told once, as its starts pile up.
            if (auto aviso = history_.Started(path, vExecutavel, agora))
                log.push_back(std::move(*aviso));
        } else {
            log.push_back(vExecutavel + " não pôde ser aberto " + DateTimeToStr(clock_.Now()) +
                          " (" + result.reason + ")");
        }
    }
    return log;
}

std::optional<std::vector<std::optional<EstadoDoPrograma>>> ProcessCheck::Estados(
    const std::vector<std::string>& linhas) const {
    const std::optional<std::vector<std::string>> snapshot = platform_.processNames();
    if (!snapshot) return std::nullopt;
    const std::unordered_set<std::string> running = RunningNames(*snapshot);
    const TDateTime agora = clock_.Now();
    std::vector<std::string> paths;
    for (const std::string& linha : linhas) paths.push_back(CleanListedPath(linha));
    const std::vector<std::string> names = platform_.runningNames(paths);
    std::vector<std::optional<EstadoDoPrograma>> estados;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        if (path.empty()) {
            estados.emplace_back();
            continue;
        }
        EstadoDoPrograma estado;
        if (running.count(AsciiUpper(names[i])))
            estado.situacao = Situacao::Rodando;
        else if (!FileExists(path))
            estado.situacao = Situacao::SemArquivo;
        estado.ultimaAbertura = history_.LastStart(path);
        estado.aberturasHoje = history_.StartsOnDay(path, agora);
        estados.push_back(estado);
    }
    return estados;
}

}  // namespace watchdog
