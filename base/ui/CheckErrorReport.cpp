/*
 * Shows one error box at a time; box_ becomes null once that box is destroyed, and only then does
 * a new box open.
 */
#include "base/ui/CheckErrorReport.h"

#include <utility>

#include "base/ui/ErrorBox.h"

CheckErrorReport::CheckErrorReport(std::function<void(const std::string&)> log)
    : log_(std::move(log)) {}

CheckErrorReport::~CheckErrorReport() {
    delete box_.data();
}

void CheckErrorReport::Show(const std::string& message) {
    if (box_) {
        if (logged_.insert(message).second) log_("Erro (aviso anterior ainda aberto): " + message);
        return;
    }
    // Texts logged under the previous box may be logged again.
    logged_.clear();
    box_ = OpenErrorBox(message, {});
}
