#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "base/ByteSource.h"

// Bytes held in memory, handed out at most `step` at a time; counts the times it is read again
// from the start.
class BytesInMemory : public ByteSource {
public:
    explicit BytesInMemory(std::string bytes, std::size_t step = 4096)
        : bytes_(std::move(bytes)), step_(std::max<std::size_t>(step, 1)) {}
    bool ReadMore(std::string& into, std::size_t most) override {
        const std::size_t count = std::min({most, step_, bytes_.size() - at_});
        into.append(bytes_, at_, count);
        at_ += count;
        return count > 0;
    }
    void Rewind() override {
        at_ = 0;
        ++rewinds;
    }
    int rewinds = 0;

private:
    std::string bytes_;
    std::size_t step_;
    std::size_t at_ = 0;
};
