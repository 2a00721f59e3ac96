#pragma once

#include <QFont>
#include <Qt>

// The program's windows share one typeface.
QFont Roboto(int pixels, bool bold = false);

// A window of fixed size with a title bar, its system menu and a close button only.
Qt::WindowFlags FixedWindowFlags(Qt::WindowType kind);
