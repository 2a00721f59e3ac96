#include "base/ui/WindowLook.h"

QFont Roboto(int pixels, bool bold) {
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

Qt::WindowFlags FixedWindowFlags(Qt::WindowType kind) {
    return kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
}
