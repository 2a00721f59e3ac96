#pragma once

#include <functional>
#include <string>

#include "wakeup/DueCallCheck.h"
#include "wakeup/ui/AlarmSound.h"

// The due-call check's boxes and sound, in widgets. Its log lines and errors go where the
// window that owns it says, and so does the desk's attention: `attention` is told true as the
// first call's box opens and false once no call's box is open.
class QtAlertUi : public wakeup::AlertUi {
public:
    using Sink = std::function<void(const std::string&)>;
    using Attention = std::function<void(bool)>;

    QtAlertUi(platform::Platform& platform, QObject* owner, Sink log, Sink error,
              Attention attention = {})
        : platform_(platform),
          sound_(new AlarmSound(owner)),
          log_(std::move(log)),
          error_(std::move(error)),
          attention_(std::move(attention)) {}
    void MsgAtencao(const std::string& pTexto, const std::string& pTitulo,
                    const std::function<void()>& onShown,
                    const std::function<void()>& whileOpen) override;
    void ShowError(const std::string& message) override;
    void PlayAlarm(const std::string& wavPath) override;
    void Log(const std::string& linha) override;

private:
    platform::Platform& platform_;
    AlarmSound* sound_;  // owned by `owner`; plays where the platform does not
    Sink log_;
    Sink error_;
    Attention attention_;
};
