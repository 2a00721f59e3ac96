#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/RunningName.h"

namespace watchdog {

// One snapshot's processes, as a listed entry is looked up in them: a program by its file name
// (letters a to z in any case, the folder left out), a script by its whole path, and a name the
// kernel cut against the listed name cut the same way.
class RunningIndex {
public:
    RunningIndex(const std::vector<platform::RunningName>& snapshot, const std::string& separators);

    struct Found {
        bool running = false;
        // Set when only a process that a start of this program left in its session (or job)
        // keeps it counted: that process's name.
        std::string heldBy;
    };
    Found Find(const platform::RunningName& listed) const;

private:
    std::string Key(const platform::RunningName& name) const;

    std::string separators_;
    std::unordered_set<std::string> running_;  // by Key
    std::unordered_set<std::string> cut_;      // upper-cased cut names
    std::unordered_set<std::size_t> cutLengths_;
    std::unordered_map<std::string, std::string> held_;  // by Key: the process that keeps it
};

}  // namespace watchdog
