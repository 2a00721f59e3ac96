/*
 * String helpers for paths and lists: splitting a path at its last separator, joining with exactly
 * one, counting and cutting at a separator, and upper-casing ASCII letters only.
 */
#include "base/uFuncao.h"

std::string FolderPart(const std::string& path, const std::string& separators) {
    const std::size_t last = path.find_last_of(separators);
    // With separators "\/", the path C:\a\b.exe gives C:\a\, keeping the separator so that
    // JoinPath adds none.
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string FileNamePart(const std::string& path, const std::string& separators) {
    const std::size_t last = path.find_last_of(separators);
    return last == std::string::npos ? path : path.substr(last + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name,
                     const std::string& separators) {
    if (folder.empty()) return name;
    if (separators.find(folder.back()) != std::string::npos) return folder + name;
    // Folder C:\a and name b take the first separator: C:\a\b.
    return folder + separators.substr(0, 1) + name;
}

std::string TFuncao::GetCaminhoExeGerenciador(const platform::Platform& pPlataforma) {
    return FolderPart(pPlataforma.executablePath(), pPlataforma.pathSeparators());
}

int Occurs(const std::string& str, const std::string& substr) {
    if (substr.empty() || str.empty()) return 0;
    // The text ends at its first NUL, as a C string would.
    const std::string text = str.substr(0, str.find('\0'));
    int count = 0;
    // The search resumes after each match, so "aaaa" holds "aa" twice.
    for (std::size_t pos = text.find(substr); pos != std::string::npos;
         pos = text.find(substr, pos + substr.size()))
        ++count;
    return count;
}

TStringArray Split(const std::string& str, const std::string& separator) {
    TStringArray result;
    // Occurs stops at a NUL, so this is only a size hint; the cuts below read the whole string.
    result.reserve(static_cast<std::size_t>(Occurs(str, separator)) + 1);
    if (separator.empty()) return {str};
    std::size_t start = 0;
    for (std::size_t pos = str.find(separator); pos != std::string::npos;
         pos = str.find(separator, start)) {
        result.push_back(str.substr(start, pos - start));
        // "a,,b" cut at "," gives "a", "" and "b"; the piece after the last separator is pushed
        // after the loop.
        start = pos + separator.size();
    }
    result.push_back(str.substr(start));
    return result;
}

std::string AsciiUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}
