#pragma once

#include <optional>
#include <string>

#include "platform/Platform.h"

namespace wakeup {

// despertar.wav beside the executable.
std::string CaminhoDoSom(const platform::Platform& pPlataforma);

// Why the sound at `path` cannot be played, in Portuguese; nothing when it can: a RIFF WAVE
// file with PCM or floating-point samples and a data chunk, as every platform plays.
std::optional<std::string> SomIndisponivel(const std::string& path);

}  // namespace wakeup
