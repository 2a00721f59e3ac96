#pragma once

// Programs a test starts for real: waiting on them, finding them, ending them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Platform.h"
#include "support/TempFolder.h"

inline bool Contains(const std::vector<std::string>& lines, const std::string& start) {
    for (const auto& line : lines)
        if (line.rfind(start, 0) == 0) return true;
    return false;
}

// A running name the way the tests write it: a program's file name, a script's path after "#!",
// a cut command name after "~".
inline std::string Shown(const platform::RunningName& name) {
    switch (name.kind) {
        case platform::RunningName::Kind::Script:
            return "#!" + name.text;
        case platform::RunningName::Kind::Cut:
            return "~" + name.text;
        default:
            return name.text;
    }
}

// Whether a process counts under `name`, written as Shown() writes it.
inline bool Running(platform::Platform& platform, const std::string& name) {
    const auto names = platform.processNames();
    if (!names) return false;
    return std::any_of(names->begin(), names->end(),
                       [&](const platform::RunningName& n) { return Shown(n) == name; });
}

// Asks the helper program in `folder` to end, and waits until it has.
struct StopAtEnd {
    TempFolder& folder;
    platform::Platform& platform;
    std::string name;
    ~StopAtEnd();
};

// Waits until `condition` holds, up to a minute (a loaded machine, a loaded Wine), returning as
// soon as it does.
template <class Condition>
bool WaitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// What a helper that did not end left to go on: whether it saw its stop file, and what the
// process list holds.
inline std::string WhyNotEnded(TempFolder& folder, platform::Platform& platform) {
    std::string why = folder.exists("stop") ? "stop file there; " : "no stop file; ";
    why += folder.exists("ended.txt") ? "the helper saw it and returned; "
                                      : "the helper never saw it; ";
    why += "running:";
    if (const auto names = platform.processNames())
        for (const auto& n : *names) {
            why += ' ';
            why += Shown(n);
        }
    return why;
}

inline StopAtEnd::~StopAtEnd() {
    folder.write("stop", "");
    if (WaitFor([&] { return !Running(platform, name); })) return;
    // Under Wine a helper that saw its stop file and returned from main has been seen to stay
    // listed for over a minute, its exit stuck (Wine lists only processes with a running
    // thread). What the case checks was checked while it ran, so this is said, not failed; a
    // helper that never returned still fails.
    if (folder.exists("ended.txt")) {
        std::cerr << "warning: " << name << " returned from main but its process is still listed: "
                  << WhyNotEnded(folder, platform) << "\n";
        return;
    }
    ADD_FAILURE() << name << " did not end: " << WhyNotEnded(folder, platform);
}
