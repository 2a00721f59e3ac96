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

// The one rule of when a call stands, minute against minute, which the ring, the start's box of
// missed calls, the grid's marks, the printed list and the purge share. A call has come once the
// clock is in its minute: then it rings, if still pending. It is past once its minute has gone
// by: red in the grid, "Não dado" in the list while still pending, removed by the purge, and told
// as missed at a start (instead of rung) when the program was closed through its minute.
inline bool HasCome(std::int64_t callMinute, std::int64_t nowMinute) {
    return callMinute <= nowMinute;
}
inline bool IsPast(std::int64_t callMinute, std::int64_t nowMinute) {
    return callMinute < nowMinute;
}

}  // namespace wakeup
