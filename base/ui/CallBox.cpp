#include "base/ui/CallBox.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>

namespace {

// How long a new box takes no key: a key typed for another window as the box opened (Enter
// in the editor) must not close a call nobody read.
constexpr qint64 kNoKeysMs = 1000;

// Refuses the box's close events (its button hides it without one), and the keys that come
// too early or from a key held since before.
class CallBoxGuard : public QObject {
public:
    explicit CallBoxGuard(QMessageBox& box) : QObject(&box), box_(box) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
                if (watched == &box_ && !shown_.isValid()) shown_.start();
                break;
            case QEvent::Close:
                if (watched == &box_) {
                    event->ignore();
                    return true;
                }
                break;
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut: {
                // A key held down since before the box came repeats: never an answer.
                const auto* key = dynamic_cast<QKeyEvent*>(event);
                const bool early = !shown_.isValid() || shown_.elapsed() < kNoKeysMs;
                if (early || (key != nullptr && key->isAutoRepeat())) {
                    event->accept();
                    return true;
                }
                break;
            }
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMessageBox& box_;
    QElapsedTimer shown_;
};

}  // namespace

void MakeCallBox(QMessageBox& box) {
    box.setWindowFlags((box.windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowStaysOnTopHint) &
                       ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
    auto* guard = new CallBoxGuard(box);
    box.installEventFilter(guard);
    // Keys go to the focused button, or to the box.
    for (QAbstractButton* button : box.findChildren<QAbstractButton*>())
        button->installEventFilter(guard);
}
