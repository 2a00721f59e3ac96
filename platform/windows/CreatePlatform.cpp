/*
 * Builds the Windows platform as the program's Platform, owned by its caller.
 */
#include "platform/CreatePlatform.h"

#include "platform/windows/WindowsPlatform.h"

std::unique_ptr<platform::Platform> platform::CreatePlatform() {
    return std::make_unique<WindowsPlatform>();
}
