#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace wakeup {

// A field's text in 16 bytes, where std::string takes 32: up to 15 bytes are kept inside, a
// longer text on the heap, at its own size. Any bytes, NULs included. A table holds three
// texts a call, most of them short (a room, a plate), so this is most of a call's memory.
class ShortText {
public:
    ShortText() noexcept { SetEmpty(); }
    ShortText(std::string_view text);  // NOLINT: a text value is made from any text
    ShortText(const std::string& text) : ShortText(std::string_view(text)) {}  // NOLINT
    ShortText(const char* text) : ShortText(std::string_view(text)) {}         // NOLINT
    ShortText(const ShortText& other) : ShortText(other.view()) {}
    ShortText(ShortText&& other) noexcept {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.SetEmpty();
    }
    ShortText& operator=(const ShortText& other) {
        if (this != &other) *this = ShortText(other);
        return *this;
    }
    ShortText& operator=(ShortText&& other) noexcept {
        if (this != &other) {
            Free();
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
            other.SetEmpty();
        }
        return *this;
    }
    ~ShortText() { Free(); }

    std::string_view view() const noexcept {
        if (!OnHeap()) return {bytes_, static_cast<std::size_t>(kInside - Tag())};
        return {HeapData(), HeapSize()};
    }
    operator std::string_view() const noexcept { return view(); }  // NOLINT
    std::string str() const { return std::string(view()); }
    std::size_t size() const noexcept { return view().size(); }
    bool empty() const noexcept { return size() == 0; }
    char operator[](std::size_t i) const noexcept { return view()[i]; }

    friend bool operator==(const ShortText& a, const ShortText& b) noexcept {
        return a.view() == b.view();
    }

private:
    // The last byte tells where the text is: kInside less its size while inside, kOnHeap when
    // the first bytes hold the heap's pointer and the size.
    static constexpr std::size_t kInside = 15;
    static constexpr unsigned char kOnHeap = 0xFF;

    unsigned char Tag() const noexcept { return static_cast<unsigned char>(bytes_[15]); }
    bool OnHeap() const noexcept { return Tag() == kOnHeap; }
    void SetEmpty() noexcept {
        bytes_[0] = '\0';
        bytes_[15] = static_cast<char>(kInside);
    }
    const char* HeapData() const noexcept {
        const char* data = nullptr;
        std::memcpy(&data, bytes_, sizeof data);
        return data;
    }
    std::size_t HeapSize() const noexcept {
        std::uint32_t size = 0;
        std::memcpy(&size, bytes_ + sizeof(char*), sizeof size);
        return size;
    }
    void Free() noexcept {
        if (OnHeap()) delete[] HeapData();
    }

    alignas(8) char bytes_[16];
};

}  // namespace wakeup
