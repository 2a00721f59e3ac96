// A start of the alarm through Qt Multimedia.
#include <QSoundEffect>
#include <QUrl>

#include "wakeup/ui/AlarmSound.h"

void AlarmSound::Start(const QString& wavPath) {
    ++starts_;
    if (effect_ == nullptr) effect_ = new QSoundEffect(this);
    const QUrl source = QUrl::fromLocalFile(wavPath);
    if (effect_->source() != source) effect_->setSource(source);
    effect_->stop();
    effect_->play();
}
