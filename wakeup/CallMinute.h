#pragma once

#include <cstdint>
#include <optional>

#include "base/DateTime.h"
#include "wakeup/ClientDataSet.h"

namespace wakeup {

// Moments counted in whole minutes (days x 1440 + minute of the day): calls are matched,
// rung and judged past at minute precision.
std::int64_t MinuteOf(TDateTime moment);

// The minute a call falls due at, from its stored date and time. Nothing for a date that is
// empty or does not read as a date: such a call never rings, is never told as missed and is
// never past. A time that is empty or does not read as one is midnight.
std::optional<std::int64_t> CallMinute(const FieldValue& data, const FieldValue& hora);

}  // namespace wakeup
