#include "base/ui/CheckErrorReport.h"

#include <utility>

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
    struct Closed {
        bool& open;
        ~Closed() { open = false; }
    } closed{boxOpen_};
    ShowErrorBox(message);
}
