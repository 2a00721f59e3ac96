// Qt Multimedia and the sound libraries it pulls in, kept apart from the program: loaded when
// the first alarm rings, so a run without one never pays for them at start.
#include <QSoundEffect>

extern "C" Q_DECL_EXPORT QObject* tresmon_new_sound_effect(QObject* parent) {
    return new QSoundEffect(parent);
}
