/*
 * Converts between calendar dates with times of day and TDateTime day counts. Dates go through a
 * day count from 1970-01-01, shifted by the days between 1899-12-30 and 1970; times become
 * fractions of a day. Decoding first rounds to the whole millisecond, then splits into day and
 * time of day.
 */
#include "base/DateTime.h"

#include <cmath>
#include <stdexcept>

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Callers check month 1 to 12 first; IsValidDate's order of tests keeps the table index in
    // range.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Howard Hinnant's days-from-civil, counted from 1970-01-01.
constexpr std::int64_t DaysFromCivil(int y, int m, int d) {
    // The year is counted from March, so a leap day ends it; January and February belong to the
    // year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

DateParts CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int y = static_cast<int>(yoe + era * 400 + (m <= 2));
    return {y, m, d};
}

// Positive, 25569: EncodeDate(1970, 1, 1) gives 25569.0.
constexpr std::int64_t kEpochOffset = -DaysFromCivil(1899, 12, 30);

std::int64_t TotalMilliseconds(TDateTime value) {
    // Rounds to the nearest millisecond, so a value a fraction of a millisecond below midnight
    // counts as the next day.
    return static_cast<std::int64_t>(std::llround(value * kMsPerDay));
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

TDateTime EncodeDate(int year, int month, int day) {
    if (!IsValidDate(year, month, day)) throw std::invalid_argument("Data inválida");
    return static_cast<double>(DaysFromCivil(year, month, day) + kEpochOffset);
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999)
        throw std::invalid_argument("Hora inválida");
    const std::int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    // Noon: 43,200,000 ms over 86,400,000 gives 0.5.
    return static_cast<double>(ms) / kMsPerDay;
}

TDateTime EncodeDateTime(const DateTimeParts& p) {
    return EncodeDate(p.date.year, p.date.month, p.date.day) +
           EncodeTime(p.time.hour, p.time.minute, p.time.second, p.time.millisecond);
}

std::int64_t DayOf(TDateTime value) {
    const std::int64_t total = TotalMilliseconds(value);
    // Floor division: -0.25 gives total -21,600,000 and day -1, so MillisecondsOfDay is
    // 64,800,000, 18:00 the day before.
    return total >= 0 ? total / kMsPerDay : -((-total + kMsPerDay - 1) / kMsPerDay);
}

std::int64_t MillisecondsOfDay(TDateTime value) {
    return TotalMilliseconds(value) - DayOf(value) * kMsPerDay;
}

DateTimeParts DecodeDateTime(TDateTime value) {
    DateTimeParts r;
    // Takes the offset back off to count days from 1970 again.
    r.date = CivilFromDays(DayOf(value) - kEpochOffset);
    std::int64_t ms = MillisecondsOfDay(value);
    r.time.millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    r.time.second = static_cast<int>(ms % 60);
    ms /= 60;
    r.time.minute = static_cast<int>(ms % 60);
    r.time.hour = static_cast<int>(ms / 60);
    return r;
}
