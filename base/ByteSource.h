#pragma once

#include <cstddef>
#include <string>

// Bytes read from the first onward, a piece at a time, so a large file need never be whole in
// memory; read again from the start on asking.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Appends up to `most` of the next bytes to `into`; false once none are left. A read that
    // fails throws.
    virtual bool ReadMore(std::string& into, std::size_t most) = 0;
    virtual void Rewind() = 0;
};
