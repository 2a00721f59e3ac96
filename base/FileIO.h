#pragma once

#include <fstream>
#include <optional>
#include <string>

#include "base/ByteSource.h"

// Whole-file byte access by UTF-8 path. Nothing is cached.
std::optional<std::string> ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);

// A file's bytes, piece by piece. Throws std::runtime_error when it cannot be opened or read.
class FileReader : public ByteSource {
public:
    explicit FileReader(const std::string& path);
    bool ReadMore(std::string& into, std::size_t most) override;
    void Rewind() override;

private:
    std::ifstream in_;
};
