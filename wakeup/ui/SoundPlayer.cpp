/*
 * Finds the sound module's maker once per process and makes players from it. When the library or
 * its symbol is missing, callers get a player whose Restart does nothing, never a null pointer.
 */
#include "wakeup/ui/SoundPlayer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibrary>

namespace {

class SilentPlayer : public SoundPlayer {
public:
    void Restart(const QString&) override {}
};

}  // namespace

std::unique_ptr<SoundPlayer> CreateSoundPlayer() {
    // Loaded once, and never let go: players made by it live on.
    static const MakeSoundPlayer make = [] {
        const QString place =
            QCoreApplication::applicationDirPath() + QStringLiteral("/tresmon_sound");
        auto found = reinterpret_cast<MakeSoundPlayer>(QLibrary(place).resolve(kSoundPlayerMaker));
        if (found == nullptr) qWarning() << "tresmon: sound module not found:" << place;
        return found;
    }();
    if (make == nullptr) return std::make_unique<SilentPlayer>();
    return std::unique_ptr<SoundPlayer>(make());
}
