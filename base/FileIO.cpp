/*
 * Reads files named by UTF-8 paths, either whole into a string or through FileReader in pieces
 * that can restart from the beginning. Failures give nullopt from ReadFileBytes and exceptions
 * from FileReader.
 */
#include "base/FileIO.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

std::filesystem::path PathOf(const std::string& utf8) {
    // Bytes taken as UTF-8 via char8_t.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

std::optional<std::string> ReadFileBytes(const std::string& path) {
    std::error_code error;
    // The error_code form never throws; a missing path or a directory gives nullopt.
    if (!std::filesystem::is_regular_file(PathOf(path), error)) return std::nullopt;
    try {
        // Opened at the end so tellg gives the size.
        std::ifstream in(PathOf(path), std::ios::binary | std::ios::ate);
        if (!in) return std::nullopt;
        const std::streamoff size = in.tellg();
        if (size < 0) return std::nullopt;
        std::string bytes(static_cast<std::size_t>(size), '\0');
        in.seekg(0);
        in.read(bytes.data(), size);
        if (in.gcount() != size) return std::nullopt;
        return bytes;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(PathOf(path), error);
}

FileReader::FileReader(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_regular_file(PathOf(path), error))
        in_.open(PathOf(path), std::ios::binary);
    // A directory or missing path is never opened and lands here.
    if (!in_) throw std::runtime_error("cannot open " + path);
}

bool FileReader::ReadMore(std::string& into, std::size_t most) {
    if (most == 0) return true;
    const std::size_t at = into.size();
    into.resize(at + most);
    in_.read(into.data() + at, static_cast<std::streamsize>(most));
    const auto read = static_cast<std::size_t>(in_.gcount());
    into.resize(at + read);
    if (in_.bad()) throw std::runtime_error("read failed");
    return read > 0;
}

void FileReader::Rewind() {
    // Reading to the end set eof and fail, which would make the seek fail.
    in_.clear();
    in_.seekg(0);
    if (!in_) throw std::runtime_error("seek failed");
}
