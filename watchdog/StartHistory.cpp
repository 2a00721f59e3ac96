#include "watchdog/StartHistory.h"

#include <algorithm>
#include <cmath>

namespace watchdog {

namespace {

const TDateTime kWindow = StartHistory::kWindowMinutes / (24.0 * 60.0);

// Within the window: less than its length ago, to the millisecond (a start exactly ten
// minutes ago is out, whatever the rounding of the day fractions). A start "after" now is one
// of before a clock set back: it is not counted as recent.
bool Recent(TDateTime t, TDateTime agora) {
    const long long ago = std::llround((agora - t) * 86400000.0);
    return ago >= 0 && ago < StartHistory::kWindowMinutes * 60000LL;
}

}  // namespace

std::optional<std::string> StartHistory::Started(const std::string& path,
                                                 const std::string& programa, TDateTime agora) {
    Starts& s = starts_[path];
    s.recent.push_back(agora);
    // Nothing older than the day or the window is asked for again.
    const TDateTime keep = std::min(static_cast<TDateTime>(DayOf(agora)), agora - kWindow);
    while (!s.recent.empty() && s.recent.front() < keep) s.recent.pop_front();
    const auto inWindow = std::count_if(s.recent.begin(), s.recent.end(),
                                        [&](TDateTime t) { return Recent(t, agora); });
    if (inWindow <= kRestartsTold) {
        s.told = false;
        return std::nullopt;
    }
    if (s.told) return std::nullopt;
    s.told = true;
    return programa + " reiniciado " + std::to_string(inWindow) + " vezes em " +
           std::to_string(kWindowMinutes) + " minutos";
}

std::optional<TDateTime> StartHistory::LastStart(const std::string& path) const {
    const auto found = starts_.find(path);
    if (found == starts_.end() || found->second.recent.empty()) return std::nullopt;
    return found->second.recent.back();
}

bool StartHistory::Looping(const std::string& path, TDateTime agora) const {
    const auto found = starts_.find(path);
    if (found == starts_.end() || !found->second.told || found->second.recent.empty())
        return false;
    return Recent(found->second.recent.back(), agora);
}

int StartHistory::StartsOnDay(const std::string& path, TDateTime agora) const {
    const auto found = starts_.find(path);
    if (found == starts_.end()) return 0;
    return static_cast<int>(std::count_if(found->second.recent.begin(), found->second.recent.end(),
                                          [&](TDateTime t) { return DayOf(t) == DayOf(agora); }));
}

}  // namespace watchdog
