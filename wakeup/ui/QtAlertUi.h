#pragma once

#include <functional>
#include <string>

#include "wakeup/DueCallCheck.h"
#include "wakeup/ui/AlarmSound.h"

// The due-call check's boxes and sound, in widgets. Its log lines and errors go where the
// window that owns it says.
class QtAlertUi : public wakeup::AlertUi {
public:
    using Sink = std::function<void(const std::string&)>;

    QtAlertUi(platform::Platform& platform, QObject* owner, Sink log, Sink error)
        : platform_(platform),
          sound_(new AlarmSound(owner)),
          log_(std::move(log)),
          error_(std::move(error)) {}
    void MsgAtencao(const std::string& pTexto, const std::string& pTitulo,
                    const std::function<void()>& onShown) override;
    void ShowError(const std::string& message) override;
    void PlayAlarm(const std::string& wavPath) override;
    void Log(const std::string& linha) override;

private:
    platform::Platform& platform_;
    AlarmSound* sound_;  // owned by `owner`; plays where the platform does not
    Sink log_;
    Sink error_;
};
