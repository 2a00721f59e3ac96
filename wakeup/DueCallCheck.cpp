#include "wakeup/DueCallCheck.h"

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

// The earliest minute from `from` on at which a pending call falls due.
std::int64_t EarliestPendingFrom(const TClientDataSet& cds, std::int64_t from) {
    const CamposDaChamada campos(cds);
    if (!campos.PodeTocar()) return std::numeric_limits<std::int64_t>::min();  // every check walks
    std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
    for (int i = 0; i < cds.RecordCount(); ++i) {
        const Chamada c = LerChamada(cds.RowAt(i), campos);
        if (Pendente(c) && c.minuto && !IsPast(*c.minuto, from) && *c.minuto < earliest)
            earliest = *c.minuto;
    }
    return earliest;
}

std::string Momento(TDateTime moment) {
    return FormatDateTime(AppFormats().ShortDateFormat, moment) + " " +
           FormatDateTime("hh:nn", moment);
}

}  // namespace

DueCallCheck::DueCallCheck(platform::Platform& platform, const Clock& clock, AlertUi& ui,
                           TDateTime startMoment, registro::Registro* registro)
    : platform_(platform),
      clock_(clock),
      ui_(ui),
      registro_(registro),
      firstMinute_(MinuteOf(startMoment)),
      lastReading_(startMoment) {}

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

bool DueCallCheck::RingsNow(const Chamada& chamada, std::int64_t now) const {
    // A minute before the program's first is missed, not rung: the start tells it.
    return Vencida(chamada, now) && !IsPast(*chamada.minuto, firstMinute_);
}

std::vector<std::uint64_t> DueCallCheck::CallsDue(const TClientDataSet& cds,
                                                  std::int64_t now) const {
    std::vector<std::uint64_t> due;
    const CamposDaChamada campos(cds);
    if (!campos.PodeTocar()) return due;
    for (int i = 0; i < cds.RecordCount(); ++i)
        if (RingsNow(LerChamada(cds.RowAt(i), campos), now)) due.push_back(cds.IdAt(i));
    return due;
}

bool DueCallCheck::CurrentIsDue(TClientDataSet& cds, std::int64_t now) const {
    return CamposDaChamada(cds).PodeTocar() && RingsNow(LerChamadaAtual(cds), now);
}

void DueCallCheck::Ring(TClientDataSet& cds) {
    // Copied: the row changes when the call is marked given.
    const Chamada lida = LerChamadaAtual(cds);
    const int vCodigo = lida.codigo.value_or(0);
    const std::string vData = DataTexto(lida);
    const std::string vHora = HoraTexto(lida);
    const std::string vApto(lida.apto);
    const std::string vPlaca(lida.placa);
    const std::string vObs(lida.obs);

    // Given in memory first, so a check nested in the box's loop does not ring it again; in
    // the file only once the box is on screen.
    AlterarStatusDespertador(cds, vCodigo);
    const registro::Evento chamada = EventoDaChamada(cds, registro::kTocou);
    const std::string vTitulo = vApto.empty() ? "Despertar" : "Despertar Apto " + vApto;
    SomDespertador();
    // In the record before the box shows: a program ended with the box open still tells it.
    const TDateTime abriu = clock_.Now();
    registro::Evento tocou = chamada;
    tocou.quando = abriu;
    Anotar(registro_, tocou);
    Insistencia insistencia(abriu);
    const auto anotar = [&](const char* evento, std::string detalhes) {
        registro::Evento e = chamada;
        e.evento = evento;
        e.detalhes = std::move(detalhes);
        Anotar(registro_, e);
    };
    std::string saveError;
    ui_.MsgAtencao(
        RetornarTexto(vData, vHora, vPlaca, vObs), vTitulo,
        [&] {
            try {
                Salvar(cds, platform_, registro_);
            } catch (const std::exception& e) {
                saveError = e.what();
            }
        },
        [&] {
            // The wait is no move of the clock: it is followed as it goes.
            ReadClock();
            const Insistencia::OQueFazer fazer = insistencia.Olhar(lastReading_);
            if (fazer.tocarDeNovo) {
                anotar(registro::kSomRepetido, std::to_string(insistencia.Segundos()) + " s");
                SomDespertador();
            }
            if (fazer.semResposta) {
                std::string aviso = vTitulo;
                aviso.append(" sem resposta há ")
                    .append(std::to_string(Insistencia::kMinutosSemResposta))
                    .append(" minutos");
                anotar(registro::kSemResposta, aviso);
                ui_.Log(aviso);
            }
        });
    insistencia.Olhar(clock_.Now());
    anotar(registro::kAtendido, std::to_string(insistencia.Segundos()) + " s");
    if (!saveError.empty()) ui_.ShowError(saveError);
}

void DueCallCheck::VerificarDespertador(TClientDataSet& cds) {
    CamposDaChamada::Exigidos(cds);  // a missing field raises here, at every tick

    // The clock moves on only while a box is open, so it is read again after each one.
    std::int64_t now = ReadClock();
    if (nextDue_.table == &cds && nextDue_.generation == cds.Generation() &&
        nextDue_.from == firstMinute_ && !HasCome(nextDue_.minute, now))
        return;
    // A call whose minute came while a box was open rings when it closes: the list is taken
    // again until nothing is due.
    for (std::vector<std::uint64_t> due = CallsDue(cds, now); !due.empty();
         due = CallsDue(cds, now)) {
        for (const std::uint64_t id : due) {
            // Gone, given by a nested check, or changed while a box was open: passed over.
            if (!cds.GotoId(id) || !CurrentIsDue(cds, now)) continue;
            Ring(cds);
            now = ReadClock();
        }
    }
    nextDue_ = {&cds, cds.Generation(), firstMinute_, EarliestPendingFrom(cds, firstMinute_)};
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
