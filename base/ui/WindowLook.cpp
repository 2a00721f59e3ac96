#include "base/ui/WindowLook.h"

#include <QDir>
#include <QFontDatabase>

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

int AddFontsFrom(const QString& folder) {
    int added = 0;
    const QDir dir(folder);
    for (const QString& file : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name))
        added += QFontDatabase::addApplicationFont(dir.filePath(file)) >= 0;
    return added;
}

void LoadWindowFont(const QString& folder) {
    // Asking the font database whether the system has Roboto would build it whole at every
    // start. The folder is shipped only where the system lacks the font (Windows); elsewhere it
    // is not there and nothing is done until a window asks for the font.
    AddFontsFrom(folder);
}
