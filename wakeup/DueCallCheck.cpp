#include "wakeup/DueCallCheck.h"

#include <limits>
#include <optional>

#include "base/FileIO.h"
#include "base/Formats.h"
#include "base/uFuncao.h"
#include "wakeup/AlarmSoundFile.h"
#include "wakeup/CallMinute.h"
#include "wakeup/Insistencia.h"
#include "wakeup/RegistroDasChamadas.h"
#include "wakeup/WakeupTable.h"

namespace wakeup {

namespace {

// Looks at the clock come about every 12 seconds; a move beyond this either way is the clock
// being set (or the computer waking), not time passing.
constexpr double kSaltoDoRelogio = 5.0 / 1440;

struct CallFields {
    std::size_t status, data, hora;
};

// Where the check's three fields are; nothing when one is missing.
std::optional<CallFields> FieldsOf(const TClientDataSet& cds) {
    const int status = cds.FieldIndex("DesStatus"), data = cds.FieldIndex("DesData"),
              hora = cds.FieldIndex("DesHora");
    if (status < 0 || data < 0 || hora < 0) return std::nullopt;
    return CallFields{static_cast<std::size_t>(status), static_cast<std::size_t>(data),
                      static_cast<std::size_t>(hora)};
}

// The minute a row's call falls due at; nothing for a given call or one whose date is not one.
std::optional<std::int64_t> PendingMinute(const Row& row, const CallFields& f) {
    if (ValueAsInteger(row[f.status]) != 0) return std::nullopt;
    return CallMinute(row[f.data], row[f.hora]);
}

// The earliest minute from `from` on at which a pending call falls due.
std::int64_t EarliestPendingFrom(const TClientDataSet& cds, std::int64_t from) {
    const auto fields = FieldsOf(cds);
    if (!fields) return std::numeric_limits<std::int64_t>::min();  // never sure: every check walks
    std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
    for (int i = 0; i < cds.RecordCount(); ++i) {
        const auto minute = PendingMinute(cds.RowAt(i), *fields);
        if (minute && !IsPast(*minute, from) && *minute < earliest) earliest = *minute;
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
    cdsDespertador.FieldByName("DesStatus").SetAsInteger(1);
    cdsDespertador.Post();
}

void DueCallCheck::SomDespertador() {
    const std::string path = CaminhoDoSom(platform_);
    if (FileExists(path)) ui_.PlayAlarm(path);
}

std::vector<std::uint64_t> DueCallCheck::CallsDue(const TClientDataSet& cds,
                                                  std::int64_t now) const {
    std::vector<std::uint64_t> due;
    const auto fields = FieldsOf(cds);
    if (!fields) return due;
    for (int i = 0; i < cds.RecordCount(); ++i) {
        const auto minute = PendingMinute(cds.RowAt(i), *fields);
        if (minute && HasCome(*minute, now) && !IsPast(*minute, firstMinute_))
            due.push_back(cds.IdAt(i));
    }
    return due;
}

bool DueCallCheck::CurrentIsDue(TClientDataSet& cds, std::int64_t now) const {
    const auto fields = FieldsOf(cds);
    if (!fields) return false;
    const auto minute = PendingMinute(cds.RowAt(cds.RecNo() - 1), *fields);
    return minute && HasCome(*minute, now) && !IsPast(*minute, firstMinute_);
}

void DueCallCheck::Ring(TClientDataSet& cds) {
    const CamposTabela f(cds);
    const int vCodigo = f.codigo.AsInteger();
    const std::string vData = f.data.AsString();
    const std::string vHora = FormatDateTime("hh:nn", f.hora.AsDateTime());
    const std::string vApto = f.apto.AsString();
    const std::string vPlaca = f.placa.AsString();
    const std::string vObs = f.obs.AsString();

    // Given in memory first, so a check nested in the box's loop does not ring it again; in
    // the file only once the box is on screen.
    AlterarStatusDespertador(cds, vCodigo);
    ui_.ChamadaDada();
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
    CamposTabela f(cds);  // a missing field raises here, at every tick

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
