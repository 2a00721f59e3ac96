/*
 * Gives Clock the machine's local wall time, read from the platform and encoded as a TDateTime.
 */
#pragma once

#include "base/Clock.h"
#include "base/DateTime.h"
#include "platform/Platform.h"

// The wall clock of the machine.
class PlatformClock : public Clock {
public:
    explicit PlatformClock(const platform::Platform& platform) : platform_(platform) {}
    TDateTime Now() const override {
        // Local, not UTC; a field out of range makes EncodeDateTime throw.
        const platform::LocalTime t = platform_.localNow();
        return EncodeDateTime(
            {{t.year, t.month, t.day}, {t.hour, t.minute, t.second, t.millisecond}});
    }

private:
    const platform::Platform& platform_;
};
