#pragma once

#include "base/Clock.h"
#include "platform/Platform.h"

namespace TFuncao {

// Runs the whole life of the program: the tray window's Abrir, with the user's regional
// formats in place.
void Executar(platform::Platform& pPlataforma, const Clock& pRelogio);

}  // namespace TFuncao
