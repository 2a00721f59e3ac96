/*
 * Sorts a process snapshot into lookup sets and answers whether a listed name is running. The
 * constructor files each entry as a cut name, a held entry or a plain running key; Find checks
 * plain keys first, then cut prefixes for programs, then held entries.
 */
#include "watchdog/RunningIndex.h"

#include "base/uFuncao.h"

namespace watchdog {

using platform::RunningName;

// Example: the program "C:\Tools\app.exe" gives "PAPP.EXE", and a script gives "S" plus its whole
// upper-cased path.
std::string RunningIndex::Key(const RunningName& name) const {
    // A script matches as a whole path only; a program by its file name.
    // Put together piece by piece: GCC 12 warns wrongly on "literal" + a temporary string.
    std::string key(1, name.kind == RunningName::Kind::Script ? 'S' : 'P');
    if (name.kind == RunningName::Kind::Script)
        key += AsciiUpper(name.text);
    else
        key += FileNamePart(AsciiUpper(name.text), separators_);
    return key;
}

RunningIndex::RunningIndex(const std::vector<RunningName>& snapshot, const std::string& separators)
    : separators_(separators) {
    running_.reserve(snapshot.size());
    for (const RunningName& name : snapshot) {
        if (name.kind == RunningName::Kind::Cut) {
            cut_.insert(AsciiUpper(name.text));
            cutLengths_.insert(name.text.size());
        } else if (!name.heldBy.empty()) {
            held_.emplace(Key(name), name.heldBy);
        } else {
            running_.insert(Key(name));
        }
    }
}

RunningIndex::Found RunningIndex::Find(const RunningName& listed) const {
    const std::string key = Key(listed);
    if (running_.count(key) != 0) return {true, {}};
    if (listed.kind == RunningName::Kind::Program) {
        const std::string name = key.substr(1);
        // Each distinct cut length is tried once: a listed "LONGPROGRAMNAME.EXE" matches the cut
        // name "LONGPROGRAMNAM" by its first 14 characters.
        for (const std::size_t length : cutLengths_)
            if (name.size() >= length && cut_.count(name.substr(0, length)) != 0) return {true, {}};
    }
    // Held entries come last, so a plain match always leaves heldBy empty.
    if (const auto held = held_.find(key); held != held_.end()) return {true, held->second};
    return {};
}

}  // namespace watchdog
