#include "base/ui/CallBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <map>
#include <utility>

namespace {

// How long a new box takes no key: a key typed for another window as the box opened (Enter
// in the editor) must not close a call nobody read.
constexpr qint64 kNoKeysMs = 1000;
// A key that answers is a tap: pressed and let go within this, by the window system's clock.
constexpr unsigned long kTapMs = 600;
// A key held down repeats: the window system may send each repeat as a release and a press at
// once. A release followed by a press of the same key within this was no letting go; a tap is
// acted on only once this has passed with no such press.
constexpr unsigned long kRepeatGapMs = 150;
constexpr int kConfirmMs = 400;
// How far each further box opens from the one before: its title bar stays readable.
constexpr int kCascata = 32;

bool AnswerKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space ||
           key == Qt::Key_Select || key == Qt::Key_Escape;
}

// Refuses the box's close events (its button hides it without one), the keys of its first
// second, and keys held down: a key that answers the box acts once it was let go after a
// fresh tap.
class CallBoxGuard : public QObject {
public:
    explicit CallBoxGuard(QMessageBox& box) : QObject(&box), box_(box) {
        confirm_.setSingleShot(true);
        confirm_.setInterval(kConfirmMs);
        connect(&confirm_, &QTimer::timeout, this, [this] { Answer(); });
    }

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
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
                if (Early()) {
                    event->accept();
                    return true;
                }
                break;
            case QEvent::MouseButtonPress:
                // A click anywhere on a box that others cover brings it forward, to be read and
                // answered, with or without a window manager to do it.
                box_.raise();
                box_.activateWindow();
                break;
            case QEvent::KeyPress:
                return Pressed(static_cast<QKeyEvent*>(event));
            case QEvent::KeyRelease:
                return Released(static_cast<QKeyEvent*>(event));
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct KeyState {
        bool down = false;
        unsigned long pressedAt = 0;   // the first press of this holding
        unsigned long releasedAt = 0;  // the last release
        bool seenReleased = false;
        bool fresh = false;  // this holding began after the first second, from the key up
    };

    bool Early() const { return !shown_.isValid() || shown_.elapsed() < kNoKeysMs; }

    bool Pressed(QKeyEvent* key) {
        if (!AnswerKey(key->key())) {
            if (!Early()) return false;  // Tab, an access key: as the box would take them
            key->accept();
            return true;
        }
        key->accept();
        KeyState& k = keys_[key->key()];
        const bool repeat = key->isAutoRepeat() || k.down ||
                            (k.seenReleased && key->timestamp() - k.releasedAt < kRepeatGapMs);
        if (repeat) {
            // Not let go after all: no answer from this holding.
            if (pending_ == key->key()) {
                confirm_.stop();
                pending_ = 0;
            }
            k.fresh = false;
        } else {
            k.pressedAt = key->timestamp();
            k.fresh = !Early();
        }
        k.down = true;
        return true;
    }

    bool Released(QKeyEvent* key) {
        if (!AnswerKey(key->key())) return Early();
        key->accept();
        KeyState& k = keys_[key->key()];
        const bool tapped =
            k.down && k.fresh && !key->isAutoRepeat() && key->timestamp() - k.pressedAt <= kTapMs;
        k.down = false;
        k.seenReleased = true;
        k.releasedAt = key->timestamp();
        if (tapped) {
            pending_ = key->key();
            confirm_.start();
        }
        return true;
    }

    // What the key does on a box: its focused button, or its default one; Esc its escape.
    void Answer() {
        const int key = std::exchange(pending_, 0);
        QAbstractButton* button = key == Qt::Key_Escape ? box_.escapeButton() : nullptr;
        if (button == nullptr) button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (button == nullptr || button->window() != &box_) button = box_.defaultButton();
        if (button == nullptr && !box_.buttons().isEmpty()) button = box_.buttons().first();
        if (button != nullptr) button->click();
    }

    QMessageBox& box_;
    QElapsedTimer shown_;
    std::map<int, KeyState> keys_;
    QTimer confirm_;
    int pending_ = 0;  // a tapped key waiting to be sure it was let go
};

QList<QPointer<QMessageBox>>& Open() {
    static QList<QPointer<QMessageBox>> open;
    return open;
}

// Where a box opens when others are open: below and right of the newest, back at the top left
// of the screen's free area once the next would leave it.
QPoint NextPlace(const QMessageBox& newest, const QSize& size) {
    QPoint place = newest.pos() + QPoint(kCascata, kCascata);
    if (const QScreen* screen = newest.screen()) {
        const QRect free = screen->availableGeometry();
        if (!free.contains(QRect(place, size))) place = free.topLeft() + QPoint(kCascata, kCascata);
    }
    return place;
}

// Another window of the program comes up (an editor, a question) while call boxes wait: they
// are raised over it again. Windows keeps topmost windows above by itself and a window manager
// does it for X11; without one nothing would, and the box that rings could end up under the
// editor. A raise neither moves nor activates anything.
class KeepOnTop : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        const auto* window = static_cast<QWidget*>(watched);
        const Qt::WindowType type = window->windowType();
        if (!window->isWindow() || type == Qt::Popup || type == Qt::ToolTip ||
            Open().contains(qobject_cast<QMessageBox*>(watched)) || Open().isEmpty())
            return false;
        QTimer::singleShot(0, this, [] {
            for (const QPointer<QMessageBox>& box : Open())
                if (box) box->raise();
        });
        return false;
    }
};

void KeepCallBoxesOnTop() {
    static KeepOnTop* keeper = nullptr;
    if (keeper != nullptr) return;
    keeper = new KeepOnTop;
    keeper->setParent(qApp);
    qApp->installEventFilter(keeper);
}

}  // namespace

void MakeCallBox(QMessageBox& box) {
    box.setWindowFlags((box.windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowStaysOnTopHint) &
                       ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
    auto* guard = new CallBoxGuard(box);
    box.installEventFilter(guard);
    // Keys go to the focused button, or to the box; a click to whatever lies under it.
    for (QWidget* part : box.findChildren<QWidget*>()) part->installEventFilter(guard);
}

QList<QMessageBox*> OpenCallBoxes() {
    QList<QMessageBox*> boxes;
    for (const QPointer<QMessageBox>& box : Open())
        if (box) boxes.append(box.data());
    return boxes;
}

void OpenCallBox(QMessageBox* box, std::function<void()> answered) {
    // A message box is made application-modal. First: setting the modality makes Qt work the
    // window's flags out afresh.
    box->setWindowModality(Qt::NonModal);
    MakeCallBox(*box);
    const QList<QMessageBox*> open = OpenCallBoxes();
    if (!open.isEmpty()) {
        box->adjustSize();
        box->move(NextPlace(*open.last(), box->sizeHint()));  // Qt then leaves the place alone
    }
    Open().removeAll(nullptr);
    Open().append(box);
    KeepCallBoxesOnTop();
    QObject::connect(box, &QDialog::finished, box, [box, answered = std::move(answered)] {
        Open().removeAll(box);
        if (answered) answered();
        box->deleteLater();
    });
    box->show();
    // It takes the keyboard as it opens, as a box does: a key meant for another window then
    // meets its first second, when it takes none.
    box->raise();
    box->activateWindow();
    // The taskbar button flashes until the box is answered.
    QTimer::singleShot(0, box, [box] { QApplication::alert(box, 0); });
}
