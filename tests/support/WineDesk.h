#pragma once

#include <QList>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

#include "support/VirtualDesk.h"

// Wine's own Windows desktop, with its taskbar and notification area, on a virtual display:
// a Wine prefix of its own (a copy of a prepared one whose programs open on that desktop) and
// a look at its windows through a small Windows program that lists them.
class WineDesk {
public:
    struct Window {
        QString className;
        QString title;
        QRect geometry;        // on the display
        bool topmost = false;  // WS_EX_TOPMOST: above other programs' windows
        QStringList texts;     // of its visible controls (native ones: Qt draws its own)
    };

    // `preparedPrefix`: a prefix made by wine_prefix.sh; `lister`: the window-listing program.
    WineDesk(const VirtualDesk& display, const QString& preparedPrefix, const QString& lister);
    ~WineDesk();
    WineDesk(const WineDesk&) = delete;
    WineDesk& operator=(const WineDesk&) = delete;

    // Empty once the prefix is ready; otherwise what went wrong.
    const QString& error() const { return error_; }
    // For a Windows program on this desk: the display's, with this prefix.
    QProcessEnvironment environment() const;
    // The prefix's folder; its C: drive is drive_c inside it.
    QString prefix() const { return prefix_.filePath("prefix"); }
    static QString wine() { return QStringLiteral("/usr/lib/wine/wine64"); }

    // The visible top-level windows, topmost first; the taskbar and tooltips left out.
    QList<Window> windows() const;
    std::optional<Window> window(const QString& title) const;
    int count(const QString& title) const;
    // Wine's desktop on the display, taskbar included; nothing before it is up.
    std::optional<QRect> screen() const;
    // Sets the desktop's resolution (dots per inch, 96 by default) for the programs started
    // after; false when the registry could not be written.
    bool setDpi(int dpi) const;
    // The taskbar's buttons on the display: the start button, then one per window that has a
    // button (Wine draws their titles itself, so only their places can be told).
    QList<QRect> taskbarButtons() const;
    // Centre of the notification area's `index`-th icon from the right, when one is drawn there.
    std::optional<QPoint> trayIcon(int index = 0) const;
    // Gives the keyboard to a window, as a click on it would; false when it is gone. Wine's
    // desktop, with no X window manager, leaves the X keyboard focus on its own taskbar after a
    // click in the notification area, where Windows gives the keys to the menu or box that the
    // click opened.
    bool keyboardTo(const Window& window) const;
    // Sends WM_CLOSE, as another program would, to the windows titled `title`; returns once
    // they have handled it, false when none was there.
    bool closeFromOutside(const QString& title) const;

private:
    struct Listing {
        QList<Window> windows;
        QRect taskbar;
        QList<QRect> taskbarButtons;
    };
    Listing list() const;
    std::optional<VirtualDesk::Window> desktop() const;

    const VirtualDesk& display_;
    QString lister_;
    QString error_;
    QTemporaryDir prefix_;
};
