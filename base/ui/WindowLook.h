#pragma once

#include <QFont>
#include <QString>
#include <Qt>

// The program's windows share one typeface.
QFont Roboto(int pixels, bool bold = false);

// A window of fixed size with a title bar, its system menu and a close button only.
Qt::WindowFlags FixedWindowFlags(Qt::WindowType kind);

// Adds every TrueType font in `folder` to this run's fonts; how many were added. A missing
// folder or a file that is no font adds nothing and is no failure.
int AddFontsFrom(const QString& folder);
// The windows' font, "Roboto", from `folder`: the one shipped beside the executable where the
// system lacks it.
void LoadWindowFont(const QString& folder);
