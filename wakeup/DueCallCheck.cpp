#include "wakeup/DueCallCheck.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "base/FileIO.h"
#include "base/Formats.h"
#include "base/uFuncao.h"
#include "wakeup/AlarmSoundFile.h"
#include "wakeup/CallMinute.h"
#include "wakeup/Chamada.h"
#include "wakeup/Insistencia.h"
#include "wakeup/RegistroDasChamadas.h"
#include "wakeup/WakeupTable.h"

namespace wakeup {

namespace {

// Looks at the clock come about every 12 seconds; a move beyond this either way is the clock
// being set (or the computer waking), not time passing.
constexpr double kSaltoDoRelogio = 5.0 / 1440;
// Four plays a second apart: a call rung while they still sound adds no sound of its own.
constexpr std::int64_t kSegundosDeUmSom = 4;

std::string Momento(TDateTime moment) {
    return FormatDateTime(AppFormats().ShortDateFormat, moment) + " " +
           FormatDateTime("hh:nn", moment);
}

}  // namespace

CallsFile::Mudanca MarcarDada(std::uint64_t id, std::optional<std::int32_t> codigo,
                              std::int64_t minuto) {
    return [id, codigo, minuto](TClientDataSet& t, registro::Registro*) {
        const CamposDaChamada campos(t);
        for (int i = 0; i < t.RecordCount(); ++i) {
            const Chamada linha = LerChamada(t.RowAt(i), campos);
            const bool estaChamada = t.IdAt(i) == id || (codigo && linha.codigo == codigo);
            if (!estaChamada || !Pendente(linha) || linha.minuto != minuto) continue;
            t.GotoId(t.IdAt(i));
            t.Edit();
            t.FieldByName(kCampoStatus).SetAsInteger(1);
            t.Post();
            return;
        }
    };
}

DueCallCheck::DueCallCheck(CallsFile& arquivo, const Clock& clock, AlertUi& ui,
                           TDateTime startMoment, registro::Registro* registro)
    : arquivo_(arquivo),
      platform_(arquivo.Platform()),
      clock_(clock),
      ui_(ui),
      registro_(registro),
      firstMinute_(MinuteOf(startMoment)),
      startMinute_(MinuteOf(startMoment)),
      lastReading_(startMoment),
      som_(startMoment) {}

std::int64_t DueCallCheck::ReadClock() {
    const TDateTime agora = clock_.Now();
    const std::int64_t minute = MinuteOf(agora);
    if (agora < lastReading_ - kSaltoDoRelogio)
        ui_.Log("O relógio do computador voltou de " + Momento(lastReading_) + " para " +
                Momento(agora) + ": os despertadores a partir de " + Momento(agora) +
                " tocam na hora marcada");
    else if (agora > lastReading_ + kSaltoDoRelogio)
        ui_.Log("O relógio do computador avançou de " + Momento(lastReading_) + " para " +
                Momento(agora) + ": os despertadores pendentes desse intervalo tocam agora");
    // Back in time, the minutes from here on come again: their calls ring when they come.
    if (minute < firstMinute_) firstMinute_ = minute;
    lastReading_ = agora;
    return minute;
}

std::string DueCallCheck::RetornarTexto(const std::string& pData, const std::string& pHora,
                                        const std::string& pPlaca, const std::string& pObs) {
    std::string texto = "Data e Hora: " + pData + " " + pHora;
    if (!pPlaca.empty()) texto += " Placa Veiculo: " + pPlaca;
    return texto + " Obs.: " + pObs;
}

void DueCallCheck::AlterarStatusDespertador(TClientDataSet& cdsDespertador, int /*pDesCodigo*/) {
    // Even a call without a code is marked, or it would ring again at every tick.
    cdsDespertador.Edit();
    cdsDespertador.FieldByName(kCampoStatus).SetAsInteger(1);
    cdsDespertador.Post();
}

void DueCallCheck::SomDespertador() {
    const std::string path = CaminhoDoSom(platform_);
    if (FileExists(path)) ui_.PlayAlarm(path);
}

bool DueCallCheck::Awaits(const Chamada& chamada, std::uint64_t id) const {
    if (!chamada.minuto) return false;
    if (Pendente(chamada)) return true;
    return Dada(chamada) && !IsPast(*chamada.minuto, startMinute_) &&
           rung_.count({id, *chamada.minuto}) == 0;
}

bool DueCallCheck::RingsNow(const Chamada& chamada, std::uint64_t id, std::int64_t now) const {
    // A minute before the program's first is missed, not rung: the start tells it.
    return Awaits(chamada, id) && HasCome(*chamada.minuto, now) &&
           !IsPast(*chamada.minuto, firstMinute_);
}

std::int64_t DueCallCheck::EarliestFrom(const TClientDataSet& cds, std::int64_t from,
                                        const std::vector<std::uint64_t>& opening) const {
    const CamposDaChamada campos(cds);
    if (!campos.PodeTocar()) return std::numeric_limits<std::int64_t>::min();  // every check walks
    std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
    for (int i = 0; i < cds.RecordCount(); ++i) {
        const Chamada c = LerChamada(cds.RowAt(i), campos);
        const std::uint64_t id = cds.IdAt(i);
        if (Awaits(c, id) && !IsPast(*c.minuto, from) && *c.minuto < earliest &&
            std::find(opening.begin(), opening.end(), id) == opening.end())
            earliest = *c.minuto;
    }
    return earliest;
}

DueCallCheck::Espera* DueCallCheck::Achar(std::uint64_t id) {
    for (Espera& e : esperas_)
        if (e.id == id) return &e;
    return nullptr;
}

std::vector<std::uint64_t> DueCallCheck::CallsDue(const TClientDataSet& cds,
                                                  std::int64_t now) const {
    struct Due {
        std::int64_t minuto;
        std::int32_t codigo;
        std::uint64_t id;
    };
    std::vector<Due> due;
    const CamposDaChamada campos(cds);
    if (!campos.PodeTocar()) return {};
    for (int i = 0; i < cds.RecordCount(); ++i) {
        const Chamada c = LerChamada(cds.RowAt(i), campos);
        const std::uint64_t id = cds.IdAt(i);
        if (!RingsNow(c, id, now)) continue;
        // Rung, its box not yet on screen: it is still pending only until then.
        const bool opening = std::any_of(esperas_.begin(), esperas_.end(),
                                         [id](const Espera& e) { return e.id == id && !e.naTela; });
        if (!opening) due.push_back({*c.minuto, c.codigo.value_or(0), id});
    }
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        return a.minuto != b.minuto ? a.minuto < b.minuto : a.codigo < b.codigo;
    });
    std::vector<std::uint64_t> ids;
    ids.reserve(due.size());
    for (const Due& d : due) ids.push_back(d.id);
    return ids;
}

