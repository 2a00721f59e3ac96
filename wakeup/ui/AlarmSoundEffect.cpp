// A start of the alarm through Qt Multimedia, in a module of its own loaded at the first alarm.
#include <QCoreApplication>
#include <QDebug>
#include <QLibrary>
#include <QUrl>
#include <QVariant>

#include "wakeup/ui/AlarmSound.h"

namespace {

using NewSoundEffect = QObject* (*)(QObject*);

// Beside the program first; a program run from the build tree finds the one built with it.
NewSoundEffect LoadSoundModule() {
    const QStringList places{
        QCoreApplication::applicationDirPath() + QStringLiteral("/tresmon_sound"),
        QStringLiteral(TRESMON_SOUND_MODULE)};
    for (const QString& place : places) {
        QLibrary module(place);
        if (auto make =
                reinterpret_cast<NewSoundEffect>(module.resolve("tresmon_new_sound_effect")))
            return make;
    }
    qWarning() << "tresmon: sound module not found:" << places;
    return nullptr;
}

}  // namespace

void AlarmSound::Start(const QString& wavPath) {
    ++starts_;
    if (effect_ == nullptr) {
        static const NewSoundEffect make = LoadSoundModule();
        if (make == nullptr) return;
        effect_ = make(this);
    }
    const QUrl source = QUrl::fromLocalFile(wavPath);
    if (effect_->property("source").toUrl() != source) effect_->setProperty("source", source);
    QMetaObject::invokeMethod(effect_, "stop");
    QMetaObject::invokeMethod(effect_, "play");
}
