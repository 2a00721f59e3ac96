#include "wakeup/ui/QtAlertUi.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include "base/ui/CallBox.h"

namespace {

// How often a waiting box looks at the clock.
constexpr int kOlharMs = 1000;
// Names the boxes this opens, so they go with it.
const char* const kCaixaDeChamada = "caixaDeChamada";

// Runs `onShown` once the box's window is exposed, that is on screen; at the latest when the
// box is answered.
class WhenShown : public QObject {
public:
    WhenShown(QMessageBox& box, std::function<void()> onShown)
        : QObject(&box), box_(box), onShown_(std::move(onShown)) {
        box_.installEventFilter(this);
    }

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

    void Run() {
        if (done_) return;
        done_ = true;
        if (onShown_) onShown_();
    }

private:
    QMessageBox& box_;
    std::function<void()> onShown_;
    bool watching_ = false;
    bool done_ = false;
};

}  // namespace

QtAlertUi::QtAlertUi(platform::Platform& platform, QObject* owner, Hooks hooks)
    : platform_(platform),
      sound_(new AlarmSound(owner)),
      hooks_(std::move(hooks)),
      insistir_(new QTimer(owner)) {
    insistir_->setObjectName(QStringLiteral("tmInsistir"));
    insistir_->setInterval(kOlharMs);
    QObject::connect(insistir_, &QTimer::timeout, insistir_, [this] {
        if (hooks_.waiting) hooks_.waiting();
    });
}

QtAlertUi::~QtAlertUi() {
    for (QMessageBox* box : OpenCallBoxes())
        if (box->objectName() == QLatin1String(kCaixaDeChamada)) delete box;
}

// The call's box: the text as the check gives it, the room once more below in large type.
void QtAlertUi::AbrirAlerta(std::uint64_t id, const std::string& pTexto,
                            const std::string& pTitulo) {
    const QString titulo = QString::fromStdString(pTitulo);
    auto* box = new QMessageBox(QMessageBox::Warning, titulo, QString::fromStdString(pTexto),
                                QMessageBox::Ok);
    box->setObjectName(QLatin1String(kCaixaDeChamada));
    const QString prefixo = QStringLiteral("Despertar ");
    if (titulo.startsWith(prefixo) && titulo.size() > prefixo.size()) {
        box->setInformativeText(titulo.mid(prefixo.size()));
        if (auto* apto = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            QFont grande = apto->font();
            grande.setPointSizeF(grande.pointSizeF() * 1.6);
            grande.setBold(true);
            apto->setFont(grande);
        }
    }
    auto* shown = new WhenShown(*box, [this, id] {
        if (hooks_.shown) hooks_.shown(id);
    });
    if (abertos_++ == 0) {
        insistir_->start();
        if (hooks_.attention) hooks_.attention(true);
    }
    OpenCallBox(box, [this, id, shown] {
        shown->Run();
        if (hooks_.answered) hooks_.answered(id);
        if (--abertos_ > 0) return;
        insistir_->stop();
        if (hooks_.attention) hooks_.attention(false);
    });
}

void QtAlertUi::ShowError(const std::string& message) {
    if (hooks_.error) hooks_.error(message);
}

void QtAlertUi::PlayAlarm(const std::string& wavPath) {
    if (!platform_.playAlarm(wavPath)) sound_->PlayFourTimes(QString::fromStdString(wavPath));
}

void QtAlertUi::Log(const std::string& linha) {
    if (hooks_.log) hooks_.log(linha);
}
