#include <windows.h>

#include <mmsystem.h>

#include <thread>

#include "platform/windows/WindowsPlatform.h"
#include "platform/windows/WindowsText.h"

namespace platform {

// A short-lived thread of its own: sndPlaySoundW without "no stop" cuts off the previous start.
bool WindowsPlatform::playAlarm(const std::string& wavPath) {
    std::thread([path = Wide(wavPath)] {
        for (int k = 0; k < 4; ++k) {
            sndPlaySoundW(path.c_str(), SND_ASYNC);
            Sleep(1000);
        }
    }).detach();
    return true;
}

bool WindowsPlatform::hasAudioOutput() const {
    return waveOutGetNumDevs() > 0;
}

}  // namespace platform
