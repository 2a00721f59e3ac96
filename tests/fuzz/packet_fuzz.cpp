// despertar.xml as anything at all: what loads must save and load back the same values, and
// save again the same bytes.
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
    return 0;
}
