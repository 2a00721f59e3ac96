#pragma once

#include <cstdint>
#include <string>

// A tiny RIFF WAVE file: a format chunk with the given format code (1 is PCM) and, unless
// told otherwise, four samples of silence.
inline std::string WaveBytes(int formatCode = 1, bool samples = true) {
    const auto le = [](std::uint32_t value, int size) {
        std::string bytes;
        for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
        return bytes;
    };
    const std::string fmt = "fmt " + le(16, 4) + le(static_cast<std::uint32_t>(formatCode), 2) +
                            le(1, 2) + le(8000, 4) + le(8000, 4) + le(1, 2) + le(8, 2);
    const std::string body =
        "WAVE" + fmt + (samples ? "data" + le(4, 4) + "\x80\x80\x80\x80" : std::string());
    return "RIFF" + le(static_cast<std::uint32_t>(body.size()), 4) + body;
}
