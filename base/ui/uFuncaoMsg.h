#pragma once

#include <string>

// The message boxes of TFuncao; they open over the topmost modal window.
namespace TFuncao {

// What a warning box carries: a plain warning, or wake-up calls (see MakeCallBox).
enum class Caixa { Aviso, Despertadores };

// Warning box with one OK button; returns when it is closed.
void MsgAtencao(const std::string& pTexto, const std::string& pTitulo, Caixa caixa = Caixa::Aviso);
// Yes/No question titled "Confirmação!"; True exactly on Yes. Enter answers `padraoSim`.
bool MsgConfirma(const std::string& pTexto, bool padraoSim = true);

}  // namespace TFuncao
