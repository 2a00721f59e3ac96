#pragma once

class QMessageBox;

// A box that carries a wake-up call (a call's alert, the calls not given while the program was
// closed): it stays above other programs' windows and is answered only by its own button, with
// the mouse or a key. It has no close button, and every other way to close it is refused: a
// close message from another program (taskkill without /f, WM_CLOSE, an X11 WM_DELETE_WINDOW),
// Alt+F4, the window manager's menu. Nobody would have seen the call. For its first second it
// takes no key (a click still answers it), and a key held down never answers it: the keys that
// answer (Enter, Space, Esc) act when let go after a fresh tap, pressed after that second.
void MakeCallBox(QMessageBox& box);
