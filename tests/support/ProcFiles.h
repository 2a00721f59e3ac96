#pragma once

// /proc read the way a test must read it: a process may end between the open and the read, and
// then what was read (or nothing) is the answer, never an exception.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

inline std::string ReadProcFile(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return bytes;
}

// The command lines of the processes now, NULs between the arguments.
inline std::vector<std::string> CommandLines() {
    std::vector<std::string> lines;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return lines;
    while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        lines.push_back(ReadProcFile(std::string("/proc/") + entry->d_name + "/cmdline"));
    }
    ::closedir(proc);
    return lines;
}
