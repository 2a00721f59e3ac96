/*
 * Draws the program's clock icon on demand through a QIcon engine, in calm colours for one icon
 * and alarm colours for the other. The QIcon takes the engine; Qt asks it for a pixmap at each
 * size it needs, and the pixmap is painted through DrawClock.
 */
#include "base/ui/AppIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace {

struct Colours {
    QColor rim, face, hands;
};
const Colours kCalm{QColor(20, 60, 110), QColor(235, 242, 250), QColor(20, 60, 110)};
const Colours kAlarm{QColor(140, 10, 10), QColor(210, 30, 30), QColor(255, 255, 255)};

// The clock face drawn in `rect`: hands at ten past two, the watchdog and the wake-up calls.
void DrawClock(QPainter& painter, const QRectF& rect, const Colours& colours) {
    // The shorter side sets every measure, so the face stays round and anchored at the top left in
    // a rect that is not square.
    const qreal size = std::min(rect.width(), rect.height());
    // Saved and restored so that the caller's painter gets back its own pen, brush and hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // At 16 pixels: margin 1, face 14 across, rim pen about 1.3 wide, of which half lies outside
    // the face and inside the margin.
    const qreal margin = size / 16.0;
    const QRectF face(rect.x() + margin, rect.y() + margin, size - 2 * margin, size - 2 * margin);
    painter.setPen(QPen(colours.rim, size / 12.0));
    painter.setBrush(colours.face);
    painter.drawEllipse(face);
    const QPointF centre = face.center();
    painter.setPen(QPen(colours.hands, size / 10.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, centre + QPointF(0, -face.height() * 0.34));
    painter.drawLine(centre, centre + QPointF(face.width() * 0.26, face.height() * 0.1));
    painter.restore();
}

// Drawn at the size asked for, when it is asked for: a start pays only for the tray's size.
class ClockIconEngine : public QIconEngine {
public:
    explicit ClockIconEngine(const Colours& colours) : colours_(colours) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        DrawClock(*painter, rect, colours_);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        // Without this fill, a new pixmap's contents around the circle are undefined.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
    }
    QIconEngine* clone() const override { return new ClockIconEngine(colours_); }
    QString key() const override { return QStringLiteral("tresmon-clock"); }

private:
    Colours colours_;
};

}  // namespace

QIcon AppIcon() {
    return QIcon(new ClockIconEngine(kCalm));
}

QIcon AttentionIcon() {
    return QIcon(new ClockIconEngine(kAlarm));
}
