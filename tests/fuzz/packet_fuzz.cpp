// despertar.xml as anything at all: what loads must save and load back the same values, and
// save again the same bytes; read a piece at a time, it must load as it loads whole.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/PacketRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string broken = PacketRoundTripBreaks(bytes);
    if (!broken.empty()) {
        std::fprintf(stderr, "round trip broken: %s\n", broken.c_str());
        std::abort();
    }
    // Pieces from the smallest to a few rows long, the source's reads smaller still.
    const std::size_t piece = 16 + (size == 0 ? 0 : data[size / 2] % 200);
    const std::size_t step = 1 + (size == 0 ? 0 : data[0] % 64);
    const std::string differs = PiecesBreakTheLoad(bytes, piece, step);
    if (!differs.empty()) {
        std::fprintf(stderr, "loaded in pieces: %s\n", differs.c_str());
        std::abort();
    }
    return 0;
}
