#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>

#include "base/DateTime.h"

namespace watchdog {

// What this program started and when, per listed path, for the list editor's state and for
// telling the desk about a program that keeps crashing. Kept for this run only.
class StartHistory {
public:
    // More starts than this within the window is told.
    static constexpr int kRestartsTold = 5;
    static constexpr int kWindowMinutes = 10;

    // Records a start of `path` (shown as `programa`) at `agora`; returns the line for the
    // log the first time it was started more than kRestartsTold times within the window, and
    // again only after it has calmed down.
    std::optional<std::string> Started(const std::string& path, const std::string& programa,
                                       TDateTime agora);

    std::optional<TDateTime> LastStart(const std::string& path) const;
    // Whether `path` is in a restart loop at `agora`: told as one, and started again less than
    // the window ago (it has not stayed up that long since).
    bool Looping(const std::string& path, TDateTime agora) const;
    // Starts of `path` on the day of `agora`.
    int StartsOnDay(const std::string& path, TDateTime agora) const;

private:
    struct Starts {
        std::deque<TDateTime> recent;  // those of the last day or window, oldest first
        bool told = false;
    };
    std::map<std::string, Starts> starts_;
};

}  // namespace watchdog
