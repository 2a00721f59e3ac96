#pragma once

#include <string>

// The message boxes of TFuncao; they open over the topmost modal window.
namespace TFuncao {

// Warning box with one OK button; returns when it is closed. Beyond 20 lines, the first stays
// the box's text and the rest scroll in a list of their own.
void MsgAtencao(const std::string& pTexto, const std::string& pTitulo);
// The same warning for wake-up calls, opened as a call box (OpenCallBox): beside the program's
// windows, blocking none; returns at once.
void AvisoDeDespertadores(const std::string& pTexto, const std::string& pTitulo);
// Yes/No question titled "Confirmação!"; True exactly on Yes. Enter answers `padraoSim`.
bool MsgConfirma(const std::string& pTexto, bool padraoSim = true);

}  // namespace TFuncao
