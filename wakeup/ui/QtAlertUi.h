#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>

#include "wakeup/DueCallCheck.h"
#include "wakeup/ui/AlarmSound.h"

class QTimer;

// The due-call check's boxes and sound, in widgets. Each call's box is a window of its own,
// opened beside the others and answered on its own; what becomes of it, and the desk's
// attention, go where the window that owns this says.
class QtAlertUi : public wakeup::AlertUi {
public:
    using Sink = std::function<void(const std::string&)>;
    using Call = std::function<void(std::uint64_t)>;

    struct Hooks {
        Sink log;
        Sink error;
        // True as the first call's box opens, false once no call's box waits.
        std::function<void(bool)> attention;
        Call shown;     // the call's box is on screen
        Call answered;  // the call's box was answered
        // About every second while any call's box waits.
        std::function<void()> waiting;
    };

    QtAlertUi(platform::Platform& platform, QObject* owner, Hooks hooks);
    // The boxes still open go with it.
    ~QtAlertUi() override;
    QtAlertUi(const QtAlertUi&) = delete;
    QtAlertUi& operator=(const QtAlertUi&) = delete;

    void AbrirAlerta(std::uint64_t id, const std::string& pTexto,
                     const std::string& pTitulo) override;
    void ShowError(const std::string& message) override;
    void PlayAlarm(const std::string& wavPath) override;
    void Log(const std::string& linha) override;

private:
    platform::Platform& platform_;
    AlarmSound* sound_;  // owned by `owner`; plays where the platform does not
    Hooks hooks_;
    QTimer* insistir_;  // owned by `owner`; runs while a call's box waits
    int abertos_ = 0;   // call boxes waiting
};
