#include "platform/posix/ListedFiles.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

constexpr auto kLookAfresh = std::chrono::minutes(5);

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

// The file's running name, and whether it holds until the file itself changes.
std::string LookAt(const std::string& whole, bool& lasting) {
    lasting = true;
    struct stat st {};
    if (::lstat(whole.c_str(), &st) != 0) return BaseName(whole);  // nothing there to read
    if (S_ISLNK(st.st_mode)) {
        // A link runs as its target; a link to a script runs the script, by the path it was
        // started with.
        lasting = false;
        char* target = ::realpath(whole.c_str(), nullptr);
        if (target == nullptr) return BaseName(whole);
        const std::string name = BaseName(target);
        ::free(target);
        return StartsAsScript(whole) ? "#!" + whole : name;
    }
    // A script runs as its interpreter, with the path it was started by on the command line.
    return StartsAsScript(whole) ? "#!" + whole : BaseName(whole);
}

}  // namespace

ListedFiles::~ListedFiles() {
    if (notify_ >= 0) ::close(notify_);
}

void ListedFiles::Forget() {
    ++generation_;
    if (notify_ >= 0) ::close(notify_);  // ends its watches
    notify_ = -1;
    folders_.clear();
    watched_.clear();
    names_.clear();
}

void ListedFiles::ForgetFolder(const std::string& path) {
    const auto folder = folders_.find(path);
    if (folder == folders_.end()) return;
    for (const std::string& file : folder->second.files) names_.erase(file);
    folders_.erase(folder);
}

void ListedFiles::Refresh() {
    const auto now = std::chrono::steady_clock::now();
    if (now - since_ > kLookAfresh) {
        Forget();
        since_ = now;
        return;
    }
    if (notify_ < 0) return;
    alignas(inotify_event) char events[16384];
    for (;;) {
        const ssize_t n = ::read(notify_, events, sizeof events);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            Forget();  // the watches can no longer tell: all is looked at afresh
            return;
        }
        if (n <= 0) break;  // none left
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                Forget();  // changes went untold
                return;
            }
            const auto folder = watched_.find(event->wd);
            if (folder == watched_.end()) continue;
            ++generation_;
            if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
                // The folder went, or moved: what was known of it no longer holds, and the
                // path is watched anew at its next look.
                if (!(event->mask & IN_IGNORED)) ::inotify_rm_watch(notify_, event->wd);
                ForgetFolder(folder->second);
                watched_.erase(folder);
                continue;
            }
            if (event->len > 0)
                names_.erase((folder->second == "/" ? "/" : folder->second + "/") + event->name);
        }
    }
}

bool ListedFiles::Watch(const std::string& path, Folder& folder) {
    // Only a folder named by its own path: a link on the way may change without a word.
    char* real = ::realpath(path.c_str(), nullptr);
    const bool own = real != nullptr && path == real;
    std::free(real);
    if (!own) return false;
    if (notify_ < 0) notify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notify_ < 0) return false;
    const int watch = ::inotify_add_watch(
        notify_, path.c_str(),
        IN_ATTRIB | IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
            IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW);
    // One folder under two paths (a bind mount) shares one watch: neither is kept.
    if (watch < 0 || watched_.count(watch) != 0) return false;
    folder.watch = watch;
    watched_[watch] = path;
    return true;
}

std::string ListedFiles::NameOf(const std::string& whole) {
    if (const auto known = names_.find(whole); known != names_.end()) return known->second;
    const std::size_t slash = whole.rfind('/');
    bool lasting = true;
    if (slash == std::string::npos) {
        unsteady_ = true;
        return LookAt(whole, lasting);
    }
    const std::string path = slash == 0 ? "/" : whole.substr(0, slash);
    const auto [at, added] = folders_.try_emplace(path);
    Folder& folder = at->second;
    // Watched before the file is looked at, so that no change falls between.
    if (added) Watch(path, folder);
    std::string name = LookAt(whole, lasting);
    if (folder.watch >= 0 && lasting) {
        names_.emplace(whole, name);
        folder.files.push_back(whole);
    } else {
        unsteady_ = true;
    }
    return name;
}

}  // namespace platform
