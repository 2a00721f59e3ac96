#pragma once

#include <chrono>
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

    // Takes in what changed since the last call: call it before a pass's looks.
    void Refresh();
    // The name the program at `whole` (an absolute path) runs under.
    std::string NameOf(const std::string& whole);

private:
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
};

}  // namespace platform
