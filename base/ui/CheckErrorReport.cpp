#include "base/ui/CheckErrorReport.h"

#include <utility>

#include "base/ScopeExit.h"
#include "base/ui/ErrorBox.h"

CheckErrorReport::CheckErrorReport(std::function<void(const std::string&)> log)
    : log_(std::move(log)) {}

void CheckErrorReport::Show(const std::string& message) {
    if (boxOpen_) {
        if (logged_.insert(message).second) log_("Erro (aviso anterior ainda aberto): " + message);
        return;
    }
    boxOpen_ = true;
    logged_.clear();
    const ScopeExit closed([this] { boxOpen_ = false; });
    ShowErrorBox(message);
}
