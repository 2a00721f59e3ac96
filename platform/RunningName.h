#pragma once

#include <string>

namespace platform {

// What a process counts as running, and what a listed file runs as when it is started.
struct RunningName {
    enum class Kind {
        Program,  // an executable's file name (folder left out)
        Script,   // a script, by its whole path, whatever interpreter runs it
        Cut,      // a program known only by the kernel's command name, cut to its first bytes
    };
    Kind kind = Kind::Program;
    std::string text;
    // Set where a program this one started counts as running only because a process it left
    // in its session (or job) runs on: that process's name.
    std::string heldBy;

    RunningName() = default;
    // A program's file name: what most names are, so plain text converts to one.
    RunningName(std::string name) : text(std::move(name)) {}  // NOLINT: implicit on purpose
    RunningName(const char* name) : text(name) {}             // NOLINT
    static RunningName Script(std::string path) {
        RunningName name(std::move(path));
        name.kind = Kind::Script;
        return name;
    }
    static RunningName Cut(std::string command) {
        RunningName name(std::move(command));
        name.kind = Kind::Cut;
        return name;
    }
    bool operator==(const RunningName&) const = default;
};

}  // namespace platform
