#pragma once

#include <cstdint>

#include "base/DateTime.h"

namespace wakeup {

// A call's box nobody answers insists: its sound again each minute it waits, and once, after
// five minutes, word that nobody answered. The wait counts the clock's forward steps only: a
// clock set back neither stops nor repeats the insisting.
class Insistencia {
public:
    static constexpr int kSegundosEntreToques = 60;
    static constexpr int kMinutosSemResposta = 5;

    explicit Insistencia(TDateTime abriu) : ultimaOlhada_(abriu) {}

    struct OQueFazer {
        bool tocarDeNovo = false;
        bool semResposta = false;
    };
    // A look at the clock while the box waits.
    OQueFazer Olhar(TDateTime agora);
    // The seconds waited up to the last look.
    std::int64_t Segundos() const;

private:
    TDateTime ultimaOlhada_;
    double segundos_ = 0;
    std::int64_t toques_ = 0;  // minutes already rung again
    bool semRespostaDito_ = false;
};

}  // namespace wakeup
