#include "wakeup/ui/QtAlertUi.h"

#include "base/ui/uFuncaoMsg.h"

void QtAlertUi::MsgAtencao(const std::string& pTexto, const std::string& pTitulo) {
    TFuncao::MsgAtencao(pTexto, pTitulo);
}

void QtAlertUi::ShowError(const std::string& message) {
    error_(message);
}

void QtAlertUi::PlayAlarm(const std::string& wavPath) {
    if (!platform_.playAlarm(wavPath)) sound_->PlayFourTimes(QString::fromStdString(wavPath));
}

void QtAlertUi::Log(const std::string& linha) {
    log_(linha);
}
