/*
 * Starts a private Xvfb server on a free display. Unless the caller asks for the desktop's own
 * notification area, it also starts a trayer panel and waits for trayer to own the system-tray
 * selection. The destructor closes the Xlib connection and then ends both processes. Tests reach
 * the desk in two ways: through the Xlib connection in the private X struct, to list viewable
 * windows, find the docked tray icon, read window state and take screenshots; and through xdotool
 * processes, which get the same environment() as the program under test, for pointer and keyboard
 * input. Start-up failures are left in error_ rather than thrown, and most queries return empty
 * when there is no display.
 */
#include "support/VirtualDesk.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileDevice>
#include <QTest>

// Xlib's macros clash with Qt's names: it stays in this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Keeps Xlib types out of the header; its destructor closes the display connection if one was
// opened.
struct VirtualDesk::X {
    Display* display = nullptr;
    ~X() {
        if (display) XCloseDisplay(display);
    }
};

namespace {

// WM_NAME is read first, then a UTF-8 _NET_WM_NAME overrides it. Up to 1024 32-bit units (4096
// bytes) are read, and a window with neither property yields an empty string.
QString WindowName(Display* d, ::Window w) {
    char* name = nullptr;
    QString result;
    if (XFetchName(d, w, &name) && name) result = QString::fromUtf8(name);
    if (name) XFree(name);
    // Qt writes the UTF-8 title to _NET_WM_NAME; WM_NAME may hold a Latin-1 fallback.
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &items, &after,
                           &data) == Success &&
        data) {
        // For the usual 8-bit UTF8_STRING property, items is the byte length; a property of
        // another type leaves the WM_NAME result in place.
        if (type == utf8) result = QString::fromUtf8(reinterpret_cast<char*>(data), int(items));
        XFree(data);
    }
    return result;
}

// Only the first atom of _NET_WM_WINDOW_TYPE is read, and 0 comes back when the window has none;
// callers compare it with one type at a time.
Atom WindowType(Display* d, ::Window w) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    Atom result = 0L;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), 0, 1, False, XA_ATOM,
                           &type, &format, &items, &after, &data) == Success &&
        data) {
        if (items > 0) result = *reinterpret_cast<Atom*>(data);
        XFree(data);
    }
    return result;
}

// On failure, for example when the window has gone, the list is empty.
QList<::Window> Children(Display* d, ::Window w) {
    ::Window root, parent;
    ::Window* children = nullptr;
    unsigned int n = 0;
    QList<::Window> list;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n; ++i) list.append(children[i]);  // bottom first
        if (children) XFree(children);
    }
    return list;
}

