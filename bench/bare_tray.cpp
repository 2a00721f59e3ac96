// The reference for the start-up figures: a bare Qt tray program as a good engineer would
// write it with the same libraries: an icon with a three-entry menu, a hidden window with a
// text pane, a 12 s and a 30 s timer, and its own event loop.
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::darkBlue);
    QMenu menu;
    menu.addAction(QStringLiteral("&Despertador"));
    menu.addAction(QStringLiteral("&Lista de Processos"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Sair"), &app, &QApplication::quit);
    QSystemTrayIcon tray{QIcon(pixmap)};
    tray.setContextMenu(&menu);
    tray.show();
    QPlainTextEdit pane;
    pane.resize(344, 221);
    pane.appendPlainText(QStringLiteral("iniciado"));
    QTimer calls;
    QObject::connect(&calls, &QTimer::timeout, [] {});
    calls.start(12000);
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] {});
    watchdog.start(30000);
    return app.exec();
}
