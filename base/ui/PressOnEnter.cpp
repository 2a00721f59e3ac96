/*
 * Gives a button an event filter that the button owns, so the filter is freed with it, and turns
 * an unmodified Return or keypad Enter into a click.
 */
#include "base/ui/PressOnEnter.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

class EnterPresses : public QObject {
public:
    explicit EnterPresses(QPushButton* button) : QObject(button), button_(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != button_ || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Any modifier besides the keypad flag, such as Shift or Ctrl, lets the key pass
        // untouched.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            key->modifiers() & ~Qt::KeypadModifier)
            return false;
        button_->click();
        return true;
    }

private:
    QPushButton* button_;
};

}  // namespace

void PressOnEnter(QPushButton* button) {
    button->installEventFilter(new EnterPresses(button));
}
