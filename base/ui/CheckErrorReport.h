#pragma once

#include <QMessageBox>
#include <QPointer>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "base/ui/ErrorBox.h"

// Errors of a check that runs on a timer. The first shows in the error box, which blocks
// nothing; while that box is open, the check keeps running and another failure goes to the log
// pane instead, once for each text, so boxes never pile up.
class CheckErrorReport {
public:
    explicit CheckErrorReport(std::function<void(const std::string&)> log);
    // The box still open goes with it.
    ~CheckErrorReport();
    CheckErrorReport(const CheckErrorReport&) = delete;
    CheckErrorReport& operator=(const CheckErrorReport&) = delete;

    void Show(const std::string& message);

    // Runs the check's body, reporting what it throws.
    template <class Body>
    void Run(Body&& body) {
        RunReporting(std::forward<Body>(body), [this](const std::string& m) { Show(m); });
    }

private:
    std::function<void(const std::string&)> log_;
    QPointer<QMessageBox> box_;     // the open box
    std::set<std::string> logged_;  // texts already logged while the box is open
};
