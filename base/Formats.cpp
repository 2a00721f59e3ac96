/*
 * Prints and reads dates and times by the FormatSettings patterns. FormatDateTime decodes the
 * value once, then walks the pattern: quoted text is copied, am/pm markers and separators are
 * replaced, and each run of a pattern letter prints one number whose width depends on the run's
 * length. The readers split the text into runs of digits, then fill day, month and year in the
 * order the short date pattern names them, or hour, minute and second, and validate before
 * encoding, so they give nothing rather than throw on a bad text.
 */
#include "base/Formats.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// `value` with zeros before it up to `width` digits, as "%0*d" writes it.
void AppendDigits(std::string& r, int value, int width) {
    // Width is a minimum: 7 at width 2 prints 07, 2024 at width 2 prints 2024.
    char buf[16];
    if (value < 0) {
        std::snprintf(buf, sizeof buf, "%0*d", width, value);
        r += buf;
        return;
    }
    const char* end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    if (end - buf < width) r.append(static_cast<std::size_t>(width - (end - buf)), '0');
    r.append(buf, static_cast<std::size_t>(end - buf));
}

bool StartsWith(const std::string& text, std::size_t pos, const char* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i) {
        // Only the text is lowered, so a prefix must be given in lower case.
        if (pos + i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[pos + i])) != prefix[i])
            return false;
    }
    return true;
}

std::size_t RunLength(const std::string& text, std::size_t pos) {
    // Needs pos inside text; the run ignores case, so dD counts as two.
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[pos])));
    std::size_t n = 0;
    while (pos + n < text.size() && std::tolower(static_cast<unsigned char>(text[pos + n])) == c)
        ++n;
    return n;
}

}  // namespace

FormatSettings& AppFormats() {
    static FormatSettings formats;
    return formats;
}

std::string FormatDateTime(const std::string& pattern, TDateTime value, const FormatSettings& f) {
    const DateTimeParts p = DecodeDateTime(value);
    // Decided for the whole pattern, so an hour run prints 1 to 12 wherever a marker stands.
    const bool twelveHour = pattern.find("ampm") != std::string::npos ||
                            pattern.find("AMPM") != std::string::npos ||
                            pattern.find("am/pm") != std::string::npos;
    std::string r;
    r.reserve(pattern.size() + 8);
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        const char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == '\'' || c == '"') {
            const std::size_t end = pattern.find(c, i + 1);
            const std::size_t upTo = end == std::string::npos ? pattern.size() : end;
            r += pattern.substr(i + 1, upTo - i - 1);
            // An unclosed quote copies the rest, and upTo + 1 then ends the loop.
            i = upTo + 1;
            continue;
        }
        // Tried before ampm, which shares its first two letters.
        if (StartsWith(pattern, i, "am/pm")) {
            r += p.time.hour < 12 ? "am" : "pm";
            i += 5;
            continue;
        }
        if (StartsWith(pattern, i, "ampm")) {
            r += p.time.hour < 12 ? "AM" : "PM";
            i += 4;
            continue;
        }
        if (c == '/') {
            r += f.DateSeparator;
            ++i;
            continue;
        }
        if (c == ':') {
            r += f.TimeSeparator;
            ++i;
            continue;
        }
        // Zero for other characters, which the default case copies and steps past alone.
        const std::size_t n = std::string_view("dmyhnsz").find(lc) != std::string_view::npos
                                  ? RunLength(pattern, i)
                                  : 0;
        switch (lc) {
            case 'd':
                AppendDigits(r, p.date.day, n >= 2 ? 2 : 1);
                break;
            case 'm':
                AppendDigits(r, p.date.month, n >= 2 ? 2 : 1);
                break;
            case 'y':
                // yyy or longer gives four digits; y and yy give the last two, 2024 printing 24.
                if (n >= 3)
                    AppendDigits(r, p.date.year, 4);
                else
                    AppendDigits(r, p.date.year % 100, 2);
                break;
            case 'h': {
                int h = p.time.hour;
                // 0 becomes 12, 13 becomes 1.
                if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
                AppendDigits(r, h, n >= 2 ? 2 : 1);
                break;
            }
            case 'n':
                AppendDigits(r, p.time.minute, n >= 2 ? 2 : 1);
                break;
            case 's':
                AppendDigits(r, p.time.second, n >= 2 ? 2 : 1);
                break;
            case 'z':
                AppendDigits(r, p.time.millisecond, n >= 3 ? 3 : 1);
                break;
            default:
                r += c;
                i += 1;
                continue;
        }
        // Consumes the whole run, so dddd prints the day once, as two digits.
        i += n;
    }
    return r;
}

