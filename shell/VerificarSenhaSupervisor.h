#pragma once

#include <functional>
#include <string>

#include "base/Clock.h"

// Asks for the supervisor password until it is right (True) or the box is cancelled (False).
// Before each box, `trayWindowShown` tells whether the tray window is on screen over a
// notification area; then the exit needs no password.
bool VerificarSenhaSupervisor(const std::string& pMsg, const Clock& clock,
                              const std::function<bool()>& trayWindowShown = {});
