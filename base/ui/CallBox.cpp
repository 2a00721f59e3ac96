#include "base/ui/CallBox.h"

#include <QEvent>
#include <QMessageBox>

namespace {

// Refuses the box's close events; its button hides it without one.
class RefuseClose : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close) return QObject::eventFilter(watched, event);
        event->ignore();
        return true;
    }
};

}  // namespace

void MakeCallBox(QMessageBox& box) {
    box.setWindowFlags((box.windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowStaysOnTopHint) &
                       ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
    box.installEventFilter(new RefuseClose(&box));
}