std::string FormatDateTime(const std::string& pattern, TDateTime value) {
    return FormatDateTime(pattern, value, AppFormats());
}

std::string DateTimeToStr(TDateTime value, const FormatSettings& f) {
    std::string r = FormatDateTime(f.ShortDateFormat, value, f);
    // Exactly midnight after rounding prints the date alone.
    if (MillisecondsOfDay(value) != 0) {
        r += ' ';
        r += FormatDateTime(f.LongTimeFormat, value, f);
    }
    return r;
}

std::string DateTimeToStr(TDateTime value) {
    return DateTimeToStr(value, AppFormats());
}

std::string DateToStr(TDateTime value) {
    return FormatDateTime(AppFormats().ShortDateFormat, value);
}

namespace {

// The runs of digits of `text`, and whether anything but blanks and `separator` stood between.
bool Numbers(const std::string& text, char separator, std::vector<int>& numbers,
             std::string& rest) {
    std::string digits;
    for (const char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits += c;
            // More than four digits fails the whole text, which also keeps stoi in range.
            if (digits.size() > 4) return false;
            continue;
        }
        if (!digits.empty()) numbers.push_back(std::stoi(digits));
        digits.clear();
        if (c == separator || c == ' ') continue;
        // Upper-cased so pm and Pm both read as PM.
        rest += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (!digits.empty()) numbers.push_back(std::stoi(digits));
    return true;
}

}  // namespace

std::optional<TDateTime> TryStrToDate(const std::string& text, const FormatSettings& f,
                                      TDateTime reference) {
    std::vector<int> numbers;
    std::string rest;
    // With / as separator, 03-05-2024 leaves two dashes over and is rejected.
    if (!Numbers(text, f.DateSeparator, numbers, rest) || !rest.empty()) return std::nullopt;
    std::string order;
    for (const char c : f.ShortDateFormat) {
        const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Each letter's first appearance sets the order; dd/mm/yyyy gives dmy.
        if ((l == 'd' || l == 'm' || l == 'y') && order.find(l) == std::string::npos) order += l;
    }
    if (order.size() != 3) order = "dmy";
    if (numbers.size() == 2) {
        // With two numbers the year is the missing one: 05/03 under dmy reads as day 5, month 3 of
        // the reference's year.
        order.erase(order.find('y'), 1);
        numbers.push_back(DecodeDateTime(reference).date.year);
        order += 'y';
    }
    if (numbers.size() != 3) return std::nullopt;
    int day = 0, month = 0, year = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        if (order[i] == 'd') day = numbers[i];
        if (order[i] == 'm') month = numbers[i];
        if (order[i] == 'y') year = numbers[i];
    }
    // 24 becomes 2024, and 0 becomes 2000.
    if (year < 100) year += 2000;
    if (!IsValidDate(year, month, day)) return std::nullopt;
    return EncodeDate(year, month, day);
}

std::optional<TDateTime> TryStrToTime(const std::string& text, const FormatSettings& f) {
    std::vector<int> numbers;
    std::string rest;
    if (!Numbers(text, f.TimeSeparator, numbers, rest)) return std::nullopt;
    // Two or three numbers only: a bare hour like 7 PM is refused.
    if (numbers.size() < 2 || numbers.size() > 3) return std::nullopt;
    int hour = numbers[0];
    if (rest == "PM" || rest == "AM") {
        if (hour < 1 || hour > 12) return std::nullopt;
        // 12 AM gives 0, 12 PM gives 12, 7 PM gives 19.
        hour = hour % 12 + (rest == "PM" ? 12 : 0);
    } else if (!rest.empty()) {
        return std::nullopt;
    }
    const int second = numbers.size() == 3 ? numbers[2] : 0;
    if (hour > 23 || numbers[1] > 59 || second > 59) return std::nullopt;
    return EncodeTime(hour, numbers[1], second, 0);
}
