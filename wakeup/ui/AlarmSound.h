#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "wakeup/ui/SoundPlayer.h"

// Plays a sound four times, one second apart, without blocking: each start cuts off whatever
// this player is still playing, as several alerts share it.
class AlarmSound : public QObject {
    Q_OBJECT

public:
    explicit AlarmSound(QObject* parent = nullptr);
    ~AlarmSound() override;
    void PlayFourTimes(const QString& wavPath);
    int starts() const { return starts_; }

private:
    void Start(const QString& wavPath);

    // Made at the first alarm: a quiet run never loads the sound libraries.
    std::unique_ptr<SoundPlayer> player_;
    int starts_ = 0;
};
