#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Registro.h"
#include "platform/Platform.h"
#include "wakeup/CallsFile.h"
#include "wakeup/Chamada.h"
#include "wakeup/ClientDataSet.h"
#include "wakeup/Insistencia.h"

namespace wakeup {

// What the due-call check needs from the user interface.
class AlertUi {
public:
    virtual ~AlertUi() = default;
    // Opens the call's warning box beside any that are open and returns at once: no loop runs
    // inside it, so every call of a minute is on screen at that minute. The box tells the check
    // by the call's identity `id` when it is on screen (AlertaNaTela) and when it is answered
    // (AlertaRespondido).
    virtual void AbrirAlerta(std::uint64_t id, const std::string& pTexto,
                             const std::string& pTitulo) = 0;
    // The program's error box.
    virtual void ShowError(const std::string& message) = 0;
    // Four starts of the sound one second apart, each cutting off the one before; returns at
    // once. A sound that cannot be played is silently skipped.
    virtual void PlayAlarm(const std::string& wavPath) = 0;
    // A line for the log pane.
    virtual void Log(const std::string& linha) = 0;
};

// A rung call given, as the change the calls' file takes: the row of identity `id`, or (in a
// newer file) of code `codigo`, while it still falls due at `minuto` and is pending.
CallsFile::Mudanca MarcarDada(std::uint64_t id, std::optional<std::int32_t> codigo,
                              std::int64_t minuto);

// The 12-second check: every pending call that has fallen due since this run started rings at
// once, each in a box of its own, in the order of their minutes, then codes. So does a call
// that another copy of the program (another account's session, over the same file) rang and
// saved as given first, at a minute of this run: every running copy rings every call, once. A call
// is given once its box is on screen: in memory then, and in the file at the next
// SalvarChamadasDadas, so a program ended before the desk could see the box leaves the call pending
// in the file, and the next start tells it. The record has the call rung before its box shows, and
// answered, with the seconds it waited, once its box is answered.
//
// While boxes wait, Insistir is called about every second: the sound plays again once a minute
// (one play for all the waiting boxes, never one over another), and each box left five minutes
// is told in the log and the record.
//
// "Since this run started" follows the clock as it was seen: a clock that goes back opens the
// minutes from its new time on again, so the calls there ring at their minutes (those already
// given are not rung twice); a clock that jumps forward rings the calls it skipped at once.
// A move of more than a few minutes either way is told in the log.
class DueCallCheck {
public:
    // `startMoment`: when this run of the program started; older calls are left alone.
    // `arquivo`: the calls' file the table follows, where a given call is saved.
    DueCallCheck(CallsFile& arquivo, const Clock& clock, AlertUi& ui, TDateTime startMoment,
                 registro::Registro* registro = nullptr);

    void VerificarDespertador(TClientDataSet& cdsDespertador);
    // The box of call `id` is on screen: the call is given, in memory.
    void AlertaNaTela(TClientDataSet& cdsDespertador, std::uint64_t id);
    // Saves the calls given since the last save, on the latest file; a refusal goes to the
    // error box, and the next save (or the next check) tries again.
    void SalvarChamadasDadas(TClientDataSet& cdsDespertador);
    // The box of call `id` was answered.
    void AlertaRespondido(std::uint64_t id);
    // A look while boxes wait.
    void Insistir();
    // How many boxes wait for their answer.
    std::size_t Esperando() const { return esperas_.size(); }

    // The minute (as MinuteOf counts them) at which the next pending call falls due, as the
    // last check of `cdsDespertador` found it; nothing when none is pending or the table changed
    // since (the next check finds out). A check run at that minute's start rings it then, not
    // at the first tick after.
    std::optional<std::int64_t> ProximoMinuto(const TClientDataSet& cdsDespertador) const;
    // Sets the current record's status to given.
    void AlterarStatusDespertador(TClientDataSet& cdsDespertador, int pDesCodigo);
    void SomDespertador();

    static std::string RetornarTexto(const std::string& pData, const std::string& pHora,
                                     const std::string& pPlaca, const std::string& pObs);

private:
    // A call rung whose box waits for its answer.
    struct Espera {
        std::uint64_t id;
        std::int64_t minuto;       // the minute it rang for
        registro::Evento chamada;  // the call as it rang, for the record
        std::string titulo;
        Insistencia insistencia;
        bool naTela = false;
    };

    // The clock's minute now; notes a clock that went back, and tells of a big move.
    std::int64_t ReadClock();
    // A call this run has still to ring when its minute comes: pending, or given by another
    // copy of the program at a minute of this run (every copy rings it, a box in each
    // session) and not yet rung here.
    bool Awaits(const Chamada& chamada, std::uint64_t id) const;
    // A call due at minute `now` that this run rings.
    bool RingsNow(const Chamada& chamada, std::uint64_t id, std::int64_t now) const;
    // The earliest minute, from `from` on, at which a call this run awaits falls due, but for
    // the calls of `opening`.
    std::int64_t EarliestFrom(const TClientDataSet& cds, std::int64_t from,
                              const std::vector<std::uint64_t>& opening) const;
    // The rows due at minute `now` whose boxes are not yet opening, by identity, in the order
    // of their minutes, then codes.
    std::vector<std::uint64_t> CallsDue(const TClientDataSet& cds, std::int64_t now) const;
    // Rings the current record: its record line; returns its box's text.
    std::string Ring(const TClientDataSet& cds, std::uint64_t id, std::int64_t minuto);
    Espera* Achar(std::uint64_t id);
    void AnotarEspera(const Espera& espera, const char* evento, std::string detalhes);

    CallsFile& arquivo_;
    platform::Platform& platform_;
    const Clock& clock_;
    AlertUi& ui_;
    registro::Registro* registro_;
    std::int64_t firstMinute_;  // calls from this minute on ring
    const std::int64_t startMinute_;
    // The calls this run rang, by identity and the minute they rang for.
    std::set<std::pair<std::uint64_t, std::int64_t>> rung_;
    TDateTime lastReading_;        // the clock at the last look
    std::vector<Espera> esperas_;  // in the order they rang
    // The sound's own minute count: started again at each play, so one play a minute however
    // many boxes wait.
    Insistencia som_;
    bool somTocou_ = false;

    // The earliest minute, from `from` on, at which a pending call of `table` falls due, as of
    // the table's `generation`: until the table changes or the clock goes back, a check before
    // that minute has nothing to ring and walks no rows.
    struct NextDue {
        const TClientDataSet* table = nullptr;
        std::uint64_t generation = 0;
        std::int64_t from = 0;
        std::int64_t minute = 0;
    };
    NextDue nextDue_;
};

}  // namespace wakeup
