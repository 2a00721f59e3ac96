#pragma once

#include <QString>
#include <memory>

// Plays one sound at a time: each start cuts off whatever it still plays.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void Restart(const QString& wavPath) = 0;
};

// The name the sound module (tresmon_sound, beside the executable) exports its maker under: a
// function taking nothing and returning a new SoundPlayer that plays through Qt Multimedia.
inline constexpr char kSoundPlayerMaker[] = "tresmon_new_sound_player";
using MakeSoundPlayer = SoundPlayer* (*)();

// The module's player where the module is beside the executable; elsewhere (a build without Qt
// Multimedia, whose back end plays the alarm itself) one that plays nothing.
std::unique_ptr<SoundPlayer> CreateSoundPlayer();
