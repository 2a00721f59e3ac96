#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace wakeup {

// The largest of a changing collection of integers, kept as values come and go: a value added
// or taken away costs nothing, and only taking away the last copy of the largest leaves it
// unknown, to be found again by a scan.
class KeptHighest {
public:
    bool Known() const { return known_; }
    // Valid only while Known(); empty when no value is held.
    std::optional<std::int32_t> Value() const { return highest_; }

    // Known to hold nothing; a scan then tells it every value it holds.
    void StartEmpty() {
        highest_.reset();
        holders_ = 0;
        known_ = true;
    }
    void Forget() { known_ = false; }

    void Gains(std::int32_t value) {
        if (!known_) return;
        if (!highest_ || value > *highest_) {
            highest_ = value;
            holders_ = 1;
        } else if (value == *highest_) {
            ++holders_;
        }
    }
    void Loses(std::int32_t value) {
        if (!known_ || !highest_ || value != *highest_) return;
        if (--holders_ == 0) known_ = false;
    }

private:
    bool known_ = false;
    std::optional<std::int32_t> highest_;
    std::size_t holders_ = 0;
};

}  // namespace wakeup
