/*
 * Counts moments in whole minutes, day times 1440 plus minute of the day: 12:34 on day 10 gives
 * 14400 + 754 = 15154.
 */
#include "wakeup/CallMinute.h"

namespace wakeup {

std::int64_t MinuteOf(TDateTime moment) {
    return DayOf(moment) * 1440 + MillisecondsOfDay(moment) / 60'000;
}

std::optional<std::int64_t> CallMinute(const FieldValue& data, const FieldValue& hora) {
    const auto* dia = std::get_if<TDateTime>(&data);
    if (dia == nullptr) return std::nullopt;
    return DayOf(*dia) * 1440 + MillisecondsOfDay(ValueAsDateTime(hora)) / 60'000;
}

}  // namespace wakeup
