#include "wakeup/DueCallCheck.h"

#include <limits>
#include <optional>

#include "base/FileIO.h"
#include "base/Formats.h"
#include "base/uFuncao.h"
#include "wakeup/AlarmSoundFile.h"
#include "wakeup/WakeupTable.h"

namespace wakeup {

namespace {

// Looks at the clock come about every 12 seconds; a move beyond this either way is the clock
// being set (or the computer waking), not time passing.
constexpr double kSaltoDoRelogio = 5.0 / 1440;

std::int64_t MinuteOf(TDateTime moment) {
    return DayOf(moment) * 1440 + MillisecondsOfDay(moment) / 60'000;
}

// The minute a row's call falls due at; nothing for a given call or one without a date.
std::optional<std::int64_t> PendingMinute(const Row& row, std::size_t status, std::size_t data,
                                          std::size_t hora) {
    if (ValueAsInteger(row[status]) != 0 || std::holds_alternative<std::monostate>(row[data]))
        return std::nullopt;
    return MinuteOf(static_cast<TDateTime>(DayOf(ValueAsDateTime(row[data]))) +
                    ValueAsDateTime(row[hora]));
}

// The earliest minute from `from` on at which a pending call falls due.
std::int64_t EarliestPendingFrom(const TClientDataSet& cds, std::int64_t from) {
    const int fields[] = {cds.FieldIndex("DesStatus"), cds.FieldIndex("DesData"),
                          cds.FieldIndex("DesHora")};
    if (fields[0] < 0 || fields[1] < 0 || fields[2] < 0)
        return std::numeric_limits<std::int64_t>::min();  // never sure: every check walks
    const auto status = static_cast<std::size_t>(fields[0]);
    const auto data = static_cast<std::size_t>(fields[1]);
    const auto hora = static_cast<std::size_t>(fields[2]);
    std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
    for (int i = 0; i < cds.RecordCount(); ++i) {
        const auto minute = PendingMinute(cds.RowAt(i), status, data, hora);
        if (minute && *minute >= from && *minute < earliest) earliest = *minute;
    }
    return earliest;
}

std::string Momento(TDateTime moment) {
    return FormatDateTime(AppFormats().ShortDateFormat, moment) + " " +
           FormatDateTime("hh:nn", moment);
}

}  // namespace

DueCallCheck::DueCallCheck(platform::Platform& platform, const Clock& clock, AlertUi& ui,
                           TDateTime startMoment)
    : platform_(platform),
      clock_(clock),
      ui_(ui),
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

void DueCallCheck::VerificarDespertador(TClientDataSet& cds) {
    CamposTabela f(cds);

    // The clock moves on only while a box is open, so it is read again after each one.
    std::int64_t now = ReadClock();
    if (nextDue_.table == &cds && nextDue_.generation == cds.Generation() &&
        nextDue_.from == firstMinute_ && nextDue_.minute > now)
        return;
    cds.First();
    while (!cds.Eof()) {
        if (f.status.AsInteger() == 0 && !f.data.IsNull()) {
            const std::int64_t callMinute =
                MinuteOf(static_cast<TDateTime>(DayOf(f.data.AsDateTime())) + f.hora.AsDateTime());
            if (callMinute <= now && callMinute >= firstMinute_) {
                const int vCodigo = f.codigo.AsInteger();
                const std::string vData = f.data.AsString();
                const std::string vHora = FormatDateTime("hh:nn", f.hora.AsDateTime());
                const std::string vApto = f.apto.AsString();
                const std::string vPlaca = f.placa.AsString();
                const std::string vObs = f.obs.AsString();

                AlterarStatusDespertador(cds, vCodigo);
                std::string saveError;
                try {
                    SalvarDados(cds, platform_);
                } catch (const std::exception& e) {
                    saveError = e.what();
                }
                const std::string vTitulo = vApto.empty() ? "Despertar" : "Despertar Apto " + vApto;
                SomDespertador();
                ui_.MsgAtencao(RetornarTexto(vData, vHora, vPlaca, vObs), vTitulo);
                if (!saveError.empty()) ui_.ShowError(saveError);
                now = ReadClock();
            }
        }
        cds.Next();
    }
    nextDue_ = {&cds, cds.Generation(), firstMinute_, EarliestPendingFrom(cds, firstMinute_)};
}

}  // namespace wakeup
