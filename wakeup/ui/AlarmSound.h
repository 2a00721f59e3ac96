#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

// Plays a sound four times, one second apart, without blocking: each start cuts off whatever
// this player is still playing, as several alerts share it.
class AlarmSound : public QObject {
    Q_OBJECT

public:
    explicit AlarmSound(QObject* parent = nullptr) : QObject(parent) {}
    void PlayFourTimes(const QString& wavPath);
    int starts() const { return starts_; }

private:
    void Start(const QString& wavPath);

    QObject* effect_ = nullptr;  // a QSoundEffect, made at the first alarm: a quiet run never
                                 // loads the sound libraries
    int starts_ = 0;
};
