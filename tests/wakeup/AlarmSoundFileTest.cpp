/*
 * Checks SomIndisponivel over a table of files. Playable formats (PCM, floating point, extensible)
 * give nothing. A missing file, bytes that are not WAVE, a compressed format or no data chunk each
 * give their own reason.
 */
#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "support/WaveBytes.h"
#include "wakeup/AlarmSoundFile.h"

using namespace wakeup;

namespace {

TEST(AlarmSoundFile, WhyTheSoundCannotBePlayed) {
    const struct {
        const char* name;
        std::optional<std::string> bytes;  // nothing: no file
        std::optional<std::string> why;
    } cases[] = {
        {"PCM", WaveBytes(1), std::nullopt},
        {"floating point", WaveBytes(3), std::nullopt},
        {"extensible", WaveBytes(0xFFFE), std::nullopt},
        {"missing", std::nullopt, "arquivo não encontrado"},
        {"empty", std::string(), "não é um arquivo WAV"},
        {"not a WAVE", std::string("RIFF not really a sound"), "não é um arquivo WAV"},
        {"compressed", WaveBytes(2), "formato de som não suportado"},
        {"no samples", WaveBytes(1, false), "arquivo WAV sem som"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // Each case gets a fresh folder; a case with no bytes writes no file, which makes the
        // missing-file case.
        if (c.bytes) folder.write("despertar.wav", *c.bytes);
        EXPECT_EQ(SomIndisponivel(folder.file("despertar.wav")), c.why);
    }
}

}  // namespace
