/*
 * Builds a ShortText's 16 bytes from any text, either inside with its size held in the tag byte or
 * as a heap copy that the class frees with delete[].
 */
#include "wakeup/ShortText.h"

#include <limits>
#include <stdexcept>

namespace wakeup {

ShortText::ShortText(std::string_view text) {
    if (text.size() <= kInside) {
        std::memcpy(bytes_, text.data(), text.size());
        // Example: 7 bytes give tag 8, and view() reads back 15 - 8 = 7; a 15-byte text leaves tag
        // 0.
        bytes_[15] = static_cast<char>(kInside - text.size());
        return;
    }
    // The heap size is kept in 32 bits, so a larger text is refused before anything is allocated.
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("Texto grande demais para um campo");
    char* data = new char[text.size()];
    std::memcpy(data, text.data(), text.size());
    const auto size = static_cast<std::uint32_t>(text.size());
    std::memcpy(bytes_, &data, sizeof data);
    std::memcpy(bytes_ + sizeof data, &size, sizeof size);
    bytes_[15] = static_cast<char>(kOnHeap);
}

}  // namespace wakeup
