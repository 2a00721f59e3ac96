/*
 * Each start is counted and hands the path to one player, made on first use; four-times play
 * starts at once, then schedules three more starts 1, 2 and 3 s later on precise timers tied to
 * this object.
 */
#include "wakeup/ui/AlarmSound.h"

#include <QTimer>

AlarmSound::AlarmSound(QObject* parent) : QObject(parent) {}
AlarmSound::~AlarmSound() = default;

void AlarmSound::Start(const QString& wavPath) {
    ++starts_;
    if (!player_) player_ = CreateSoundPlayer();
    player_->Restart(wavPath);
}

void AlarmSound::PlayFourTimes(const QString& wavPath) {
    Start(wavPath);
    for (int k = 1; k < 4; ++k)
        QTimer::singleShot(1000 * k, Qt::PreciseTimer, this, [this, wavPath] { Start(wavPath); });
}
