// What a listed file runs as once started: looked at afresh at every call, so a pass never
// answers from a stale look (a link re-pointed, a folder above renamed or mounted over, a
// script rewritten as a program).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/posix/PosixPlatform.h"

namespace platform {

namespace {

std::string BaseName(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

bool StartsAsScript(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    char head[2] = {};
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    return n == 2 && head[0] == '#' && head[1] == '!';
}

}  // namespace

std::string WholePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
    return std::string(cwd) + "/" + path;
}

RunningName PosixPlatform::runningName(const std::string& path) const {
    const std::string whole = WholePath(path);
    // A script runs as its interpreter, with the path it was started by on its command line;
    // a link to a script runs the script by the link's path.
    if (StartsAsScript(whole)) return RunningName::Script(whole);
    struct stat st {};
    if (::lstat(whole.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // A link runs as its target.
        char* target = ::realpath(whole.c_str(), nullptr);
        if (target == nullptr) return BaseName(whole);
        const std::string name = BaseName(target);
        ::free(target);
        return name;
    }
    return BaseName(whole);
}

}  // namespace platform
