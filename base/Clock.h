#pragma once

#include "base/DateTime.h"

// The single source of "now": every reader of the clock takes one, so tests can set any moment.
class Clock {
public:
    virtual ~Clock() = default;
    virtual TDateTime Now() const = 0;
};
