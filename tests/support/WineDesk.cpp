/*
 * Starts and inspects Wine's own Windows desktop inside a VirtualDesk for tests. The constructor
 * builds a private prefix from a prepared one, environment() points every Wine call at it, and the
 * destructor stops that prefix's wineserver. Queries run the lister under Wine, and list() parses
 * its tab-separated lines into windows, the taskbar and its buttons. It shifts them from desktop
 * to display coordinates by the corner of the desktop window, which desktop() finds among the
 * display's windows.
 */
#include "support/WineDesk.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSet>

#include "support/VirtualDesk.h"

namespace {

// True only when the program ends by itself within 30 seconds with exit code 0; a crash or a
// timeout counts as failure.
bool Run(const QString& program, const QStringList& args,
         const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Windows RECT edges exclude right and bottom, while QRect's bottom-right corner is inclusive,
// hence the minus one: edges 10, 20, 110, 70 give a 100 by 50 rectangle at (10, 20).
QRect FromEdges(const QStringList& f, int first) {
    return QRect(QPoint(f[first].toInt(), f[first + 1].toInt()),
                 QPoint(f[first + 2].toInt() - 1, f[first + 3].toInt() - 1));
}

}  // namespace

WineDesk::WineDesk(const VirtualDesk& display, const QString& preparedPrefix, const QString& lister)
    : display_(display), lister_(lister) {
    if (!QFile::exists(preparedPrefix + "/system.reg")) {
        error_ = "no prepared Wine prefix at " + preparedPrefix;
        return;
    }
    if (!QFile::exists(lister)) {
        error_ = "no window lister at " + lister;
        return;
    }
    // Hard links: the prefix's 700 MB of Windows libraries are only read. The registry files
    // are written, so they get copies of their own.
    const QString prefix = prefix_.filePath("prefix");
    // The sh loop gets the copy as $0 and the source as $1; --remove-destination unlinks each
    // hard-linked .reg first, so writing it never reaches the prepared prefix.
    if (!Run("cp", {"-al", preparedPrefix, prefix}) ||
        !Run("sh", {"-c",
                    "for f in \"$0\"/*.reg; do cp --remove-destination \"$1/${f##*/}\" \"$f\"; "
                    "done",
                    prefix, preparedPrefix}))
        error_ = "the Wine prefix could not be copied";
}

WineDesk::~WineDesk() {
    // Only when the temporary folder exists; wineserver -k stops the server of this prefix, which
    // it finds through WINEPREFIX.
    if (prefix_.isValid()) Run("/usr/lib/wine/wineserver", {"-k"}, environment());
}

QProcessEnvironment WineDesk::environment() const {
    QProcessEnvironment env = display_.environment();
    env.insert("WINEPREFIX", prefix_.filePath("prefix"));
    env.insert("WINEDEBUG", "-all");
    env.insert("WINEDLLOVERRIDES", "mscoree,mshtml=");
    env.remove("QT_QPA_PLATFORM");
    return env;
}

// The Windows desktop is one window of the display.
std::optional<VirtualDesk::Window> WineDesk::desktop() const {
    for (const VirtualDesk::Window& w : display_.windows())
        if (w.name.endsWith(" - Wine desktop")) return w;
    return std::nullopt;
}

std::optional<QRect> WineDesk::screen() const {
    if (const auto onDisplay = desktop()) return onDisplay->geometry;
    return std::nullopt;
}

bool WineDesk::setDpi(int dpi) const {
    // Wine reads the user's setting, and the machine's where the user has none.
    for (const QString& key :
         {QStringLiteral("HKCU\\Control Panel\\Desktop"), QStringLiteral("HKCC\\Software\\Fonts")})
        if (!Run(wine(),
                 {"reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                  QString::number(dpi), "/f"},
                 environment()))
            return false;
    return true;
}

WineDesk::Listing WineDesk::list() const {
    Listing listing;
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(wine(), {lister_});
    // On a timeout the lister is killed and an empty listing is returned, so callers see no
    // windows and no taskbar.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(5000);
        return listing;
    }
    const auto onDisplay = desktop();
    // The lister reports desktop coordinates, which are used unshifted when no desktop window is
    // found. Example: with the desktop at (5, 30), a window edged 10, 20, 110, 70 lands at (15,
    // 50) on the display.
    const QPoint origin = onDisplay ? onDisplay->geometry.topLeft() : QPoint();
    bool kept = false;  // whether the last window line was kept, for its text lines
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QStringList f = QString::fromUtf8(line.trimmed()).split(QLatin1Char('\t'));
        if (f.size() == 8 && f[0] == "window") {
            const QRect geometry = FromEdges(f, 3).translated(origin);
            // Reset before the class test so that text lines following the taskbar or a tooltip
            // are not attached to the window before them.
            kept = false;
            if (f[1] == "Shell_TrayWnd") {
                listing.taskbar = geometry;
            } else if (f[1] != "tooltips_class32") {
                listing.windows.append({f[1], f[2], geometry, f[7] == "1", {}});
                kept = true;
            }
        } else if (f.size() == 2 && f[0] == "text" && kept) {
            listing.windows.last().texts.append(f[1]);
        } else if (f.size() == 5 && f[0] == "button") {
            listing.taskbarButtons.append(FromEdges(f, 1).translated(origin));
        }
    }
    return listing;
}

bool WineDesk::closeFromOutside(const QString& title) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(wine(), {lister_, QStringLiteral("close"), title});
    // This waits longer than the listing does, as the lister gives each window up to 20 seconds to
    // handle WM_CLOSE.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QList<WineDesk::Window> WineDesk::windows() const {
    return list().windows;
}

QList<QRect> WineDesk::taskbarButtons() const {
    return list().taskbarButtons;
}

std::optional<WineDesk::Window> WineDesk::window(const QString& title) const {
    for (const Window& w : windows())
        if (w.title == title) return w;
    return std::nullopt;
}

int WineDesk::count(const QString& title) const {
    int n = 0;
    for (const Window& w : windows()) n += w.title == title;
    return n;
}

std::optional<QPoint> WineDesk::trayIcon(int index) const {
    // Wine's taskbar draws its notification icons itself, from its right end, each in a square
    // as high as the bar: a square showing more than the bar's few flat colours holds one.
    const QRect bar = list().taskbar;
    if (bar.isEmpty()) return std::nullopt;
    const int side = bar.height();
    // Example: a bar whose right edge is 799 and whose height is 30 gives, for index 1, the square
    // from x = 740 to 769.
    const QRect square(bar.right() + 1 - side * (index + 1), bar.top(), side, side);
    const QImage shot = display_.screenshot().copy(square);
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) colours.insert(shot.pixel(x, y));
    // Fewer than four distinct colours is taken as the bar's plain background, with no icon drawn.
    if (colours.size() < 4) return std::nullopt;
    return square.center();
}

bool WineDesk::keyboardTo(const Window& window) const {
    const auto onDisplay = desktop();
    if (!onDisplay) return false;
    // Each Windows window has an X window of its own inside the desktop's, in its place.
    for (const VirtualDesk::Window& x : display_.windowsIn(onDisplay->id)) {
        // The nested X window's geometry is relative to the desktop window, so it is shifted onto
        // the display before being compared with the listed geometry, which must match exactly.
        if (x.geometry.translated(onDisplay->geometry.topLeft()) != window.geometry) continue;
        display_.focus(x);
        return true;
    }
    return false;
}
