#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

// A display of its own (Xvfb) with a notification area (trayer), driven with xdotool as a
// person drives a desktop. No window manager runs: the stacking order is exactly what the
// program asks for.
class VirtualDesk {
public:
    // OwnDesktop: no trayer, as a desktop of its own (Wine's) brings its notification area.
    enum class NotificationArea { Trayer, OwnDesktop };

    struct Window {
        unsigned long id = 0;
        QString name;
        QRect geometry;
        bool menu = false;  // a popup: placed by the program itself, not by a window manager
    };

    explicit VirtualDesk(NotificationArea area = NotificationArea::Trayer);
    ~VirtualDesk();
    VirtualDesk(const VirtualDesk&) = delete;
    VirtualDesk& operator=(const VirtualDesk&) = delete;

    // Empty once the display and the notification area are up; otherwise what went wrong.
    const QString& error() const { return error_; }
    // For a program on this desk: its display, an XDG_RUNTIME_DIR of this desk's own, and the
    // X11 platform.
    QProcessEnvironment environment() const;

    // The mapped top-level windows, topmost first; tooltips left out.
    QList<Window> windows() const;
    // The mapped tooltips and notifications (windows of the tooltip type), topmost first.
    QList<Window> tooltips() const;
    // The mapped windows inside the window `parent` (a nested desktop's), topmost first.
    QList<Window> windowsIn(unsigned long parent) const;
    // Every window of the process `pid`, mapped or not, nested ones (a docked icon) included.
    QList<unsigned long> windowsOf(qint64 pid) const;
    // The topmost mapped window titled exactly `name`.
    std::optional<Window> window(const QString& name) const;
    int count(const QString& name) const;
    // Whether the window asks to stay above others (_NET_WM_STATE_ABOVE).
    bool alwaysOnTop(const Window& w) const;
    // Centre of the first icon docked in the notification area.
    std::optional<QPoint> trayIcon() const;

    void click(QPoint at) const;
    void rightClick(QPoint at) const;
    void moveMouse(QPoint to) const;
    void doubleClick(QPoint at) const;
    void key(const QString& keysym) const;
    // A key pressed and held (the X server repeats it) until keyUp().
    void keyDown(const QString& keysym) const;
    void keyUp(const QString& keysym) const;
    void type(const QString& text) const;
    void focus(const Window& w) const;
    // What a window's title-bar close button sends: a WM_DELETE_WINDOW request.
    void close(const Window& w) const;
    // The whole screen as it is now.
    QImage screenshot() const;
    // Centre of a message box's button, `box` its place on the screen: in its lower right part,
    // the one place where something differs from the box's background (its text, icon and room
    // lie above and to the left). Nothing when no button shows there.
    std::optional<QPoint> boxButton(const QRect& box) const;
    // Holds the display for this desk alone (a server grab), so no window of another client
    // reaches the screen until it is let go; what this desk asks is still answered.
    void holdTheScreen(bool hold) const;

private:
    bool xdotool(const QStringList& args) const;
    // xdotool's words for moving the pointer to `at`.
    QStringList moveTo(QPoint at) const;

    mutable QElapsedTimer lastClick_;
    mutable QPoint pointer_{-1, -1};  // where the pointer was last moved
    QString error_;
    QString display_;
    QTemporaryDir runtime_;
    QProcess xvfb_;
    QProcess trayer_;
    struct X;
    std::unique_ptr<X> x_;
};
