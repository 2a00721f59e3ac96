#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Registro.h"
#include "platform/Platform.h"
#include "wakeup/Chamada.h"
#include "wakeup/ClientDataSet.h"

namespace wakeup {

// What the due-call check needs from the user interface.
class AlertUi {
public:
    virtual ~AlertUi() = default;
    // The warning box, modal to its window; returns when it is closed. `onShown` runs once,
    // as soon as the box is on screen (and at the latest when it is closed); `whileOpen` about
    // every second while it waits for its answer.
    virtual void MsgAtencao(const std::string& pTexto, const std::string& pTitulo,
                            const std::function<void()>& onShown,
                            const std::function<void()>& whileOpen) = 0;
    // The program's error box.
    virtual void ShowError(const std::string& message) = 0;
    // Four starts of the sound one second apart, each cutting off the one before; returns at
    // once. A sound that cannot be played is silently skipped.
    virtual void PlayAlarm(const std::string& wavPath) = 0;
    // A line for the log pane.
    virtual void Log(const std::string& linha) = 0;
};

// The 12-second check: every pending call that has fallen due since this run started is set
// to given, rings, and shows its warning box; the given status is saved once the box is on
// screen, so a program ended before the desk could see the box leaves the call pending in the
// file, and the next start tells it. The record has the call rung before its box shows, and
// answered, with the seconds it waited, once the box is closed; a box left waiting insists
// (Insistencia), each repeat and the five minutes' silence in the record too.
//
// The calls due are listed by their rows' identities before the first box: a change of the
// table while a box is open (the editor adds, deletes or purges) neither delays nor skips one.
//
// "Since this run started" follows the clock as it was seen: a clock that goes back opens the
// minutes from its new time on again, so the calls there ring at their minutes (those already
// given are not rung twice); a clock that jumps forward rings the calls it skipped at once.
// A move of more than a few minutes either way is told in the log.
class DueCallCheck {
public:
    // `startMoment`: when this run of the program started; older calls are left alone.
    DueCallCheck(platform::Platform& platform, const Clock& clock, AlertUi& ui,
                 TDateTime startMoment, registro::Registro* registro = nullptr);

    void VerificarDespertador(TClientDataSet& cdsDespertador);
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
    // The clock's minute now; notes a clock that went back, and tells of a big move.
    std::int64_t ReadClock();
    // A call due at minute `now` that this run rings.
    bool RingsNow(const Chamada& chamada, std::int64_t now) const;
    // The rows due at minute `now`, in the table's order, by identity.
    std::vector<std::uint64_t> CallsDue(const TClientDataSet& cds, std::int64_t now) const;
    // Whether the current record is pending and due at `now`.
    bool CurrentIsDue(TClientDataSet& cds, std::int64_t now) const;
    // Marks the current record given, rings it and shows its box.
    void Ring(TClientDataSet& cds);

    platform::Platform& platform_;
    const Clock& clock_;
    AlertUi& ui_;
    registro::Registro* registro_;
    std::int64_t firstMinute_;  // calls from this minute on ring
    TDateTime lastReading_;     // the clock at the last look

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
