/*
 * Checks the two steps that read a time typed in a masked hh:mm field. HoraDigitada turns the
 * short forms a clerk types into a full hh:mm text. VerHoraOk fills each blank place from the
 * previous full time, writes the result back into that string, and tells whether the hour and
 * minute are in range.
 */
#include <gtest/gtest.h>

#include "wakeup/HoraCheck.h"

using namespace wakeup;

namespace {

// One call of VerHoraOk: the string passed in before the call, the typed text, and what both that
// string and the result's sa must hold after it.
struct HoraCase {
    const char* name;
    const char* sHoraBefore;
    const char* text;  // as the field shows it, blanks for unfilled positions
    const char* sHoraAfter;
    bool ok;
};

TEST(VerHoraOk, CompletionAndRange) {
    const HoraCase cases[] = {
        {"all blank", "09:53:48", "  :  ", "09:53:48", true},
        {"first hour and first minute digits", "09:53:48", "1 :3 ", "19:33:48", true},
        {"complete", "09:53:48", "23:59", "23:59:48", true},
        {"hour 24", "09:53:48", "24:00", "24:00:48", false},
        {"minute 60", "09:53:48", "12:60", "12:60:48", false},
        {"corrected after minute 60", "12:60:48", "12:59", "12:59:48", true},
        {"midnight", "09:53:48", "00:00", "00:00:48", true},
        {"blanks take the invalid donor", "24:00:48", "  :15", "24:15:48", false},
        {"short text", "09:53:48", "1", "19:53:48", true},
        {"empty text", "07:15:00", "", "07:15:00", true},
        {"letters count as blanks", "09:53:48", "ab:cd", "09:53:48", true},
        {"carried seconds out of range", "10:00:75", "10:00", "10:00:75", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy is made for each case, since VerHoraOk writes the completed time back into
        // it. In "1 :3 " over 09:53:48, each blank takes the digit at its own place, giving
        // 19:33:48, and the seconds 48 ride along unchanged.
        std::string sHora = c.sHoraBefore;
        const HoraCompletada r = VerHoraOk(c.text, sHora);
        EXPECT_EQ(sHora, c.sHoraAfter);
        EXPECT_EQ(r.sa, c.sHoraAfter);
        // ok is false for hour 24 or minute 60, even though the string still takes them. It is
        // also false for carried seconds of 75.
        EXPECT_EQ(r.ok, c.ok);
    }
}

}  // namespace

// The forms a clerk writes a time in: an hour alone, three digits, "7h30" (the "h" typed as the
// separator); every other form goes on to the completion as it was typed.
TEST(HoraDigitada, TheFormsAClerkTypes) {
    const struct {
        const char* name;
        const char* text;
        // Whether the hour was closed by a typed separator. With it, "07:  " still reads 07:00,
        // but "12:3 " stays as typed.
        bool separator;
        const char* read;
    } cases[] = {
        {"one hour digit", "6 :  ", false, "06:00"},
        {"two hour digits", "06:  ", false, "06:00"},
        {"an evening hour", "19:  ", false, "19:00"},
        {"three digits", "73:0 ", false, "07:30"},
        {"four digits", "07:30", false, "07:30"},
        {"an hour and its separator (7h)", "07:  ", true, "07:00"},
        {"7h30: the hour moved behind a 0", "07:30", true, "07:30"},
        {"three digits with a separator typed stay", "12:3 ", true, "12:3 "},
        {"three digits that are no hour and minutes stay", "79:0 ", false, "79:0 "},
        {"nothing typed", "  :  ", false, "  :  "},
        {"the Part's 1 and 3", "1 :3 ", false, "1 :3 "},
        {"minutes alone", "  :15", false, "  :15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HoraDigitada(c.text, c.separator), c.read);
    }
}
