#pragma once

#include <QList>
#include <functional>

class QMessageBox;

// A box that carries a wake-up call (a call's alert, the calls not given while the program was
// closed): it stays above other programs' windows and is answered only by its own button, with
// the mouse or a key. It has no close button, and every other way to close it is refused: a
// close message from another program (taskkill without /f, WM_CLOSE, an X11 WM_DELETE_WINDOW),
// Alt+F4, the window manager's menu. Nobody would have seen the call. For its first second it
// takes no key (a click still answers it), and a key held down never answers it: the keys that
// answer (Enter, Space, Esc) act when let go after a fresh tap, pressed after that second.
void MakeCallBox(QMessageBox& box);

// Opens `box` (made without a parent) as a box that carries calls, made as MakeCallBox makes
// it, as a window of its own beside the program's others, never inside a loop of its own: it
// is modal to nothing, so no window of the program blocks it or is blocked by it. It opens
// below and right of the newest call box still open, so every title shows, and back near the
// top left of the screen when it would leave it; it asks for the desk's attention (a flashing
// taskbar button on Windows, where it has a button of its own). Once answered, `answered`
// runs and the box is freed.
void OpenCallBox(QMessageBox* box, std::function<void()> answered);

// The call boxes open now, oldest first.
QList<QMessageBox*> OpenCallBoxes();