void DueCallCheck::AnotarEspera(const Espera& espera, const char* evento, std::string detalhes) {
    registro::Evento e = espera.chamada;
    e.evento = evento;
    e.detalhes = std::move(detalhes);
    Anotar(registro_, e);
}

std::string DueCallCheck::Ring(const TClientDataSet& cds, std::uint64_t id, std::int64_t minuto) {
    const Chamada lida = LerChamadaAtual(cds);
    const std::string vApto(lida.apto);
    const std::string vTitulo = vApto.empty() ? "Despertar" : "Despertar Apto " + vApto;
    // In the record before the box shows: a program ended with the box open still tells it.
    const TDateTime abriu = clock_.Now();
    registro::Evento tocou = EventoDaChamada(lida, registro::kTocou);
    tocou.quando = abriu;
    Anotar(registro_, tocou);
    tocou.quando = 0;
    // A call rung again (edited back to pending while its first box waits) has one box to
    // answer: the newest.
    esperas_.erase(std::remove_if(esperas_.begin(), esperas_.end(),
                                  [id](const Espera& e) { return e.id == id; }),
                   esperas_.end());
    esperas_.push_back({id, minuto, tocou, vTitulo, Insistencia(abriu)});
    rung_.insert({id, minuto});
    return RetornarTexto(DataTexto(lida), HoraTexto(lida), std::string(lida.placa),
                         std::string(lida.obs));
}

