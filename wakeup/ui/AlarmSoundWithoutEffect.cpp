// A Qt without its multimedia module: built only where the platform plays the alarm itself
// (Windows, through the multimedia library), so nothing reaches this start.
#include "wakeup/ui/AlarmSound.h"

void AlarmSound::Start(const QString& /*wavPath*/) {
    ++starts_;
}
