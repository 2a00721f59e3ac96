#include "wakeup/ui/AlarmSound.h"

#include <QTimer>

void AlarmSound::PlayFourTimes(const QString& wavPath) {
    Start(wavPath);
    for (int k = 1; k < 4; ++k)
        QTimer::singleShot(1000 * k, Qt::PreciseTimer, this, [this, wavPath] { Start(wavPath); });
}