void DueCallCheck::VerificarDespertador(TClientDataSet& cds) {
    CamposDaChamada::Exigidos(cds);  // a missing field raises here, at every tick

    const std::int64_t now = ReadClock();
    if (nextDue_.table == &cds && nextDue_.generation == cds.Generation() &&
        nextDue_.from == firstMinute_ && !HasCome(nextDue_.minute, now))
        return;
    struct Caixa {
        std::uint64_t id;
        std::string texto;
    };
    std::vector<Caixa> caixas;
    for (const std::uint64_t id : CallsDue(cds, now)) {
        if (!cds.GotoId(id)) continue;
        caixas.push_back({id, Ring(cds, id, *LerChamadaAtual(cds).minuto)});
    }
    // The sound before the boxes, one for the calls of one check, and none over a sound still
    // playing.
    if (!caixas.empty()) {
        som_.Olhar(lastReading_);
        if (!somTocou_ || som_.Segundos() >= kSegundosDeUmSom) {
            som_ = Insistencia(lastReading_);
            somTocou_ = true;
            SomDespertador();
        }
    }
    for (const Caixa& caixa : caixas)
        ui_.AbrirAlerta(caixa.id, caixa.texto, Achar(caixa.id)->titulo);
    std::vector<std::uint64_t> opening;
    for (const Espera& e : esperas_)
        if (!e.naTela) opening.push_back(e.id);
    nextDue_ = {&cds, cds.Generation(), firstMinute_, EarliestFrom(cds, firstMinute_, opening)};
}

void DueCallCheck::AlertaNaTela(TClientDataSet& cds, std::uint64_t id) {
    Espera* espera = Achar(id);
    if (espera == nullptr || espera->naTela) return;
    espera->naTela = true;
    // Gone meanwhile, or moved to another minute by the editor: it is no longer this call.
    if (!cds.GotoId(id)) return;
    const Chamada c = LerChamadaAtual(cds);
    if (!Pendente(c) || c.minuto != espera->minuto) return;
    arquivo_.Aplicar(cds, MarcarDada(id, c.codigo, espera->minuto), nullptr);
}

void DueCallCheck::SalvarChamadasDadas(TClientDataSet& cds) {
    try {
        arquivo_.Salvar(cds, registro_);
    } catch (const std::exception& e) {
        ui_.ShowError(e.what());
    }
}

void DueCallCheck::AlertaRespondido(std::uint64_t id) {
    Espera* espera = Achar(id);
    if (espera == nullptr) return;
    espera->insistencia.Olhar(clock_.Now());
    AnotarEspera(*espera, registro::kAtendido,
                 std::to_string(espera->insistencia.Segundos()) + " s");
    esperas_.erase(esperas_.begin() + (espera - esperas_.data()));
}

void DueCallCheck::Insistir() {
    if (esperas_.empty()) return;
    // The wait is no move of the clock: it is followed as it goes.
    ReadClock();
    std::vector<const Espera*> semResposta;
    for (Espera& espera : esperas_)
        if (espera.insistencia.Olhar(lastReading_).semResposta) semResposta.push_back(&espera);
    if (som_.Olhar(lastReading_).tocarDeNovo) {
        // One line for the play, on the call that waits longest.
        const Espera& primeira = esperas_.front();
        std::string detalhes = std::to_string(primeira.insistencia.Segundos()) + " s";
        if (esperas_.size() > 1)
            detalhes += "; " + std::to_string(esperas_.size()) + " despertadores aguardando";
        AnotarEspera(primeira, registro::kSomRepetido, detalhes);
        som_ = Insistencia(lastReading_);
        SomDespertador();
    }
    for (const Espera* espera : semResposta) {
        std::string aviso = espera->titulo;
        aviso.append(" sem resposta há ")
            .append(std::to_string(Insistencia::kMinutosSemResposta))
            .append(" minutos");
        AnotarEspera(*espera, registro::kSemResposta, aviso);
        ui_.Log(aviso);
    }
}

std::optional<std::int64_t> DueCallCheck::ProximoMinuto(const TClientDataSet& cds) const {
    if (nextDue_.table != &cds || nextDue_.generation != cds.Generation() ||
        nextDue_.from != firstMinute_)
        return std::nullopt;
    if (nextDue_.minute == std::numeric_limits<std::int64_t>::max() ||
        nextDue_.minute == std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return nextDue_.minute;
}

}  // namespace wakeup
