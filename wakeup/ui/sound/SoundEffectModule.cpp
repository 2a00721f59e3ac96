// Qt Multimedia and the sound libraries it pulls in, kept apart from the program: loaded when
// the first alarm rings, so a run without one never pays for them at start.
#include <QSoundEffect>
#include <QUrl>

#include "wakeup/ui/SoundPlayer.h"

namespace {

class SoundEffectPlayer : public SoundPlayer {
public:
    void Restart(const QString& wavPath) override {
        const QUrl source = QUrl::fromLocalFile(wavPath);
        if (effect_.source() != source) effect_.setSource(source);
        effect_.stop();
        effect_.play();
    }

private:
    QSoundEffect effect_;
};

}  // namespace

extern "C" Q_DECL_EXPORT SoundPlayer* tresmon_new_sound_player() {
    return new SoundEffectPlayer;
}