// The process a window says it belongs to (_NET_WM_PID); 0 when it says nothing.
qint64 WindowPid(Display* d, ::Window w) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    qint64 pid = 0;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &items, &after, &data) == Success &&
        data) {
        // Xlib returns format-32 data as an array of long whatever the size of long, hence the
        // unsigned long read.
        if (items > 0 && format == 32) pid = qint64(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

// Walks the whole tree depth first, so windows of pid are found under window-manager frames too.
// found is appended to, never cleared.
void CollectWindowsOf(Display* d, ::Window parent, qint64 pid, QList<unsigned long>& found) {
    for (::Window w : Children(d, parent)) {
        if (WindowPid(d, w) == pid) found.append(w);
        CollectWindowsOf(d, w, pid, found);
    }
}

// A window may go between two requests about it; that is no reason to end the test.
int IgnoreXErrors(Display*, XErrorEvent*) {
    // Installed process-wide by the constructor. Returning 0 lets Xlib carry on after errors such
    // as BadWindow, so calls here see failure results instead of the test process exiting through
    // Xlib's default handler.
    return 0;
}

}  // namespace

VirtualDesk::VirtualDesk(NotificationArea area) : x_(std::make_unique<X>()) {
    XSetErrorHandler(IgnoreXErrors);
    if (!runtime_.isValid()) {
        error_ = "no temporary folder";
        return;
    }
    // environment() hands this folder to programs as XDG_RUNTIME_DIR, and Qt expects owner-only
    // permissions on it.
    QFile::setPermissions(runtime_.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A free display number: Xvfb refuses one in use, then the next is tried.
    for (int n = 200 + int(QCoreApplication::applicationPid() % 400), tries = 0; tries < 40;
         ++n, ++tries) {
        // The first number is spread by process id so parallel test processes start apart: pid
        // 1234 starts at 200 + 1234 % 400 = 234, and up to 40 numbers are tried. A number whose
        // lock file exists is skipped without starting Xvfb.
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) continue;
        display_ = QStringLiteral(":%1").arg(n);
        xvfb_.setProgram("Xvfb");
        xvfb_.setArguments({display_, "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
        xvfb_.setStandardErrorFile(QProcess::nullDevice());
        xvfb_.start();
        // Failing to launch Xvfb at all ends the search at once, unlike a refused display number.
        if (!xvfb_.waitForStarted(5000)) {
            error_ = "Xvfb does not start";
            return;
        }
        QElapsedTimer clock;
        clock.start();
        // Retries every 50 ms for up to 10 s; if Xvfb exits, the wait ends early with no display.
        while (clock.elapsed() < 10000 && xvfb_.state() == QProcess::Running &&
               !(x_->display = XOpenDisplay(display_.toLocal8Bit().constData())))
            QTest::qWait(50);
        if (x_->display) break;
        // Gives this attempt's Xvfb up to 2 s to finish before the same QProcess is used for the
        // next number.
        xvfb_.waitForFinished(2000);
    }
    if (!x_->display) {
        error_ = "no display";
        return;
    }
    // With OwnDesktop no trayer runs, and error_ stays empty.
    if (area == NotificationArea::OwnDesktop) return;
    // trayer gets the same environment as the program under test, so it connects to this display.
    trayer_.setProcessEnvironment(environment());
    trayer_.setProgram("trayer");
    trayer_.setArguments({"--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                          "32", "--SetDockType", "false", "--transparent", "false"});
    trayer_.setStandardErrorFile(QProcess::nullDevice());
    trayer_.setStandardOutputFile(QProcess::nullDevice());
    trayer_.start();
    // The notification area is there once its selection has an owner.
    const Atom selection = XInternAtom(x_->display, "_NET_SYSTEM_TRAY_S0", False);
    QElapsedTimer clock;
    clock.start();
    // XGetSelectionOwner gives None (0) while nobody owns the tray selection. After 10 s without
    // an owner the desk stays up, with error_ set.
    while (XGetSelectionOwner(x_->display, selection) == 0L && clock.elapsed() < 10000)
        QTest::qWait(50);
    if (XGetSelectionOwner(x_->display, selection) == 0L) error_ = "trayer does not start";
}

VirtualDesk::~VirtualDesk() {
    // The connection closes while the server it talks to is still running.
    x_.reset();
    // trayer ends before Xvfb so it is not left without its display. Each process gets 3 s after
    // SIGTERM, then a kill and 3 s more.
    for (QProcess* p : {&trayer_, &xvfb_}) {
        if (p->state() == QProcess::NotRunning) continue;
        p->terminate();
        if (!p->waitForFinished(3000)) {
            p->kill();
            p->waitForFinished(3000);
        }
    }
}

// Starts from the test's own environment and changes only display-related values, so every program
// started with it, xdotool included, uses this desk.
QProcessEnvironment VirtualDesk::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.insert("QT_QPA_PLATFORM", "xcb");
    // No session bus: the icon docks through the XEmbed notification area, as trayer offers.
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.remove("WAYLAND_DISPLAY");
    return env;
}

QList<VirtualDesk::Window> VirtualDesk::windows() const {
    return x_->display ? windowsIn(DefaultRootWindow(x_->display)) : QList<Window>();
}

QList<VirtualDesk::Window> VirtualDesk::windowsIn(unsigned long parent) const {
    QList<Window> list;
    Display* d = x_->display;
    if (!d) return list;
    const Atom tooltip = XInternAtom(d, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    const QList<::Window> children = Children(d, parent);
    // Children are walked in reverse, so the top-most window comes first. Only viewable windows
    // that are not tooltips are kept.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, *it, &a) || a.map_state != IsViewable) continue;
        const Atom type = WindowType(d, *it);
        if (type == tooltip) continue;
        // The rectangle is relative to the parent; for children of the root that is screen
        // coordinates.
        list.append({*it, WindowName(d, *it), QRect(a.x, a.y, a.width, a.height),
                     a.override_redirect == True});
    }
    return list;
}

// Same walk as windowsIn over the root's children, but only tooltip-type windows are kept.
QList<VirtualDesk::Window> VirtualDesk::tooltips() const {
    QList<Window> list;
    Display* d = x_->display;
    if (!d) return list;
    const Atom tooltip = XInternAtom(d, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    const QList<::Window> children = Children(d, DefaultRootWindow(d));
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, *it, &a) || a.map_state != IsViewable) continue;
        if (WindowType(d, *it) != tooltip) continue;
        list.append({*it, WindowName(d, *it), QRect(a.x, a.y, a.width, a.height),
                     a.override_redirect == True});
    }
    return list;
}

QList<unsigned long> VirtualDesk::windowsOf(qint64 pid) const {
    QList<unsigned long> found;
    if (x_->display) CollectWindowsOf(x_->display, DefaultRootWindow(x_->display), pid, found);
    return found;
}

// Returns the top-most viewable window with exactly this title.
std::optional<VirtualDesk::Window> VirtualDesk::window(const QString& name) const {
    for (const Window& w : windows())
        if (w.name == name) return w;
    return std::nullopt;
}

// Counts every viewable non-tooltip window with exactly this title; the count is zero without a
// display.
int VirtualDesk::count(const QString& name) const {
    int n = 0;
    for (const Window& w : windows()) n += w.name == name;
    return n;
}

// Reads up to 64 atoms of _NET_WM_STATE and reports whether _NET_WM_STATE_ABOVE is among them; a
// window without the property reads as not on top.
bool VirtualDesk::alwaysOnTop(const Window& w) const {
    Display* d = x_->display;
    if (!d) return false;
    const Atom above = XInternAtom(d, "_NET_WM_STATE_ABOVE", False);
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(d, w.id, XInternAtom(d, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                           &type, &format, &items, &after, &data) == Success &&
        data) {
        const auto* atoms = reinterpret_cast<Atom*>(data);
        for (unsigned long i = 0; i < items; ++i) found = found || atoms[i] == above;
        XFree(data);
    }
    return found;
}

// Looks under each top-level window titled "panel" for the first socket holding a viewable child,
// and returns that child's centre in root coordinates. For example, a 22x22 icon whose origin maps
// to (1200, 5) gives (1211, 16).
std::optional<QPoint> VirtualDesk::trayIcon() const {
    Display* d = x_->display;
    if (!d) return std::nullopt;
    for (const Window& panel : windows()) {
        if (panel.name != "panel") continue;
        // trayer: panel → socket → the docked icon's own window.
        for (::Window socket : Children(d, panel.id)) {
            const QList<::Window> icons = Children(d, socket);
            if (icons.isEmpty()) continue;
            XWindowAttributes a;
            XGetWindowAttributes(d, icons.first(), &a);
            if (a.map_state != IsViewable) continue;
            int x = 0, y = 0;
            ::Window child;
            XTranslateCoordinates(d, icons.first(), DefaultRootWindow(d), a.width / 2, a.height / 2,
                                  &x, &y, &child);
            return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// Runs xdotool against this desk and waits up to 10 s; the result is true only if it finished in
// time with exit code 0.
bool VirtualDesk::xdotool(const QStringList& args) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start("xdotool", args);
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

// pointer_ remembers the last target, so a repeated move to the same point goes without --sync.
QStringList VirtualDesk::moveTo(QPoint at) const {
    // --sync waits for the pointer to move, which it never does when it is there already.
    QStringList args{"mousemove"};
    if (at != pointer_) args << "--sync";
    pointer_ = at;
    return args << QString::number(at.x()) << QString::number(at.y());
}

void VirtualDesk::click(QPoint at) const {
    // The move and the click run in one xdotool call, for example "mousemove --sync 100 200 click
    // 1".
    xdotool(moveTo(at) << "click"
                       << "1");
}

void VirtualDesk::rightClick(QPoint at) const {
    // Two presses closer than this are one double-click, as a person's would be.
    constexpr qint64 kApart = 600;
    // If the last right click was 200 ms ago, this first waits 400 ms, so right clicks are always
    // at least 600 ms apart; only right clicks set lastClick_.
    if (lastClick_.isValid() && lastClick_.elapsed() < kApart)
        QTest::qWait(int(kApart - lastClick_.elapsed()));
    lastClick_.start();
    xdotool(moveTo(at) << "click"
                       << "3");
}

void VirtualDesk::moveMouse(QPoint to) const {
    xdotool(moveTo(to));
}

// Both left clicks go in one xdotool call, 80 ms apart.
void VirtualDesk::doubleClick(QPoint at) const {
    xdotool(moveTo(at) << "click"
                       << "--repeat"
                       << "2"
                       << "--delay"
                       << "80"
                       << "1");
}

// --clearmodifiers releases any held modifiers, such as one from keyDown, around this press and
// restores them after.
void VirtualDesk::key(const QString& keysym) const {
    xdotool({"key", "--clearmodifiers", keysym});
}

// The key stays held until a matching keyUp.
void VirtualDesk::keyDown(const QString& keysym) const {
    xdotool({"keydown", keysym});
}

void VirtualDesk::keyUp(const QString& keysym) const {
    xdotool({"keyup", keysym});
}

// xdotool waits 20 ms between characters.
void VirtualDesk::type(const QString& text) const {
    xdotool({"type", "--delay", "20", text});
}

// --sync waits until the window has focus.
void VirtualDesk::focus(const Window& w) const {
    xdotool({"windowfocus", "--sync", QString::number(w.id)});
}

// Sends the WM_DELETE_WINDOW message a window manager sends for its close button, straight to the
// window, so the program handles it as a user's close.
void VirtualDesk::close(const Window& w) const {
    Display* d = x_->display;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w.id;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w.id, False, NoEventMask, &e);
    XSync(d, False);  // queued to the program before any input the test makes after it
}

// While grabbed, the server handles no other client's requests, so the screen stays as it is until
// the ungrab; XSync makes the change take effect before the call returns.
void VirtualDesk::holdTheScreen(bool hold) const {
    Display* d = x_->display;
    if (hold)
        XGrabServer(d);
    else
        XUngrabServer(d);
    XSync(d, False);
}

// Reads the whole root window in one request and copies it pixel by pixel; the alpha byte is set
// to opaque because the 24-bit screen gives only colour bits.
QImage VirtualDesk::screenshot() const {
    Display* d = x_->display;
    if (!d) return {};
    const ::Window root = DefaultRootWindow(d);
    XWindowAttributes a;
    XGetWindowAttributes(d, root, &a);
    XImage* shot =
        XGetImage(d, root, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!shot) return {};
    QImage image(a.width, a.height, QImage::Format_RGB32);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            image.setPixel(x, y, QRgb(XGetPixel(shot, x, y)) | 0xff000000u);
    XDestroyImage(shot);
    return image;
}

// Searches the lower right of the box for pixels unlike its background: rows from half the height
// and columns from 11/20 of the width, each stopping 8 pixels short of the edge. For a 400x200 box
// that is x 220 to 391 and y 100 to 191. The centre of the bounding rectangle of those pixels,
// offset by the box's corner, is returned.
std::optional<QPoint> VirtualDesk::boxButton(const QRect& box) const {
    const QImage shot = screenshot().copy(box);
    if (shot.isNull()) return std::nullopt;
    // The lower left is empty in a message box; a frame, where the system draws one, is left
    // out by the margins.
    const QColor background = shot.pixelColor(shot.width() / 8, shot.height() * 3 / 4);
    QRect found;
    for (int y = shot.height() / 2; y < shot.height() - 8; ++y)
        for (int x = shot.width() * 11 / 20; x < shot.width() - 8; ++x) {
            const QColor c = shot.pixelColor(x, y);
            // A pixel counts as different when its red, green and blue distances from the
            // background add up to more than 30.
            if (qAbs(c.red() - background.red()) + qAbs(c.green() - background.green()) +
                    qAbs(c.blue() - background.blue()) >
                30)
                found |= QRect(x, y, 1, 1);
        }
    // No differing pixel means no button was found.
    if (found.isEmpty()) return std::nullopt;
    return box.topLeft() + found.center();
}
