#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/posix/PosixPlatform.h"

namespace platform {

bool HasPlaybackDevice(const std::string& soundFolder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(soundFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') return true;
    }
    return false;
}

bool PosixPlatform::hasAudioOutput() const {
    if (HasPlaybackDevice("/dev/snd")) return true;
    // A sound server may play where no card of this machine's is seen (a remote session).
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr) return false;
    std::error_code error;
    const std::filesystem::path folder(runtime);
    return std::filesystem::exists(folder / "pulse" / "native", error) ||
           std::filesystem::exists(folder / "pipewire-0", error);
}

}  // namespace platform
