#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// What each listed file counts as running under, kept between passes. The folders the files lie
// in are watched, so a file is looked at again only when something in its folder changed; a
// pass over a long list then reads no file. A link (whose target may change anywhere), a file
// in a folder reached through a link or one that cannot be watched is looked at every time. All
// is looked at afresh every few minutes, for what a watch cannot see (a folder above renamed).
class ListedFiles {
public:
    ListedFiles() = default;
    ~ListedFiles();
    ListedFiles(const ListedFiles&) = delete;
    ListedFiles& operator=(const ListedFiles&) = delete;

    // Takes in what changed since the last look, before a pass's looks.
    void BeginLooks() {
        Refresh();
        unsteady_ = false;
    }
    // Changes whenever a name given by the last looks may have changed: something changed in a
    // watched folder, all was looked at afresh, or among them is one looked at every time.
    std::uint64_t Generation() {
        Refresh();
        if (unsteady_) ++generation_;
        return generation_;
    }
    // The name the program at `whole` (an absolute path) runs under.
    std::string NameOf(const std::string& whole);

private:
    void Refresh();
    struct Folder {
        int watch = -1;                  // none: the folder cannot be watched
        std::vector<std::string> files;  // what is known in it, by whole path
    };
    bool Watch(const std::string& path, Folder& folder);
    void ForgetFolder(const std::string& path);
    void Forget();

    int notify_ = -1;
    std::unordered_map<std::string, Folder> folders_;     // by folder path
    std::unordered_map<std::string, std::string> names_;  // by whole path, in watched folders
    std::unordered_map<int, std::string> watched_;        // folder path by watch
    std::chrono::steady_clock::time_point since_;
    std::uint64_t generation_ = 0;
    bool unsteady_ = false;  // a name of the last looks is looked at every time
};

}  // namespace platform
