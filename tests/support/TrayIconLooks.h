#pragma once
// What the tray icon shows, read from a screenshot of the virtual desk.
#include <QColor>
#include <QImage>
#include <QPoint>

// Whether the icon centred at `icon` is the attention icon (red).
inline bool AttentionIconAt(const QImage& screen, const QPoint& icon) {
    int red = 0;
    for (int y = icon.y() - 10; y <= icon.y() + 10; ++y)
        for (int x = icon.x() - 10; x <= icon.x() + 10; ++x) {
            const QColor c = screen.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 90 && c.blue() < 90;
        }
    return red > 10;
}
