// setup.ini as anything at all: the list written into it reads back as written, and no other
// key changes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "watchdog/IniFile.h"

namespace {

// Aborts with the broken law on stderr, so the fuzzer keeps the input as a crash.
void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "setup.ini law broken: %s\n", what);
    std::abort();
}

}  // namespace

// Treats the input bytes as setup.ini text. It reads a key in another section and another key in
// the same section, then writes each of three lists and checks that both keys survive the write.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    using watchdog::ProfileValue;
    using watchdog::WithProfileValue;
    (void)watchdog::IniValueOf(text, "EXECUTAVEL", "CAMINHOS");
    const std::string otherSection = ProfileValue(text, "OUTRA", "CHAVE");
    const std::string otherKey = ProfileValue(text, "EXECUTAVEL", "OUTRA");
    // The three lists are empty, two Unix paths (one with a space), and a Windows path with
    // backslashes.
    for (const std::string value : {"", "/opt/a.sh|/opt/b c/d", "C:\\Programas\\x.exe|y"}) {
        const std::string written = WithProfileValue(text, "EXECUTAVEL", "CAMINHOS", value);
        Require(ProfileValue(written, "EXECUTAVEL", "CAMINHOS") == value, "the list reads back");
        Require(ProfileValue(written, "OUTRA", "CHAVE") == otherSection, "another section kept");
        Require(ProfileValue(written, "EXECUTAVEL", "OUTRA") == otherKey, "another key kept");
        // A second write of the same list must give back the same bytes.
        Require(WithProfileValue(written, "EXECUTAVEL", "CAMINHOS", value) == written,
                "writing the same list again changes nothing");
    }
    return 0;
}
