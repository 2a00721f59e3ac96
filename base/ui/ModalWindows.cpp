/*
 * Keeps the chain's root in a QPointer that nulls itself when that window is destroyed, and
 * parents each unparented dialog over the active modal widget, else that root.
 */
#include "base/ui/ModalWindows.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace {

QPointer<QWidget>& Root() {
    static QPointer<QWidget> root;
    return root;
}

}  // namespace

void SetModalRoot(QWidget* root) {
    Root() = root;
}

QWidget* ModalParent() {
    if (QWidget* top = QApplication::activeModalWidget()) return top;
    return Root().data();
}

int ExecModal(QDialog& dialog) {
    if (dialog.parentWidget() == nullptr) {
        // setParent drops the window flags unless they are passed again.
        const Qt::WindowFlags flags = dialog.windowFlags();
        dialog.setParent(ModalParent(), flags);
    }
    dialog.setWindowModality(Qt::WindowModal);
    // exec runs a local event loop until the dialog closes and returns its result code.
    return dialog.exec();
}
