#include "wakeup/ui/QtAlertUi.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "base/ui/CallBox.h"
#include "base/ui/ModalWindows.h"

namespace {

// How far each further box opens from the one before: its title bar stays readable.
constexpr int kCascata = 32;
// How often a waiting box looks at the clock.
constexpr int kOlharMs = 1000;

QList<QPointer<QMessageBox>>& OpenAlerts() {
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

// Runs `onShown` once the box's window is exposed, that is on screen; at the latest when the
// box closes.
class WhenShown : public QObject {
public:
    WhenShown(QMessageBox& box, const std::function<void()>& onShown)
        : box_(box), onShown_(onShown) {
        box_.installEventFilter(this);
    }
    ~WhenShown() override { Run(); }
    WhenShown(const WhenShown&) = delete;
    WhenShown& operator=(const WhenShown&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &box_ && event->type() == QEvent::Show && box_.windowHandle() &&
            !watching_) {
            box_.windowHandle()->installEventFilter(this);
            watching_ = true;
        } else if (event->type() == QEvent::Expose && watched == box_.windowHandle() &&
                   box_.windowHandle()->isExposed()) {
            // Left to the loop: the box is painted before anything slow runs.
            QTimer::singleShot(0, this, [this] { Run(); });
        }
        return false;
    }

private:
    void Run() {
        if (done_) return;
        done_ = true;
        if (onShown_) onShown_();
    }

    QMessageBox& box_;
    const std::function<void()>& onShown_;
    bool watching_ = false;
    bool done_ = false;
};

}  // namespace

// The call's box: the text as the check gives it, the room once more below in large type; it
// opens cascaded over the unanswered ones, stays above other programs' windows, closes only by
// its button and asks for the desk's attention (a flashing taskbar button on Windows).
void QtAlertUi::MsgAtencao(const std::string& pTexto, const std::string& pTitulo,
                           const std::function<void()>& onShown,
                           const std::function<void()>& whileOpen) {
    const QString titulo = QString::fromStdString(pTitulo);
    QMessageBox box(QMessageBox::Warning, titulo, QString::fromStdString(pTexto), QMessageBox::Ok);
    MakeCallBox(box);
    const QString prefixo = QStringLiteral("Despertar ");
    if (titulo.startsWith(prefixo) && titulo.size() > prefixo.size()) {
        box.setInformativeText(titulo.mid(prefixo.size()));
        if (auto* apto = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            QFont grande = apto->font();
            grande.setPointSizeF(grande.pointSizeF() * 1.6);
            grande.setBold(true);
            apto->setFont(grande);
        }
    }
    auto& open = OpenAlerts();
    open.removeAll(nullptr);
    if (!open.isEmpty()) {
        box.adjustSize();
        box.move(NextPlace(*open.last(), box.sizeHint()));  // Qt then leaves the place alone
    }
    open.append(&box);
    if (open.size() == 1 && attention_) attention_(true);
    // The taskbar button flashes until the box is answered.
    QTimer::singleShot(0, &box, [&box] { QApplication::alert(&box, 0); });
    auto* waiting = new QTimer(&box);
    waiting->setObjectName(QStringLiteral("tmInsistir"));
    waiting->setInterval(kOlharMs);
    QObject::connect(waiting, &QTimer::timeout, &box, [&whileOpen] {
        if (whileOpen) whileOpen();
    });
    waiting->start();
    {
        WhenShown shown(box, onShown);
        ExecModal(box);
    }
    waiting->stop();
    open.removeAll(&box);
    open.removeAll(nullptr);
    if (open.isEmpty() && attention_) attention_(false);
}

void QtAlertUi::ShowError(const std::string& message) {
    error_(message);
}

void QtAlertUi::PlayAlarm(const std::string& wavPath) {
    if (!platform_.playAlarm(wavPath)) sound_->PlayFourTimes(QString::fromStdString(wavPath));
}

void QtAlertUi::Log(const std::string& linha) {
    log_(linha);
}
