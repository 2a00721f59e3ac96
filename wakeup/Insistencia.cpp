#include "wakeup/Insistencia.h"

#include <cmath>

namespace wakeup {

Insistencia::OQueFazer Insistencia::Olhar(TDateTime agora) {
    const double passo = (agora - ultimaOlhada_) * 86400.0;
    if (passo > 0) segundos_ += passo;
    ultimaOlhada_ = agora;
    OQueFazer fazer;
    // A computer that slept through several minutes rings once on waking, not once a minute.
    const auto minutos =
        static_cast<std::int64_t>(std::floor((segundos_ + 0.0005) / kSegundosEntreToques));
    if (minutos > toques_) {
        toques_ = minutos;
        fazer.tocarDeNovo = true;
    }
    if (!semRespostaDito_ && segundos_ + 0.0005 >= kMinutosSemResposta * 60.0) {
        semRespostaDito_ = true;
        fazer.semResposta = true;
    }
    return fazer;
}

std::int64_t Insistencia::Segundos() const {
    return std::llround(segundos_);
}

}  // namespace wakeup
