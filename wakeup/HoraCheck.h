#pragma once

#include <string>

namespace wakeup {

// The time field's completion rule: positions of `texto` ("hh:nn", possibly with blanks) that
// hold no digit take the digit at the same place of `sHora` ("hh:nn:ss"); the result becomes
// the new `sHora` whether or not it is a valid time.
struct HoraCompletada {
    std::string sa;   // the completed eight positions, "hh:nn:ss"
    bool ok = false;  // hour 0-23, minute and second 0-59
};

HoraCompletada VerHoraOk(const std::string& texto, std::string& sHora);

// What the clerk typed ("hh:nn" as the field shows it, blanks where nothing was typed), read
// as a time is written before the completion above: an hour alone is that full hour ("6",
// "06", "19" are 06:00, 06:00, 19:00); three digits typed without a separator are the hour
// and its minutes ("730" is 07:30). Any other text is left as it is.
std::string HoraDigitada(const std::string& texto, bool separadorDigitado);

}  // namespace wakeup
