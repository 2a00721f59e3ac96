/*
 * Gives back ends that have nothing to share between paths their runningNames(): one runningName()
 * call per path, in the given order.
 */
#include "platform/Platform.h"

namespace platform {

std::vector<RunningName> RunningNamesOneByOne(const Platform& platform,
                                              const std::vector<std::string>& paths) {
    std::vector<RunningName> names;
    // One name per path, so index i of the result answers paths[i]; no paths gives no names.
    names.reserve(paths.size());
    for (const std::string& path : paths) names.push_back(platform.runningName(path));
    return names;
}

}  // namespace platform
