/*
 * Completes the time field against the last time entered and turns a clerk's short entries into
 * full times: HoraDigitada rewrites shorthand first, and VerHoraOk then fills the gaps and checks
 * the ranges.
 */
#include "wakeup/HoraCheck.h"

namespace wakeup {

// Pads or cuts the text to eight places and forces the colons at 2 and 5. Each other non-digit
// takes sHora's character at that place, or '0' past its end: "07:3 " with sHora "06:45:10" gives
// "07:35:10".
HoraCompletada VerHoraOk(const std::string& texto, std::string& sHora) {
    HoraCompletada r;
    r.sa = texto.substr(0, 8);
    r.sa.resize(8, ' ');
    for (std::size_t i = 0; i < 8; ++i) {
        if (i == 2 || i == 5) {
            r.sa[i] = ':';
        } else if (r.sa[i] < '0' || r.sa[i] > '9') {
            r.sa[i] = i < sHora.size() ? sHora[i] : '0';
        }
    }
    sHora = r.sa;
    auto pair = [&](std::size_t at) {
        const char a = r.sa[at], b = r.sa[at + 1];
        // A non-digit left here came from sHora itself; 99 makes the time invalid.
        if (a < '0' || a > '9' || b < '0' || b > '9') return 99;
        return (a - '0') * 10 + (b - '0');
    };
    r.ok = pair(0) <= 23 && pair(3) <= 59 && pair(6) <= 59;
    return r;
}

std::string HoraDigitada(const std::string& texto, bool separadorDigitado) {
    if (texto.size() < 5 || texto[2] != ':') return texto;
    const auto digit = [&](std::size_t at) { return texto[at] >= '0' && texto[at] <= '9'; };
    const auto blank = [&](std::size_t at) { return !digit(at); };
    if (blank(3) && blank(4)) {
        if (digit(0) && blank(1)) return std::string("0") + texto[0] + ":00";
        if (blank(0) && digit(1)) return std::string("0") + texto[1] + ":00";
        if (digit(0) && digit(1)) return texto.substr(0, 2) + ":00";
        return texto;  // nothing typed: all from the last time
    }
    // "730" shows as "73:0 ", which becomes "07:30"; the digit checked at texto[1] becomes the
    // tens of the minute, so it must not exceed 5.
    if (!separadorDigitado && digit(0) && digit(1) && digit(3) && blank(4) && texto[1] <= '5')
        return std::string("0") + texto[0] + ":" + texto[1] + texto[3];
    return texto;
}

}  // namespace wakeup
